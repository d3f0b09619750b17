// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "generation.h"
#include "harness.h"
#include "picture_table.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <vector>

using picture_table::PictureTable;
using std::chrono::microseconds;

namespace {

// Each generation's list points at this many pictures, every one naming its generation.
constexpr int kPicturesPerGeneration = 3;
// Each of these runs gets a home of its own from homeOf, so the picture found there afterwards is
// that run's copy and no other's.
constexpr int kUpdatersPerRound = 3;

// `at` counts from the moment play starts. The action runs inside play's loop, so one that blocks
// holds up the events after it.
struct Event {
    microseconds at;
    std::function<void()> action;
};

} // namespace

// Saves and Larkspin! runs on one database at the same moments, some saves killed part way.
class SideBySideTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir work_;
    QString larkspin_;
    QString driver_;
    QString startDir_;
    QString database_;

    // Long and short lists in turn: a run that took L from one list and its row from the other
    // would find no row, or a row of a list never saved whole.
    static int lengthOf(int generation) { return generation % 2 ? picture_table::kMaxEntries : 7; }
    // The trailing slash matters: makePictures appends the file name straight to this text.
    QString prefixOf(int generation) const {
        return work_.filePath(QStringLiteral("pictures/generation %1/").arg(generation));
    }
    static QByteArray contentOf(int generation, int picture) {
        return QStringLiteral("BM generation %1 picture %2").arg(generation).arg(picture).toUtf8();
    }

    // A failed QVERIFY returns only from this function, so callers have to ask
    // QTest::currentTestFailed() before going on.
    void makePictures(int generation) {
        QVERIFY(QDir().mkpath(prefixOf(generation)));
        for (int k = 0; k < kPicturesPerGeneration; ++k) {
            QFile file(prefixOf(generation) + QString::number(k) + QStringLiteral(".bmp"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.write(contentOf(generation, k)) > 0);
        }
    }

    // Returns without waiting for the process; the caller keeps `save` alive and later waits for
    // it or kills it. The prefix, length and picture count are the same values tableHolds gives to
    // generationList, so the list saved and the list expected agree.
    void startSave(QProcess& save, int generation) {
        save.start(driver_, {database_, prefixOf(generation), QString::number(lengthOf(generation)),
                             QString::number(kPicturesPerGeneration)});
    }

    // The generation whose whole list the table holds, or -1.
    int tableHolds(const std::set<int>& candidates) {
        // The table object lives only for this statement, so its connection is closed again before
        // the comparison starts.
        const std::vector<picture_table::Row> rows = PictureTable::open(database_).rows();
        for (int generation : candidates) {
            const QStringList list = faults::generationList(
                prefixOf(generation), lengthOf(generation), kPicturesPerGeneration);
            // Beyond rejecting lists of another length, this keeps list.at() below within range.
            if (rows.size() != std::size_t(list.size()))
                continue;
            bool same = true;
            for (std::size_t i = 0; same && i < rows.size(); ++i)
                same = rows[i].pictures == list.at(int(i)) && rows[i].number == int(i);
            if (same)
                return generation;
        }
        return -1;
    }

    // The generation of the picture a run copied, or -1 when it is no picture of ours.
    static int generationCopiedTo(const QString& target) {
        QFile file(target);
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray bytes = file.readAll();
        // `$` also matches before a final newline, and toInt gives 0 for a number too large, so a
        // match alone does not prove the content. The comparison below rebuilds the text from the
        // parsed numbers: "BM generation 07 picture 1" parses as 7 and 1, is rebuilt without the
        // zero, differs, and gives -1.
        static const QRegularExpression form(
            QStringLiteral("^BM generation (\\d+) picture (\\d+)$"));
        const QRegularExpressionMatch match = form.match(QString::fromUtf8(bytes));
        if (!match.hasMatch())
            return -1;
        const int generation = match.captured(1).toInt();
        return bytes == contentOf(generation, match.captured(2).toInt()) ? generation : -1;
    }

    // Runs each event at its moment from now, in order of time.
    static void play(std::vector<Event>& events) {
        // Stable, so events at the same moment keep the order they were added in: a save's start
        // still comes before its kill when the delay drawn between them is 0.
        std::stable_sort(events.begin(), events.end(),
                         [](const Event& a, const Event& b) { return a.at < b.at; });
        QElapsedTimer clock;
        clock.start();
        for (const Event& event : events) {
            // An event whose moment has already passed runs at once, so a slow action delays later
            // events but never reorders them.
            const microseconds now(clock.nsecsElapsed() / 1000);
            if (event.at > now)
                faults::sleepFor(event.at - now);
            event.action();
        }
    }

    QString homeOf(int round, int run) const {
        return work_.filePath(QStringLiteral("homes/%1-%2").arg(round).arg(run));
    }

    // Waits for one run, which must succeed with a picture of a list in `allowed`; returns the
    // list it copied from.
    int copiedBy(QProcess& run, const QString& home, const std::set<int>& allowed) {
        const QString failure = faults::failureOf(run);
        // QVERIFY2 leaves by a bare `return;`, which a function returning int cannot hold, so a
        // lambda takes it. A failure therefore does not end copiedBy; the caller checks
        // currentTestFailed() after the call.
        [&] { QVERIFY2(failure.isEmpty(), qPrintable(home + QStringLiteral(": ") + failure)); }();
        // A missing or foreign picture gives -1, which is never in `allowed`, since the
        // generations there start at 1; it fails the check below like a wrong list does.
        const int copied = generationCopiedTo(home + QStringLiteral("/Quibbetizer/Quib.bmp"));
        [&] {
            QVERIFY2(allowed.count(copied) == 1,
                     qPrintable(QStringLiteral("%1: the run copied a picture of list %2, which "
                                               "was never saved whole")
                                    .arg(home)
                                    .arg(copied)));
        }();
        return copied;
    }

    static microseconds timeOf(const std::function<void()>& run) {
        QElapsedTimer timer;
        timer.start();
        run();
        return microseconds(timer.nsecsElapsed() / 1000);
    }

private slots:
    void initTestCase() {
        larkspin_ = faults::programFrom("LARKSPIN_PROGRAM");
        driver_ = faults::programFrom("FAULT_SAVE_DRIVER");
        // Checked here because Qt Test skips the test functions when initTestCase fails, so a
        // wrong path is reported once and by name.
        QVERIFY2(QFileInfo(larkspin_).isExecutable(), qPrintable(larkspin_));
        QVERIFY2(QFileInfo(driver_).isExecutable(), qPrintable(driver_));
        QVERIFY(work_.isValid());
        startDir_ = work_.filePath(QStringLiteral("start"));
        QVERIFY(QDir().mkpath(startDir_));
        database_ = startDir_ + QStringLiteral("/Quibbet!.mdb");
        // True only when the file was newly made, so the tests start from an empty table.
        QVERIFY(picture_table::createDatabaseIfMissing(database_));
    }

    // A save that comes while a run is between its two reads waits for the run to end, so the
    // run's row belongs to the list whose last number it read.
    void aSaveDuringTheDrawIsSeenWhollyOrNotAtAll() {
        // Odd is long and even is short, so lengthOf gives kMaxEntries entries for 1001 and 7 for
        // 1002. No picture files are made for them, as lookUp returns a path without opening it.
        const int longList = 1001;
        const int shortList = 1002;
        PictureTable::open(database_).replaceAll(
            faults::generationList(prefixOf(longList), lengthOf(longList), kPicturesPerGeneration));
        QProcess save;
        QString picture;
        try {
            // lookUp calls this function between its two reads, with its read transaction still
            // open, which is the very gap the save has to be kept out of.
            picture = PictureTable::open(database_).lookUp([&](std::int16_t last) {
                startSave(save, shortList);
                // Without this, the second allowed below could pass while the save's process is
                // still starting up.
                faults::waitForLine(save, "ready");
                // Time enough for the save to land, were it let in before the second read.
                save.waitForFinished(1000);
                // Draws the highest number, kMaxEntries - 1. The short list ends at 6, so had the
                // save landed in between, the second read would find no such row and lookUp would
                // throw.
                return last;
            });
        } catch (const picture_table::Error& error) {
            QFAIL(qPrintable(error.description()));
        }
        QCOMPARE(picture, faults::generationList(prefixOf(longList), lengthOf(longList),
                                                 kPicturesPerGeneration)
                              .last());
        // Only now that lookUp has ended its transaction can the save be expected to finish.
        const QString failure = faults::failureOf(save);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(tableHolds({shortList}), shortList);
    }

    void savesAndRunsSideBySide() {
        // Runs to their end, one at a time, tell how long a save and a run take here.
        makePictures(0);
        makePictures(1);
        if (QTest::currentTestFailed())
            return;
        QString failure;
        QProcess firstSave;
        // The time covers starting the process as well as its work; the random moments below are
        // drawn from ranges based on it.
        const microseconds saveTime = timeOf([&] {
            startSave(firstSave, 1);
            failure = faults::failureOf(firstSave);
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(tableHolds({1}), 1);
        QProcess firstRun;
        const QString firstHome = work_.filePath(QStringLiteral("homes/first"));
        const microseconds runTime = timeOf([&] {
            faults::startLarkspin(firstRun, larkspin_, startDir_, firstHome);
            failure = faults::failureOf(firstRun);
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(generationCopiedTo(firstHome + QStringLiteral("/Quibbetizer/Quib.bmp")), 1);

        const int rounds = faults::scaledRounds(20, 8);
        faults::Moments moments(0x51DEB51DE);
        qInfo("seed %llu, %d rounds; a save takes %lld us, a run %lld us",
              static_cast<unsigned long long>(moments.seed()), rounds,
              static_cast<long long>(saveTime.count()), static_cast<long long>(runTime.count()));

        // The list in the table before the round begins. It is replaced only at the end of the
        // round, since the checks on the runs still need the old value.
        int current = 1;
        int nextGeneration = 2;
        int killedCommitted = 0;
        int killedRolledBack = 0;
        int sawOld = 0;
        for (int round = 0; round < rounds; ++round) {
            // Even rounds: two saves that both finish. Odd rounds: one save, killed part way.
            const bool killing = round % 2 == 1;
            // Numbers are never reused, so a list found in the table points to one save. Round 0
            // takes 2 and 3, round 1 takes 4, round 2 takes 5 and 6, round 3 takes 7; the killed
            // saves thus also alternate between short (4) and long (7).
            std::vector<int> generations{nextGeneration++};
            if (!killing)
                generations.push_back(nextGeneration++);
            for (int generation : generations)
                makePictures(generation);
            if (QTest::currentTestFailed())
                return;

            // Held by pointer so that each QProcess stays at its address while the vector grows;
            // the events keep raw pointers to them.
            std::vector<std::unique_ptr<QProcess>> saves;
            std::vector<std::unique_ptr<QProcess>> runs;
            std::vector<Event> events;
            bool killed = false;
            for (std::size_t s = 0; s < generations.size(); ++s) {
                saves.push_back(std::make_unique<QProcess>());
                QProcess* save = saves.back().get();
                const int generation = generations[s];
                // Saves start within one run's duration and runs within one save's duration, so
                // that the two tend to overlap, with either able to come first.
                const microseconds start = moments.upTo(runTime);
                events.push_back({start, [=] { startSave(*save, generation); }});
                // The range goes a fifth beyond the measured time, so some kills come after the
                // commit or after the save has ended: with a save of 50000 us, the kill comes up
                // to 60000 us after the start.
                if (killing)
                    events.push_back({start + moments.upTo(saveTime * 6 / 5),
                                      [save, &killed] { killed = faults::killAndReap(*save); }});
            }
            for (int u = 0; u < kUpdatersPerRound; ++u) {
                runs.push_back(std::make_unique<QProcess>());
                QProcess* run = runs.back().get();
                const QString home = homeOf(round, u);
                events.push_back({moments.upTo(saveTime), [=] {
                                      faults::startLarkspin(*run, larkspin_, startDir_, home);
                                  }});
            }
            // Returns once the last action has run; saves that were not killed and the runs may
            // still be going.
            play(events);

            std::set<int> committed;
            for (std::size_t s = 0; s < saves.size(); ++s) {
                if (killing && killed)
                    continue;
                failure = faults::failureOf(*saves[s]);
                QVERIFY2(failure.isEmpty(),
                         qPrintable(QStringLiteral("round %1: %2").arg(round).arg(failure)));
                committed.insert(generations[s]);
            }
            std::set<int> candidates(generations.begin(), generations.end());
            candidates.insert(current);
            // Every save has ended by now, so the table no longer changes in this round.
            const int holds = tableHolds(candidates);
            QVERIFY2(
                holds >= 0,
                qPrintable(QStringLiteral("round %1: the table holds no whole list").arg(round)));
            // A kill can strike after the commit but before the process exits, so only the table
            // tells whether the killed save landed.
            if (killing && killed) {
                if (holds == generations[0]) {
                    committed.insert(holds);
                    ++killedCommitted;
                } else {
                    ++killedRolledBack;
                }
            }
            // The old list may remain only if no save landed. After two finished saves either may
            // have been the last: in round 0, with `committed` {2, 3}, holding 2 or 3 passes and
            // holding 1 fails.
            QVERIFY2(
                holds == current ? committed.empty() : committed.count(holds) == 1,
                qPrintable(
                    QStringLiteral("round %1: the table holds list %2").arg(round).arg(holds)));

            // A run may have read before, between or after the saves, so the old list and each
            // committed one are valid sources, but not a save that was rolled back.
            std::set<int> allowed = committed;
            allowed.insert(current);
            for (int u = 0; u < kUpdatersPerRound; ++u) {
                const int copied = copiedBy(*runs[std::size_t(u)], homeOf(round, u), allowed);
                if (QTest::currentTestFailed())
                    return;
                sawOld += copied == current;
            }
            current = holds;
        }
        qInfo("%d rounds, %d runs, every one whole (%d copied from the list before the round's "
              "saves); killed saves: %d rolled back, %d had committed",
              rounds, rounds * kUpdatersPerRound, sawOld, killedRolledBack, killedCommitted);
    }
};

// Sets up a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(SideBySideTest)
#include "side_by_side_test.moc"
