// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

namespace editor {

// What one read of a folder found: the names of its subfolders and of its files that match the
// pattern, each already in the order its list shows.
struct FolderListing {
    QString folder; // in Qt's form
    QStringList subfolders;
    QStringList files;
};

// Reads `folder` in one pass (platform::readFolder, which leaves out hidden entries and whatever
// is neither a folder nor a regular file, and takes links as what they point to), leaving out too
// names that are not valid text (they could not be named again exactly). `files` holds the
// regular files whose names match the wildcard `pattern`, letter case ignored. Stops early, with
// an empty listing, once `stale` is set. Safe to call off the GUI thread.
FolderListing readFolder(const QString& folder, const QString& pattern,
                         const std::atomic<bool>& stale);

// The orders of the two lists: subfolders alphabetically as the user's language sorts them,
// letter case ignored, on a key made once for each name; files alphabetically by their letters
// with case folded, exact text breaking ties, folded as they are compared.
void sortFolderNames(QStringList& names);
void sortFileNames(QStringList& names);

// Lets go of `names` on a worker thread: freeing a hundred thousand names at once would hold up
// the window.
void releaseLater(QStringList&& names);

// Reads folders on a worker thread, one at a time: a new read drops the one still running, and a
// result that comes back late is never handed on. Both lists of the editor take the listing from
// the same read.
class FolderReader : public QObject {
    Q_OBJECT

public:
    using ReadFunction = std::function<FolderListing(const QString& folder, const QString& pattern,
                                                     const std::atomic<bool>& stale)>;

    explicit FolderReader(QObject* parent = nullptr);
    ~FolderReader() override;

    void setPattern(const QString& pattern);
    // Starts reading `folder` (in Qt's form), dropping any read still running.
    void read(const QString& folder);
    // The folder read last, or being read.
    QString folder() const { return folder_; }
    bool isReading() const { return reading_; }
    // What the last finished read found; empty while a read runs.
    const FolderListing& listing() const { return listing_; }
    // What reads a folder on the worker thread; readFolder unless a test puts a slower one in.
    void setReadFunction(ReadFunction read);

signals:
    // The read of folder() has finished and listing() holds what it found.
    void finished();

private:
    QString pattern_;
    QString folder_;
    bool reading_ = false;
    quint64 generation_ = 0;
    std::shared_ptr<std::atomic<bool>> stale_;
    FolderListing listing_;
    ReadFunction read_;
};

} // namespace editor
