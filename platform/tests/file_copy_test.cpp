// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_copy.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include "test_files.h"

namespace {

// Checks that platform::copyFileOver makes a whole copy, replaces what stood at the target, and on
// failure leaves the target folder as it was. init gives each test an empty target folder and the
// paths to use; the tests write a source, copy it and read the target back. Listing the target
// folder shows whether a temporary file was left behind. Failures are thrown as platform::Error,
// which errorOf turns into text to compare.
QByteArray randomBytes(int size) {
    QByteArray bytes(size, Qt::Uninitialized);
    // Seeded with the size, so a row has the same bytes in each run and a failure can be repeated.
    QRandomGenerator generator(size);
    for (char& byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

// Returns the message of the platform::Error, or an empty string when the copy succeeds. An
// exception of another type passes through and fails the test.
QString errorOf(const QString& source, const QString& target) {
    try {
        platform::copyFileOver(source, target);
    } catch (const platform::Error& error) {
        return QString::fromUtf8(error.what());
    }
    return QString();
}

} // namespace

class FileCopyTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString source_;
    QString targetDir_;
    QString target_;

    // Hidden entries are included, so that a leftover temporary file whose name starts with a dot
    // is seen too.
    QStringList targetDirEntries() const {
        return QDir(targetDir_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

private slots:
    // Qt Test runs this before each test function and each data row. The target folder is emptied
    // here, but whatever stands at source_ stays, so a test that makes a folder there has to
    // remove it.
    void init() {
        QVERIFY(dir_.isValid());
        source_ = dir_.filePath(QStringLiteral("picture source.bmp"));
        targetDir_ = dir_.filePath(QStringLiteral("system"));
        QDir(targetDir_).removeRecursively();
        QVERIFY(QDir().mkpath(targetDir_));
        target_ = targetDir_ + QStringLiteral("/Quib.bmp");
    }

    void copiesByteForByte_data() {
        QTest::addColumn<int>("size");
        QTest::newRow("empty") << 0;
        QTest::newRow("small") << 1000;
        QTest::newRow("one chunk exactly") << (1 << 20);
        // 3145745 bytes: three chunks of 1048576 and 17 bytes over, so the last read is a short
        // one.
        QTest::newRow("several chunks and a tail") << (3 << 20) + 17;
    }
    void copiesByteForByte() {
        QFETCH(int, size);
        const QByteArray bytes = randomBytes(size);
        QVERIFY(testing::writeFile(source_, bytes));
        platform::copyFileOver(source_, target_);
        QCOMPARE(testing::readFile(target_), bytes);
        // The target is the sole entry: no temporary file is left beside it.
        QCOMPARE(targetDirEntries(), QStringList{QStringLiteral("Quib.bmp")});
        // The copy must be readable by other users, not just by the one who made it.
        QVERIFY(QFile::permissions(target_) & QFileDevice::ReadOther);
    }

    // Where the kernel cannot copy by itself, or copies less than the file holds, the copy is
    // still whole: a source on another file system, and a file that reports no size but has
    // content.
    void copiesWhatTheKernelLeaves_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QByteArray>("bytes");
        // The process id keeps test runs that go on at the same time from sharing this file.
        const QString shm = QStringLiteral("/dev/shm/quibbetizer-copy-test-%1.bmp")
                                .arg(QCoreApplication::applicationPid());
        QTest::newRow("another file system, several chunks") << shm << randomBytes((3 << 20) + 17);
        // Empty bytes mark a file that the test reads but neither writes nor removes.
        QTest::newRow("no size reported") << QStringLiteral("/proc/version") << QByteArray();
    }
    void copiesWhatTheKernelLeaves() {
        QFETCH(QString, source);
        QFETCH(QByteArray, bytes);
        if (!QFileInfo(source).absoluteDir().exists())
            QSKIP("The folder of this source is not on this system.");
        const bool ours = !bytes.isEmpty();
        if (ours)
            QVERIFY(testing::writeFile(source, bytes));
        else
            bytes = testing::readFile(source);
        // With nothing to copy, the comparison below would prove nothing.
        QVERIFY(!bytes.isEmpty());
        platform::copyFileOver(source, target_);
        // Removed before the comparison, because a failing QCOMPARE returns at once and would
        // leave the file behind.
        if (ours)
            QFile::remove(source);
        QCOMPARE(testing::readFile(target_), bytes);
    }

    void replacesAnExistingTarget() {
        // Longer than the new content, so a copy that wrote over the old bytes without cutting the
        // file would leave a tail.
        QVERIFY(testing::writeFile(target_, QByteArray("old picture, longer than the new one")));
        QVERIFY(testing::writeFile(source_, QByteArray("new")));
        platform::copyFileOver(source_, target_);
        QCOMPARE(testing::readFile(target_), QByteArray("new"));
    }

    void replacesALinkInsteadOfFollowingIt() {
        const QString elsewhere = dir_.filePath(QStringLiteral("elsewhere.bmp"));
        QVERIFY(testing::writeFile(elsewhere, QByteArray("not ours")));
        // If the copy followed this link, it would overwrite elsewhere.bmp; the link itself has to
        // give way to a regular file.
        QVERIFY(QFile::link(elsewhere, target_));
        QVERIFY(testing::writeFile(source_, QByteArray("new")));
        platform::copyFileOver(source_, target_);
        QVERIFY(!QFileInfo(target_).isSymLink());
        QCOMPARE(testing::readFile(target_), QByteArray("new"));
        QCOMPARE(testing::readFile(elsewhere), QByteArray("not ours"));
    }

    void failureKeepsTheOldTargetAndNoTemporaryFile_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing source")
            << QStringLiteral("missing source") << QStringLiteral("does not exist");
        QTest::newRow("source is a folder")
            << QStringLiteral("source folder") << QStringLiteral("not a file");
        QTest::newRow("target is a folder")
            << QStringLiteral("target folder") << QStringLiteral("Cannot write");
        QTest::newRow("target folder missing")
            << QStringLiteral("no target folder") << QStringLiteral("Cannot write");
    }
    void failureKeepsTheOldTargetAndNoTemporaryFile() {
        QFETCH(QString, setup);
        QFETCH(QString, message);
        const QByteArray old("old picture");
        QVERIFY(testing::writeFile(source_, randomBytes(3 << 20)));
        // Differs from target_ in the "no target folder" row alone. The old picture still goes to
        // target_, which must survive there as well.
        QString target = target_;
        if (setup == QLatin1String("missing source")) {
            QFile::remove(source_);
        } else if (setup == QLatin1String("source folder")) {
            QFile::remove(source_);
            QVERIFY(QDir().mkpath(source_));
        } else if (setup == QLatin1String("no target folder")) {
            target = targetDir_ + QStringLiteral("/gone/Quib.bmp");
        }
        if (setup == QLatin1String("target folder")) {
            // Rename over a non-empty folder fails after the bytes have been written.
            QVERIFY(QDir().mkpath(target_ + QStringLiteral("/inside")));
        } else {
            QVERIFY(testing::writeFile(target_, old));
        }
        // Taken after the setup, so the comparison after the failed copy shows both a lost entry
        // and a new one.
        const QStringList before = targetDirEntries();

        const QString error = errorOf(source_, target);
        QVERIFY2(error.contains(message), qPrintable(error));
        QCOMPARE(targetDirEntries(), before);
        // In that row target_ is a folder and has no old bytes to compare.
        if (setup != QLatin1String("target folder"))
            QCOMPARE(testing::readFile(target_), old);
        // The "source folder" row leaves a folder at source_, where the next test could not write
        // its file.
        QDir(source_).removeRecursively();
    }
};

QTEST_GUILESS_MAIN(FileCopyTest)
#include "file_copy_test.moc"
