// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "harness.h"
#include "picture_table.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

namespace {

struct Picture {
    QString path;
    qint64 size = 0;
    QByteArray hash;
};

} // namespace

// Larkspin! killed with SIGKILL while it copies a large picture over "Quib.bmp".
class KilledCopyTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString program_;
    QString startDir_;
    QString dataHome_;
    QString targetDir_;
    QString target_;
    Picture pictures_[2];

    Picture makePicture(const QString& name, qint64 size, std::uint64_t seed) {
        const QString path = dir_.filePath(name);
        if (!faults::writePatternFile(path, size, seed))
            qFatal("cannot write the fixture %s", qPrintable(path));
        return Picture{path, size, faults::fileHash(path)};
    }

    // Which picture the target holds, byte for byte: 0, 1, or -1 for neither.
    int targetHolds() const {
        const QFileInfo info(target_);
        if (!info.isFile() || info.isSymLink())
            return -1;
        for (int i = 0; i < 2; ++i) {
            if (info.size() == pictures_[i].size && faults::fileHash(target_) == pictures_[i].hash)
                return i;
        }
        return -1;
    }

    // The target as a desktop would find it now: absent or of neither size is half a picture.
    bool targetLooksWhole() const {
        const qint64 size = QFileInfo(target_).size();
        return size == pictures_[0].size || size == pictures_[1].size;
    }

    // Waits until the run holds its temporary file open, then `delay` longer (or until the run
    // ends), watching the target as a desktop would all the while; returns what went wrong, or
    // an empty string.
    QString watchTheCopy(QProcess& larkspin, const QString& run,
                         std::chrono::microseconds delay) const {
        QElapsedTimer timer;
        timer.start();
        qint64 copyBegan = -1;
        while (!larkspin.waitForFinished(0)) {
            if (!targetLooksWhole())
                return QStringLiteral("%1: the target has %2 bytes")
                    .arg(run)
                    .arg(QFileInfo(target_).size());
            if (copyBegan < 0 && faults::holdsFileIn(larkspin.processId(), targetDir_))
                copyBegan = timer.nsecsElapsed();
            if (copyBegan >= 0 && timer.nsecsElapsed() - copyBegan >= delay.count() * 1000)
                return QString();
            if (timer.elapsed() > faults::kChildTimeoutMs)
                return QStringLiteral("%1: the copy never began").arg(run);
            faults::sleepFor(std::chrono::microseconds(200));
        }
        return QString();
    }

    const QString kTarget = QStringLiteral("Quib.bmp");

    void point(int picture) const {
        picture_table::PictureTable::open(startDir_ + QStringLiteral("/Quibbet!.mdb"))
            .replaceAll({pictures_[picture].path});
    }

    // The copies' temporary files in the target's folder, the lock file not among them.
    QStringList temporaryFiles() const {
        QStringList names = faults::entriesOf(targetDir_);
        names.removeAll(kTarget);
        names.removeAll(QStringLiteral(".Quib.bmp.lock"));
        return names;
    }

    // With the file system's unnamed temporary files, and as on one that has none.
    static void fileSystems() {
        QTest::addColumn<QStringList>("shimFaults");
        QTest::newRow("unnamed temporary files") << QStringList();
        QTest::newRow("no unnamed temporary files")
            << QStringList{faults::kNoUnnamedTemporaryFiles};
    }

private slots:
    void initTestCase() {
        program_ = faults::programFrom("LARKSPIN_PROGRAM");
        QVERIFY2(QFileInfo(program_).isExecutable(), qPrintable(program_));
        QVERIFY(dir_.isValid());
        startDir_ = dir_.filePath(QStringLiteral("start"));
        dataHome_ = dir_.filePath(QStringLiteral("data"));
        targetDir_ = dataHome_ + QStringLiteral("/Quibbetizer");
        target_ = targetDir_ + QStringLiteral("/Quib.bmp");
        QVERIFY(QDir().mkpath(startDir_));
        QVERIFY(QDir().mkpath(targetDir_));
        QVERIFY(
            picture_table::createDatabaseIfMissing(startDir_ + QStringLiteral("/Quibbet!.mdb")));
        // Sizes differ, so a glance at the size already tells a half-written target.
        pictures_[0] = makePicture(QStringLiteral("old.bmp"), qint64(64) << 20, 1);
        pictures_[1] = makePicture(QStringLiteral("new.bmp"), (qint64(64) << 20) + 4097, 2);
        QVERIFY(QFile::copy(pictures_[0].path, target_));
        // Written out now, so that the runs' own flushes do not pay for the fixtures.
        ::sync();
    }

    void aKilledCopyLeavesTheOldPictureOrTheNewWhole_data() { fileSystems(); }
    void aKilledCopyLeavesTheOldPictureOrTheNewWhole() {
        QFETCH(QStringList, shimFaults);

        // Runs to their end tell how long a copy takes here once its temporary file is open;
        // the shortest of four, since the disk's own flushing makes a run now and then slow.
        std::vector<std::chrono::microseconds> copyTimes;
        for (int run = 0; run < 4; ++run) {
            const int next = run % 2 ? 0 : 1;
            point(next);
            QProcess calibration;
            faults::startLarkspin(calibration, program_, startDir_, dataHome_, shimFaults);
            QString failure =
                watchTheCopy(calibration, QStringLiteral("calibration run %1").arg(run), {});
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
            QElapsedTimer timer;
            timer.start();
            failure = faults::failureOf(calibration);
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
            copyTimes.push_back(std::chrono::microseconds(timer.nsecsElapsed() / 1000));
            QCOMPARE(targetHolds(), next);
            QCOMPARE(faults::entriesOf(targetDir_), QStringList{QStringLiteral("Quib.bmp")});
        }
        const auto copyTime = *std::min_element(copyTimes.begin(), copyTimes.end()) * 3 / 2;

        const int rounds = faults::scaledRounds(20, 8);
        faults::Moments moments(0xC0B1EDC0);
        qInfo("seed %llu, %d rounds, kill moments up to %lld us after the copy opens its temporary "
              "file",
              static_cast<unsigned long long>(moments.seed()), rounds,
              static_cast<long long>(copyTime.count()));
        int current = targetHolds();
        int keptOld = 0;
        int tookNew = 0;
        std::set<QString> leftovers;
        int killedRuns = 0;
        for (int round = 0; round < rounds; ++round) {
            const int next = 1 - current;
            point(next);
            const auto delay = moments.upTo(copyTime);
            QProcess larkspin;
            faults::startLarkspin(larkspin, program_, startDir_, dataHome_, shimFaults);
            QString failure = watchTheCopy(larkspin, QStringLiteral("round %1").arg(round), delay);
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
            const bool killed = faults::killAndReap(larkspin);
            if (killed) {
                ++killedRuns;
            } else {
                failure = faults::failureOf(larkspin);
                QVERIFY2(failure.isEmpty(), qPrintable(failure));
            }

            const int holds = targetHolds();
            QVERIFY2(
                holds == current || holds == next,
                qPrintable(QStringLiteral("round %1 (killed %2 us into the copy): \"Quib.bmp\" "
                                          "is neither picture, %3 bytes")
                               .arg(round)
                               .arg(delay.count())
                               .arg(QFileInfo(target_).size())));
            QVERIFY2(killed || holds == next, "a run that ended by itself must leave the new one");
            (holds == next ? tookNew : keptOld)++;
            current = holds;

            // Whatever killed runs left, the next run that ends by itself removes.
            const QStringList left = temporaryFiles();
            QVERIFY2(killed || faults::entriesOf(targetDir_) == QStringList{kTarget},
                     qPrintable(faults::entriesOf(targetDir_).join(QLatin1Char(' '))));
            for (const QString& name : left) {
                if (leftovers.insert(name).second)
                    qInfo("round %d, killed %lld us into the copy, left %s", round,
                          static_cast<long long>(delay.count()), qPrintable(name));
            }
        }
        qInfo("%d rounds, %d runs killed: %d kept the old picture, %d hold the new one; killed "
              "runs left %d temporary \".Quib.bmp.*\" files behind",
              rounds, killedRuns, keptOld, tookNew, int(leftovers.size()));
        // Without unnamed temporary files, a copy's file has its name from the start.
        if (!shimFaults.isEmpty())
            QVERIFY2(!leftovers.empty(), "no killed run left a file: nothing was tried");

        const int next = 1 - current;
        point(next);
        QProcess last;
        faults::startLarkspin(last, program_, startDir_, dataHome_, shimFaults);
        const QString failure = faults::failureOf(last);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(targetHolds(), next);
        QCOMPARE(faults::entriesOf(targetDir_), QStringList{kTarget});
    }

    // A run stopped just before its rename is live: another run goes through beside it and
    // leaves its temporary file alone. Continued, it finishes; killed there, the next run
    // removes what it left.
    void aRunStoppedAtItsRenameKeepsItsFile_data() {
        QTest::addColumn<QStringList>("shimFaults");
        QTest::addColumn<bool>("killed");
        const QStringList none;
        const QStringList noUnnamed{faults::kNoUnnamedTemporaryFiles};
        QTest::newRow("continued, unnamed temporary files") << none << false;
        QTest::newRow("killed, unnamed temporary files") << none << true;
        QTest::newRow("continued, no unnamed temporary files") << noUnnamed << false;
        QTest::newRow("killed, no unnamed temporary files") << noUnnamed << true;
    }
    void aRunStoppedAtItsRenameKeepsItsFile() {
        QFETCH(QStringList, shimFaults);
        QFETCH(bool, killed);
        const int first = 1 - targetHolds();
        point(first);
        QProcess stopped;
        faults::startLarkspin(stopped, program_, startDir_, dataHome_,
                              shimFaults + QStringList{faults::kStopBeforeRename});
        QVERIFY2(faults::waitUntilStopped(stopped.processId()),
                 qPrintable(QString::fromLocal8Bit(stopped.readAllStandardError())));
        const QStringList itsFile = temporaryFiles();
        QCOMPARE(itsFile.size(), 1);

        point(1 - first);
        QProcess beside;
        faults::startLarkspin(beside, program_, startDir_, dataHome_, shimFaults);
        QString failure = faults::failureOf(beside);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(targetHolds(), 1 - first);
        QCOMPARE(temporaryFiles(), itsFile);

        if (!killed) {
            QCOMPARE(::kill(pid_t(stopped.processId()), SIGCONT), 0);
            failure = faults::failureOf(stopped);
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
            QCOMPARE(targetHolds(), first);
        } else {
            QVERIFY(faults::killAndReap(stopped));
            QCOMPARE(temporaryFiles(), itsFile);
            QProcess next;
            faults::startLarkspin(next, program_, startDir_, dataHome_, shimFaults);
            failure = faults::failureOf(next);
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
            QCOMPARE(targetHolds(), 1 - first);
        }
        QCOMPARE(faults::entriesOf(targetDir_), QStringList{kTarget});
    }

    // After runs killed at their renames, two runs started at the same moment both go through,
    // and the folder ends holding the picture alone.
    void runsStartedTogetherAfterKilledOnesBothSucceed_data() { fileSystems(); }
    void runsStartedTogetherAfterKilledOnesBothSucceed() {
        QFETCH(QStringList, shimFaults);
        point(0);
        // Stopped side by side, none of them finds itself alone, so each leaves its file.
        std::vector<std::unique_ptr<QProcess>> killed;
        for (int run = 0; run < 3; ++run) {
            killed.push_back(std::make_unique<QProcess>());
            faults::startLarkspin(*killed.back(), program_, startDir_, dataHome_,
                                  shimFaults + QStringList{faults::kStopBeforeRename});
            QVERIFY(faults::waitUntilStopped(killed.back()->processId()));
        }
        for (const auto& run : killed)
            QVERIFY(faults::killAndReap(*run));
        QCOMPARE(temporaryFiles().size(), 3);

        point(1);
        QProcess together[2];
        for (QProcess& run : together)
            faults::startLarkspin(run, program_, startDir_, dataHome_, shimFaults);
        for (QProcess& run : together) {
            const QString failure = faults::failureOf(run);
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
        }
        QCOMPARE(targetHolds(), 1);
        QCOMPARE(faults::entriesOf(targetDir_), QStringList{kTarget});
    }

    // On a file system without locks (NFS with no lock service), runs still replace the picture
    // and leave no lock file; what a killed run left stays, since nothing tells it from a live
    // run's file.
    void runsWithoutLocksStillCopy_data() { fileSystems(); }
    void runsWithoutLocksStillCopy() {
        QFETCH(QStringList, shimFaults);
        const QStringList faults = shimFaults + QStringList{faults::kNoLocks};
        point(0);
        QProcess killed;
        faults::startLarkspin(killed, program_, startDir_, dataHome_,
                              faults + QStringList{faults::kStopBeforeRename});
        QVERIFY(faults::waitUntilStopped(killed.processId()));
        QVERIFY(faults::killAndReap(killed));
        const QStringList left = temporaryFiles();
        QCOMPARE(left.size(), 1);

        point(1);
        for (int run = 0; run < 2; ++run) {
            QProcess larkspin;
            faults::startLarkspin(larkspin, program_, startDir_, dataHome_, faults);
            const QString failure = faults::failureOf(larkspin);
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
            QCOMPARE(targetHolds(), 1);
            QCOMPARE(faults::entriesOf(targetDir_), QStringList({left.first(), kTarget}));
        }
        // Once locks work again, the next run clears it.
        QProcess larkspin;
        faults::startLarkspin(larkspin, program_, startDir_, dataHome_, shimFaults);
        QVERIFY(faults::failureOf(larkspin).isEmpty());
        QCOMPARE(faults::entriesOf(targetDir_), QStringList{kTarget});
    }
};

QTEST_GUILESS_MAIN(KilledCopyTest)
#include "killed_copy_test.moc"
