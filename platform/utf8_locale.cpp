// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "utf8_locale.h"

#include <QByteArray>
#include <QtGlobal>

#ifndef _WIN32
#include <clocale>
#include <langinfo.h>
#endif

namespace platform {

void useUtf8CharacterType() {
#ifndef _WIN32
    std::setlocale(LC_ALL, "");
    const QByteArray encoding(nl_langinfo(CODESET));
    if (encoding.compare("UTF-8", Qt::CaseInsensitive) == 0 ||
        encoding.compare("utf8", Qt::CaseInsensitive) == 0) {
        std::setlocale(LC_ALL, "C");
        return;
    }
    // The locale's own UTF-8 form (de_DE.ISO-8859-1 becomes de_DE.UTF-8), else C.UTF-8: the
    // choice Qt makes.
    QByteArray type(std::setlocale(LC_CTYPE, nullptr));
    type.truncate(type.indexOf('.') < 0 ? type.size() : type.indexOf('.'));
    type.truncate(type.indexOf('@') < 0 ? type.size() : type.indexOf('@'));
    type += ".UTF-8";
    if (!std::setlocale(LC_CTYPE, type.constData()))
        type = "C.UTF-8";
    const bool usable = std::setlocale(LC_CTYPE, type.constData()) != nullptr;
    std::setlocale(LC_ALL, "C");
    // None to be had: Qt's warning says so.
    if (!usable)
        return;
    // LC_ALL outranks LC_CTYPE: its value goes to each of the other categories instead.
    const QByteArray all = qgetenv("LC_ALL");
    if (!all.isEmpty()) {
        for (const char* category :
             {"LC_COLLATE", "LC_MONETARY", "LC_NUMERIC", "LC_TIME", "LC_MESSAGES", "LC_PAPER",
              "LC_NAME", "LC_ADDRESS", "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION"})
            qputenv(category, all);
        qunsetenv("LC_ALL");
    }
    qputenv("LC_CTYPE", type);
#endif
}

} // namespace platform
