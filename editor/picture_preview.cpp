// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_preview.h"

#include "thumbnail.h"

#include <QAbstractItemView>
#include <QDateTime>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFutureWatcher>
#include <QHelpEvent>
#include <QStyle>
#include <QToolTip>
#include <QtConcurrent>

namespace editor {
namespace {

constexpr int kKeptThumbnails = 256;

} // namespace

PicturePreview::PicturePreview(QAbstractItemView* view,
                               std::function<QString(const QModelIndex&)> pathOf)
    : QObject(view)
    , view_(view)
    , viewport_(view->viewport())
    , pathOf_(std::move(pathOf))
    , tips_(kKeptThumbnails) {
    viewport_->installEventFilter(this);
    view_->installEventFilter(this);
    keyboardPause_.setSingleShot(true);
    keyboardPause_.setInterval(view_->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay));
    connect(&keyboardPause_, &QTimer::timeout, this, &PicturePreview::showForCurrent);
}

QString PicturePreview::loadingText() {
    return tr("Reading the picture…");
}

QString PicturePreview::cacheKey(const QString& path) {
    // A file changed since its thumbnail was made gets a new one.
    const QFileInfo info(path);
    return path + QLatin1Char('\n') + QString::number(info.lastModified().toMSecsSinceEpoch()) +
           QLatin1Char('\n') + QString::number(info.size());
}

bool PicturePreview::eventFilter(QObject* watched, QEvent* event) {
    // Compared, not asked of the view: events still arrive while the view is being destroyed.
    if (event->type() == QEvent::ToolTip && watched == viewport_) {
        const auto* help = static_cast<QHelpEvent*>(event);
        showFor(view_->indexAt(help->pos()), help->globalPos());
        return true;
    }
    if (watched == view_) {
        // Keys move the current line; the focus arriving by the keyboard shows where it is. A
        // click is left to the mouse's own tooltip.
        const bool byKeyboard =
            event->type() == QEvent::KeyPress ||
            (event->type() == QEvent::FocusIn &&
             static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason &&
             static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason &&
             static_cast<QFocusEvent*>(event)->reason() != Qt::OtherFocusReason);
        if (byKeyboard)
            keyboardPause_.start();
        else if (event->type() == QEvent::FocusOut)
            keyboardPause_.stop();
    }
    return QObject::eventFilter(watched, event);
}

void PicturePreview::showFor(const QModelIndex& index, const QPoint& globalPos) {
    hovered_ = index;
    hoveredAt_ = globalPos;
    if (!index.isValid()) {
        QToolTip::hideText();
        return;
    }
    const QString path = pathOf_(index);
    const QString key = cacheKey(path);
    if (const QString* tip = tips_.object(key)) {
        QToolTip::showText(globalPos, *tip, viewport_, view_->visualRect(index));
        return;
    }
    QToolTip::showText(globalPos, loadingText(), viewport_, view_->visualRect(index));
    if (making_ == key)
        return;
    making_ = key;
    auto* watcher = new QFutureWatcher<Thumbnail>(this);
    connect(watcher, &QFutureWatcher<Thumbnail>::finished, this, [this, watcher, key, path] {
        thumbnailReady(key, path, watcher->result());
        watcher->deleteLater();
    });
    watcher->setFuture(QtConcurrent::run(makeThumbnail, path));
}

void PicturePreview::showForCurrent() {
    const QModelIndex current = view_->currentIndex();
    if (!view_->hasFocus() || !current.isValid())
        return;
    // Beside the line, as for a mouse resting on its start.
    const QRect line = view_->visualRect(current);
    showFor(current,
            viewport_->mapToGlobal(QPoint(line.left() + line.height(), line.center().y())));
}

void PicturePreview::thumbnailReady(const QString& key, const QString& path,
                                    const Thumbnail& thumbnail) {
    if (making_ == key)
        making_.clear();
    tips_.insert(key, new QString(tooltipText(thumbnail)));
    emit thumbnailMade(path);
    // Shown only while the mouse still rests on the line it was made for.
    if (hovered_.isValid() && pathOf_(hovered_) == path && QToolTip::isVisible())
        QToolTip::showText(hoveredAt_, *tips_.object(key), viewport_, view_->visualRect(hovered_));
}

} // namespace editor
