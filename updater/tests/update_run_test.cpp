// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "draw.h"
#include "form1.h"
#include "larkspin.h"
#include "picture_table.h"
#include "scripted_message_box.h"
#include "update_run.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "test_files.h"

#include "raw_sql.h"

using platform::ScriptedMessageBox;

namespace {} // namespace

// Runs the updater in-process from a folder of its own, with its own data home.
class UpdateRunTest : public QObject {
    Q_OBJECT

private:
    // Root of every fixture. Its path stays the same for the whole test run, but resetFolders()
    // empties it before each test.
    QTemporaryDir work_;
    // The current directory during a test. The database is placed here because updateBackground()
    // opens the table without giving a path.
    QString startDir_;
    QString database_;
    // Where the picture lands under the data home that resetFolders() sets. A test that changes
    // XDG_DATA_HOME itself must work out its own target.
    QString target_;
    // Restored after the last test, so the process does not stay in a folder that work_ deletes
    // when it is destroyed.
    QString previousDir_;

    // Called from init(), so no database, target or data home carries over between tests. A
    // failing QVERIFY returns from this helper only, but the failure is recorded and Qt Test then
    // skips the test function.
    void resetFolders() {
        QDir(work_.path()).removeRecursively();
        QVERIFY(QDir().mkpath(work_.path()));
        startDir_ = work_.filePath(QStringLiteral("start"));
        QVERIFY(QDir().mkpath(startDir_));
        database_ = startDir_ + QStringLiteral("/Quibbet!.mdb");
        const QString dataHome = work_.filePath(QStringLiteral("data home"));
        // Set again for each test, which also undoes the values that the tests of long and blocked
        // data homes leave behind.
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
        target_ = dataHome + QStringLiteral("/Quibbetizer/Quib.bmp");
        QVERIFY(QDir::setCurrent(startDir_));
    }

    // Writes a fixture file and returns its full path. A failure ends the program through qFatal,
    // because QVERIFY returns without a value and so does not fit a function that returns a
    // QString.
    QString picture(const QString& name, const QByteArray& bytes) {
        const QString path = work_.filePath(name);
        if (!testing::writeFile(path, bytes))
            qFatal("cannot write the fixture %s", qPrintable(path));
        return path;
    }

private slots:
    void initTestCase() { previousDir_ = QDir::currentPath(); }
    void init() { resetFolders(); }
    void cleanupTestCase() { QDir::setCurrent(previousDir_); }

    void theWindowLooksAsDesigned() {
        ScriptedMessageBox box;
        // The form is never shown here, so no paint event arrives and no run starts.
        updater::Form1 form(box);
        QCOMPARE(form.objectName(), QStringLiteral("Form1"));
        QCOMPARE(form.windowTitle(), QStringLiteral("Quibbetizer! v1.0 32bit NT"));
        QCOMPARE(form.palette().color(QPalette::Window), QColor(Qt::black));
        auto* label = form.findChild<QLabel*>(QStringLiteral("Label1"));
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("Updating Background"));
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::white));
        QCOMPARE(label->font().pointSize(), 18);
        QVERIFY(label->alignment() & Qt::AlignHCenter);
        // A twip is 1/1440 inch. At 96 dpi a pixel is 15 twips, so the width of 4440 twips comes
        // to 296 pixels.
        const double pixelsPerTwip = form.logicalDpiX() / 1440.0;
        QCOMPARE(form.width(), qRound(4440 * pixelsPerTwip));
        QCOMPARE(label->y(), qRound(240 * form.logicalDpiY() / 1440.0));
        // The connection's control sits below the window's bottom edge.
        auto* data = form.findChild<QWidget*>(QStringLiteral("Data1"));
        QVERIFY(data);
        // At 96 dpi the control starts at 960 / 15 = 64 pixels, while the form is only 870 / 15 =
        // 58 pixels high.
        QVERIFY(data->y() >= form.height());
        QVERIFY(!(form.windowFlags() & Qt::MSWindowsFixedSizeDialogHint));
    }

    void aRunCopiesTheOnlyPictureAndExitsZero() {
        QVERIFY(picture_table::createDatabaseIfMissing(database_));
        const QByteArray bytes("BM only picture");
        picture_table::PictureTable::open(database_).replaceAll(
            {picture(QStringLiteral("only.bmp"), bytes)});
        ScriptedMessageBox box;
        // The window is made and shown inside this call. Its first paint queues the run, and the
        // finished signal then passes the exit code to QCoreApplication::exit, so the target can
        // be checked as soon as the call returns.
        QCOMPARE(updater::runLarkspin(box), 0);
        QCOMPARE(testing::readFile(target_), bytes);
        QVERIFY(box.shown.isEmpty());
    }

    void aPathWithADoubledSeparatorIsCopied() {
        QVERIFY(picture_table::createDatabaseIfMissing(database_));
        const QString path = picture(QStringLiteral("root.bmp"), "BM doubled");
        const QString doubled = QFileInfo(path).path() + QStringLiteral("//root.bmp");
        picture_table::PictureTable::open(database_).replaceAll({doubled});
        updater::Fractions fractions;
        // Called directly rather than through the window, so an exception fails the test instead
        // of turning into a message box, and the returned path can be compared.
        QCOMPARE(updater::updateBackground(fractions), target_);
        QCOMPARE(testing::readFile(target_), QByteArray("BM doubled"));
    }

    // A data home too long for the first buffer still gets the picture.
    void aLongSystemDirectoryIsAskedForAgain() {
        // This one folder name is already longer than the 145-byte first buffer, whatever the
        // temporary folder's path, so systemDirectory() has to make its second call. The test does
        // not create the folder, yet the copy must be found beneath it after the run.
        const QString deep = work_.filePath(QString(150, QLatin1Char('d')));
        qputenv("XDG_DATA_HOME", QFile::encodeName(deep));
        QCOMPARE(updater::systemDirectory(), deep + QStringLiteral("/Quibbetizer"));
        QVERIFY(picture_table::createDatabaseIfMissing(database_));
        picture_table::PictureTable::open(database_).replaceAll(
            {picture(QStringLiteral("p.bmp"), "BM deep")});
        ScriptedMessageBox box;
        QCOMPARE(updater::runLarkspin(box), 0);
        QCOMPARE(testing::readFile(deep + QStringLiteral("/Quibbetizer/Quib.bmp")),
                 QByteArray("BM deep"));
    }

    // The box names the data home that is in the way, not just "cannot be found".
    void aDataHomeThatIsAFileIsNamed() {
        const QString file = work_.filePath(QStringLiteral("data file"));
        QVERIFY(testing::writeFile(file, "not a folder"));
        qputenv("XDG_DATA_HOME", QFile::encodeName(file));
        QVERIFY(picture_table::createDatabaseIfMissing(database_));
        picture_table::PictureTable::open(database_).replaceAll(
            {picture(QStringLiteral("p.bmp"), "BM p")});
        ScriptedMessageBox box;
        // The exception thrown during updateBackground() is caught in runUpdate(), which shows its
        // text in the box and finishes with 1.
        QCOMPARE(updater::runLarkspin(box), 1);
        QCOMPARE(box.shown.size(), 1);
        const QString expected = QStringLiteral("\"%1\" (XDG_DATA_HOME) is not a folder").arg(file);
        QVERIFY2(box.shown.at(0).text.contains(expected), qPrintable(box.shown.at(0).text));
        // The file standing in the way must keep its content.
        QCOMPARE(testing::readFile(file), QByteArray("not a folder"));
    }

    // Each setup breaks a different point of the run, from opening the database and drawing an
    // entry to reading the source and writing the target. The message is a fragment that the box's
    // text must contain, not the whole text.
    void errorsAreShownAndLeaveTheTarget_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message");
        QTest::newRow("no database") << QStringLiteral("none") << QStringLiteral("does not exist");
        QTest::newRow("no table") << QStringLiteral("no table") << QStringLiteral("has no table");
        QTest::newRow("empty table") << QStringLiteral("empty") << QStringLiteral("is empty");
        QTest::newRow("last row numbered below zero")
            << QStringLiteral("no row") << QStringLiteral("has the Number -1:");
        QTest::newRow("missing source")
            << QStringLiteral("missing source") << QStringLiteral("does not exist");
        QTest::newRow("unreadable source")
            << QStringLiteral("folder source") << QStringLiteral("not a file");
        QTest::newRow("unwritable target")
            << QStringLiteral("target folder") << QStringLiteral("Cannot write");
    }
    // The branches below build the state that the setup names. The order matters: the database has
    // to exist before its table is dropped or a row is inserted, and the source is settled before
    // replaceAll() stores it.
    void errorsAreShownAndLeaveTheTarget() {
        QFETCH(QString, setup);
        QFETCH(QString, message);
        QVERIFY(QDir().mkpath(QFileInfo(target_).path()));
        const QByteArray old("BM old picture");
        // A folder that is not empty takes the target's place, so no file can be written or moved
        // over it. This case has no old picture to compare afterwards.
        if (setup == QLatin1String("target folder"))
            QVERIFY(QDir().mkpath(target_ + QStringLiteral("/x")));
        else
            QVERIFY(testing::writeFile(target_, old));

        if (setup != QLatin1String("none"))
            QVERIFY(picture_table::createDatabaseIfMissing(database_));
        if (setup == QLatin1String("no table"))
            QCOMPARE(testing::runSql(database_, QStringLiteral("DROP TABLE Quibbetizer")),
                     QString());
        // A last row numbered -1 leaves no entry number to draw.
        if (setup == QLatin1String("no row"))
            QCOMPARE(testing::runSql(
                         database_, QStringLiteral("INSERT INTO Quibbetizer VALUES ('x.bmp', -1)")),
                     QString());
        // Never created, so it serves as it stands for the missing source. The two cases below put
        // a folder or a good picture in its place.
        QString source = work_.filePath(QStringLiteral("gone.bmp"));
        if (setup == QLatin1String("folder source")) {
            source = work_.filePath(QStringLiteral("a folder.bmp"));
            QVERIFY(QDir().mkpath(source));
        }
        if (setup == QLatin1String("target folder"))
            source = picture(QStringLiteral("fine.bmp"), "BM fine");
        if (setup.contains(QLatin1String("source")) || setup == QLatin1String("target folder"))
            picture_table::PictureTable::open(database_).replaceAll({source});

        ScriptedMessageBox box;
        const int status = updater::runLarkspin(box);
        QCOMPARE(status, 1);
        QCOMPARE(box.shown.size(), 1);
        QVERIFY2(box.shown.at(0).text.contains(message), qPrintable(box.shown.at(0).text));
        QCOMPARE(box.shown.at(0).title, QStringLiteral("Larkspin!"));
        QCOMPARE(box.shown.at(0).flags, 16);
        if (setup != QLatin1String("target folder"))
            QCOMPARE(testing::readFile(target_), old);
        // Hidden entries are listed too, so a partial or temporary file left by a failed copy
        // would show up here. In the blocked target case Quib.bmp is the folder itself.
        QCOMPARE(QDir(QFileInfo(target_).path())
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("Quib.bmp")});
    }

    // The run starts on the first paint, with no need for the focus, and never a second time.
    void theRunHappensOnceWithoutTheFocus() {
        ScriptedMessageBox box;
        updater::Form1 form(box);
        // No database was made for this test, so the run fails: finished carries 1 and one box is
        // recorded. A second run would add to both counts.
        QSignalSpy finished(&form, &updater::Form1::finished);
        form.setAttribute(Qt::WA_ShowWithoutActivating);
        form.show();
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.at(0).at(0).toInt(), 1);
        // runUpdate() closes the window before it emits finished, so the window is already hidden
        // here.
        QVERIFY(!form.isVisible());
        // Showing the same form again brings new paint events, which runStarted_ must turn away.
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.repaint();
        // A run is queued rather than called from paintEvent(), so a second one would only show
        // once the event loop has had time to deliver it.
        QTest::qWait(50);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(box.shown.size(), 1);
    }

    // Every saved entry comes up about equally often over many separate runs.
    void everyEntryIsDrawnAboutEquallyOften() {
        QVERIFY(picture_table::createDatabaseIfMissing(database_));
        constexpr int kEntries = 5;
        constexpr int kRuns = 5000;
        QStringList entries;
        // These files are not created, since the test stops at the look-up and copies nothing.
        for (int i = 0; i < kEntries; ++i)
            entries << QStringLiteral("/pictures/%1.bmp").arg(i);
        picture_table::PictureTable::open(database_).replaceAll(entries);
        std::vector<int> counts(kEntries, 0);
        for (int run = 0; run < kRuns; ++run) {
            updater::Fractions fractions; // seeded anew, as each run of the program is
            // The same look-up and draw as in updateBackground(), so the seeding, the draw and the
            // row numbering are tested together.
            const QString drawn = picture_table::PictureTable::open().lookUp(
                [&](std::int16_t last) { return updater::drawEntry(fractions.next(), last); });
            ++counts[std::size_t(entries.indexOf(drawn))];
        }
        // Here 5000 / 5 = 1000. Counts of 1200 and four times 950 would give 40 + 4 * 2.5 = 50 and
        // fail the limit below.
        const double expected = double(kRuns) / kEntries;
        double chiSquare = 0;
        for (int count : counts)
            chiSquare += (count - expected) * (count - expected) / expected;
        // Four degrees of freedom: 40 is beyond a one-in-a-million chance for a fair draw.
        QVERIFY2(chiSquare < 40, qPrintable(QString::number(chiSquare)));
    }
};

// Form1 is a widget and runLarkspin() needs a QApplication, which this macro creates in a build
// with Qt Widgets.
QTEST_MAIN(UpdateRunTest)
#include "update_run_test.moc"
