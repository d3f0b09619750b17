// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace platform {

// A place the drive chooser offers: on Windows a drive letter, elsewhere a mounted volume.
struct Drive {
    QString root;    // in Qt's form: "C:/", "/", "/media/tamsin/STICK"
    QString caption; // what the chooser shows
};

// Whether a mounted volume is one a user would recognise as a drive: the root, a separate home,
// removable or manually mounted media and network shares; never pseudo file systems, snaps or
// bind mounts of single system files.
bool isUserVolume(const QString& rootPath, const QByteArray& fsType, const QByteArray& device,
                  const QString& homePath);

// The chooser's text for a drive: its root in the platform's form, then its label if it has one.
QString driveCaption(const QString& root, const QString& label);

// The index of the root in `roots` that holds `path` most closely, or -1 when none does.
int driveHolding(const QStringList& roots, const QString& path);

// The drives of this machine, always including the one that holds `startFolder`, the folder the
// browsing lists start at.
std::vector<Drive> drives(const QString& startFolder);

} // namespace platform
