// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "harness.h"
#include "larkspin.h"
#include "picture_table.h"
#include "scripted_message_box.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Runs the updater and the saving of a list against an 8 MB tmpfs mounted as the data home, and
// checks that running out of room leaves the old picture or the old list as it was. initTestCase
// mounts it once, or skips the whole test when it may not; each row then fills the disk with a
// filler file, provokes the failure, and tries again with the filler gone where the picture can
// fit. cleanup empties the mount between rows, so no row inherits another's files. The source
// pictures lie in work_, outside the tmpfs.
constexpr qint64 kMiB = qint64(1) << 20;
// Stands for "fill the disk to the last byte".
constexpr qint64 kFillUp = -1;

} // namespace

// The data home on a small file system of its own that the run fills up.
class FullDiskTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir work_;
    // The mount point. It has to exist before the mount, and its removal comes with the test
    // object's end, after cleanupTestCase has unmounted.
    QTemporaryDir dataHome_;
    // Stays empty when initTestCase skips, which tells cleanupTestCase that there is no folder to
    // go back to.
    QString previousDir_;
    QString targetDir_;
    QString target_;
    // Set once the mount has succeeded; until then unmount() and cleanup() do nothing.
    bool mounted_ = false;

    void unmount() {
        if (!mounted_)
            return;
        const QByteArray path = QFile::encodeName(dataHome_.path());
        // A plain unmount fails while a file there is still open. MNT_DETACH then takes the mount
        // out of the tree at once and lets the kernel drop it when its last user is gone.
        if (::umount2(path.constData(), 0) != 0)
            ::umount2(path.constData(), MNT_DETACH);
        mounted_ = false;
    }

    // Sources go to work_, so even the 12 MiB one can be written whole and takes none of the room
    // under test.
    QString picture(const QString& name, qint64 size, std::uint64_t seed) {
        const QString path = work_.filePath(name);
        if (!faults::writePatternFile(path, size, seed))
            qFatal("cannot write the fixture %s", qPrintable(path));
        return path;
    }

private slots:
    void initTestCase() {
        if (::geteuid() != 0)
            QSKIP("Not root: mounting a small tmpfs as the data home needs root, so the full "
                  "disk is not tried.");
        QVERIFY(work_.isValid() && dataHome_.isValid());
        // In a mount namespace of our own the tmpfs goes away with this process, even when it
        // crashes; where that is refused, the mount is shared and unmounted at the end.
        const bool ownNamespace = ::unshare(CLONE_NEWNS) == 0 &&
                                  ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        if (::mount("tmpfs", QFile::encodeName(dataHome_.path()).constData(), "tmpfs",
                    MS_NOSUID | MS_NODEV, "size=8m,mode=0700") != 0)
            QSKIP(qPrintable(QStringLiteral("Cannot mount a tmpfs as the data home (%1), so the "
                                            "full disk is not tried.")
                                 .arg(QString::fromLocal8Bit(std::strerror(errno)))));
        mounted_ = true;
        qInfo("an 8 MB tmpfs at the data home, %s",
              ownNamespace ? "in a mount namespace of this test's own" : "in the shared namespace");

        previousDir_ = QDir::currentPath();
        const QString startDir = work_.filePath(QStringLiteral("start"));
        QVERIFY(QDir().mkpath(startDir));
        QVERIFY(picture_table::createDatabaseIfMissing(startDir + QStringLiteral("/Quibbet!.mdb")));
        QVERIFY(QDir::setCurrent(startDir));
        // The updater's target folder now lies on the tmpfs, while the start folder and its
        // database stay in work_.
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome_.path()));
        targetDir_ = dataHome_.filePath(QStringLiteral("Quibbetizer"));
        target_ = targetDir_ + QStringLiteral("/Quib.bmp");
    }

    void cleanupTestCase() {
        if (!previousDir_.isEmpty())
            QDir::setCurrent(previousDir_);
        unmount();
    }

    void cleanup() {
        // The tmpfs stays mounted for the whole run, so a filler left behind would take the next
        // row's room.
        if (mounted_) {
            for (const QString& name : faults::entriesOf(dataHome_.path())) {
                const QString path = dataHome_.filePath(name);
                if (QFileInfo(path).isDir())
                    QDir(path).removeRecursively();
                else
                    QFile::remove(path);
            }
        }
    }

    // The old picture takes 1 MiB of the 8 in each row. A 4 MiB filler thus leaves at most 8 - 1 -
    // 4 = 3 MiB, too little for a new picture of 4 MiB.
    void aFullDiskFailsClearlyAndKeepsTheOldPicture_data() {
        QTest::addColumn<qint64>("pictureSize");
        QTest::addColumn<qint64>("fillerSize");
        QTest::newRow("picture larger than the whole disk") << 12 * kMiB << qint64(0);
        QTest::newRow("picture larger than the room left") << 4 * kMiB << 4 * kMiB;
        // The disk fills part way into a write, which then writes less than it was given.
        QTest::newRow("room left ends inside a chunk") << 4 * kMiB << 4 * kMiB + 12345;
        QTest::newRow("disk already full, small picture") << qint64(1000) << kFillUp;
    }
    void aFullDiskFailsClearlyAndKeepsTheOldPicture() {
        QFETCH(qint64, pictureSize);
        QFETCH(qint64, fillerSize);
        QVERIFY(QDir().mkpath(targetDir_));
        // The seeds 7, 8 and 9 give the old picture, the filler and the new picture different
        // bytes, so a hash tells which one the target holds.
        QVERIFY(faults::writePatternFile(target_, kMiB, 7));
        const QByteArray oldHash = faults::fileHash(target_);
        const QString filler = dataHome_.filePath(QStringLiteral("filler"));
        // Beside the old picture 8 MiB cannot fit, so this write is expected to fail; the part
        // that was written stays and keeps the disk full.
        if (fillerSize == kFillUp)
            QVERIFY(!faults::writePatternFile(filler, 8 * kMiB, 8)); // stops when the disk is full
        else if (fillerSize > 0)
            QVERIFY(faults::writePatternFile(filler, fillerSize, 8));
        const QString source = picture(QStringLiteral("new.bmp"), pictureSize, 9);
        picture_table::PictureTable::open().replaceAll({source});

        platform::ScriptedMessageBox box;
        QCOMPARE(updater::runLarkspin(box), 1);
        QCOMPARE(box.shown.size(), 1);
        const QString message = box.shown.at(0).text;
        QVERIFY2(message.contains(QStringLiteral("No space left on device")) &&
                     message.contains(target_),
                 qPrintable(message));
        QCOMPARE(box.shown.at(0).title, QStringLiteral("Larkspin!"));
        qInfo("%s", qPrintable(message));
        QCOMPARE(faults::fileHash(target_), oldHash);
        // A temporary file left by the failed copy would show up here, as entriesOf lists hidden
        // names too.
        QCOMPARE(faults::entriesOf(targetDir_), QStringList{QStringLiteral("Quib.bmp")});

        // With room made, the next run goes through: the failed one left nothing in the way.
        if (pictureSize > 8 * kMiB - kMiB)
            return;
        // Just the 12 MiB picture has returned above: it exceeds the 8 - 1 = 7 MiB beside the old
        // one. The others fit next to the old picture, which stays until the new one is complete.
        QVERIFY(QFile::remove(filler));
        QCOMPARE(updater::runLarkspin(box), 0);
        // Still 1: that box is from the failed run, so the second run has shown none.
        QCOMPARE(box.shown.size(), 1);
        QCOMPARE(faults::fileHash(target_), faults::fileHash(source));
        QCOMPARE(faults::entriesOf(targetDir_), QStringList{QStringLiteral("Quib.bmp")});
    }

    void aSaveOnAFullDiskKeepsTheOldList_data() {
        QTest::addColumn<qint64>("roomLeft");
        QTest::newRow("disk already full") << qint64(0);
        QTest::newRow("room for a part of the list") << 512 * 1024LL;
    }
    void aSaveOnAFullDiskKeepsTheOldList() {
        QFETCH(qint64, roomLeft);
        const QString database = dataHome_.filePath(QStringLiteral("Quibbet!.mdb"));
        // Here the database itself lies on the tmpfs, so it is the save that runs out of room.
        QVERIFY(picture_table::createDatabaseIfMissing(database));
        const QStringList old{QStringLiteral("/p/old one.bmp"), QStringLiteral("/p/old two.bmp")};
        picture_table::PictureTable::open(database).replaceAll(old);
        const QString filler = dataHome_.filePath(QStringLiteral("filler"));
        QVERIFY(!faults::writePatternFile(filler, 8 * kMiB, 8));
        // Shortening the filler hands back 512 KiB in the second row, so the save can begin
        // writing before it fails.
        if (roomLeft > 0)
            QVERIFY(QFile(filler).resize(QFileInfo(filler).size() - roomLeft));

        QStringList list;
        for (int i = 0; i < picture_table::kMaxEntries; ++i)
            list
                << QStringLiteral("/home/someone/Pictures/a folder with a long name/%1.bmp").arg(i);
        // Stays empty when nothing is thrown, so a save that wrongly succeeds fails the check for
        // "full" below.
        QString error;
        try {
            picture_table::PictureTable::open(database).replaceAll(list);
        } catch (const picture_table::Error& failure) {
            error = failure.description();
        }
        qInfo("%s", qPrintable(error));
        QVERIFY2(error.contains(QStringLiteral("full")), qPrintable(error));
        // Rows are numbered from 0 in the list's order. The table is opened anew, so this reads
        // what the failed save left in the file.
        const std::vector<picture_table::Row> expected{{old.at(0), 0}, {old.at(1), 1}};
        QVERIFY(picture_table::PictureTable::open(database).rows() == expected);

        // With room made, the same save goes through.
        QVERIFY(QFile::remove(filler));
        picture_table::PictureTable::open(database).replaceAll(list);
        QCOMPARE(picture_table::PictureTable::open(database).rows().size(),
                 std::size_t(list.size()));
    }
};

// The class with Q_OBJECT is declared in this source file, so the moc output has to be included
// below it.
QTEST_MAIN(FullDiskTest)
#include "full_disk_test.moc"
