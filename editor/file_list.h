// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QListView>
#include <QPointer>

namespace editor {

class FolderReader;
class NameModel;

// The file list: the regular files of one folder whose names match a pattern, letter case
// ignored, in alphabetical order. The folder is read on a worker thread, so a large one never
// holds up the window; the list fills in one step when the whole folder is read.
class FileList : public QListView {
    Q_OBJECT

public:
    explicit FileList(QWidget* parent = nullptr);

    void setPattern(const QString& pattern);
    // Takes its listings from `reader` (the directory list's), so that a folder opened there is
    // read once for both lists.
    void readWith(FolderReader* reader);
    // The folder shown, in the platform's form.
    QString path() const;
    // Empties the list and starts reading `folder`, unless the reader already is.
    void setPath(const QString& folder);
    // The selected file's name, or an empty text when none is selected.
    QString fileName() const;
    // Whether the folder is still being read.
    bool isReading() const;

    // The names as the list shows them.
    int count() const;
    QString text(int row) const;
    // The line showing exactly `name`, or -1.
    int row(const QString& name) const;

signals:
    void folderRead();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void listingReady();

    QString path_;
    QString pattern_;
    bool waiting_ = false;
    NameModel* model_;
    QPointer<FolderReader> reader_;
};

} // namespace editor
