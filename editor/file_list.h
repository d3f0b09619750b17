// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QListWidget>
#include <QTimer>

#include <memory>

class QDirIterator;

namespace editor {

// The file list: the regular files of one folder whose names match a pattern, letter case
// ignored, in alphabetical order. A folder is read a slice at a time between other events, so a
// large one never holds up the window; the list fills when the whole folder is read.
class FileList : public QListWidget {
    Q_OBJECT

public:
    explicit FileList(QWidget* parent = nullptr);
    ~FileList() override;

    void setPattern(const QString& pattern);
    // The folder shown, in the platform's form.
    QString path() const;
    // Empties the list and starts reading `folder`.
    void setPath(const QString& folder);
    // The selected file's name, or an empty text when none is selected.
    QString fileName() const;
    // Whether the folder is still being read.
    bool isReading() const;

signals:
    void folderRead();

private:
    void readSlice();

    QString path_;
    QString pattern_;
    std::unique_ptr<QDirIterator> reading_;
    QStringList found_;
    QTimer reader_;
};

} // namespace editor
