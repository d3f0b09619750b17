// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "form2.h"

#include "classic_font.h"
#include "twips.h"

#include <QLabel>
#include <QShortcut>

namespace editor {
namespace {

struct LabelSpec {
    const char* name;
    int left;
    int top;
    int width;
    const char* text;
};

// One under another, in the order they are shown. Names and the address stay as they are in
// every language.
constexpr LabelSpec kLabels[] = {
    {"Label1", -120, 120, 3135, "Quibbetizer v1.0"},
    {"Label2", 0, 480, 3015, QT_TRANSLATE_NOOP("editor::Form2", "By")},
    {"Label3", 0, 840, 3015, "Tamsin Quill"},
    {"Label7", 0, 1560, 3015, "Copyright \u00a9 2026"},
    {"Label6", 0, 1920, 3015, "Quibble & Lark Software"},
    {"Label5", 0, 2520, 3015, QT_TRANSLATE_NOOP("editor::Form2", "Email:")},
    {"Label4", 0, 2880, 3015, "tamsin@example.com"},
};

constexpr int kLabelHeight = 375;
constexpr qreal kSmallestPointSize = 6;

// Where the window's font is missing its substitute may run wider: shrink a label's font until
// its text fits the label.
void fitToWidth(QLabel& label) {
    QFont font = label.font();
    while (font.pointSizeF() > kSmallestPointSize &&
           QFontMetrics(font, &label).horizontalAdvance(label.text()) > label.width())
        font.setPointSizeF(font.pointSizeF() - 0.5);
    label.setFont(font);
}

} // namespace

Form2::Form2(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(tr("About"));
    // Closing it unloads it; the next About makes a fresh one.
    setAttribute(Qt::WA_DeleteOnClose);
    const QRect frame = platform::twipsRect(*this, 3780, 2415, 3000, 3360);
    move(frame.topLeft());
    setFixedSize(frame.size());

    // Escape closes it, as it closes any small window of a desktop.
    connect(new QShortcut(QKeySequence::Cancel, this), &QShortcut::activated, this,
            &QWidget::close);

    const QFont font = platform::msSansSerif(12);
    for (const LabelSpec& spec : kLabels) {
        auto* label = new QLabel(tr(spec.text), this);
        label->setObjectName(QString::fromLatin1(spec.name));
        label->setAlignment(Qt::AlignCenter);
        label->setFont(font);
        QPalette text = label->palette();
        text.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(text);
        label->setAutoFillBackground(false);
        label->setGeometry(
            platform::twipsRect(*this, spec.left, spec.top, spec.width, kLabelHeight));
        fitToWidth(*label);
    }
}

} // namespace editor
