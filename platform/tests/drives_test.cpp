// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "drives.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTest>

// Checks which mounted volumes are offered to the user, how they are captioned, and which of them
// holds a given path. The first three tests are tables of made-up mounts and paths passed straight
// to isUserVolume, driveCaption and driveHolding, so their results do not depend on the disks of
// the machine. machineDrives then asks platform::drives for the real list and checks what must
// hold on any system, feeding the roots it found back into driveHolding.
class DrivesTest : public QObject {
    Q_OBJECT

private slots:
    void userVolumes_data();
    void userVolumes();
    void caption_data();
    void caption();
    void holding_data();
    void holding();
    void machineDrives();
};

void DrivesTest::userVolumes_data() {
    QTest::addColumn<QString>("root");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("device");
    QTest::addColumn<bool>("shown");

    QTest::newRow("root") << "/" << QByteArray("ext4") << QByteArray("/dev/sda2") << true;
    // An overlay is shown when it is the root itself; the "docker layer" row has the same type and
    // device elsewhere and is hidden.
    QTest::newRow("root in a container")
        << "/" << QByteArray("overlay") << QByteArray("overlay") << true;
    QTest::newRow("separate home")
        << "/home" << QByteArray("ext4") << QByteArray("/dev/sda3") << true;
    // This is the very home folder that userVolumes passes in, mounted as a volume of its own.
    QTest::newRow("home of its own")
        << "/home/tamsin" << QByteArray("btrfs") << QByteArray("/dev/nvme0n1p3") << true;
    // The device of a zfs volume is a dataset name, not a path under /dev, and the volume must be
    // shown all the same.
    QTest::newRow("home on zfs") << "/home" << QByteArray("zfs") << QByteArray("rpool/USERDATA")
                                 << true;
    QTest::newRow("usb stick") << "/media/tamsin/STICK" << QByteArray("vfat")
                               << QByteArray("/dev/sdc1") << true;
    QTest::newRow("cd") << "/run/media/tamsin/PHOTOS" << QByteArray("iso9660")
                        << QByteArray("/dev/sr0") << true;
    QTest::newRow("mounted by hand")
        << "/mnt/backup" << QByteArray("ext4") << QByteArray("/dev/sdd1") << true;
    QTest::newRow("nfs") << "/mnt/share" << QByteArray("nfs4") << QByteArray("server:/export")
                         << true;
    // A network share counts wherever it is mounted, here outside /home, /media and /mnt.
    QTest::newRow("smb anywhere") << "/srv/films" << QByteArray("cifs") << QByteArray("//nas/films")
                                  << true;
    QTest::newRow("sshfs") << "/home/tamsin/remote" << QByteArray("fuse.sshfs")
                           << QByteArray("tamsin@host:") << true;
    QTest::newRow("proc") << "/proc" << QByteArray("proc") << QByteArray("proc") << false;
    QTest::newRow("sysfs") << "/sys" << QByteArray("sysfs") << QByteArray("sysfs") << false;
    QTest::newRow("devtmpfs") << "/dev" << QByteArray("devtmpfs") << QByteArray("udev") << false;
    QTest::newRow("tmpfs") << "/run" << QByteArray("tmpfs") << QByteArray("tmpfs") << false;
    // The folder alone does not decide: /mnt/backup above is shown, but a tmpfs beside it is not.
    QTest::newRow("tmpfs under mnt")
        << "/mnt/sandbox" << QByteArray("tmpfs") << QByteArray("tmpfs") << false;
    QTest::newRow("cgroup") << "/sys/fs/cgroup" << QByteArray("cgroup2") << QByteArray("cgroup2")
                            << false;
    QTest::newRow("snap") << "/snap/core22/1033" << QByteArray("squashfs")
                          << QByteArray("/dev/loop3") << false;
    // Likewise under /media, where the stick is shown and a squashfs image is not.
    QTest::newRow("squashfs under media")
        << "/media/tamsin/image" << QByteArray("squashfs") << QByteArray("/dev/loop5") << false;
    QTest::newRow("docker layer") << "/var/lib/docker/overlay2/ab/merged" << QByteArray("overlay")
                                  << QByteArray("overlay") << false;
    // Same type as the USB stick and a real partition, so here the place is what hides it.
    QTest::newRow("efi partition")
        << "/boot/efi" << QByteArray("vfat") << QByteArray("/dev/sda1") << false;
    // A container can mount single files from a real disk; the type and device look ordinary, but
    // the root is no folder to browse.
    QTest::newRow("bind-mounted file")
        << "/etc/hosts" << QByteArray("ext4") << QByteArray("/dev/vda") << false;
    // Shares its first letters with /home but is a different folder, so a plain prefix comparison
    // would wrongly show it.
    QTest::newRow("home prefix is not home")
        << "/homework" << QByteArray("ext4") << QByteArray("/dev/sdb1") << false;
}

void DrivesTest::userVolumes() {
    QFETCH(QString, root);
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, device);
    QFETCH(bool, shown);
    // The home folder is fixed, so the rows mean the same whoever runs the test.
    QCOMPARE(platform::isUserVolume(root, type, device, QStringLiteral("/home/tamsin")), shown);
}

void DrivesTest::caption_data() {
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("caption");
    // The caption uses the system's own separators, so the expected text is converted too: "\" on
    // Windows, "/" elsewhere.
    QTest::newRow("no label") << "/" << QString() << QDir::toNativeSeparators("/");
    QTest::newRow("label") << "/media/t/STICK"
                           << "STICK" << QDir::toNativeSeparators("/media/t/STICK") + " [STICK]";
    QTest::newRow("letter") << "C:/"
                            << "SYSTEM" << QDir::toNativeSeparators("C:/") + " [SYSTEM]";
}

void DrivesTest::caption() {
    QFETCH(QString, root);
    QFETCH(QString, label);
    QFETCH(QString, caption);
    QCOMPARE(platform::driveCaption(root, label), caption);
}

void DrivesTest::holding_data() {
    QTest::addColumn<QStringList>("roots");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("index");
    const QStringList roots = {"/", "/home", "/media/t/STICK"};
    // Both "/" (0) and "/home" (1) hold this path; the longer root is the answer.
    QTest::newRow("deepest root wins") << roots << "/home/tamsin/pics" << 1;
    QTest::newRow("the root itself") << roots << "/home" << 1;
    QTest::newRow("name prefix only") << roots << "/homework" << 0;
    QTest::newRow("stick") << roots << "/media/t/STICK/2024" << 2;
    // "STICK2" merely begins like "STICK", so the path falls back to "/", index 0.
    QTest::newRow("another stick") << roots << "/media/t/STICK2/x" << 0;
    QTest::newRow("top") << roots << "/" << 0;
    QTest::newRow("no drives") << QStringList() << "/home" << -1;
    // Without "/" in the list there is nothing to fall back to, hence -1.
    QTest::newRow("outside every drive") << QStringList{"/media/a"} << "/etc" << -1;
    QTest::newRow("letter") << QStringList{"C:/", "D:/"} << "D:/Pictures" << 1;
    // On Windows this path is "D:\x" while the roots keep "/", so both spellings must match.
    QTest::newRow("native form") << QStringList{"C:/", "D:/"} << QDir::toNativeSeparators("D:/x")
                                 << 1;
}

void DrivesTest::holding() {
    QFETCH(QStringList, roots);
    QFETCH(QString, path);
    QFETCH(int, index);
    QCOMPARE(platform::driveHolding(roots, path), index);
}

void DrivesTest::machineDrives() {
    const std::vector<platform::Drive> drives = platform::drives(QDir::currentPath());
    QVERIFY(!drives.empty());
    QStringList roots;
    for (const platform::Drive& drive : drives) {
        QVERIFY2(QFileInfo(drive.root).isDir(), qPrintable(drive.root));
        QVERIFY(!drive.caption.isEmpty());
        roots << drive.root;
    }
    // A set drops duplicates; equal sizes mean that no root is listed twice.
    QCOMPARE(QSet<QString>(roots.begin(), roots.end()).size(), roots.size());
    // The list was made for the current folder, so one of its roots has to hold that folder.
    QVERIFY(platform::driveHolding(roots, QDir::currentPath()) >= 0);
#ifndef Q_OS_WIN
    QVERIFY(roots.contains("/"));
    QVERIFY(!roots.contains("/proc"));
    QVERIFY(!roots.contains("/sys"));
    QVERIFY(!roots.contains("/dev"));
#endif
}

QTEST_GUILESS_MAIN(DrivesTest)
#include "drives_test.moc"
