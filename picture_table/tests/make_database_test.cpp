// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_table.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The build-time tool: creates the database when missing, keeps one that is there.
class MakeDatabaseTest : public QObject {
    Q_OBJECT

private slots:
    void createsOnceAndKeepsTheList() {
        const QString tool = qEnvironmentVariable("MAKE_PICTURE_DATABASE");
        QVERIFY(!tool.isEmpty());
        QTemporaryDir dir;
        const QString database = dir.filePath(QStringLiteral("run/Quibbet!.mdb"));
        QCOMPARE(QProcess::execute(tool, {database}), 0);
        picture_table::PictureTable::open(database).replaceAll({QStringLiteral("/keep.bmp")});
        QCOMPARE(QProcess::execute(tool, {database}), 0);
        QCOMPARE(picture_table::PictureTable::open(database).rows().size(), std::size_t(1));
        QCOMPARE(QProcess::execute(tool, {}), 2);
    }

    // A path that is not UTF-8 is refused: nothing is made in its folder (which the shell lists
    // after the tool), nor in a twin whose name holds U+FFFD in its place.
    void refusesAPathThatIsNotUtf8() {
        const QString tool = qEnvironmentVariable("MAKE_PICTURE_DATABASE");
        QTemporaryDir dir;
        QProcess process;
        // The shell makes the byte (QProcess passes its arguments as UTF-8), and removes the
        // folder again: Qt cannot name it to remove it.
        process.start(
            QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"),
             QStringLiteral("folder=$1/list$(printf '\\377'); mkdir \"$folder\" || exit 9; "
                            "\"$0\" \"$folder/Quibbet!.mdb\"; status=$?; "
                            "ls -A \"$folder\"; rm -rf \"$folder\"; exit $status"),
             tool, dir.path()});
        QVERIFY(process.waitForFinished(30000));
        const QString error = QString::fromUtf8(process.readAllStandardError());
        const QByteArray output = process.readAllStandardOutput();
        QCOMPARE(process.exitCode(), 1);
        QVERIFY2(error.contains(QLatin1String("is not valid UTF-8")), qPrintable(error));
        QVERIFY2(output.isEmpty(), output.constData());
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("list\uFFFD"))));
    }
};

QTEST_GUILESS_MAIN(MakeDatabaseTest)
#include "make_database_test.moc"
