// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "draw.h"

#include <QTest>

#include <cmath>

using updater::drawEntry;
using updater::Fractions;

// Checks drawEntry at both ends and the middle of its range, and Fractions for staying in [0, 1).
// Fixed seeds make the range tests repeatable, while the last test uses two clock-seeded
// generators.
class DrawTest : public QObject {
    Q_OBJECT

private slots:
    void aSingleEntryIsAlwaysDrawn() {
        Fractions fractions(7);
        for (int i = 0; i < 10000; ++i)
            QCOMPARE(drawEntry(fractions.next(), 0), std::int16_t(0));
    }

    void theExtremeFractionsGiveTheFirstAndLastEntry_data() {
        QTest::addColumn<int>("last");
        for (int last : {0, 1, 2, 6, 99, 1000, 32766, 32767})
            QTest::addRow("L = %d", last) << last;
    }
    void theExtremeFractionsGiveTheFirstAndLastEntry() {
        QFETCH(int, last);
        // The largest float below 1 is 1 - 2^-24, which is also the highest value next() can
        // return. With last = 32767 it scales to 32768 - 2^-9, whose floor is 32767.
        const float belowOne = std::nextafter(1.0f, 0.0f);
        QCOMPARE(drawEntry(0.0f, std::int16_t(last)), std::int16_t(0));
        QCOMPARE(drawEntry(belowOne, std::int16_t(last)), std::int16_t(last));
        // For last = 6 the product is 3.5 and its floor 3, which the integer division 7 / 2
        // matches.
        QCOMPARE(drawEntry(0.5f, std::int16_t(last)), std::int16_t((last + 1) / 2));
    }

    void fractionsStayBelowOne() {
        Fractions fractions(1);
        float highest = 0.0f;
        for (int i = 0; i < 2'000'000; ++i) {
            const float r = fractions.next();
            QVERIFY(r >= 0.0f && r < 1.0f);
            highest = std::max(highest, r);
        }
        // Not stuck in a corner of the range either.
        QVERIFY(highest > 0.999f);
    }

    // Seeded from a clock finer than a second, so back-to-back runs draw differently.
    void runsStartedTogetherDrawIndependently() {
        Fractions first;
        Fractions second;
        bool differ = false;
        // One pair of 24-bit fractions could coincide by chance, so a single difference among four
        // pairs is enough.
        for (int i = 0; i < 4; ++i)
            differ |= first.next() != second.next();
        QVERIFY(differ);
    }
};

QTEST_GUILESS_MAIN(DrawTest)
#include "draw_test.moc"
