// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "message_box.h"

#include <QList>
#include <QString>

#include <deque>
#include <functional>

namespace platform {

// Records every box it is asked to show and answers from a queue, or with the default button.
class ScriptedMessageBox : public MessageBox {
public:
    struct Shown {
        QString text;
        QString title;
        int flags = 0;
    };

    // Queues the answers of the next boxes, in order.
    void answer(std::initializer_list<int> results) { answers_.insert(answers_.end(), results); }
    // Runs while a box is "open", e.g. to look at the windows behind it.
    std::function<void(const Shown&)> onShow;

    int show(const QString& text, const QString& title, int flags) override;

    QList<Shown> shown;

private:
    std::deque<int> answers_;
};

} // namespace platform
