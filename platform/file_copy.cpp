#include "file_copy.h"

#include "atomic_replace.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <memory>
#include <system_error>

namespace platform {
namespace {

constexpr qint64 kChunkSize = qint64(1) << 20;

std::filesystem::path fsPath(const QString& path) {
#ifdef _WIN32
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

} // namespace

void copyFileOver(const QString& source, const QString& target) {
    QFile in(source);
    if (!QFileInfo(source).isFile())
        throw Error(
            QStringLiteral("The picture \"%1\" does not exist or is not a file.").arg(source));
    if (!in.open(QIODevice::ReadOnly))
        throw Error(
            QStringLiteral("Cannot read the picture \"%1\": %2").arg(source, in.errorString()));

    const QFileInfo targetInfo(target);
    QTemporaryFile out(targetInfo.absolutePath() + QStringLiteral("/.") + targetInfo.fileName() +
                       QStringLiteral(".XXXXXX"));
    if (!out.open())
        throw Error(QStringLiteral("Cannot write \"%1\": %2").arg(target, out.errorString()));
    const auto writeFailed = [&] {
        return Error(QStringLiteral("Cannot write \"%1\": %2").arg(target, out.errorString()));
    };

    // Left uninitialised: only the pages a read fills are touched, so a small picture does not
    // pay for clearing the whole chunk.
    const std::unique_ptr<char[]> buffer(new char[static_cast<std::size_t>(kChunkSize)]);
    for (;;) {
        const qint64 got = in.read(buffer.get(), kChunkSize);
        if (got < 0)
            throw Error(
                QStringLiteral("Cannot read the picture \"%1\": %2").arg(source, in.errorString()));
        if (got == 0)
            break;
        if (out.write(buffer.get(), got) != got)
            throw writeFailed();
    }
    if (!out.flush())
        throw writeFailed();
    // The temporary file is private to its maker; the picture is for the desktop to read.
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                       QFileDevice::ReadOther);
    try {
        flushToDisk(out.handle());
        out.close();
        replaceAtomically(fsPath(out.fileName()), fsPath(target));
    } catch (const std::system_error& error) {
        throw Error(QStringLiteral("Cannot write \"%1\": %2")
                        .arg(target, QString::fromLocal8Bit(error.code().message().c_str())));
    }
    out.setAutoRemove(false);
}

} // namespace platform
