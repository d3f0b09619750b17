// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "form1.h"
#include "message_box.h"
#include "scripted_message_box.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace bench {

// The editor window with its list in reach.
class EditorWindow : public editor::Form1 {
public:
    explicit EditorWindow(platform::MessageBox& messageBox);

    // Puts `texts` in the list as if each had been added.
    void fill(const QStringList& texts);
    // Takes the last entry off again, as a removal would.
    void dropLast();
    int count() const;
    std::int16_t entryCount() const { return EntryCount(); }
};

// `count` distinct entries shaped like the paths a user collects.
QStringList sampleEntries(int count);

// The median of `values` (which it sorts).
double median(std::vector<double> values);

// Prints one figure as "name value" for the script to pick up.
void report(const char* name, double value);
// Prints every run's figure as "name value value ...".
void reportRuns(const char* name, const std::vector<double>& values);
// Prints the process's peak resident memory so far as peak_rss_kb.
void reportPeakMemory();

int benchAdd(const QString& folder);
int benchSave(int count);
int writeSaveScript(const QString& path, int count);
int benchFolder(const QString& folder);
int benchStart();

} // namespace bench
