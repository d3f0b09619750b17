#include "system_directory.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <vector>

class SystemDirectoryTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir home_;

private slots:
    void fillsTheBufferAndCreatesTheFolder() {
        const QString dataHome = home_.filePath(QStringLiteral("data"));
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
        std::vector<char> buffer(145, 'x');
        const unsigned length = platform::getSystemDirectoryA(buffer.data(), 145);
        const QString expected = dataHome + QStringLiteral("/Quibbetizer");
        QCOMPARE(QString::fromLocal8Bit(buffer.data(), int(length)), expected);
        QCOMPARE(buffer.at(length), '\0');
        QVERIFY(QFileInfo(expected).isDir());
    }

    // A path that does not fit leaves the buffer alone and asks for the size it needs.
    void tooSmallABufferGetsTheNeededSize() {
        const QString dataHome = home_.filePath(QString(200, QLatin1Char('d')));
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
        const QByteArray expected = QFile::encodeName(dataHome + QStringLiteral("/Quibbetizer"));
        std::vector<char> buffer(145, 'x');
        const unsigned needed = platform::getSystemDirectoryA(buffer.data(), 145);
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
