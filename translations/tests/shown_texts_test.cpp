// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
// Every text the two programs can show, met as a user meets it (windows, menus, what a screen
// reader is told, tooltips, every box the editor and the updater can raise), once in English and
// once in German in the same process. A text that comes out the same in both, what it quotes
// aside, is one the translator never saw, whether or not the catalogue holds it; only names and
// symbols may.
#include "catalogue.h"
#include "draw.h"
#include "editor_fixture.h"
#include "file_list.h"
#include "form1.h"
#include "form2.h"
#include "open_folder.h"
#include "picture_preview.h"
#include "picture_table.h"
#include "raw_sql.h"
#include "reading_note.h"
#include "scripted_message_box.h"
#include "test_files.h"
#include "thumbnail.h"
#include "update_run.h"
// Both programs call their window form1.h; the editor's is the one on the include path.
#include "../../updater/form1.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>

namespace {

// What reads the same in every language: names, symbols and the address.
const QStringList kNeutral = {
    "Quibbetizer! v1.0 32bit NT",
    "======>",
    "<======",
    "Data1",
    "Quibbetizer v1.0",
    "Tamsin Quill",
    "Copyright \u00a9 2026",
    "Quibble & Lark Software",
    "tamsin@example.com",
    "Quibbet!",
    "Larkspin!",
};

// Every text `window` and what it holds show or give a screen reader.
QStringList textsOf(QWidget* window) {
    // Texts are collected in a fixed order of traversal, because the test pairs the English and
    // German lists by index.
    QStringList texts{window->windowTitle()};
    // findChildren() searches all levels but leaves out the window itself, whose own tooltip and
    // accessible texts count too; hence the prepend.
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* widget : widgets) {
        if (auto* label = qobject_cast<QLabel*>(widget))
            texts << label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            texts << button->text();
        texts << widget->toolTip() << widget->accessibleName() << widget->accessibleDescription();
    }
    for (QAction* action : window->findChildren<QAction*>())
        texts << action->text();
    // Unset texts would be equal in both languages and be reported as untranslated. A text empty
    // in just one language still shows, as the lists then differ in length.
    texts.removeAll(QString());
    return texts;
}

QStringList boxesOf(const platform::ScriptedMessageBox& box) {
    QStringList texts;
    for (const auto& shown : box.shown)
        texts << shown.text << shown.title;
    return texts;
}

// The editor in a work folder holding a database and two bitmaps, as most scenes need it.
struct Editing {
    // The order of the members matters: they are destroyed in reverse, so the form goes before the
    // box it was given and before the folder it works in.
    testing::WorkFolder folder;
    platform::ScriptedMessageBox box;
    std::unique_ptr<testing::EditorWindow> form;

    Editing() {
        folder.makeDatabase();
        testing::writeBitmap(folder.file("pics/a.bmp"));
        testing::writeBitmap(folder.file("pics/b.bmp"));
        // The second drive points at a path that is not created here; the "folders" scene switches
        // to it to provoke the box for a drive that cannot be read.
        form = std::make_unique<testing::EditorWindow>(
            box, std::vector<platform::Drive>{{folder.path(), QStringLiteral("work")},
                                              {folder.file("no medium"), QStringLiteral("gone")}});
        form->show();
    }
    QString pics() const { return folder.file("pics"); }
};

// The updater's run in a work folder with the database; returns its error, or nothing.
QStringList updaterError(const std::function<void(testing::WorkFolder&)>& arrange) {
    testing::WorkFolder folder;
    folder.makeDatabase();
    // Saved before `arrange` runs, since some callers change these variables themselves.
    const QByteArray xdg = qgetenv("XDG_DATA_HOME");
    const QByteArray home = qgetenv("HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder.file("data")));
    // Runs after the database and XDG_DATA_HOME are set up, so that it can remove or override
    // either.
    arrange(folder);
    QStringList texts;
    try {
        updater::Fractions fractions(1);
        updater::updateBackground(fractions);
    } catch (const std::exception& error) {
        // A run that ends without an exception adds nothing to the list.
        texts << QString::fromUtf8(error.what());
    }
    // qgetenv() gives a null array for a variable that was not set. Such a variable is removed
    // again, as setting it to an empty value would leave it defined.
    const auto restore = [](const char* name, const QByteArray& value) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    restore("XDG_DATA_HOME", xdg);
    restore("HOME", home);
    return texts;
}

// The text with whatever it quotes (paths, which differ from run to run) left out.
QString withoutQuoted(QString text) {
    // Matches both "…" and the German „…“ and turns either into an empty pair of straight quotes:
    // `The database "/tmp/x" does not exist.` becomes `The database "" does not exist.` Otherwise
    // an untranslated message would pass as translated merely because its temporary path changed
    // between the two runs.
    static const QRegularExpression quoted(QStringLiteral("\"[^\"]*\"|\u201e[^\u201c]*\u201c"));
    return text.replace(quoted, QStringLiteral("\"\""));
}

// `texts` is called once per language, so it must build its windows and files afresh each time and
// return its texts in the same order.
struct Scene {
    const char* name;
    std::function<QStringList()> texts;
};

const Scene kScenes[] = {
    {"the editor window",
     [] {
         Editing e;
         return textsOf(e.form.get());
     }},
    {"the About window",
     [] {
         editor::Form2 about;
         return textsOf(&about);
     }},
    {"adding",
     [] {
         // The steps depend on each other: add with no file selected, add the same file twice, add
         // a file that has since vanished, then add to a full list.
         Editing e;
         e.form->command1()->setEnabled(true);
         e.form->command1()->click();
         e.form->add(e.pics(), "a.bmp");
         e.form->add(e.pics(), "a.bmp");
         // The file is deleted between being selected and being added, so the click meets a path
         // that no longer exists.
         e.form->clickFile("b.bmp");
         QFile::remove(e.folder.file("pics/b.bmp"));
         e.form->command1()->click();
         QStringList full;
         // Counting starts at the entries already present, so with one in the list this makes
         // kMaxEntries - 1 invented paths.
         for (int i = e.form->entryCount(); i < picture_table::kMaxEntries; ++i)
             full << QStringLiteral("/p/%1.bmp").arg(i);
         e.form->fill(full);
         testing::writeBitmap(e.folder.file("pics/c.bmp"));
         e.form->add(e.pics(), "c.bmp");
         return boxesOf(e.box);
     }},
    {"saving and quitting",
     [] {
         Editing e;
         e.box.answer({platform::id::Yes, platform::id::Ok});
         e.form->trigger("Save");
         // Puts an entry in the list, so that the next save has a row to insert and sets off the
         // trigger below.
         e.form->add(e.pics(), "a.bmp");
         testing::runSql(picture_table::kDatabaseFileName,
                         "CREATE TRIGGER fail BEFORE INSERT ON Quibbetizer "
                         "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
         e.box.answer({platform::id::Yes});
         e.form->trigger("Save");
         // With the database file gone, the next save fails for a different reason than the
         // trigger.
         QFile::remove(picture_table::kDatabaseFileName);
         e.form->trigger("Save");
         e.box.answer({platform::id::Cancel});
         e.form->trigger("Exit");
         return boxesOf(e.box);
     }},
    {"folders",
     [] {
         Editing e;
         editor::OpenFolder* open = e.form->folder();
         // Returns the error's text, or an empty string if the folder opens. An empty string is
         // equal in both languages and not in kNeutral, so a folder that opens against expectation
         // fails the test.
         const auto enter = [&](const QString& folder) {
             try {
                 open->open(folder);
             } catch (const std::exception& error) {
                 return QString::fromUtf8(error.what());
             }
             return QString();
         };
         QStringList texts;
         // One path is a file, the other does not exist.
         texts << enter(e.folder.file("pics/a.bmp")) << enter(e.folder.file("gone"));
         // Root is not held back by permissions and could open the locked folder, so the step is
         // left out there.
         if (::geteuid() != 0) {
             QDir().mkpath(e.folder.file("locked"));
             QFile::setPermissions(e.folder.file("locked"), QFileDevice::Permissions());
             texts << enter(e.folder.file("locked"));
         }
         {
             // Twenty levels of a 210-letter name come to 20 × 211 = 4220 characters, beyond
             // Linux's usual path limit of 4096 bytes.
             const testing::DeepFolder deep(e.folder.path(), 20, QString(210, QLatin1Char('n')));
             texts << enter(deep.path(20));
         }
         // Index 1 is the second drive, the one without a folder behind it.
         e.form->findChild<QComboBox*>("Drive1")->setCurrentIndex(1);
         return texts << boxesOf(e.box);
     }},
    {"a start folder named inexactly",
     [] {
         testing::WorkFolder folder;
         // A name that is not valid text: only its bytes reach it.
         const QByteArray odd = QFile::encodeName(folder.path()) + "/\xff";
         // Plain system calls pass the byte 0xFF on unchanged. Where the file system refuses such
         // a name the scene returns an empty list, which the test rejects, so it cannot pass
         // unnoticed.
         if (::mkdir(odd.constData(), 0755) != 0 || ::chdir(odd.constData()) != 0)
             return QStringList();
         platform::ScriptedMessageBox box;
         testing::EditorWindow form(
             box, std::vector<platform::Drive>{{folder.path(), QStringLiteral("work")}});
         // Lets the event loop run, so that a box raised only after the window is built is
         // recorded too.
         QTest::qWait(50);
         return boxesOf(box);
     }},
    {"thumbnails and notes",
     [] {
         testing::WorkFolder folder;
         testing::writeBitmap(folder.file("a.bmp"));
         testing::writeFile(folder.file("text.bmp"), "not a bitmap");
         QStringList texts;
         // Covers a readable bitmap, a file with the wrong contents and a missing file.
         for (const char* file : {"a.bmp", "text.bmp", "missing.bmp"})
             texts << editor::tooltipText(editor::makeThumbnail(folder.file(file)));
         return texts << editor::PicturePreview::loadingText() << editor::readingText();
     }},
    {"the updater's window",
     [] {
         platform::ScriptedMessageBox box;
         updater::Form1 form(box);
         return textsOf(&form);
     }},
    {"the updater's errors",
     [] {
         QStringList texts;
         texts << updaterError([](testing::WorkFolder&) {});
         texts << updaterError(
             [](testing::WorkFolder&) { QFile::remove(picture_table::kDatabaseFileName); });
         texts << updaterError([](testing::WorkFolder&) {
             picture_table::PictureTable::open().replaceAll({QStringLiteral("/missing.bmp")});
         });
         // A plain file stands where XDG_DATA_HOME expects its folder.
         texts << updaterError([](testing::WorkFolder& folder) {
             picture_table::PictureTable::open().replaceAll({folder.file("a.bmp")});
             testing::writeBitmap(folder.file("a.bmp"));
             testing::writeFile(folder.file("data"), "a file, not a folder");
         });
         // A folder takes the name of the lock file, so the lock cannot be opened as a file.
         texts << updaterError([](testing::WorkFolder& folder) {
             picture_table::PictureTable::open().replaceAll({folder.file("a.bmp")});
             testing::writeBitmap(folder.file("a.bmp"));
             QDir().mkpath(folder.file("data/Quibbetizer/.Quib.bmp.lock"));
         });
         // With XDG_DATA_HOME unset and HOME relative, neither variable gives an absolute place
         // for the data folder.
         texts << updaterError([](testing::WorkFolder& folder) {
             picture_table::PictureTable::open().replaceAll({folder.file("a.bmp")});
             qunsetenv("XDG_DATA_HOME");
             qputenv("HOME", "relative");
         });
         texts << updaterError([](testing::WorkFolder& folder) {
             picture_table::PictureTable::open().replaceAll({folder.file("a.bmp")});
             qputenv("XDG_DATA_HOME", "/\xff");
         });
         return texts;
     }},
};

} // namespace

// Runs each scene twice, without and then with the German catalogue, and reports texts that did
// not change. A new window or message is covered by adding a scene; the checks need no change.
class ShownTextsTest : public QObject {
    Q_OBJECT

private slots:
    void everyTextIsTranslated_data() {
        QTest::addColumn<int>("scene");
        for (int i = 0; i < int(std::size(kScenes)); ++i)
            QTest::newRow(kScenes[i].name) << i;
    }

    void everyTextIsTranslated() {
        QFETCH(int, scene);
        // The English run comes first, while no catalogue is loaded.
        const QStringList english = kScenes[scene].texts();
        QStringList german;
        {
            // The block limits the catalogue's life: it must be gone before the next row, which
            // starts in English again.
            const testing::Catalogue catalogue(QStringLiteral("de"));
            QVERIFY(catalogue.isLoaded(QStringLiteral("de")));
            german = kScenes[scene].texts();
        }
        QVERIFY(!english.isEmpty());
        // Texts are compared by position, so a scene that takes another course in German must stop
        // here, before at() goes past the end or unrelated texts are paired.
        QCOMPARE(german.size(), english.size());
        QStringList untranslated;
        for (qsizetype i = 0; i < english.size(); ++i) {
            // Quoted parts are ignored for the comparison, but kNeutral is searched for the whole
            // text as shown, so an entry there must match exactly.
            if (withoutQuoted(german.at(i)) == withoutQuoted(english.at(i)) &&
                !kNeutral.contains(english.at(i)))
                untranslated << english.at(i);
        }
        // Misses are gathered first, so that one failure lists all of a scene's untranslated
        // texts.
        QVERIFY2(untranslated.isEmpty(), qPrintable(QStringLiteral("left in English: ") +
                                                    untranslated.join(QStringLiteral(" | "))));
    }
};

QTEST_MAIN(ShownTextsTest)
#include "shown_texts_test.moc"
