// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "drives.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStorageInfo>

#include <algorithm>

namespace platform {
namespace {

// File system types that isUserVolume refuses wherever they are mounted, save at "/", which it
// accepts before it looks here. The set is built on the first call and shared by later ones.
const QSet<QByteArray>& pseudoFileSystems() {
    static const QSet<QByteArray> types = {"autofs",
                                           "binfmt_misc",
                                           "bpf",
                                           "cgroup",
                                           "cgroup2",
                                           "configfs",
                                           "debugfs",
                                           "devfs",
                                           "devpts",
                                           "devtmpfs",
                                           "efivarfs",
                                           "fusectl",
                                           "fuse.gvfsd-fuse",
                                           "fuse.lxcfs",
                                           "fuse.portal",
                                           "fuse.snapfuse",
                                           "hugetlbfs",
                                           "mqueue",
                                           "nsfs",
                                           "overlay",
                                           "proc",
                                           "pstore",
                                           "ramfs",
                                           "rpc_pipefs",
                                           "securityfs",
                                           "selinuxfs",
                                           "squashfs",
                                           "squashfuse",
                                           "sysfs",
                                           "tmpfs",
                                           "tracefs",
                                           "nfsd"};
    return types;
}

// These are accepted by type alone, since a share's device is a name such as "server:/export" and
// would fail the "/dev/" test that isUserVolume makes next.
const QSet<QByteArray>& networkFileSystems() {
    static const QSet<QByteArray> types = {"afs",         "ceph",       "cifs",      "davfs",
                                           "fuse.davfs2", "fuse.sshfs", "glusterfs", "ncpfs",
                                           "nfs",         "nfs4",       "smb3",      "smbfs"};
    return types;
}

// Whether `root` is `path` itself or one of the folders above it.
bool holds(const QString& root, const QString& path, Qt::CaseSensitivity cs) {
    // A root such as "C:/" brings its own separator, so adding another would match nothing;
    // chopping it lets "C:" count as the root itself. Other roots get the separator added, so that
    // "/mnt" holds "/mnt/usb" but not "/mnt2".
    if (root.endsWith(QLatin1Char('/')))
        return path.startsWith(root, cs) || path.compare(root.chopped(1), cs) == 0;
    return path.compare(root, cs) == 0 || path.startsWith(root + QLatin1Char('/'), cs);
}

bool underMediaFolder(const QString& root) {
    // The media folder is the holder here and the volume's root the path, so a volume mounted at
    // "/mnt" itself counts as well as one at "/mnt/usb".
    for (const char* folder : {"/media", "/run/media", "/mnt"}) {
        if (holds(QLatin1String(folder), root, Qt::CaseSensitive))
            return true;
    }
    return false;
}

// Keeps the order of `drives`, so an index that driveHolding finds in the result fits the vector
// too.
QStringList rootsOf(const std::vector<Drive>& drives) {
    QStringList roots;
    for (const Drive& drive : drives)
        roots << drive.root;
    return roots;
}

} // namespace

// The first test that applies decides, so their order matters: "/" passes even when its type is
// "overlay", which the next test would refuse.
bool isUserVolume(const QString& rootPath, const QByteArray& fsType, const QByteArray& device,
                  const QString& homePath) {
    if (rootPath == QLatin1String("/"))
        return true;
    if (pseudoFileSystems().contains(fsType))
        return false;
    if (networkFileSystems().contains(fsType))
        return true;
    // Real volumes sit on a block device; ZFS names its datasets instead.
    if (!device.startsWith("/dev/") && fsType != "zfs")
        return false;
    // The volume must hold the home folder, not lie within it: with the home at "/home/ann", one
    // at "/home" passes here, while one at "/home/ann/data" goes on to the media folder test and
    // is refused.
    if (!homePath.isEmpty() && holds(rootPath, homePath, Qt::CaseSensitive))
        return true;
    return underMediaFolder(rootPath);
}

QString driveCaption(const QString& root, const QString& label) {
    const QString shown = QDir::toNativeSeparators(root);
    if (label.isEmpty())
        return shown;
    return shown + QStringLiteral(" [") + label + QLatin1Char(']');
}

// Gives the index of the longest root that holds `path`, or -1 when none does. With the roots "/"
// and "/home", "/home/ann" gives 1 and "/etc" gives 0. Of equally long matches the first stays, as
// only a longer one replaces it.
int driveHolding(const QStringList& roots, const QString& path) {
#ifdef Q_OS_WIN
    const Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
    const Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
    // Only `path` is converted; the roots are compared as they come, so they must already use
    // forward slashes.
    const QString clean = QDir::fromNativeSeparators(path);
    int best = -1;
    for (int i = 0; i < roots.size(); ++i) {
        if (holds(roots.at(i), clean, cs) &&
            (best < 0 || roots.at(i).size() > roots.at(best).size()))
            best = i;
    }
    return best;
}

std::vector<Drive> drives(const QString& startFolder) {
    std::vector<Drive> result;
#ifdef Q_OS_WIN
    // Every letter, ready or not: a drive without a medium is still a drive the user may choose.
    for (const QFileInfo& drive : QDir::drives())
        result.push_back(
            Drive{drive.absoluteFilePath(), driveCaption(drive.absoluteFilePath(), {})});
#else
    const QString home = QDir::homePath();
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString root = volume.rootPath();
        if (!isUserVolume(root, volume.fileSystemType(), volume.device(), home))
            continue;
        // One folder can be mounted over more than once; the first volume listed for a root keeps
        // the entry.
        const bool seen = std::any_of(result.begin(), result.end(),
                                      [&](const Drive& drive) { return drive.root == root; });
        if (!seen)
            result.push_back(Drive{root, driveCaption(root, volume.name())});
    }
    // No root but "/" can hold "/", so this asks whether the root is listed yet, and adds it
    // without a label when the system did not report it.
    if (driveHolding(rootsOf(result), QStringLiteral("/")) < 0)
        result.insert(result.begin(),
                      Drive{QStringLiteral("/"), driveCaption(QStringLiteral("/"), {})});
    // Sorting by path puts "/" first and a folder before the ones inside it, as "/media" before
    // "/media/usb".
    std::stable_sort(result.begin(), result.end(),
                     [](const Drive& a, const Drive& b) { return a.root < b.root; });
#endif
    // The lists start there, so its own drive must be offered too, even where a drive above it
    // (the root) would hold the folder.
    const QStorageInfo here(startFolder);
    // Added after the sort, so it comes last, and without asking isUserVolume: a start folder on a
    // tmpfs at "/tmp" brings in "/tmp", which the loop above leaves out. A start folder that is on
    // no valid volume adds nothing.
    if (here.isValid() && !rootsOf(result).contains(here.rootPath()))
        result.push_back(Drive{here.rootPath(), driveCaption(here.rootPath(), here.name())});
    return result;
}

} // namespace platform
