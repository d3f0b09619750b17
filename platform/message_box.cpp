// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "message_box.h"

namespace platform {

// Splits a Windows-style flag value into its three hexadecimal digits: buttons from the lowest,
// icon from the next, default button from the third. For example, YesNo, IconQuestion and
// DefButton2 add up to 292, or 0x124, giving Yes and No, the question icon and No as default.
MessageBoxStyle decodeFlags(int flags) {
    MessageBoxStyle style;
    switch (flags & 0x0F) {
    case mb::OkCancel:
        style.buttons = {id::Ok, id::Cancel};
        style.escapeButton = id::Cancel;
        break;
    case mb::AbortRetryIgnore:
        // No escape button is set here or for YesNo, so the field keeps its 0.
        style.buttons = {id::Abort, id::Retry, id::Ignore};
        break;
    case mb::YesNoCancel:
        style.buttons = {id::Yes, id::No, id::Cancel};
        style.escapeButton = id::Cancel;
        break;
    case mb::YesNo:
        style.buttons = {id::Yes, id::No};
        break;
    case mb::RetryCancel:
        style.buttons = {id::Retry, id::Cancel};
        style.escapeButton = id::Cancel;
        break;
    // Ok is 0 and lands here, together with unknown button values, so the list is never empty and
    // at(0) below is valid.
    default:
        style.buttons = {id::Ok};
        style.escapeButton = id::Ok;
        break;
    }
    switch (flags & 0xF0) {
    case mb::IconStop:
        style.icon = MessageIcon::Stop;
        break;
    case mb::IconQuestion:
        style.icon = MessageIcon::Question;
        break;
    case mb::IconExclamation:
        style.icon = MessageIcon::Exclamation;
        break;
    case mb::IconInformation:
        style.icon = MessageIcon::Information;
        break;
    default:
        break;
    }
    // An index into the buttons, not a result code: DefButton3 with YesNo gives 2, past the two
    // buttons, and so falls back to Yes.
    std::size_t defaultIndex = 0;
    if ((flags & 0xF00) == mb::DefButton2)
        defaultIndex = 1;
    else if ((flags & 0xF00) == mb::DefButton3)
        defaultIndex = 2;
    // A default past the last button falls back to the first, as Windows does.
    style.defaultButton = style.buttons.at(defaultIndex < style.buttons.size() ? defaultIndex : 0);
    return style;
}

} // namespace platform
