// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor_bench.h"

#include "drives.h"
#include "start_folder.h"

#include <QListWidget>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

namespace bench {

// Gives the bench modes an editor window whose list they can fill and trim directly, the entries
// to fill it with, and the printing of their figures. The drives are looked up from the start
// folder before Form1 is built.
EditorWindow::EditorWindow(platform::MessageBox& messageBox)
    : Form1(messageBox, platform::drives(editor::startFolder().path)) {}

void EditorWindow::fill(const QStringList& texts) {
    List1->addItems(texts);
}

void EditorWindow::dropLast() {
    // takeItem hands the item over to the caller, so it must be deleted here.
    delete List1->takeItem(List1->count() - 1);
}

int EditorWindow::count() const {
    return List1->count();
}

// Entry 250 is "Album 002/Picture 00250.bmp": a hundred pictures to an album, numbered on across
// albums.
QStringList sampleEntries(int count) {
    QStringList entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i)
        entries << QStringLiteral("/home/tamsin/Pictures/Album %1/Picture %2.bmp")
                       .arg(i / 100, 3, 10, QLatin1Char('0'))
                       .arg(i, 5, 10, QLatin1Char('0'));
    return entries;
}

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // An even count takes the lower middle value: of four, index 1.
    return values[(values.size() - 1) / 2];
}

void report(const char* name, double value) {
    std::printf("%s %.3f\n", name, value);
    std::fflush(stdout);
}

void reportRuns(const char* name, const std::vector<double>& values) {
    std::printf("%s", name);
    for (double value : values)
        std::printf(" %.3f", value);
    std::printf("\n");
    std::fflush(stdout);
}

void reportPeakMemory() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in kilobytes, hence the name.
    report("peak_rss_kb", double(usage.ru_maxrss));
}

} // namespace bench
