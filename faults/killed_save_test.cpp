// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "generation.h"
#include "harness.h"
#include "picture_table.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

using picture_table::PictureTable;
using picture_table::Row;

namespace {

// The rows a complete save of `entries` leaves: every entry, numbered 0..L in list order.
std::vector<Row> rowsOf(const QStringList& entries) {
    std::vector<Row> rows;
    rows.reserve(std::size_t(entries.size()));
    // The position is narrowed to 16 bits, so a list must not go beyond position 32767. Two
    // entries a and b become (a, 0) and (b, 1), and the tests compare these rows in order.
    for (int i = 0; i < entries.size(); ++i)
        rows.push_back(Row{entries.at(i), std::int16_t(i)});
    return rows;
}

// Gives SQLite's own verdict, "ok" for a sound database and otherwise the first problem it
// reports. If no row comes back the result stays "cannot check", which fails the caller's
// comparison just as damage would.
QString integrityOf(const QString& database) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* check = nullptr;
    QString result = QStringLiteral("cannot check");
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK &&
        sqlite3_step(check) == SQLITE_ROW)
        result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)));
    // The text was copied into the QString above, since it belongs to the statement. The statement
    // has to go before the connection, because sqlite3_close refuses to close while one is still
    // open.
    sqlite3_finalize(check);
    sqlite3_close(db);
    return result;
}

} // namespace

// Saves of a full-length list, killed with SIGKILL part way, as a crash or a power cut would.
class KilledSaveTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString database_;
    QString driver_;

    // Generations alternate in length, so neither list is a prefix of the other.
    static int lengthOf(int generation) {
        return generation % 2 ? picture_table::kMaxEntries : picture_table::kMaxEntries - 1000;
    }
    static QString prefixOf(int generation) {
        return QStringLiteral("/home/someone/Pictures/save %1/it's no. ").arg(generation);
    }
    static QStringList listOf(int generation) {
        return faults::generationList(prefixOf(generation), lengthOf(generation));
    }

    // The driver gets the same prefix and length that listOf uses, so the test can rebuild the
    // expected list here and compare it with the table.
    void startSave(QProcess& save, int generation) {
        save.start(driver_,
                   {database_, prefixOf(generation), QString::number(lengthOf(generation))});
    }

private slots:
    void initTestCase() {
        driver_ = faults::programFrom("FAULT_SAVE_DRIVER");
        QVERIFY2(QFileInfo(driver_).isExecutable(), qPrintable(driver_));
        QVERIFY(dir_.isValid());
        database_ = dir_.filePath(QStringLiteral("Quibbet!.mdb"));
        QVERIFY(picture_table::createDatabaseIfMissing(database_));
    }

    void aKilledSaveLeavesTheOldListOrTheNewWhole() {
        // Gives the calibration run an old list to replace, as each later round has.
        PictureTable::open(database_).replaceAll(listOf(0));

        // One save that runs to its end tells how long a save takes here.
        QProcess calibration;
        startSave(calibration, 1);
        QVERIFY(faults::waitForLine(calibration, "ready"));
        // Timing starts at the "ready" line, which leaves out process startup; the kill delays
        // below count from the same line.
        QElapsedTimer timer;
        timer.start();
        QString failure = faults::failureOf(calibration);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        const auto saveTime = std::chrono::microseconds(timer.nsecsElapsed() / 1000);
        QVERIFY(PictureTable::open(database_).rows() == rowsOf(listOf(1)));

        const int rounds = faults::scaledRounds(30, 10);
        faults::Moments moments(0x5A7E5EED);
        qInfo("seed %llu, %d rounds, kill moments up to %lld us after the save begins",
              static_cast<unsigned long long>(moments.seed()), rounds,
              static_cast<long long>(saveTime.count() * 5 / 4));
        int current = 1;
        int keptOld = 0;
        int tookNew = 0;
        int ranOut = 0;
        for (int round = 0; round < rounds; ++round) {
            // Round 0 saves list 2 over list 1. Numbers go up even when a save is lost: if list 1
            // survives round 0, round 1 saves list 3, of equal length, and only the prefix tells
            // the two apart.
            const int generation = round + 2;
            // Reaches a quarter past the measured time: a 400 ms save gives delays up to 500 ms,
            // so late kills around the commit are tried too.
            const auto delay = moments.upTo(saveTime * 5 / 4);
            QProcess save;
            startSave(save, generation);
            QVERIFY2(faults::waitForLine(save, "ready"),
                     qPrintable(QString::fromLocal8Bit(save.readAllStandardError())));
            faults::sleepFor(delay);
            const bool killed = faults::killAndReap(save);
            if (!killed) {
                failure = faults::failureOf(save);
                QVERIFY2(failure.isEmpty(), qPrintable(failure));
                ++ranOut;
            }

            // Whoever opens the table next rolls an interrupted save back.
            const std::vector<Row> rows = PictureTable::open(database_).rows();
            const bool isOld = rows == rowsOf(listOf(current));
            const bool isNew = rows == rowsOf(listOf(generation));
            QVERIFY2(isOld || isNew,
                     qPrintable(QStringLiteral("round %1 (kill after %2 us): %3 rows, neither "
                                               "list %4 nor list %5")
                                    .arg(round)
                                    .arg(delay.count())
                                    .arg(rows.size())
                                    .arg(current)
                                    .arg(generation)));
            // The reverse is allowed: a killed run may already have committed its list.
            QVERIFY2(killed || isNew, "a save that ran to its end must leave its list");
            QCOMPARE(integrityOf(database_), QStringLiteral("ok"));
            // The expected old list moves on only when the new one landed; otherwise the next
            // round still compares with the list that survived.
            if (isNew) {
                current = generation;
                ++tookNew;
            } else {
                ++keptOld;
            }
        }
        qInfo("%d rounds: %d kept the old list, %d hold the new one (%d of them ended before "
              "the kill)",
              rounds, keptOld, tookNew, ranOut);
    }
};

QTEST_GUILESS_MAIN(KilledSaveTest)
#include "killed_save_test.moc"
