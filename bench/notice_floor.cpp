// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
// The floor for a Larkspin! run: the same notice window and label, and the same durable copy of
// one picture over the target once the window has painted, then exit. What Larkspin! costs
// beyond this is its own: the table, the draw, its identity and icon.
// Usage: bench_notice_floor SOURCE TARGET
#include "classic_font.h"
#include "file_copy.h"
#include "twips.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QWidget>

#include <cstdio>

namespace {

class Window : public QWidget {
public:
    Window(QString source, QString target)
        : source_(std::move(source))
        , target_(std::move(target)) {}

protected:
    void paintEvent(QPaintEvent* event) override {
        QWidget::paintEvent(event);
        if (painted_)
            return;
        painted_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                platform::copyFileOver(source_, target_);
                close();
            },
            Qt::QueuedConnection);
    }

private:
    QString source_;
    QString target_;
    bool painted_ = false;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SOURCE TARGET\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    Window window(QFile::decodeName(argv[1]), QFile::decodeName(argv[2]));
    window.setWindowTitle(QStringLiteral("Quibbetizer! v1.0 32bit NT"));
    QPalette background = window.palette();
    background.setColor(QPalette::Window, Qt::black);
    window.setPalette(background);
    window.setAutoFillBackground(true);
    const QRect frame = platform::twipsRect(window, 1365, 1575, 4440, 870);
    window.move(frame.topLeft());
    window.resize(frame.size());
    auto* label = new QLabel(QStringLiteral("Updating Background"), &window);
    label->setAlignment(Qt::AlignCenter);
    QPalette text = label->palette();
    text.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(text);
    label->setFont(platform::msSansSerif(18));
    label->setGeometry(platform::twipsRect(window, 0, 240, 4455, 495));
    window.show();
    return QApplication::exec();
}
