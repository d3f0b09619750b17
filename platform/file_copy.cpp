// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_copy.h"

#include "atomic_replace.h"
#include "copy_lock.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <chrono>
#include <memory>
#include <system_error>

namespace platform {
namespace {

constexpr qint64 kChunkSize = qint64(1) << 20;

// How many names of kTemporaryNameLetters letters and digits there are.
constexpr quint64 stagedNames() {
    quint64 names = 1;
    for (int letter = 0; letter < kTemporaryNameLetters; ++letter)
        names *= 36;
    return names;
}

std::filesystem::path fsPath(const QString& path) {
#ifdef _WIN32
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

Error cannotWrite(const QString& target, const QString& reason) {
    return Error(
        QCoreApplication::translate("platform", "Cannot write \"%1\": %2").arg(target, reason));
}

Error cannotWrite(const QString& target, const std::system_error& error) {
    return cannotWrite(target, QString::fromLocal8Bit(error.code().message().c_str()));
}

// Why the lock cannot be had, in the user's language.
QString lockRefused(const CopyLockError& error) {
    QString why;
    switch (error.reason()) {
    case CopyLockError::Reason::HeldByAnotherRun:
        why = QCoreApplication::translate("platform", "another run holds it (waited %1 seconds)")
                  .arg(QString::fromStdString(error.detail()));
        break;
    case CopyLockError::Reason::SymbolicLink:
        why = QCoreApplication::translate("platform", "it is a symbolic link; remove it");
        break;
    case CopyLockError::Reason::Folder:
        why = QCoreApplication::translate("platform", "it is a folder; remove it");
        break;
    case CopyLockError::Reason::OtherUsers:
        why = QCoreApplication::translate("platform", "it belongs to another user; remove it");
        break;
    case CopyLockError::Reason::NotAFile:
        why = QCoreApplication::translate("platform", "it is not a file; remove it");
        break;
    case CopyLockError::Reason::System:
        why = QString::fromLocal8Bit(error.detail().c_str());
        break;
    }
#ifdef Q_OS_WIN
    const QString lock = QString::fromStdWString(error.lockPath().wstring());
#else
    const QString lock = QFile::decodeName(QByteArray::fromStdString(error.lockPath().string()));
#endif
    return QCoreApplication::translate("platform", "Cannot take the lock \"%1\": %2.")
        .arg(lock, why);
}

// Cannot be had only when the folder cannot be written, which the copy would find anyway.
CopyLock lockFor(const QString& target) {
    try {
        return CopyLock(fsPath(QFileInfo(target).absoluteFilePath()));
    } catch (const CopyLockError& error) {
        throw Error(lockRefused(error));
    } catch (const std::system_error& error) {
        throw cannotWrite(target, error);
    }
}

} // namespace

void copyFileOver(const QString& source, const QString& target) {
    QFile in(source);
    if (!QFileInfo(source).isFile())
        throw Error(QCoreApplication::translate(
                        "platform", "The picture \"%1\" does not exist or is not a file.")
                        .arg(source));
    if (!in.open(QIODevice::ReadOnly))
        throw Error(QCoreApplication::translate("platform", "Cannot read the picture \"%1\": %2")
                        .arg(source, in.errorString()));

    const QFileInfo targetInfo(target);
    // Made before the temporary file and released after it is gone.
    const CopyLock lock = lockFor(target);
    // Every name the copy's file takes has the form the sweep of killed runs' files looks for.
    const QString temporary =
        targetInfo.absolutePath() + QStringLiteral("/.") + targetInfo.fileName() +
        QLatin1Char('.') + QLatin1String(kTemporaryNameTag) +
        QString::number(QCoreApplication::applicationPid()) + QLatin1Char('-');
    const QString end = QLatin1String(kTemporaryNameEnd);
    QTemporaryFile out(temporary + QString(kTemporaryNameLetters, u'X') + end);
    if (!out.open())
        throw cannotWrite(target, out.errorString());

    // The name the finished copy takes before it replaces the target: made from the process and
    // the clock, because a name of Qt's making would first seed Qt's random generator, which
    // takes longer than the rest of a small copy.
    const quint64 mix = quint64(QCoreApplication::applicationPid()) * 0x9E3779B97F4A7C15ULL ^
                        quint64(std::chrono::steady_clock::now().time_since_epoch().count());
    const QString staged =
        temporary +
        QString::number(mix % stagedNames(), 36).rightJustified(kTemporaryNameLetters, u'0') + end;

    try {
        // The kernel copies what it can by itself, as cp does, sparing a pass of every byte
        // through this process; the loop below copies what is left (all of it where the kernel
        // cannot, none otherwise) and meets any error with its reason.
        const std::uint64_t copied = copyInKernel(in.handle(), out.handle());
        if (copied > 0 && !in.seek(qint64(copied)))
            throw Error(
                QCoreApplication::translate("platform", "Cannot read the picture \"%1\": %2")
                    .arg(source, in.errorString()));
        // Written through the descriptor: QFile reports a write cut short by a full disk with no
        // reason at all. The buffer is left uninitialised, so a small picture only touches the
        // pages its read fills.
        const std::unique_ptr<char[]> buffer(new char[static_cast<std::size_t>(kChunkSize)]);
        for (;;) {
            const qint64 got = in.read(buffer.get(), kChunkSize);
            if (got < 0)
                throw Error(
                    QCoreApplication::translate("platform", "Cannot read the picture \"%1\": %2")
                        .arg(source, in.errorString()));
            if (got == 0)
                break;
            writeAll(out.handle(), buffer.get(), std::size_t(got));
        }
        // The temporary file is private to its maker; the picture is for the desktop to read.
        out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                           QFileDevice::ReadGroup | QFileDevice::ReadOther);
        flushToDisk(out.handle());
        if (!out.rename(staged))
            throw cannotWrite(target, out.errorString());
        replaceAtomically(fsPath(staged), fsPath(target));
    } catch (const std::system_error& error) {
        throw cannotWrite(target, error);
    }
    out.setAutoRemove(false);
}

} // namespace platform
