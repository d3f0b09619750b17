// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCache>
#include <QObject>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QTimer>

#include <functional>

class QAbstractItemView;

namespace editor {

struct Thumbnail;

// Shows, as the tooltip of a list's line, a thumbnail of the bitmap it names and its size.
// Thumbnails are made off the GUI thread and kept, so hovering never holds up the window. From
// the keyboard, the current line shows its thumbnail after the same pause as a resting mouse.
class PicturePreview : public QObject {
    Q_OBJECT

public:
    // `pathOf` gives the full path of the file a line of `view` names.
    PicturePreview(QAbstractItemView* view, std::function<QString(const QModelIndex&)> pathOf);

    // The tooltip shown while the file's thumbnail is being made.
    static QString loadingText();

signals:
    // A thumbnail has been made and stored.
    void thumbnailMade(const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showFor(const QModelIndex& index, const QPoint& globalPos);
    void showForCurrent();
    void thumbnailReady(const QString& key, const QString& path, const Thumbnail& thumbnail);
    static QString cacheKey(const QString& path);

    QAbstractItemView* view_;
    QWidget* viewport_;
    std::function<QString(const QModelIndex&)> pathOf_;
    QCache<QString, QString> tips_;
    QPersistentModelIndex hovered_;
    QPoint hoveredAt_;
    QString making_;
    QTimer keyboardPause_;
};

} // namespace editor
