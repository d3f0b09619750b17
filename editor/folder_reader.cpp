// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "folder_reader.h"

#include "folder_names.h"
#include "folders.h"

#include <QCollator>
#include <QFutureWatcher>
#include <QRegularExpression>
#include <QThreadPool>
#include <QtConcurrent>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace editor {
namespace {

// How many entries pass between two looks at whether the read is still wanted.
constexpr int kEntriesBetweenLooks = 1024;

// The threads that read folders and let go of them. Not Qt's global pool: the raster painter
// splits big fills into tasks there and waits for them, so a read in it could hold a paint up
// until the read ends (with one core, the whole read). They never expire either: glibc hands the
// heap of a thread that ends to the next thread started, and theirs hold the freed scraps of a
// hundred thousand names, which that thread (maybe one the painter waits for) would tidy first.
class Workers : public QThreadPool {
public:
    Workers() { setExpiryTimeout(-1); }
};
Q_GLOBAL_STATIC(Workers, workers)

// The folded letter of the code unit at `i` of `units`, as a case-insensitive QString::compare
// folds it: a pair of surrogates folds as one character.
char16_t foldedUnit(const char16_t* units, qsizetype i) {
    const char16_t unit = units[i];
    if (unit < 0x80)
        return unit >= u'A' && unit <= u'Z' ? char16_t(unit + (u'a' - u'A')) : unit;
    if (i > 0 && QChar::isLowSurrogate(unit) && QChar::isHighSurrogate(units[i - 1]))
        return QChar::lowSurrogate(QChar::toCaseFolded(QChar::surrogateToUcs4(units[i - 1], unit)));
    return char16_t(QChar::toCaseFolded(char32_t(unit)));
}

// Whether file name `a` comes before `b`: by their folded letters, then by their exact text.
// Folded as they are compared rather than into a key made for each name first, so a hundred
// thousand names are sorted with no second copy of them alongside.
bool fileNameBefore(const QString& a, const QString& b) {
    const auto* x = reinterpret_cast<const char16_t*>(a.constData());
    const auto* y = reinterpret_cast<const char16_t*>(b.constData());
    const qsizetype common = std::min(a.size(), b.size());
    // The same units fold the same: skip those the two begin with, four at a time.
    qsizetype i = 0;
    for (; i + 4 <= common; i += 4) {
        std::uint64_t blockX;
        std::uint64_t blockY;
        std::memcpy(&blockX, x + i, sizeof blockX);
        std::memcpy(&blockY, y + i, sizeof blockY);
        if (blockX != blockY)
            break;
    }
    for (; i < common; ++i) {
        // The same unit folds the same, unless it is the second of a pair whose first differs.
        if (x[i] == y[i] && (i == 0 || x[i - 1] == y[i - 1] || !QChar::isLowSurrogate(x[i])))
            continue;
        const char16_t foldedX = foldedUnit(x, i);
        const char16_t foldedY = foldedUnit(y, i);
        if (foldedX != foldedY)
            return foldedX < foldedY;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

template <typename Key>
void sortByKey(QStringList& names, const std::function<Key(const QString&)>& keyOf) {
    struct Keyed {
        Key key;
        QString name;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(std::size_t(names.size()));
    for (const QString& name : std::as_const(names))
        keyed.push_back({keyOf(name), name});
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        const int order = a.key.compare(b.key);
        return order != 0 ? order < 0 : a.name < b.name;
    });
    for (std::size_t i = 0; i < keyed.size(); ++i)
        names[qsizetype(i)] = std::move(keyed[i].name);
}

} // namespace

void sortFolderNames(QStringList& names) {
    QCollator collator;
    // In the C locale folders have always sorted by their lower-case text.
    if (collator.locale().language() == QLocale::C) {
        sortByKey<QString>(names, [](const QString& name) { return name.toLower(); });
        return;
    }
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    sortByKey<QCollatorSortKey>(names, [&](const QString& name) { return collator.sortKey(name); });
}

void sortFileNames(QStringList& names) {
    std::sort(names.begin(), names.end(), fileNameBefore);
}

FolderListing readFolder(const QString& folder, const QString& pattern,
                         const std::atomic<bool>& stale) {
    FolderListing listing;
    listing.folder = folder;
    // As the lists' name filter has always matched: the whole name, letter case ignored.
    const QRegularExpression wanted(QRegularExpression::wildcardToRegularExpression(pattern),
                                    QRegularExpression::CaseInsensitiveOption);
    int sinceLook = 0;
    platform::readFolder(platform::nativePath(folder),
                         [&](platform::NativeName entry, platform::EntryKind kind) {
                             if (++sinceLook == kEntriesBetweenLooks) {
                                 sinceLook = 0;
                                 if (stale.load(std::memory_order_relaxed))
                                     return false;
                             }
                             // A name that is not text could not be named again exactly.
                             const QString name = platform::exactText(entry);
                             if (name.isNull())
                                 return true;
                             if (kind == platform::EntryKind::Folder)
                                 listing.subfolders << name;
                             else if (wanted.match(name).hasMatch())
                                 listing.files << name;
                             return true;
                         });
    if (stale.load(std::memory_order_relaxed))
        return {folder, {}, {}};
    sortFolderNames(listing.subfolders);
    sortFileNames(listing.files);
    return listing;
}

void releaseLater(QStringList&& names) {
    if (names.size() < kEntriesBetweenLooks) {
        names = {};
        return;
    }
    workers()->start([names = std::move(names)]() mutable { names = {}; });
}

FolderReader::FolderReader(QObject* parent)
    : QObject(parent)
    , read_(readFolder) {}

FolderReader::~FolderReader() {
    // The worker may still run; it stops at its next look and its result goes nowhere.
    if (stale_)
        stale_->store(true);
}

void FolderReader::setPattern(const QString& pattern) {
    pattern_ = pattern;
}

void FolderReader::setReadFunction(ReadFunction read) {
    read_ = std::move(read);
}

void FolderReader::read(const QString& folder) {
    if (stale_)
        stale_->store(true);
    stale_ = std::make_shared<std::atomic<bool>>(false);
    folder_ = folder;
    reading_ = true;
    releaseLater(std::move(listing_.subfolders));
    releaseLater(std::move(listing_.files));
    listing_ = FolderListing{folder, {}, {}};
    const quint64 generation = ++generation_;

    auto* watcher = new QFutureWatcher<FolderListing>(this);
    connect(watcher, &QFutureWatcher<FolderListing>::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        if (generation != generation_)
            return;
        listing_ = watcher->result();
        reading_ = false;
        emit finished();
    });
    watcher->setFuture(
        QtConcurrent::run(static_cast<QThreadPool*>(workers()),
                          [read = read_, folder, pattern = pattern_, stale = stale_] {
                              return read(folder, pattern, *stale);
                          }));
}

} // namespace editor
