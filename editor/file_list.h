#pragma once

#include <QListView>

class QFileSystemModel;

namespace editor {

class FilesOnly;

// The file list: the regular files of one folder whose names match a pattern, letter case
// ignored. It fills in the background, so a large folder never holds up the window.
class FileList : public QListView {
    Q_OBJECT

public:
    explicit FileList(QWidget* parent = nullptr);

    void setPattern(const QString& pattern);
    // The folder shown, in the platform's form.
    QString path() const;
    void setPath(const QString& folder);
    // The selected file's name, or an empty text when none is selected.
    QString fileName() const;

private:
    QFileSystemModel* model_;
    FilesOnly* files_;
};

} // namespace editor
