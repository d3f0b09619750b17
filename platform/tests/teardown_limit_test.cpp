// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QProcess>
#include <QTest>

class TeardownLimitTest : public QObject {
    Q_OBJECT

private slots:
    void ends_data();
    void ends();
};

void TeardownLimitTest::ends_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("output");
    // A hung teardown ends with the program's status once the limit has passed.
    QTest::newRow("hung teardown") << "hang" << 3 << QByteArray();
    // A teardown that ends cancels the limit: the exit handlers after it run to their end.
    QTest::newRow("teardown ended") << "finish" << 4 << QByteArray("checked\n");
}

void TeardownLimitTest::ends() {
    QFETCH(QString, mode);
    QFETCH(int, status);
    QFETCH(QByteArray, output);
    QProcess probe;
    probe.start(qEnvironmentVariable("TEARDOWN_PROBE"), {mode});
    // Generous: a failure to end shows as a timeout, whatever the machine's load.
    QVERIFY(probe.waitForFinished(60000));
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.exitCode(), status);
    QCOMPARE(probe.readAllStandardOutput(), output);
}

QTEST_GUILESS_MAIN(TeardownLimitTest)
#include "teardown_limit_test.moc"
