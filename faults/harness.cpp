// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "harness.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

namespace faults {

// Gives the fault tests their common tools: pattern files and hashes to tell contents apart,
// random moments that a seed repeats, and functions that start, watch, kill and reap child
// processes. startLarkspin sets up a child's environment and, when faults are asked for, preloads
// the shim that preloadedShim has linked and tried out. The waits on a child have a time limit, so
// a hung child fails a test instead of blocking it. Open files and stopped processes are read from
// /proc, which ties this to Linux.
bool writePatternFile(const QString& path, qint64 size, std::uint64_t seed) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    constexpr std::size_t kWords = std::size_t(1) << 17; // 1 MiB
    std::vector<std::uint64_t> block(kWords);
    // Without the + 1, seed 0 would give the state 0, which xorshift cannot leave: the file would
    // be all zeros.
    std::uint64_t state = seed * 0x9E3779B97F4A7C15ull + 1;
    for (qint64 left = size; left > 0;) {
        for (std::uint64_t& word : block) {
            // xorshift64*: fast, and each seed gives bytes of its own.
            state ^= state >> 12;
            state ^= state << 25;
            state ^= state >> 27;
            word = state * 0x2545F4914F6CDD1Dull;
        }
        // The last chunk may be shorter than the block: 4 MiB + 12345 bytes make four full chunks
        // and one of 12345.
        const qint64 chunk = std::min<qint64>(left, qint64(kWords * sizeof(std::uint64_t)));
        if (file.write(reinterpret_cast<const char*>(block.data()), chunk) != chunk)
            return false;
        left -= chunk;
    }
    // QFile may still hold buffered bytes, so a full disk can show itself as late as here.
    return file.flush();
}

QByteArray fileHash(const QString& path) {
    QFile file(path);
    // An empty file still hashes to 40 hex digits, so an empty result stands for a failed read.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha1);
    if (!hash.addData(&file))
        return QByteArray();
    return hash.result().toHex();
}

QStringList entriesOf(const QString& dir) {
    // QDir::System brings in pipes, devices and broken links, which would otherwise go unlisted.
    return QDir(dir).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

bool holdsFileIn(qint64 pid, const QString& dir) {
    const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
    // The closing slash keeps files in /tmp/ab from counting as files in /tmp/a.
    const QByteArray prefix = QFile::encodeName(QDir(dir).absolutePath()) + '/';
    for (const QString& fd : QDir(fds).entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        char target[4096];
        const ssize_t length = ::readlink(
            QFile::encodeName(fds + QLatin1Char('/') + fd).constData(), target, sizeof target);
        // readlink adds no NUL, so the length bounds the bytes. An unnamed temporary file is shown
        // under its folder with a made-up name, so the prefix finds it as well.
        if (length > 0 && QByteArray(target, int(length)).startsWith(prefix))
            return true;
    }
    return false;
}

int scaledRounds(int rounds, int minimum) {
    bool ok = false;
    const double scale = qEnvironmentVariable("QUIBBETIZER_FAULT_SCALE").toDouble(&ok);
    if (!ok || scale <= 0)
        return rounds;
    // 100 rounds at scale 0.25 with a minimum of 10 give 25; at scale 0.05 they give 10, not 5.
    return std::max(minimum, int(std::lround(rounds * scale)));
}

QString programFrom(const char* variable) {
    return qEnvironmentVariable(variable);
}

Moments::Moments(std::uint64_t fallbackSeed)
    : seed_(fallbackSeed) {
    bool ok = false;
    const std::uint64_t given = qEnvironmentVariable("QUIBBETIZER_FAULT_SEED").toULongLong(&ok);
    // The flag tells a given seed of 0 from a variable that is unset or not a number.
    if (ok)
        seed_ = given;
    engine_.seed(seed_);
}

std::chrono::microseconds Moments::upTo(std::chrono::microseconds limit) {
    // Plain modulo rather than a distribution: the same seed gives the same moments everywhere.
    const auto span = std::uint64_t(std::max<std::int64_t>(limit.count(), 0)) + 1;
    // A limit of 5 makes the span 6 and the results 0 to 5; a negative limit counts as 0.
    return std::chrono::microseconds(std::int64_t(engine_() % span));
}

void sleepFor(std::chrono::microseconds duration) {
    std::this_thread::sleep_for(duration);
}

QByteArray readUntilLine(QProcess& process, const std::function<bool(const QByteArray&)>& wanted,
                         int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        // Lines already received come before the checks on time and state, so what a child printed
        // just before it ended still counts. Lines after the accepted one stay for the next call.
        while (process.canReadLine()) {
            const QByteArray read = process.readLine().trimmed();
            if (wanted(read))
                return read;
        }
        const qint64 left = timeoutMs - timer.elapsed();
        if (left <= 0 || process.state() == QProcess::NotRunning)
            return QByteArray();
        process.waitForReadyRead(int(left));
    }
}

bool waitForLine(QProcess& process, const QByteArray& line, int timeoutMs) {
    return !readUntilLine(
                process, [&line](const QByteArray& read) { return read == line; }, timeoutMs)
                .isNull();
}

QString failureOf(QProcess& process, int timeoutMs) {
    // waitForFinished also returns false for a child that had already ended, so the state decides
    // whether it really hangs.
    if (!process.waitForFinished(timeoutMs) && process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(kChildTimeoutMs);
        return QStringLiteral("%1 did not end within %2 ms (Larkspin! waits here forever on an "
                              "error box); its standard error: %3")
            .arg(QFileInfo(process.program()).fileName())
            .arg(timeoutMs)
            .arg(QString::fromLocal8Bit(process.readAllStandardError()));
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("%1 %2 with status %3; its standard error: %4")
            .arg(QFileInfo(process.program()).fileName(),
                 process.exitStatus() == QProcess::NormalExit ? QStringLiteral("exited")
                                                              : QStringLiteral("crashed"))
            .arg(process.exitCode())
            .arg(QString::fromLocal8Bit(process.readAllStandardError()));
    return QString();
}

bool killAndReap(QProcess& process) {
    if (process.state() != QProcess::NotRunning)
        process.kill();
    process.waitForFinished(kChildTimeoutMs);
    // A child that ended by itself before the kill reached it gives NormalExit, so false tells the
    // caller that the kill came too late.
    return process.exitStatus() == QProcess::CrashExit;
}

namespace {

// The fault shim as LD_PRELOAD names it. The loader splits that list at spaces and colons and
// ignores what it cannot load, and a build path may hold either: the shim is named through a
// link in a private folder, and a trial run must show it loaded, or nothing a test tries with
// it would be tried at all.
QString preloadedShim() {
    // Static, so the link lasts for the whole test program; the lambda below runs at the first
    // call and later calls reuse its result.
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/quibbetizer-shim-XXXXXX"));
    static const QString preload = [] {
        const QString shim = programFrom("FAULT_SHIM");
        const QString link = folder.filePath(QStringLiteral("fault_shim.so"));
        if (!folder.isValid() || !QFile::link(shim, link))
            qFatal("cannot link the fault shim %s into a temporary folder",
                   qPrintable(QDir::toNativeSeparators(shim)));
        QProcess trial;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LD_PRELOAD"), link);
        trial.setProcessEnvironment(environment);
        // cat prints its own memory map, which names each library loaded into it, the shim
        // included if the preload worked.
        trial.start(QStandardPaths::findExecutable(QStringLiteral("cat")),
                    {QStringLiteral("/proc/self/maps")});
        trial.waitForFinished(kChildTimeoutMs);
        const QByteArray mapped = trial.readAllStandardOutput();
        // The map shows the resolved file, not the link, so the canonical path is looked for. The
        // space before and the newline after it tie the match to a whole path.
        const QByteArray canonical = QFile::encodeName(QFileInfo(shim).canonicalFilePath());
        if (canonical.isEmpty() || !mapped.contains(' ' + canonical + '\n')) {
            // qFatal aborts without destroying statics, so the folder has to be removed by hand
            // first.
            folder.remove();
            qFatal("the fault shim %s did not load from LD_PRELOAD=%s (a space or a colon in "
                   "the temporary folder's path?): %s",
                   qPrintable(shim), qPrintable(link), trial.readAllStandardError().constData());
        }
        return link;
    }();
    return preload;
}

} // namespace

void startLarkspin(QProcess& process, const QString& program, const QString& startDir,
                   const QString& dataHome, const QStringList& shimFaults) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (!shimFaults.isEmpty()) {
        environment.insert(QStringLiteral("LD_PRELOAD"), preloadedShim());
        // A sanitized program wants its runtime first among the libraries; the shim only passes
        // calls on.
        const QString asan = environment.value(QStringLiteral("ASAN_OPTIONS"));
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           asan + (asan.isEmpty() ? "" : ":") +
                               QStringLiteral("verify_asan_link_order=0"));
        // Split at the first '=': "FAULT_NO_LOCKS=1" sets FAULT_NO_LOCKS to "1", and a value may
        // itself hold a '='.
        for (const QString& fault : shimFaults)
            environment.insert(fault.section(QLatin1Char('='), 0, 0),
                               fault.section(QLatin1Char('='), 1));
    }
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(startDir);
    process.start(program, {});
}

bool waitUntilStopped(qint64 pid, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        // "pid (name) state ...": the name may hold anything, so the state follows the last ')'.
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')');
        // In "42 (name) T 1" the state stands two places after the parenthesis; T means stopped by
        // a signal.
        if (close >= 0 && line.mid(close + 2, 1) == "T")
            return true;
        sleepFor(std::chrono::microseconds(1000));
    }
    return false;
}

} // namespace faults
