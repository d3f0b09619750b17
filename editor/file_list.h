// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QListView>

namespace editor {

class OpenFolder;

// The file list: the files of the open folder that `folder` lists, in their order. It is empty,
// and says it is reading, until the whole folder has been read.
class FileList : public QListView {
    Q_OBJECT

public:
    explicit FileList(OpenFolder& folder, QWidget* parent = nullptr);

    // The folder whose files are shown, in the platform's form.
    QString path() const;
    // The selected file's name, or an empty text when none is selected.
    QString fileName() const;
    // Whether the folder's files are still being read.
    bool isReading() const;

    // The names as the list shows them.
    int count() const;
    QString text(int row) const;
    // The line showing exactly `name`, or -1.
    int row(const QString& name) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    OpenFolder& folder_;
};

} // namespace editor
