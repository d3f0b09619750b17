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
    QString program_;

    static QByteArray readFile(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

private slots:
    void initTestCase() {
        program_ = qEnvironmentVariable("LARKSPIN_PROGRAM");
        QVERIFY(QFileInfo(program_).isExecutable());
    }

    void replacesTheTargetAndExitsZero() {
        QTemporaryDir start;
        QTemporaryDir dataHome;
        QTemporaryDir pictures;
        const QString database = start.filePath(QStringLiteral("Quibbet!.mdb"));
        QVERIFY(picture_table::createDatabaseIfMissing(database));
        const QString source = pictures.filePath(QStringLiteral("Grüße 'sunset'.BMP"));
        QByteArray bytes("BM");
        for (int i = 0; i < 70000; ++i)
            bytes.append(char(i * 7));
        {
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
        larkspin.setWorkingDirectory(start.path());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        larkspin.setProcessEnvironment(environment);
        larkspin.start(program_, {});
        QVERIFY(larkspin.waitForFinished(30000));
        QCOMPARE(larkspin.exitStatus(), QProcess::NormalExit);
        QCOMPARE(larkspin.exitCode(), 0);
        QCOMPARE(readFile(target), bytes);
        // The database is still the one we made, with its row.
        QCOMPARE(picture_table::PictureTable::open(database).rows().size(), std::size_t(1));
    }
};

QTEST_GUILESS_MAIN(LarkspinBinaryTest)
#include "larkspin_binary_test.moc"
