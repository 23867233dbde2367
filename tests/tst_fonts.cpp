#include "app/Fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QtTest>

using namespace skyvane;

class TestFonts : public QObject {
    Q_OBJECT
private slots:
    // The pane's face is an installed family, matched without substitution,
    // that lines up columns: every printable Latin-1 character advances by
    // the same width, alone and in a row. (Whether the font configuration
    // marks the face fixed-pitch does not matter to the eye.)
    void outputFontIsAnInstalledFixedPitchFace()
    {
        const QFont font = outputFont();
        QVERIFY(QFontDatabase::hasFamily(font.family()));
        QCOMPARE(QFontInfo(font).family(), font.family());
        QCOMPARE(font.pointSize(), 9);
        QVERIFY(font.bold());

        const QFontMetricsF metrics(font);
        const qreal width = metrics.horizontalAdvance(QLatin1Char('M'));
        QVERIFY(width > 0);
        QString row;
        for (char16_t c = 0x20; c <= 0xff; ++c) {
            const QChar character(c);
            if (!character.isPrint())
                continue;
            row += character;
            if (metrics.horizontalAdvance(character) != width)
                QFAIL(qPrintable(QStringLiteral("U+%1 is %2 wide in %3, M is %4")
                                     .arg(int(c), 4, 16, QLatin1Char('0'))
                                     .arg(metrics.horizontalAdvance(character))
                                     .arg(font.family())
                                     .arg(width)));
        }
        // No kerning or joined letters in a row either.
        QVERIFY2(qAbs(metrics.horizontalAdvance(row) - width * row.size()) < 1,
                 qPrintable(QStringLiteral("a row of %1 is %2 wide, %3 each").arg(row.size()).arg(metrics.horizontalAdvance(row)).arg(width)));
    }

    // The first stand-in that is installed is the one used.
    void windowFontIsTheFirstInstalledStandIn()
    {
        const QStringList order{QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans Narrow"),
                                QStringLiteral("Nimbus Sans Narrow"), QStringLiteral("DejaVu Sans Condensed")};
        QString expected;
        for (const QString &family : order) {
            if (QFontDatabase::hasFamily(family)) {
                expected = family;
                break;
            }
        }
        if (expected.isEmpty())
            QSKIP("none of the window's faces is installed");
        const QFont font = windowFont();
        QCOMPARE(QFontInfo(font).family(), expected);
        QCOMPARE(font.pointSizeF(), 8.25);
        QVERIFY(font.bold());
    }
};

QTEST_MAIN(TestFonts)
#include "tst_fonts.moc"
