#include "system_directory.h"

#include <QByteArray>
#include <QDir>
#include <QStandardPaths>

#include <cstring>

namespace platform {

unsigned getSystemDirectoryA(char* buffer, unsigned size) {
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataHome.isEmpty())
        return 0;
    const QString directory = QDir::cleanPath(dataHome + QStringLiteral("/Quibbetizer"));
    if (!QDir().mkpath(directory))
        return 0;
    const QByteArray ansi = directory.toLocal8Bit();
    const auto length = static_cast<unsigned>(ansi.size());
    if (buffer == nullptr || size < length + 1)
        return length + 1;
    std::memcpy(buffer, ansi.constData(), length + 1);
    return length;
}

} // namespace platform
