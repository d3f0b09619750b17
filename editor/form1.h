// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "drives.h"

#include <QMainWindow>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace platform {
class MessageBox;
}

namespace editor {

class DirectoryList;
class FileList;
class Form2;
class OpenFolder;

// The editor window: browse for bitmaps on the left, build the picture list on the right.
class Form1 : public QMainWindow {
    Q_OBJECT

public:
    // `drives` are what Drive1 offers; the lists start at the current directory.
    Form1(platform::MessageBox& messageBox, const std::vector<platform::Drive>& drives,
          QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;
    // A press on List1 below its entries clears the highlight, on every Qt.
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The window's state, read from the list itself so that it cannot drift from it. Add keeps
    // the list within 16 bits.
    std::int16_t EntryCount() const;
    bool HasEntries() const { return EntryCount() > 0; }
    QListWidget* List1;

private slots:
    void Drive1_Change(int index);
    void Dir1_DblClick(const QModelIndex& index);
    void File1_Click();
    void List1_Click();
    void Command1_Click();
    void Command2_Click();
    void Save_Click();
    void About_Click();
    void Exit_Click();

private:
    void buildControls(const std::vector<platform::Drive>& drives);
    void buildMenu();
    void Form_Load();
    // Runs `open`, which opens a folder; when it cannot, says why and returns false.
    bool opened(const std::function<void()>& open);
    bool confirmQuit();
    // Disables `control`; when it holds the focus, the focus goes to `next` first.
    void disableHandingFocusTo(QWidget* control, QWidget* next);
    void selectEntry(int position);
    // The position of the entry the user sees highlighted, or -1 when none is.
    int highlightedEntry() const;
    QStringList driveRoots() const;

    platform::MessageBox& messageBox_;
    // What Dir1 and File1 show.
    OpenFolder* folder_;
    QComboBox* Drive1;
    DirectoryList* Dir1;
    QLabel* Label1;
    FileList* File1;
    QLabel* Data1;
    QPushButton* Command1;
    QPushButton* Command2;
    QPointer<Form2> form2_;
};

} // namespace editor
