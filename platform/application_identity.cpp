#include "application_identity.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>

namespace platform {

void identifyApplication() {
    // Named for their size, so that none is decoded before a window needs it.
    QIcon icon;
    QDirIterator files(QStringLiteral(":/quibbetizer/icons"));
    while (files.hasNext()) {
        const QString file = files.next();
        const int size = QFileInfo(file).baseName().toInt();
        icon.addFile(file, QSize(size, size));
    }
    QGuiApplication::setWindowIcon(icon);
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopEntryName));
}

} // namespace platform
