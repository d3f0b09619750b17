// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "folder_names.h"

#include <QFile>

#include <string>
#include <type_traits>

namespace platform {
namespace {

// The two forms of names: bytes, which QFile encodes and decodes, or UTF-16 units as they are.
template <typename Char> std::basic_string<Char> nativeForm(const QString& path) {
    if constexpr (std::is_same_v<Char, char>) {
        const QByteArray bytes = QFile::encodeName(path);
        return std::string(bytes.constData(), std::size_t(bytes.size()));
    } else {
        return path.toStdWString();
    }
}

template <typename Char> QString textOf(std::basic_string_view<Char> name) {
    if constexpr (std::is_same_v<Char, char>) {
        const QByteArray bytes = QByteArray::fromRawData(name.data(), qsizetype(name.size()));
        QString text = QFile::decodeName(bytes);
        if (text.contains(QChar::ReplacementCharacter) && QFile::encodeName(text) != bytes)
            return {};
        return text;
    } else {
        return QString::fromWCharArray(name.data(), qsizetype(name.size()));
    }
}

} // namespace

std::filesystem::path nativePath(const QString& path) {
    return nativeForm<std::filesystem::path::value_type>(path);
}

QString exactText(NativeName name) {
    return textOf(name);
}

} // namespace platform
