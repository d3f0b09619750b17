// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <functional>
#include <random>

namespace faults {

// Long enough for a slow sanitized start on a busy machine; a child still running then has hung.
inline constexpr int kChildTimeoutMs = 30000;

// Writes `size` bytes that `seed` makes unique, every block really written (no holes).
bool writePatternFile(const QString& path, qint64 size, std::uint64_t seed);

// SHA-1 of the file's bytes; empty when it cannot be read.
QByteArray fileHash(const QString& path);

// Every name in `dir`, hidden ones included.
QStringList entriesOf(const QString& dir);

// True when the process `pid` holds a file in `dir` open: for a copy, its temporary file, which
// on Linux has no name at all until just before it replaces the target.
bool holdsFileIn(qint64 pid, const QString& dir);

// `rounds` scaled by QUIBBETIZER_FAULT_SCALE (a factor the build sets lower for slow
// sanitized runs), never fewer than `minimum`.
int scaledRounds(int rounds, int minimum);

// The program an environment variable of the test names.
QString programFrom(const char* variable);

// Random moments from a fixed seed (QUIBBETIZER_FAULT_SEED overrides it, to replay a failure).
class Moments {
public:
    explicit Moments(std::uint64_t fallbackSeed);
    std::uint64_t seed() const { return seed_; }
    // Uniform in [0, limit].
    std::chrono::microseconds upTo(std::chrono::microseconds limit);

private:
    std::uint64_t seed_;
    std::mt19937_64 engine_;
};

void sleepFor(std::chrono::microseconds duration);

// Reads the child's output (its current read channel) until a line that `wanted` accepts comes,
// and returns it, trimmed; empty when the child ends or the time runs out first.
QByteArray readUntilLine(QProcess& process, const std::function<bool(const QByteArray&)>& wanted,
                         int timeoutMs = kChildTimeoutMs);

// Reads the child's output until the line `line` comes; false when the child ends or the time
// runs out first.
bool waitForLine(QProcess& process, const QByteArray& line, int timeoutMs = kChildTimeoutMs);

// Waits for a child that should end by itself with status 0; returns what went wrong, or an
// empty string. A child that has not ended in time is killed: under the offscreen platform an
// error box never closes, so a hang is a failure too.
QString failureOf(QProcess& process, int timeoutMs = kChildTimeoutMs);

// Kills the child (when it still runs) and reaps it; true when the kill ended it.
bool killAndReap(QProcess& process);

// The fault shim's switches (fault_shim.cpp), as NAME=VALUE.
inline const QString kNoUnnamedTemporaryFiles = QStringLiteral("FAULT_NO_UNNAMED_TMPFILE=1");
inline const QString kStopBeforeRename = QStringLiteral("FAULT_STOP_BEFORE_RENAME=Quib.bmp");
inline const QString kNoLocks = QStringLiteral("FAULT_NO_LOCKS=1");

// Starts Larkspin! from `startDir` with `dataHome` as the user's data home; with `shimFaults`,
// the fault shim (named by FAULT_SHIM) is preloaded with those switches on.
void startLarkspin(QProcess& process, const QString& program, const QString& startDir,
                   const QString& dataHome, const QStringList& shimFaults = {});

// Waits until the process `pid` has stopped itself; false when it has not in time.
bool waitUntilStopped(qint64 pid, int timeoutMs = kChildTimeoutMs);

} // namespace faults
