// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "harness.h"
#include "picture_table.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include "test_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// What Larkspin! does in the picture's folder besides the picture: its lock, private to its
// owner and waited for a bounded time; the sweep of killed runs' files, which spares the
// user's own; the folder pushed to the disk after the rename.
class CopyFolderTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString program_;
    QString startDir_;
    QString dataHome_;
    QString targetDir_;
    QString target_;
    QString lock_;
    const QByteArray picture_ = QByteArray("BM the new picture");

    // The "Larkspin!: ..." line the run prints before its error box (which nobody answers
    // offscreen, so the run is killed then), or what happened instead.
    static QString errorLineOf(QProcess& larkspin) {
        larkspin.setReadChannel(QProcess::StandardError);
        QElapsedTimer timer;
        timer.start();
        const QByteArray line = faults::readUntilLine(
            larkspin, [](const QByteArray& read) { return read.startsWith("Larkspin!: "); });
        faults::killAndReap(larkspin);
        return line.isEmpty() ? QStringLiteral("no error line within %1 ms; status %2")
                                    .arg(timer.elapsed())
                                    .arg(larkspin.exitCode())
                              : QString::fromLocal8Bit(line);
    }

    void runToTheEnd(const QStringList& shimFaults = {}) {
        QProcess larkspin;
        faults::startLarkspin(larkspin, program_, startDir_, dataHome_, shimFaults);
        const QString failure = faults::failureOf(larkspin);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(testing::readFile(target_), picture_);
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
        lock_ = targetDir_ + QStringLiteral("/.Quib.bmp.lock");
        QVERIFY(QDir().mkpath(startDir_));
        const QString database = startDir_ + QStringLiteral("/Quibbet!.mdb");
        QVERIFY(picture_table::createDatabaseIfMissing(database));
        const QString source = dir_.filePath(QStringLiteral("picture.bmp"));
        QVERIFY(testing::writeFile(source, picture_));
        picture_table::PictureTable::open(database).replaceAll({source});
    }

    void init() {
        QDir(targetDir_).removeRecursively();
        QVERIFY(QDir().mkpath(targetDir_));
        QVERIFY(testing::writeFile(target_, QByteArray("old")));
    }

    // While a run holds it, the lock can be opened by its owner alone.
    void theLockIsPrivate() {
        QProcess stopped;
        faults::startLarkspin(stopped, program_, startDir_, dataHome_, {faults::kStopBeforeRename});
        QVERIFY(faults::waitUntilStopped(stopped.processId()));
        struct stat lock {};
        const int statted = ::lstat(QFile::encodeName(lock_).constData(), &lock);
        faults::killAndReap(stopped);
        QCOMPARE(statted, 0);
        QVERIFY(S_ISREG(lock.st_mode));
        QCOMPARE(int(lock.st_mode & 0777), 0600);
        QCOMPARE(lock.st_uid, ::geteuid());
    }

    // A lock held by something that is no run of ours is waited for a bounded time; the run
    // then says so and leaves the picture alone. Once it is let go, the next run goes through.
    void aLockHeldElsewhereIsWaitedForABoundedTime() {
        const int fd = ::open(QFile::encodeName(lock_).constData(), O_RDWR | O_CREAT, 0600);
        QVERIFY(fd >= 0);
        QCOMPARE(::flock(fd, LOCK_EX), 0);
        QProcess larkspin;
        faults::startLarkspin(larkspin, program_, startDir_, dataHome_);
        const QString line = errorLineOf(larkspin);
        ::close(fd);
        QVERIFY2(line.startsWith(QStringLiteral("Larkspin!: Cannot take the lock \"%1\": another "
                                                "run holds it")
                                     .arg(lock_)),
                 qPrintable(line));
        QCOMPARE(testing::readFile(target_), QByteArray("old"));
        runToTheEnd();
    }

    // A lock that is no file of this user's is refused at once, by its own name.
    void aLockThatIsNoFileOfOursIsNamed_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("why");
        QTest::newRow("a folder") << QStringLiteral("folder") << QStringLiteral("it is a folder");
        QTest::newRow("a link") << QStringLiteral("link")
                                << QStringLiteral("it is a symbolic link");
        QTest::newRow("a link to a folder")
            << QStringLiteral("link to folder") << QStringLiteral("it is a symbolic link");
        QTest::newRow("another user's")
            << QStringLiteral("other user") << QStringLiteral("it belongs to another user");
    }
    void aLockThatIsNoFileOfOursIsNamed() {
        QFETCH(QString, kind);
        QFETCH(QString, why);
        const QByteArray lock = QFile::encodeName(lock_);
        const QString elsewhere = dir_.filePath(QStringLiteral("elsewhere"));
        if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(lock_));
        } else if (kind == QLatin1String("link")) {
            QVERIFY(testing::writeFile(elsewhere, QByteArray()));
            QVERIFY(QFile::link(elsewhere, lock_));
        } else if (kind == QLatin1String("link to folder")) {
            QVERIFY(QDir().mkpath(elsewhere + QStringLiteral("-folder")));
            QVERIFY(QFile::link(elsewhere + QStringLiteral("-folder"), lock_));
        } else {
            if (::geteuid() != 0)
                QSKIP("only root can make a file that belongs to another user");
            QVERIFY(testing::writeFile(lock_, QByteArray()));
            QCOMPARE(::chown(lock.constData(), 65534, 65534), 0);
        }
        QProcess larkspin;
        faults::startLarkspin(larkspin, program_, startDir_, dataHome_);
        const QString line = errorLineOf(larkspin);
        QVERIFY2(line.startsWith(
                     QStringLiteral("Larkspin!: Cannot take the lock \"%1\": %2").arg(lock_, why)),
                 qPrintable(line));
        QCOMPARE(testing::readFile(target_), QByteArray("old"));
    }

    // The sweep removes what a killed run of ours left, and nothing a person would name: not
    // even files whose names come close to the copy's.
    void theSweepSparesTheUsersFiles() {
        const QStringList users{
            QStringLiteral(".Quib.bmp.backup"),
            QStringLiteral(".Quib.bmp.abc123"),
            QStringLiteral(".Quib.bmp.larkspin-12-abcdef.tmp.keep"),
            QStringLiteral(".Quib.bmp.larkspin--abcdef.tmp"),
            QStringLiteral(".Quib.bmp.larkspin-12-abcde.tmp"),
            QStringLiteral(".Quib.bmp.larkspin-1x-abcdef.tmp"),
            QStringLiteral(".Quib.bmp.larkspin-12-abc_ef.tmp"),
            QStringLiteral("Quib.bmp.larkspin-12-abcdef.tmp"),
        };
        for (const QString& name : users)
            QVERIFY(testing::writeFile(targetDir_ + QLatin1Char('/') + name, name.toUtf8()));
        // The form the copy's files take, left by a run killed long ago.
        QVERIFY(
            testing::writeFile(targetDir_ + QStringLiteral("/.Quib.bmp.larkspin-4242-x0Yz9q.tmp"),
                               QByteArray("killed")));
        runToTheEnd();
        QStringList expected = users;
        expected << QStringLiteral("Quib.bmp");
        expected.sort();
        QStringList left = faults::entriesOf(targetDir_);
        left.sort();
        QCOMPARE(left, expected);
        for (const QString& name : users)
            QCOMPARE(testing::readFile(targetDir_ + QLatin1Char('/') + name), name.toUtf8());
    }

    // After the rename onto the picture, the folder that holds it is pushed to the disk.
    void theFolderIsSyncedAfterTheRename() {
        const QString log = dir_.filePath(QStringLiteral("syncs.log"));
        QFile::remove(log);
        runToTheEnd({QStringLiteral("FAULT_RECORD_SYNCS=") + log});
        const QStringList lines =
            QString::fromLocal8Bit(testing::readFile(log)).split(QLatin1Char('\n'));
        const qsizetype rename = lines.lastIndexOf(QStringLiteral("rename ") + target_);
        QVERIFY2(rename >= 0, qPrintable(lines.join(QLatin1String(" | "))));
        QVERIFY2(lines.indexOf(QStringLiteral("sync-folder ") + targetDir_, rename) > rename,
                 qPrintable(lines.join(QLatin1String(" | "))));
    }
};

QTEST_GUILESS_MAIN(CopyFolderTest)
#include "copy_folder_test.moc"
