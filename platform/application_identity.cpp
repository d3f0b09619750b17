#include "application_identity.h"

#include <QDirIterator>
#include <QGuiApplication>
#include <QIcon>

namespace platform {

void identifyApplication() {
    QIcon icon;
    QDirIterator sizes(QStringLiteral(":/quibbetizer/icons"));
    while (sizes.hasNext())
        icon.addFile(sizes.next());
    QGuiApplication::setWindowIcon(icon);
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopEntryName));
}

} // namespace platform
