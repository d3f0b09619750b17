// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "form1.h"
#include "scripted_message_box.h"

#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>

namespace editor {
class FileList;
class DirectoryList;
class OpenFolder;
} // namespace editor

class QListWidget;
class QModelIndex;
class QPushButton;

namespace testing {

// Writes a small bitmap at `path`, making its folder; returns false when it cannot.
bool writeBitmap(const QString& path);

// A fresh folder that the test process works in while the object lives; the previous current
// directory comes back afterwards. The editor itself never changes it.
class WorkFolder {
public:
    WorkFolder();
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    bool isValid() const { return dir_.isValid(); }
    QString path() const { return dir_.path(); }
    QString file(const QString& relative) const { return dir_.filePath(relative); }
    // Makes "Quibbet!.mdb" with its empty table here.
    bool makeDatabase() const;

private:
    QTemporaryDir dir_;
    QString previous_;
};

// A chain of `depth` folders, each called `name`, below `base`: made and removed a step at a
// time, since its path may grow longer than the system takes.
class DeepFolder {
public:
    DeepFolder(const QString& base, int depth, const QString& name);
    ~DeepFolder();
    DeepFolder(const DeepFolder&) = delete;
    DeepFolder& operator=(const DeepFolder&) = delete;

    bool isValid() const { return made_ == depth_; }
    // The folder `level` steps below the base.
    QString path(int level) const;

private:
    QString base_;
    int depth_;
    QString name_;
    int made_ = 0;
};

// The editor window with its state in reach, and the steps a user takes in it.
class EditorWindow : public editor::Form1 {
public:
    using Form1::Form1;

    std::int16_t entryCount() const { return EntryCount(); }
    bool hasEntries() const { return HasEntries(); }
    // Puts `texts` in the list as if each had been added.
    void fill(const QStringList& texts);
    QStringList texts() const;
    int selectedRow() const;

    // What Dir1 and File1 show.
    editor::OpenFolder* folder() const;
    editor::DirectoryList* dir1() const;
    editor::FileList* file1() const;
    QPushButton* command1() const;
    QPushButton* command2() const;
    QListWidget* list1() const;

    // Opens `folder` in Dir1 as a user's double-click would, and waits until it has been read.
    void openFolder(const QString& folder);
    // Opens `folder` and returns the names File1 shows once the folder has been read.
    QStringList listFolder(const QString& folder);
    // Waits for `name` to appear in File1 and clicks it; false when it never appears.
    bool clickFile(const QString& name);
    // Shows the window and waits until it holds the keyboard focus; false when it never does.
    bool showActive();
    // Presses `button` with the mouse, so that it takes the focus as a click does.
    static void press(QPushButton* button);
    // Clicks entry `row` of List1.
    void clickEntry(int row);
    // Clicks List1 below its last entry; false when the list has no room below it.
    bool clickBelowEntries();
    // Opens `folder`, clicks `name` and presses the add button.
    bool add(const QString& folder, const QString& name);
    // Clicks entry `row` of List1 and presses the remove button.
    void remove(int row);
    void trigger(const char* action);
};

// Each box shown as "text | title | flags", for comparisons that print well.
QStringList describe(const QList<platform::ScriptedMessageBox::Shown>& shown);
QString describe(const QString& text, const QString& title, int flags);

// The line of File1 that shows `name`, or an invalid index.
QModelIndex fileItem(const editor::FileList& list, const QString& name);

} // namespace testing
