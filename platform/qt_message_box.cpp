// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt_message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <map>

namespace platform {
namespace {

// Shows a message box with Qt while callers keep to Windows-style flags and result codes. The
// flags are decoded into a style, whose codes and icon are mapped to Qt's own; a map from each
// created button back to its code then turns the click into the result.
QMessageBox::StandardButton standardButton(int result) {
    switch (result) {
    case id::Ok:
        return QMessageBox::Ok;
    case id::Cancel:
        return QMessageBox::Cancel;
    case id::Abort:
        return QMessageBox::Abort;
    case id::Retry:
        return QMessageBox::Retry;
    case id::Ignore:
        return QMessageBox::Ignore;
    case id::Yes:
        return QMessageBox::Yes;
    default:
        return QMessageBox::No;
    }
}

QMessageBox::Icon qtIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Stop:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Exclamation:
        return QMessageBox::Warning;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

int QtMessageBox::show(const QString& text, const QString& title, int flags) {
    const MessageBoxStyle style = decodeFlags(flags);
    // Starts with no buttons, since the loop below adds them and needs each pointer. The parent
    // may be null when no window is active.
    QMessageBox box(qtIcon(style.icon), title, text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    box.setObjectName(QStringLiteral("MessageBox"));
    std::map<QAbstractButton*, int> results;
    for (int result : style.buttons) {
        QPushButton* button = box.addButton(standardButton(result));
        results[button] = result;
        if (result == style.defaultButton)
            box.setDefaultButton(button);
        // An escape code of 0 matches no button, so none is set in that case.
        if (result == style.escapeButton)
            box.setEscapeButton(button);
    }
    box.exec();
    // clickedButton is null when the box closed without a button, and null is not in the map.
    const auto pressed = results.find(box.clickedButton());
    if (pressed != results.end())
        return pressed->second;
    // Falls back to the escape code, or to the default button's code where that is 0.
    return style.escapeButton ? style.escapeButton : style.defaultButton;
}

} // namespace platform
