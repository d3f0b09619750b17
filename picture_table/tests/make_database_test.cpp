// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_table.h"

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
};

QTEST_GUILESS_MAIN(MakeDatabaseTest)
#include "make_database_test.moc"
