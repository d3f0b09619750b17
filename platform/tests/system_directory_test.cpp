// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "system_directory.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <vector>

// Drives platform::getSystemDirectoryA through the environment: each test points XDG_DATA_HOME at
// a place it controls, calls the function with a buffer and checks both the return value and the
// bytes. The return value has three meanings here: the length without the NUL on success, 0 on
// failure (systemDirectoryFailure() then holds the reason), and the size needed, NUL included,
// when the buffer is too small. Environment variables belong to the whole process and
// XDG_DATA_HOME is not put back, so a new test must set its own value before it calls.
class SystemDirectoryTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir home_;

private slots:
    void fillsTheBufferAndCreatesTheFolder() {
        const QString dataHome = home_.filePath(QStringLiteral("data"));
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
        // The 'x' filling makes the check for the NUL below mean something: a zeroed buffer would
        // pass it even if the call wrote no terminator.
        std::vector<char> buffer(145, 'x');
        const unsigned length = platform::getSystemDirectoryA(buffer.data(), 145);
        const QString expected = dataHome + QStringLiteral("/Quibbetizer");
        QCOMPARE(QString::fromLocal8Bit(buffer.data(), int(length)), expected);
        QCOMPARE(buffer.at(length), '\0');
        QVERIFY(QFileInfo(expected).isDir());
    }

    // Where the folder cannot be made, the failure names the path in the way and why.
    void failuresNameThePathAndWhy_data() {
        QTest::addColumn<QString>("dataHome");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        // In each row `file` is the path that becomes a plain file, and %1 in the message later
        // becomes the row's temporary folder.
        QTest::newRow("data home is a file")
            << QStringLiteral("data") << QStringLiteral("data")
            << QStringLiteral("\"%1/data\" (XDG_DATA_HOME) is not a folder");
        QTest::newRow("a folder above the data home is a file")
            << QStringLiteral("file/data") << QStringLiteral("file")
            << QStringLiteral("\"%1/file\" is not a folder");
        QTest::newRow("the picture's folder is a file")
            << QStringLiteral("data") << QStringLiteral("data/Quibbetizer")
            << QStringLiteral("\"%1/data/Quibbetizer\" is not a folder");
    }
    void failuresNameThePathAndWhy() {
        QFETCH(QString, dataHome);
        QFETCH(QString, file);
        QFETCH(QString, message);
        QTemporaryDir dir;
        // Only the parents of the blocking file are made. For data/Quibbetizer that is data, so
        // there the data home itself is a real folder.
        QVERIFY(QDir().mkpath(QFileInfo(dir.filePath(file)).path()));
        QFile blocker(dir.filePath(file));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(dataHome)));
        std::vector<char> buffer(145, 'x');
        QCOMPARE(platform::getSystemDirectoryA(buffer.data(), 145), 0u);
        const QString failure = QString::fromLocal8Bit(platform::systemDirectoryFailure().c_str());
        QVERIFY2(failure.contains(message.arg(dir.path())), qPrintable(failure));
        // The message must also name the folder that was wanted, which can differ from the
        // obstacle: file/data/Quibbetizer when file is in the way.
        QVERIFY2(failure.contains(dir.filePath(dataHome) + QStringLiteral("/Quibbetizer")),
                 qPrintable(failure));
    }

    // The XDG rules: a relative XDG_DATA_HOME is ignored, as if it were not set.
    void aRelativeDataHomeIsIgnored() {
        QTemporaryDir home;
        QTemporaryDir start;
        const QByteArray previousHome = qgetenv("HOME");
        const QString previousDir = QDir::currentPath();
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_DATA_HOME", "relative/data");
        // From an empty current folder, a relative path wrongly followed would leave a folder
        // named "relative" here, which the last check looks for.
        QVERIFY(QDir::setCurrent(start.path()));
        std::vector<char> buffer(145);
        const unsigned length = platform::getSystemDirectoryA(buffer.data(), 145);
        // Restored before the comparisons, because a failing QCOMPARE leaves the function at once.
        QDir::setCurrent(previousDir);
        qputenv("HOME", previousHome);
        QCOMPARE(QString::fromLocal8Bit(buffer.data(), int(length)),
                 home.filePath(QStringLiteral(".local/share/Quibbetizer")));
        QVERIFY(!QFileInfo::exists(start.filePath(QStringLiteral("relative"))));
    }

    // A path that does not fit leaves the buffer alone and asks for the size it needs.
    void tooSmallABufferGetsTheNeededSize() {
        const QString dataHome = home_.filePath(QString(200, QLatin1Char('d')));
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
        const QByteArray expected = QFile::encodeName(dataHome + QStringLiteral("/Quibbetizer"));
        std::vector<char> buffer(145, 'x');
        const unsigned needed = platform::getSystemDirectoryA(buffer.data(), 145);
        // With a temporary path of n bytes, the result has n + 1 + 200 + 12 = n + 213 bytes, so n
        // + 214 are needed with the NUL.
        QCOMPARE(needed, unsigned(expected.size() + 1));
        QVERIFY(std::all_of(buffer.begin(), buffer.end(), [](char c) { return c == 'x'; }));
        // Exactly one short of room for the NUL is still too small.
        std::vector<char> almost(expected.size(), 'x');
        QCOMPARE(platform::getSystemDirectoryA(almost.data(), unsigned(almost.size())), needed);
        std::vector<char> enough(needed);
        QCOMPARE(platform::getSystemDirectoryA(enough.data(), needed), unsigned(expected.size()));
        QCOMPARE(QByteArray(enough.data()), expected);
    }
};

QTEST_GUILESS_MAIN(SystemDirectoryTest)
#include "system_directory_test.moc"
