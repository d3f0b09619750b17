// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "form1.h"

#include "classic_font.h"
#include "draw.h"
#include "error_report.h"
#include "twips.h"
#include "update_run.h"

#include <QLabel>
#include <QPalette>

#include <exception>

namespace updater {

Form1::Form1(platform::MessageBox& messageBox, QWidget* parent)
    : QWidget(parent)
    , messageBox_(messageBox)
    , Label1(new QLabel(tr("Updating Background"), this))
    , Data1(new QLabel(QStringLiteral("Data1"), this)) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Quibbetizer! v1.0 32bit NT"));
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::black);
    setPalette(background);
    setAutoFillBackground(true);
    const QRect frame = platform::twipsRect(*this, 1365, 1575, 4440, 870);
    move(frame.topLeft());
    resize(frame.size());

    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    QPalette text = Label1->palette();
    text.setColor(QPalette::WindowText, Qt::white);
    Label1->setPalette(text);
    Label1->setFont(platform::msSansSerif(18));
    Label1->setGeometry(platform::twipsRect(*this, 0, 240, 4455, 495));

    // Holds the connection only; it sits below the window's bottom edge, out of view.
    Data1->setObjectName(QStringLiteral("Data1"));
    Data1->setGeometry(platform::twipsRect(*this, 480, 960, 1215, 270));
}

void Form1::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    // Started after the first paint reaches the screen, whether or not the window gets the
    // focus, and only once.
    if (runStarted_)
        return;
    runStarted_ = true;
    QMetaObject::invokeMethod(this, &Form1::runUpdate, Qt::QueuedConnection);
}

void Form1::runUpdate() {
    int exitCode = 0;
    try {
        Fractions fractions;
        updateBackground(fractions);
    } catch (const std::exception& error) {
        platform::reportError(messageBox_, QStringLiteral("Larkspin!"),
                              QString::fromUtf8(error.what()));
        exitCode = 1;
    }
    close();
    emit finished(exitCode);
}

} // namespace updater
