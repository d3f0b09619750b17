// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <vector>

namespace platform {

// Message-box flags and results in the Windows convention.
namespace mb {
inline constexpr int Ok = 0;
inline constexpr int OkCancel = 1;
inline constexpr int AbortRetryIgnore = 2;
inline constexpr int YesNoCancel = 3;
inline constexpr int YesNo = 4;
inline constexpr int RetryCancel = 5;
inline constexpr int IconStop = 16;
inline constexpr int IconQuestion = 32;
inline constexpr int IconExclamation = 48;
inline constexpr int IconInformation = 64;
inline constexpr int DefButton2 = 256;
inline constexpr int DefButton3 = 512;
} // namespace mb

namespace id {
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
inline constexpr int Abort = 3;
inline constexpr int Retry = 4;
inline constexpr int Ignore = 5;
inline constexpr int Yes = 6;
inline constexpr int No = 7;
} // namespace id

enum class MessageIcon { None, Stop, Question, Exclamation, Information };

// What a flag value asks for: the buttons as result codes in display order, the icon, the
// default button and the button that Escape or the close box presses (0 when there is none).
struct MessageBoxStyle {
    std::vector<int> buttons;
    MessageIcon icon = MessageIcon::None;
    int defaultButton = id::Ok;
    int escapeButton = 0;
};

MessageBoxStyle decodeFlags(int flags);

// Every message box of both programs goes through this; tests answer it without a modal loop.
class MessageBox {
public:
    virtual ~MessageBox() = default;
    // Shows `text` under `title` as `flags` ask and returns the pressed button's result code.
    virtual int show(const QString& text, const QString& title, int flags) = 0;
};

} // namespace platform
