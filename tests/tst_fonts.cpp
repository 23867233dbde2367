#include "app/Fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QtTest>

using namespace skyvane;

class TestFonts : public QObject {
    Q_OBJECT
private slots:
    // The pane's face is a real fixed-pitch family, matched without substitution.
    void outputFontIsAnInstalledFixedPitchFace()
    {
        const QFont font = outputFont();
        QVERIFY(QFontDatabase::hasFamily(font.family()));
        const QFontInfo info(font);
        QVERIFY(info.fixedPitch());
        QCOMPARE(info.family(), font.family());
        QCOMPARE(font.pointSize(), 9);
        QVERIFY(font.bold());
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
