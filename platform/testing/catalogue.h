// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QLocale>
#include <QString>
#include <QTranslator>

namespace testing {

// The programs' own catalogue for `language` ("de"), installed while the object lives, so that
// one test process can show the same windows in English and in that language. An empty language
// installs nothing: the sources' English.
class Catalogue {
public:
    explicit Catalogue(const QString& language) {
        if (language.isEmpty())
            return;
        loaded_ =
            translator_.load(QLocale(language), QStringLiteral("quibbetizer"), QStringLiteral("_"),
                             QStringLiteral(":/quibbetizer/translations"));
        if (loaded_)
            QCoreApplication::installTranslator(&translator_);
    }
    ~Catalogue() {
        if (loaded_)
            QCoreApplication::removeTranslator(&translator_);
    }
    Catalogue(const Catalogue&) = delete;
    Catalogue& operator=(const Catalogue&) = delete;

    // False when a language was asked for and its catalogue is not in the program.
    bool isLoaded(const QString& language) const { return language.isEmpty() || loaded_; }

private:
    QTranslator translator_;
    bool loaded_ = false;
};

} // namespace testing
