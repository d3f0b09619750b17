// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripted_message_box.h"

namespace platform {

// Records the box and runs onShow before it looks at the queue, so the callback can still queue
// this box's answer; an empty queue gives the default button.
int ScriptedMessageBox::show(const QString& text, const QString& title, int flags) {
    shown.append(Shown{text, title, flags});
    if (onShow)
        onShow(shown.back());
    if (answers_.empty())
        return decodeFlags(flags).defaultButton;
    const int result = answers_.front();
    answers_.pop_front();
    return result;
}

} // namespace platform
