/*
 * Checks the conversion of dialog units to pixels, its rounding, and the base units taken from the
 * dialog font. The expected values follow a quarter of the base width per horizontal unit and an
 * eighth of the base height per vertical one.
 */
#include <QFontMetrics>
#include <QtTest>

#include "app/dialog_units.h"

using namespace tolvane::app;

class DialogUnitsTest : public QObject {
    Q_OBJECT

private slots:
    void unitsToPixels_data() {
        QTest::addColumn<int>("units");
        QTest::addColumn<int>("base");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::newRow("dialog width and height") << 368 << 6 << 552 << 276;
        // 1 * 6 / 4 = 1.5 gives 2, and 1 * 6 / 8 = 0.75 gives 1.
        QTest::newRow("half pixel rounds up") << 1 << 6 << 2 << 1;
        QTest::newRow("larger half") << 3 << 6 << 5 << 2;
        QTest::newRow("exact") << 8 << 12 << 24 << 12;
        QTest::newRow("negative half rounds away from zero") << -1 << 6 << -2 << -1;
        QTest::newRow("zero") << 0 << 16 << 0 << 0;
    }

    void unitsToPixels() {
        QFETCH(int, units);
        QFETCH(int, base);
        QFETCH(int, x);
        QFETCH(int, y);
        const DialogBaseUnits baseUnits{base, base};
        QCOMPARE(DialogXToPixels(units, baseUnits), x);
        QCOMPARE(DialogYToPixels(units, baseUnits), y);
    }

    // Each edge is converted on its own, so neighbouring controls never
    // overlap or open a gap by rounding.
    void rectConvertsEdges() {
        const DialogBaseUnits units{6, 12};
        // The bottom edge is (24 + 9) * 12 / 8 = 49.5, rounded to 50, so the height is 50 - 36 =
        // 14.
        QCOMPARE(DialogRectToPixels(10, 24, 44, 9, units), QRect(15, 36, 66, 14));
        // The edges 1 and 2 fall at 1.5, rounded to 2, and at 3. A width rounded by itself would
        // be 2 and reach 4, over the right neighbour.
        const QRect left = DialogRectToPixels(1, 0, 1, 1, units);
        const QRect right = DialogRectToPixels(2, 0, 1, 1, units);
        QCOMPARE(left.x() + left.width(), right.x());
    }

    void baseUnitsFollowTheFont() {
        const QFont font = DialogFont();
        const DialogBaseUnits units = BaseUnitsOf(font);
        QCOMPARE(units.baseY, QFontMetrics(font).height());
        QVERIFY(units.baseX > 0);
        QVERIFY(units.baseX < QFontMetrics(font).horizontalAdvance(QStringLiteral("WW")));
    }
};

QTEST_MAIN(DialogUnitsTest)
#include "dialog_units_test.moc"
