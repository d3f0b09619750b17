// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "update_run.h"

#include "draw.h"
#include "file_copy.h"
#include "picture_table.h"
#include "system_directory.h"

#include <QCoreApplication>
#include <QDir>

#include <vector>

namespace updater {
namespace {

// The first buffer's size, as the Windows original has it; a longer path is asked for again.
constexpr unsigned kDirectoryBufferSize = 145;

} // namespace

QString systemDirectory() {
    std::vector<char> buffer(kDirectoryBufferSize, '\0');
    unsigned length = platform::getSystemDirectoryA(buffer.data(), unsigned(buffer.size()));
    if (length >= buffer.size()) {
        // Too long for the buffer: the call told us the size it needs.
        buffer.assign(length, '\0');
        length = platform::getSystemDirectoryA(buffer.data(), unsigned(buffer.size()));
    }
    if (length == 0)
        throw platform::Error(QString::fromLocal8Bit(platform::systemDirectoryFailure().c_str()));
    if (length >= buffer.size())
        throw platform::Error(
            QCoreApplication::translate("updater", "The system directory cannot be found."));
    return QString::fromLocal8Bit(buffer.data(), int(length));
}

QString targetPath() {
    return systemDirectory() + QDir::separator() + QLatin1String(kTargetFileName);
}

QString updateBackground(Fractions& fractions) {
    picture_table::PictureTable table = picture_table::PictureTable::open();
    const QString source =
        table.lookUp([&](std::int16_t last) { return drawEntry(fractions.next(), last); });
    const QString target = targetPath();
    platform::copyFileOver(source, target);
    return target;
}

} // namespace updater
