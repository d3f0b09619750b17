#include "application_identity.h"
#include "qt_message_box.h"
#include "quibbet.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    platform::identifyApplication();
    platform::QtMessageBox messageBox;
    return editor::runQuibbet(messageBox);
}
