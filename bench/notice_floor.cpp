// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
// The floor for a Larkspin! run: the same notice window and label, and once the window has
// painted the least the job needs: one row drawn at random from the table in "Quibbet!.mdb"
// (the last row's number, then the drawn row by its rowid, through the SQLite C API, with no
// checks) and the same durable copy of its picture over the target, then exit. What Larkspin!
// costs beyond this is its own: the table's checks, its look-up, its identity and icon.
// Usage: bench_notice_floor TARGET
#include "classic_font.h"
#include "file_copy.h"
#include "twips.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QWidget>

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <random>

namespace {

// The picture of one row drawn at random, read by rowid: rows 0..L are rowids 1..L + 1.
QString drawnPicture() {
    sqlite3* db = nullptr;
    sqlite3_open_v2("Quibbet!.mdb", &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* last = nullptr;
    sqlite3_prepare_v2(db, "SELECT Number FROM Quibbetizer ORDER BY rowid DESC LIMIT 1", -1, &last,
                       nullptr);
    sqlite3_step(last);
    const int lastNumber = sqlite3_column_int(last, 0);
    sqlite3_finalize(last);
    std::minstd_rand engine(
        std::uint_fast32_t(std::chrono::steady_clock::now().time_since_epoch().count()));
    const int number = std::uniform_int_distribution<int>(0, lastNumber)(engine);
    sqlite3_stmt* find = nullptr;
    sqlite3_prepare_v2(db, "SELECT Pictures FROM Quibbetizer WHERE rowid = ?1", -1, &find, nullptr);
    sqlite3_bind_int(find, 1, number + 1);
    sqlite3_step(find);
    const QString picture = QString::fromUtf8(
        reinterpret_cast<const char*>(sqlite3_column_text(find, 0)), sqlite3_column_bytes(find, 0));
    sqlite3_finalize(find);
    sqlite3_close(db);
    return picture;
}

class Window : public QWidget {
public:
    explicit Window(QString target)
        : target_(std::move(target)) {}

protected:
    void paintEvent(QPaintEvent* event) override {
        QWidget::paintEvent(event);
        if (painted_)
            return;
        painted_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                platform::copyFileOver(drawnPicture(), target_);
                close();
            },
            Qt::QueuedConnection);
    }

private:
    QString target_;
    bool painted_ = false;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s TARGET\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    Window window(QFile::decodeName(argv[1]));
    window.setWindowTitle(QStringLiteral("Quibbetizer! v1.0 32bit NT"));
    QPalette background = window.palette();
    background.setColor(QPalette::Window, Qt::black);
    window.setPalette(background);
    window.setAutoFillBackground(true);
    const QRect frame = platform::twipsRect(window, 1365, 1575, 4440, 870);
    window.move(frame.topLeft());
    window.resize(frame.size());
    auto* label = new QLabel(QStringLiteral("Updating Background"), &window);
    label->setAlignment(Qt::AlignCenter);
    QPalette text = label->palette();
    text.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(text);
    label->setFont(platform::msSansSerif(18));
    label->setGeometry(platform::twipsRect(window, 0, 240, 4455, 495));
    window.show();
    return QApplication::exec();
}
