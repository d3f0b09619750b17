// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

// The language a translations test expects: German when CTest runs it with
// EXPECTED_LANGUAGE=de (under a German locale), else the English texts under LANG=C.
inline bool german() {
    return qEnvironmentVariable("EXPECTED_LANGUAGE") == QLatin1String("de");
}

// Whether the test runs in one of the two environments it knows.
inline bool knownLanguage() {
    return german() || qEnvironmentVariable("LANG") == QLatin1String("C");
}

// The English text in C, the German one under the German locale.
inline QString expected(const char* english, const char* germanText) {
    return QString::fromUtf8(german() ? germanText : english);
}
