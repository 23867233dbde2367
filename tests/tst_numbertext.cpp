/*
 * Checks how numericValue reads a number out of text and how roundHalfEven turns that number into
 * a 64-bit integer. Each test slot is paired with a _data slot that adds named rows of input and
 * expected result. QtTest runs the slot once per row and fetches the columns by name, so the names
 * and types in each pair must match.
 */
#include "reports/NumberText.h"

#include <QtTest>

using namespace skyvane;

class TestNumberText : public QObject {
    Q_OBJECT

private slots:
    void numericValue_data();
    void numericValue();
    void rounding_data();
    void rounding();
};

void TestNumberText::numericValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("plain") << "42" << 42.0;
    // Blanks are skipped, even between the sign and the digits, and reading stops at the first
    // other character, here x.
    QTest::newRow("blanks and sign") << "  - 1 2.5x" << -12.5;
    QTest::newRow("no number") << "x1" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    // A second point ends the number instead of making the whole text fail.
    QTest::newRow("second point ends") << "1.2.3" << 1.2;
    QTest::newRow("long fraction keeps the whole part")
        << QStringLiteral("0.") + QString(330, QLatin1Char('0')) + QStringLiteral("7") << 0.0;
    QTest::newRow("long zero fraction of a port")
        << QStringLiteral("80.") + QString(400, QLatin1Char('0')) << 80.0;
    QTest::newRow("long fraction of digits")
        << QStringLiteral("3.") + QString(1000, QLatin1Char('9')) << 4.0;
    // A whole part beyond the largest double gives infinity rather than zero.
    QTest::newRow("huge whole part") << QString(400, QLatin1Char('9')) << std::numeric_limits<double>::infinity();
    QTest::newRow("blanks between digits") << " 8 0 8 0 " << 8080.0;
    QTest::newRow("15 digits") << "999999999999999" << 999999999999999.0;
    // Beyond a double's precision the value is the nearest double.
    QTest::newRow("17 digits") << "12345678901234567" << 12345678901234568.0;
}

void TestNumberText::numericValue()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(skyvane::numericValue(text), value);
}

void TestNumberText::rounding_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("rounded");
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    QTest::newRow("half down to even") << "2.5" << qint64(2);
    QTest::newRow("half up to even") << "3.5" << qint64(4);
    QTest::newRow("negative half") << "-2.5" << qint64(-2);
    QTest::newRow("tiny tail after a long fraction")
        << QStringLiteral("0.") + QString(330, QLatin1Char('0')) + QStringLiteral("7") << qint64(0);
    QTest::newRow("port with a long fraction")
        << QStringLiteral("80.") + QString(330, QLatin1Char('0')) + QStringLiteral("1") << qint64(80);
    // Kept within 64 bits alike on both sides.
    QTest::newRow("upper bound") << "9200000000000000000" << std::numeric_limits<qint64>::max();
    QTest::newRow("lower bound") << "-9200000000000000000" << std::numeric_limits<qint64>::min();
    // This is exactly one double step (1024) under 9.2e18, so it comes back unchanged rather than
    // clamped.
    QTest::newRow("below the upper bound") << "9199999999999998976" << qint64(9199999999999998976);
}

void TestNumberText::rounding()
{
    QFETCH(QString, text);
    QFETCH(qint64, rounded);
    // The input goes through numericValue first, so these rows also cover reading long fractions.
    QCOMPARE(roundHalfEven(skyvane::numericValue(text)), rounded);
}

QTEST_GUILESS_MAIN(TestNumberText)
#include "tst_numbertext.moc"
