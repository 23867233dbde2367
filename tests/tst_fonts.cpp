/*
 * Tests the fonts the app picks: the pane face must be an installed bold 9-point family in which
 * each printable Latin-1 character, and a whole row of them, advances by one width, and the window
 * font must come out at 8.25 points, bold. The data-driven test builds a private font folder of
 * symlinks to chosen font files. It writes a fontconfig file that knows only that folder and
 * reruns this same executable with SKYVANE_TEST_FACES set and its own HOME and XDG folders. When
 * main sees that variable it prints the two matched family names instead of running tests. The
 * parent then compares those names with the expected row.
 */
#include "Capability.h"
#include "app/Fonts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

using namespace skyvane;

namespace {

// Font files of Debian's packages (fonts-dejavu-core, fonts-dejavu-extra,
// fonts-liberation), the regular and the bold face of each family.
const QString dejavu = QStringLiteral("/usr/share/fonts/truetype/dejavu/");
const QString liberation = QStringLiteral("/usr/share/fonts/truetype/liberation/");
const QMap<QString, QStringList> familyFiles{
    {QStringLiteral("DejaVu Sans"), {dejavu + "DejaVuSans.ttf", dejavu + "DejaVuSans-Bold.ttf"}},
    {QStringLiteral("DejaVu Sans Mono"), {dejavu + "DejaVuSansMono.ttf", dejavu + "DejaVuSansMono-Bold.ttf"}},
    {QStringLiteral("DejaVu Sans Condensed"),
     {dejavu + "DejaVuSansCondensed.ttf", dejavu + "DejaVuSansCondensed-Bold.ttf"}},
    {QStringLiteral("Liberation Sans Narrow"),
     {liberation + "LiberationSansNarrow-Regular.ttf", liberation + "LiberationSansNarrow-Bold.ttf"}},
    {QStringLiteral("Liberation Mono"), {liberation + "LiberationMono-Regular.ttf", liberation + "LiberationMono-Bold.ttf"}},
};

// Only whether this variable is set matters, not its value.
const char *const facesChild = "SKYVANE_TEST_FACES";

// What the child prints: the family drawn for the window and for the pane.
int printFacesDrawn()
{
    // QFontInfo reports the family actually matched, so fontconfig substitutions show up; the
    // window line comes first and the pane second, the order the parent compares in.
    QTextStream(stdout) << QFontInfo(windowFont()).family() << '\n' << QFontInfo(outputFont()).family() << '\n';
    return 0;
}

} // namespace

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
        // The requested family is compared with the matched one; a difference means the face was
        // substituted.
        QCOMPARE(QFontInfo(font).family(), font.family());
        QCOMPARE(font.pointSize(), 9);
        QVERIFY(font.bold());

        const QFontMetricsF metrics(font);
        const qreal width = metrics.horizontalAdvance(QLatin1Char('M'));
        QVERIFY(width > 0);
        QString row;
        // isPrint drops DEL and the C1 controls 0x80–0x9f, which have no advance to compare.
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

    void windowFontIsSmallAndBold()
    {
        const QFontInfo drawn(windowFont());
        // At the 96 DPI set in main, 8.25 points is exactly 11 pixels, so the matched size can be
        // compared exactly.
        QCOMPARE(drawn.pointSizeF(), 8.25);
        QVERIFY(drawn.bold());
    }

    // The faces drawn on a machine with only some fonts installed: a child
    // process of this program under a font configuration of its own that
    // knows only those files (and no user's fonts).
    void facesDrawnWithTheFontsInstalled_data()
    {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("pane");
        // Taken together, the rows give the window's order of preference: Liberation Sans Narrow,
        // then DejaVu Sans Condensed, then plain DejaVu Sans.
        QTest::newRow("both narrow faces: the first stand-in")
            << QStringList{"DejaVu Sans", "DejaVu Sans Mono", "DejaVu Sans Condensed", "Liberation Sans Narrow"}
            << "Liberation Sans Narrow" << "DejaVu Sans Mono";
        QTest::newRow("the condensed face only")
            << QStringList{"DejaVu Sans", "DejaVu Sans Mono", "DejaVu Sans Condensed"} << "DejaVu Sans Condensed"
            << "DejaVu Sans Mono";
        QTest::newRow("no narrow face: the desktop's sans face")
            << QStringList{"DejaVu Sans", "DejaVu Sans Mono"} << "DejaVu Sans" << "DejaVu Sans Mono";
        QTest::newRow("another fixed-pitch face")
            << QStringList{"DejaVu Sans", "Liberation Mono"} << "DejaVu Sans" << "Liberation Mono";
    }

    void facesDrawnWithTheFontsInstalled()
    {
        QFETCH(QStringList, installed);
        QFETCH(QString, window);
        QFETCH(QString, pane);
        // The directory is removed when this object is destroyed, which happens only after the
        // child has finished with it.
        QTemporaryDir machine;
        const QString fonts = machine.filePath(QStringLiteral("fonts"));
        QVERIFY(QDir().mkpath(fonts));
        for (const QString &family : installed) {
            // A family missing from familyFiles yields an empty list and links nothing; each
            // family otherwise gets its regular and bold file.
            for (const QString &file : familyFiles.value(family)) {
                SKYVANE_REQUIRE_CAPABILITY(QFile::exists(file), "a font package of install-deps.sh --tests is missing");
                QVERIFY(QFile::link(file, QDir(fonts).filePath(QFileInfo(file).fileName())));
            }
        }
        // The system's rules (aliases, preferences) without the system's folders.
        QFile config(machine.filePath(QStringLiteral("fonts.conf")));
        QVERIFY(config.open(QIODevice::WriteOnly));
        // The cache directory sits inside the temporary folder so the child builds its own cache.
        // ignore_missing lets a system without conf.d still load the file.
        config.write(QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                                    "<fontconfig>\n<dir>%1</dir>\n<cachedir>%2/cache</cachedir>\n"
                                    "<include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n</fontconfig>\n")
                         .arg(fonts, machine.path())
                         .toUtf8());
        config.close();

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(facesChild), QStringLiteral("1"));
        environment.insert(QStringLiteral("FONTCONFIG_FILE"), config.fileName());
        // Pointing HOME and the XDG folders into the temporary folder keeps any per-user font
        // folders named by the system rules empty.
        environment.insert(QStringLiteral("HOME"), machine.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), machine.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), machine.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), machine.filePath(QStringLiteral("cache")));
        child.setProcessEnvironment(environment);
        // This is the same test binary; the variable makes main print faces and exit.
        child.start(QCoreApplication::applicationFilePath());
        // The generous timeout allows the child to build its font cache from nothing.
        QVERIFY(child.waitForFinished(60000));
        // The child's stderr becomes the failure message.
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, child.readAllStandardError().constData());
        const QStringList drawn = QString::fromUtf8(child.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(drawn, (QStringList{window, pane}));
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The attribute is set before the branch, so the tests and the child both measure at 96 DPI.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    if (qEnvironmentVariableIsSet(facesChild))
        return printFacesDrawn();
    TestFonts test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fonts.moc"
