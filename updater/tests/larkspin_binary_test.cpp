// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_table.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Runs the real program from a folder holding a database, as a user or a timer would.
class LarkspinBinaryTest : public QObject {
    Q_OBJECT

private:
    // Taken from LARKSPIN_PROGRAM in initTestCase. If the variable names no executable, that
    // function fails and Qt Test runs none of the tests.
    QString program_;

    // A file that can't be opened gives a marker text instead of empty bytes, so a failed
    // comparison tells a missing target from an empty one.
    static QByteArray readFile(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

private slots:
    void initTestCase() {
        program_ = qEnvironmentVariable("LARKSPIN_PROGRAM");
        QVERIFY(QFileInfo(program_).isExecutable());
    }

    void replacesTheTargetAndExitsZero_data() {
        QTest::addColumn<QString>("locale");
        QTest::newRow("as inherited") << "";
        QTest::newRow("C") << "C";
        QTest::newRow("none set") << "-";
    }

    // Silent on success, in every locale: under one without UTF-8, Qt 6.8 by itself warns.
    void replacesTheTargetAndExitsZero() {
        QFETCH(QString, locale);
        QTemporaryDir start;
        QTemporaryDir dataHome;
        QTemporaryDir pictures;
        const QString database = start.filePath(QStringLiteral("Quibbet!.mdb"));
        QVERIFY(picture_table::createDatabaseIfMissing(database));
        // The umlauts, space and single quotes must survive both the database and the file name
        // encoding, also when the program runs with LC_ALL=C.
        const QString source = pictures.filePath(QStringLiteral("Grüße 'sunset'.BMP"));
        QByteArray bytes("BM");
        // Only the low byte of i * 7 is kept. As 7 is odd, each run of 256 bytes holds every byte
        // value once, zero included, so a copy that stopped at a null byte would not match.
        for (int i = 0; i < 70000; ++i)
            bytes.append(char(i * 7));
        {
            // The inner scope closes the file and so flushes its buffered bytes before the program
            // reads it.
            QFile file(source);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        picture_table::PictureTable::open(database).replaceAll({source});
        const QString target = dataHome.filePath(QStringLiteral("Quibbetizer/Quib.bmp"));
        QVERIFY(QDir().mkpath(QFileInfo(target).path()));
        {
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
        }

        QProcess larkspin;
        // The program gets no arguments, so its working directory is what leads it to the
        // database.
        larkspin.setWorkingDirectory(start.path());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Private, as a session's is: Qt warns about one it has to make up.
        QTemporaryDir runtime;
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        if (!locale.isEmpty()) {
            // keys() returns a separate list, so removing variables inside the loop does not
            // disturb the iteration.
            for (const QString& name : environment.keys()) {
                if (name == QLatin1String("LANG") || name == QLatin1String("LANGUAGE") ||
                    name.startsWith(QLatin1String("LC_")))
                    environment.remove(name);
            }
            if (locale != QLatin1String("-"))
                environment.insert(QStringLiteral("LC_ALL"), locale);
        }
        larkspin.setProcessEnvironment(environment);
        larkspin.start(program_, {});
        // Also false when the program could not be started, so the exit checks below apply only to
        // a process that really ran.
        QVERIFY(larkspin.waitForFinished(30000));
        QCOMPARE(larkspin.exitStatus(), QProcess::NormalExit);
        QCOMPARE(larkspin.exitCode(), 0);
        QCOMPARE(QString::fromLocal8Bit(larkspin.readAllStandardError()), QString());
        QCOMPARE(readFile(target), bytes);
        // The database is still the one we made, with its row.
        QCOMPARE(picture_table::PictureTable::open(database).rows().size(), std::size_t(1));
    }
};

QTEST_GUILESS_MAIN(LarkspinBinaryTest)
#include "larkspin_binary_test.moc"
