// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "system_directory.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <filesystem>
#include <system_error>

namespace platform {
namespace {

std::string lastFailure;

unsigned fail(const QString& why) {
    lastFailure = why.toLocal8Bit().toStdString();
    return 0;
}

// Why `directory` could not be made: the part of its path that is no folder, when one is.
QString whyNotMade(const QString& directory, const QString& dataHome, bool fromEnvironment,
                   const std::error_code& error) {
    QString part = directory;
    while (!QFileInfo::exists(part) && QFileInfo(part).path() != part)
        part = QFileInfo(part).path();
    const QFileInfo blocker(part);
    if (!blocker.exists() || blocker.isDir())
        return QString::fromLocal8Bit(error.message().c_str());
    return QCoreApplication::translate("platform", "\"%1\"%2 is not a folder")
        .arg(part, fromEnvironment && part == dataHome
                       ? QCoreApplication::translate("platform", " (XDG_DATA_HOME)")
                       : QString());
}

// The user's data home by the rule the scripts share (packaging/data_folder.sh), in the same
// sentences (translated, where the scripts speak English only); empty, with the failure set, when
// there is none. Read as bytes: a name that is not valid UTF-8 would decode into a twin with U+FFFD
// in it, so it is refused.
QString findDataHome(bool& fromEnvironment) {
    const QByteArray xdg = qgetenv("XDG_DATA_HOME");
    fromEnvironment = xdg.startsWith('/');
    QByteArray bytes = xdg;
    if (!fromEnvironment) {
        bytes = qgetenv("HOME");
        if (!bytes.startsWith('/')) {
            fail(QCoreApplication::translate("platform",
                                             "Cannot find the data folder: neither XDG_DATA_HOME "
                                             "nor HOME is an absolute path."));
            return QString();
        }
        bytes += "/.local/share";
    }
    const QString dataHome = QFile::decodeName(bytes);
    if (QFile::encodeName(dataHome) != bytes) {
        fail(QCoreApplication::translate("platform",
                                         "Cannot use the data folder: %1 is not valid UTF-8.")
                 .arg(fromEnvironment ? QStringLiteral("XDG_DATA_HOME") : QStringLiteral("HOME")));
        return QString();
    }
    return QDir::cleanPath(dataHome);
}

} // namespace

unsigned getSystemDirectoryA(char* buffer, unsigned size) {
    bool fromEnvironment = false;
    const QString dataHome = findDataHome(fromEnvironment);
    if (dataHome.isEmpty())
        return 0;
    const QString directory = dataHome + QStringLiteral("/Quibbetizer");
    std::error_code error;
    std::filesystem::create_directories(QFile::encodeName(directory).toStdString(), error);
    if (error || !QFileInfo(directory).isDir())
        return fail(QCoreApplication::translate(
                        "platform", "The folder \"%1\" for the picture cannot be made: %2.")
                        .arg(directory, whyNotMade(directory, dataHome, fromEnvironment, error)));
    const QByteArray ansi = directory.toLocal8Bit();
    const auto length = static_cast<unsigned>(ansi.size());
    if (buffer == nullptr || size < length + 1)
        return length + 1;
    std::memcpy(buffer, ansi.constData(), length + 1);
    return length;
}

std::string systemDirectoryFailure() {
    return lastFailure;
}

} // namespace platform
