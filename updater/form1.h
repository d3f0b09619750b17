// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QLabel;

namespace platform {
class MessageBox;
}

namespace updater {

// The notice window: shown, it runs one update, then closes itself.
class Form1 : public QWidget {
    Q_OBJECT

public:
    explicit Form1(platform::MessageBox& messageBox, QWidget* parent = nullptr);

signals:
    // The run is over; `exitCode` is 0 on success.
    void finished(int exitCode);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void runUpdate();

    platform::MessageBox& messageBox_;
    QLabel* Label1;
    QLabel* Data1;
    bool runStarted_ = false;
};

} // namespace updater
