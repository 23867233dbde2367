/*
 * Drives the main window end to end through WindowHarness, which builds the window over a
 * temporary settings folder and a chosen date and records message boxes, program ends and printed
 * bytes. init makes a fresh folder before each test, start() builds the harness and window,
 * restart() closes the window so its values reach the store, and cleanup drops the harness before
 * the folder. Data-driven tests pair a _data function that adds rows with a test that fetches
 * them. main also serves as the child process of the file-size-limit test, chosen by an
 * environment variable.
 */
#include "Files.h"
#include "HeardEvents.h"
#include "LoopbackListener.h"
#include "WindowHarness.h"
#include "app/OutputPane.h"
#include "app/ReportBox.h"
#include "app/NameCase.h"
#include "app/SavedSelections.h"
#include "app/StatusPanels.h"
#include "platform/FileSizeLimit.h"
#include "platform/KeyboardLocks.h"
#include "custom/CustomReports.h"
#include "custom/CustomReportsDialog.h"
#include "platform/IPPort.h"
#include "transfer/ReportTransfer.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QDir>
#include <QListView>
#include <QRegularExpression>
#include <QTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QStyleOptionFrame>
#include <QTest>
#include <QTextStream>
#include <memory>
#include <sys/resource.h>

using namespace skyvane;
using namespace skyvane::test;
using Box = ScriptedPrompter::Box;

namespace {

// The status text expected right after start-up; it differs from the F1 help text checked later by
// the word "then".
const QString startText = QStringLiteral("Pick Report, [State, City, Hurricane Name if needed], click \"Get Report\"");

// Looks the control up by object name among all the window's descendants. qFatal aborts the whole
// run, not just one test, so a renamed widget stops every test at once.
template <typename T = QWidget> T *child(MainWindow &w, const char *name)
{
    T *found = w.findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no widget %s", name);
    return found;
}

// For an editable box this is the edit text, so typed text that is in no list item still shows
// here.
QString boxText(MainWindow &w, const char *name) { return child<QComboBox>(w, name)->currentText(); }

// The name a screen reader says: that of the label naming the control
// where there is one (how combo boxes are named on Linux), else its own.
QString accessibleName(QWidget *widget)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    // A control with no accessible interface yields a text that no expected name matches, so the
    // comparison fails with a readable value instead of a crash.
    if (!face)
        return QStringLiteral("<none>");
    const auto labels = face->relations(QAccessible::Label);
    // Takes the first label relation's interface, the first of the pair, and reads its name.
    return labels.isEmpty() ? face->text(QAccessible::Name) : labels.first().first->text(QAccessible::Name);
}

// A keyboard whose Caps Lock the test sets.
class SetLocks : public KeyboardLocks {
public:
    // Left empty, the state is unknown and the panel must show dimmed; tests set it before each
    // key or activation event.
    std::optional<bool> caps;
    // Mutable because capsLock is const; it counts every query so a test can prove that typing
    // letters does not ask the keyboard.
    mutable int asked = 0;
    std::optional<bool> capsLock() const override
    {
        ++asked;
        return caps;
    }
};

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> settingsRoot;
    // Owns the window; cleanup resets it before the settings folder so closing writes into a
    // folder that still exists.
    std::unique_ptr<WindowHarness> harness;

    // The default date of 1 August 2024 gives a default storm year of 2024. The new harness is
    // built before the old one is released, so a test that starts twice calls restart() first to
    // have the first window's values on disk.
    MainWindow &start(QDate today = QDate(2024, 8, 1))
    {
        harness = std::make_unique<WindowHarness>(settingsRoot->path(), today);
        MainWindow &w = harness->start();
        w.activateWindow();
        // Focus tests need an active window; a failure only warns, so platforms that cannot
        // activate still run the other checks.
        if (!QTest::qWaitForWindowActive(&w))
            qWarning("window not active");
        return w;
    }
    // Closing is what stores the values, so it must come before a second start() that expects to
    // read them back.
    void restart() { harness->close(); }

private slots:
    // Runs before each test function, so no stored values carry over from one test to the next.
    void init() { settingsRoot = std::make_unique<QTemporaryDir>(); }
    void cleanup()
    {
        // Harness first: the window's close may still write the store into the folder.
        harness.reset();
        settingsRoot.reset();
    }

    void startsCentredWithHurricaneTabInFront()
    {
        MainWindow &w = start();
        QCOMPARE(w.statusText(), startText);
        // Index 2 is the third of five tabs; index 0 is Weather Reports, 1 Severe Reports, 3
        // Hurricane Tracking, 4 the custom page.
        QCOMPARE(child<QTabWidget>(w, "WeatherTabs")->currentIndex(), 2);
        QCOMPARE(child<QTabWidget>(w, "WeatherTabs")->tabText(2), QStringLiteral("Hurricane Reports"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Weather Information"));
        const QRect screen = w.screen()->geometry();
        // One pixel of slack allows for rounding when a width is halved.
        QVERIFY2(qAbs(w.frameGeometry().center().x() - screen.center().x()) <= 1,
                 qPrintable(QStringLiteral("%1 vs %2").arg(w.frameGeometry().center().x()).arg(screen.center().x())));
        QVERIFY(qAbs(w.frameGeometry().center().y() - screen.center().y()) <= 1);
        // QDir::currentPath reports the resolved path, so the expected folder is resolved as well
        // before comparing.
        QCOMPARE(QDir::currentPath(), QDir(harness->programFolder()).canonicalPath());
        QVERIFY(w.port().lowDelay());
        // Nothing has asked the program to end during a normal start.
        QVERIFY(harness->programEnd.ends.isEmpty());
    }

    void firstStartShowsDefaults()
    {
        // A March date, so the default storm year is the previous year, 2023.
        MainWindow &w = start(QDate(2024, 3, 15));
        QCOMPARE(boxText(w, "Report(1)"), QStringLiteral("Metro Area Zone Fcst"));
        QCOMPARE(boxText(w, "State"), QStringLiteral("Florida"));
        QCOMPARE(boxText(w, "City"), QStringLiteral("Key West"));
        QCOMPARE(boxText(w, "Report(2)"), QStringLiteral("Tropical Advisories"));
        QCOMPARE(boxText(w, "Report(3)"), QStringLiteral("Atlantic Discussion"));
        QCOMPARE(boxText(w, "Report(4)"), QStringLiteral("Advisory"));
        QCOMPARE(boxText(w, "Report(5)"), QStringLiteral("Pick Custom Report"));
        QCOMPARE(boxText(w, "HurricaneName"), QStringLiteral("Hurricane Name"));
        QCOMPARE(child<QLineEdit>(w, "StormYear")->text(), QStringLiteral("2023"));
        QCOMPARE(w.transfer().viewerProgram(), QStringLiteral("AUTO"));
        // The lists hold the catalogue, in its order, with nothing restored into them.
        auto *city = child<QComboBox>(w, "City");
        // Items 17 and 18 are both Rochester: the catalogue's duplicates stay in the list as they
        // are.
        QCOMPARE(city->count(), 25);
        QCOMPARE(city->itemText(17), QStringLiteral("Rochester"));
        QCOMPARE(city->itemText(18), QStringLiteral("Rochester"));
        QCOMPARE(child<QComboBox>(w, "State")->count(), 51);
        // On a first start no hurricane names have been left behind, so this list is empty.
        QCOMPARE(child<QComboBox>(w, "HurricaneName")->count(), 0);
    }

    void defaultStormYear_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("year");
        // The season's four-digit year; before July, last year's.
        QTest::newRow("March 1997") << QDate(1997, 3, 15) << "1996";
        QTest::newRow("August 1997") << QDate(1997, 8, 15) << "1997";
        // The switch is at 1 July: 30 June still gives the year before, 1 July the current one.
        QTest::newRow("30 June 2000") << QDate(2000, 6, 30) << "1999";
        QTest::newRow("1 July 2000") << QDate(2000, 7, 1) << "2000";
        QTest::newRow("March 2024") << QDate(2024, 3, 15) << "2023";
        QTest::newRow("August 2024") << QDate(2024, 8, 1) << "2024";
        QTest::newRow("1 January 2026") << QDate(2026, 1, 1) << "2025";
        QTest::newRow("1 July 2026") << QDate(2026, 7, 1) << "2026";
    }
    void defaultStormYear()
    {
        QFETCH(QDate, today);
        QFETCH(QString, year);
        QCOMPARE(skyvane::defaultStormYear(today), year);
    }

    void closeStoresNineValuesAndNextStartShowsThem()
    {
        MainWindow &w = start(QDate(2024, 8, 1));
        // The trailing space is kept on restore, so neither store nor restore trims the text.
        child<QComboBox>(w, "Report(1)")->setEditText(QStringLiteral("forecasts/FPUS04 "));
        child<QComboBox>(w, "State")->setEditText(QStringLiteral("New_Hampshire"));
        // An empty edit text must come back empty rather than fall back to the default city.
        child<QComboBox>(w, "City")->setEditText(QString()); // a cleared box stays cleared
        child<QComboBox>(w, "Report(2)")->setEditText(QStringLiteral("Tornado Warnings"));
        child<QComboBox>(w, "Report(3)")->setEditText(QStringLiteral("typed text"));
        child<QComboBox>(w, "Report(4)")->setEditText(QStringLiteral("Track-Data"));
        child<QComboBox>(w, "HurricaneName")->setEditText(QStringLiteral("Opal"));
        // A two-digit year is stored and restored as typed, not widened to four digits.
        child<QLineEdit>(w, "StormYear")->setText(QStringLiteral("95"));
        // A quoted path with spaces and an argument must survive the store unchanged.
        w.transfer().setViewerProgram(QStringLiteral("\"/opt/my viewer/view\" -x"));
        restart();

        // A year later the stored year still wins over the date.
        MainWindow &again = start(QDate(2025, 9, 1));
        QCOMPARE(boxText(again, "Report(1)"), QStringLiteral("forecasts/FPUS04 "));
        QCOMPARE(boxText(again, "State"), QStringLiteral("New_Hampshire"));
        QCOMPARE(boxText(again, "City"), QString());
        QCOMPARE(boxText(again, "Report(2)"), QStringLiteral("Tornado Warnings"));
        QCOMPARE(boxText(again, "Report(3)"), QStringLiteral("typed text"));
        QCOMPARE(boxText(again, "Report(4)"), QStringLiteral("Track-Data"));
        QCOMPARE(boxText(again, "HurricaneName"), QStringLiteral("Opal"));
        QCOMPARE(child<QLineEdit>(again, "StormYear")->text(), QStringLiteral("95"));
        QCOMPARE(again.transfer().viewerProgram(), QStringLiteral("\"/opt/my viewer/view\" -x"));

        // Stored under the tabs' captions, as texts.
        QSettings stored(harness->settingsFile(), QSettings::IniFormat);
        QCOMPARE(stored.value("Weather Reports/State").toString(), QStringLiteral("New_Hampshire"));
        // The key group is the tab caption "Hurricane Tracking", the same caption the tab row
        // shows.
        QCOMPARE(stored.value("Hurricane Tracking/StormYear").toString(), QStringLiteral("95"));
        QCOMPARE(stored.value("Viewer/ProgramName").toString(), QStringLiteral("\"/opt/my viewer/view\" -x"));
    }

    void boxesKeepOneLine()
    {
        // Restored from the store, typed or pasted: cut at the first line break.
        {
            // Written before start-up at the path the harness reads; the block ends so QSettings
            // writes to disk on destruction before the window opens the file.
            QSettings stored(settingsRoot->path() + QStringLiteral("/Skyvane/Drovak.ini"), QSettings::IniFormat);
            stored.setValue("Weather Reports/City", QStringLiteral("Key\r\nWest"));
            stored.setValue("Hurricane Tracking/StormYear", QStringLiteral("96\r\nHost: evil"));
            stored.setValue("Hurricane Tracking/HurricaneName", QStringLiteral("Opal\nx"));
        }
        MainWindow &w = start();
        // "Key\r\nWest" is cut at the carriage return, leaving "Key".
        QCOMPARE(boxText(w, "City"), QStringLiteral("Key"));
        QCOMPARE(child<QLineEdit>(w, "StormYear")->text(), QStringLiteral("96"));
        QCOMPARE(boxText(w, "HurricaneName"), QStringLiteral("Opal"));

        QLineEdit *state = child<QComboBox>(w, "State")->lineEdit();
        state->clear();
        QGuiApplication::clipboard()->setText(QStringLiteral("New York\r\nHost: evil"));
        // Pasting takes the same path: only the text before the first line break arrives.
        state->paste();
        QCOMPARE(state->text(), QStringLiteral("New York"));
        QLineEdit *year = child<QLineEdit>(w, "StormYear");
        year->selectAll();
        QGuiApplication::clipboard()->setText(QStringLiteral("97\nx"));
        year->paste();
        QCOMPARE(year->text(), QStringLiteral("97"));
        // A tab is no line break.
        child<QComboBox>(w, "City")->setEditText(QStringLiteral("a\tb"));
        QCOMPARE(boxText(w, "City"), QStringLiteral("a\tb"));
    }

    void startUpFailureEndsTheProgramAndSavesNothing()
    {
        // No date is given, so the harness picks its own; the date does not matter for a start
        // that fails.
        harness = std::make_unique<WindowHarness>(settingsRoot->path());
        // Pointing the program folder at a folder that does not exist makes start-up fail.
        harness->platform.programFolder = harness->programFolder() + QStringLiteral("/missing");
        MainWindow &w = harness->start();
        QVERIFY(w.statusText().startsWith(QStringLiteral("FormLoad Error: ")));
        // Exactly one critical box, and its text is the status text itself.
        QCOMPARE(harness->prompter.texts(Box::Critical), QStringList{w.statusText()});
        QCOMPARE(harness->programEnd.ends.size(), 1);
        // No settings file appears: a failed start writes nothing at close.
        QVERIFY(!QFile::exists(harness->settingsFile()));
    }

    void storeOfRandomBytesFailsAtStartUp()
    {
        // Bytes that no store writes: start-up fails and the file stays as it was.
        QRandomGenerator random(7);
        QByteArray garbage(4096, Qt::Uninitialized);
        for (char &c : garbage)
            c = char(random.bounded(256));
        const QString file = settingsRoot->path() + QStringLiteral("/Skyvane/Drovak.ini");
        QVERIFY(QDir().mkpath(settingsRoot->path() + QStringLiteral("/Skyvane")));
        QVERIFY(test::writeBytes(file, garbage));

        harness = std::make_unique<WindowHarness>(settingsRoot->path());
        MainWindow &w = harness->start();
        QVERIFY2(w.statusText().startsWith(QStringLiteral("FormLoad Error: ")), qPrintable(w.statusText()));
        // The status names the store as malformed, not just that loading failed.
        QVERIFY(w.statusText().contains(QStringLiteral("malformed")));
        QCOMPARE(harness->programEnd.ends.size(), 1);
        // The file is compared byte for byte with what was written: the failed start must not
        // rewrite it on the way out.
        QCOMPARE(test::readBytes(file), garbage);
    }

    void shutdownFailureReportsFormUnLoadError()
    {
        start();
        // The store's file can no longer be written: a folder stands in its place.
        QVERIFY(QDir().mkpath(harness->settingsFile()));
        harness->close();
        const QStringList critical = harness->prompter.texts(Box::Critical);
        // Exactly one critical box: the close failure is reported once.
        QCOMPARE(critical.size(), 1);
        QVERIFY2(critical.first().startsWith(QStringLiteral("FormUnLoad Error: ")), qPrintable(critical.first()));
        QCOMPARE(harness->programEnd.ends.size(), 1);
    }

    // Closing under a file-size limit (ulimit -f) that the store's file
    // outgrows: a write error told as such, not the end of the program by
    // SIGXFSZ, and no lock file left behind. Run in a fresh process of this
    // test program (forking one that has shown windows is not safe), which
    // tells what it saw (closeUnderFileSizeLimit below).
    void fileSizeLimitIsAWriteErrorAtClose()
    {
        // Runs this same test program again; the variable below sends its main to
        // closeUnderFileSizeLimit instead of the tests.
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("SKYVANE_TEST_FILE_SIZE_LIMIT"), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath());
        // Up to two minutes for the child to start, close and print.
        QVERIFY(child.waitForFinished(120000));
        const QString errors = QString::fromLocal8Bit(child.readAllStandardError());
        // A crash by signal or the exit code 2 from a failed setrlimit fails here, with the
        // child's stderr as the message.
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(errors));
        const QStringList seen = QString::fromUtf8(child.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        // One critical line, one ends line and one lock-file line, in that order.
        QCOMPARE(seen.size(), 3);
        QVERIFY2(seen[0].startsWith(QStringLiteral("critical: FormUnLoad Error: ")), qPrintable(seen[0]));
        // The text after the last colon is the system's message for a write over the file-size
        // limit.
        QVERIFY2(seen[0].endsWith(QStringLiteral(": File too large")), qPrintable(seen[0]));
        // "ends: 1" means the program ended once and with code 1, since the child joins every
        // recorded code with spaces.
        QCOMPARE(seen[1], QStringLiteral("ends: 1"));
        QCOMPARE(seen[2], QStringLiteral("lock file: none"));
    }

    void paneFillsTheWindowBelowTheTabs()
    {
        MainWindow &w = start();
        w.resize(900, 700);
        QCoreApplication::processEvents();
        auto *output = child<OutputPane>(w, "Output");
        QCOMPARE(output->x(), 0);
        // The pane's top sits at a fixed offset given in twips, converted by the window's own
        // scale.
        QCOMPARE(output->y(), w.twips().px(1560));
        QCOMPARE(output->width(), w.centralWidget()->width());
        // QRect's bottom is top plus height minus one, so this puts the pane's last row on the
        // central widget's last row.
        QCOMPARE(output->geometry().bottom(), w.centralWidget()->geometry().height() - 1);
        // The central widget ends on the row just above where the status bar begins, with no gap.
        QCOMPARE(w.centralWidget()->geometry().bottom() + 1, w.statusBar()->geometry().top());
    }

    void enterMovesOnWithoutTouchingTheText()
    {
        MainWindow &w = start();
        // Tab 0 is Weather Reports, whose boxes are Report(1), State and City.
        child<QTabWidget>(w, "WeatherTabs")->setCurrentIndex(0);
        auto *report1 = child<QComboBox>(w, "Report(1)");
        report1->setFocus();
        // Return in each control moves to the next one in this order, ending on the Get Report
        // button.
        const QStringList expected = {"State", "City", "GetReport"};
        for (const QString &next : expected) {
            QWidget *from = QApplication::focusWidget();
            // The text and item count are taken before the key, since an editable combo box's own
            // Return handling would insert the text as a new item.
            const QString before = qobject_cast<QComboBox *>(from) ? static_cast<QComboBox *>(from)->currentText() : QString();
            const int items = qobject_cast<QComboBox *>(from) ? static_cast<QComboBox *>(from)->count() : 0;
            QTest::keyClick(from, Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget()->objectName(), next);
            if (auto *box = qobject_cast<QComboBox *>(from)) {
                QCOMPARE(box->currentText(), before);
                QCOMPARE(box->count(), items); // Return adds nothing to the list
            }
        }
        // Other keys type as usual.
        auto *city = child<QComboBox>(w, "City");
        city->setFocus();
        city->lineEdit()->selectAll();
        // Typing replaces the selected text, proving the box still accepts ordinary keys after the
        // Return handling.
        QTest::keyClicks(city, "Tampa Bay");
        QCOMPARE(city->currentText(), QStringLiteral("Tampa Bay"));
    }

    void startUpFocusIsInTheFirstBoxOfTheTabInFront()
    {
        MainWindow &w = start();
        // Report(3) is the first box of tab 2, which is in front at start-up.
        QCOMPARE(QApplication::focusWidget(), child(w, "Report(3)"));
    }

    void boxesSitWhereTheLayoutPlacesThemBelowTheMeasuredTabRow()
    {
        MainWindow &w = start();
        auto *tabs = child<QTabWidget>(w, "WeatherTabs");
        // All five tabs are visited, since each page shows a different set of these controls.
        for (int tab = 0; tab < 5; ++tab) {
            tabs->setCurrentIndex(tab);
            QCoreApplication::processEvents();
            for (const char *name : {"Report(1)", "State", "City", "Report(2)", "Report(3)", "Report(4)",
                                     "HurricaneName", "StormYear", "SpinButton1", "Report(5)"}) {
                QWidget *control = child(w, name);
                // Controls on pages not in front are hidden and skipped.
                if (!control->isVisible())
                    continue;
                // Every visible control's top is at the same offset below the tab control's top
                // edge, 960 twips converted.
                QCOMPARE(control->mapTo(tabs, QPoint(0, 0)).y(), w.twips().px(960));
                // Never lower than its text, and within the tab control.
                QVERIFY(control->height() >= w.twips().px(315));
                QVERIFY(control->mapTo(tabs, QPoint(0, control->height())).y() <= tabs->height());
            }
        }
        // The arrows match the year box's height, so the two read as one control.
        QCOMPARE(child(w, "SpinButton1")->height(), child(w, "StormYear")->height());
    }

    // A four-digit year shows whole, and the arrows stand beside the box.
    void stormYearHoldsFourDigits()
    {
        MainWindow &w = start();
        // Tab 3 is Hurricane Tracking, which holds the year box and its arrows.
        child<QTabWidget>(w, "WeatherTabs")->setCurrentIndex(3);
        QCoreApplication::processEvents();
        auto *year = child<QLineEdit>(w, "StormYear");
        // The default August 2024 date gives 2024.
        QCOMPARE(year->text(), QStringLiteral("2024"));
        // Where the box draws its text: inside its frame, its text margins
        // and its own margin of 2 pixels a side.
        QStyleOptionFrame option;
        option.initFrom(year);
        option.lineWidth = year->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, year);
        const QRect contents = year->style()->subElementRect(QStyle::SE_LineEditContents, &option, year);
        // Two pixels a side, so four are taken from the width.
        const int shown = contents.marginsRemoved(year->textMargins()).width() - 2 * 2;
        const int needed = year->fontMetrics().horizontalAdvance(QStringLiteral("2024")) + 1; // and the cursor
        QVERIFY2(shown >= needed, qPrintable(QStringLiteral("%1 < %2").arg(shown).arg(needed)));
        QWidget *arrows = child(w, "SpinButton1");
        // The arrows start right of the year box, not overlapping it.
        QVERIFY(arrows->geometry().left() > year->geometry().right());
        // The arrows' right edge stays within the tab control's width.
        QVERIFY(arrows->mapTo(child(w, "WeatherTabs"), QPoint(arrows->width(), 0)).x()
                <= child(w, "WeatherTabs")->width());
    }

    void outerSizeIsTheLayoutsAndButtonsHoldTheirText()
    {
        MainWindow &w = start();
        // The whole window, frame included, is 9465 by 6480 twips converted.
        QCOMPARE(w.frameGeometry().size(), w.twips().size(9465, 6480));
        for (const char *name : {"GetReport", "PrintReport"}) {
            auto *button = child<QPushButton>(w, name);
            // At least as wide as its size hint, so the caption is not clipped.
            QVERIFY(button->width() >= button->sizeHint().width());
            // The button ends inside the central widget.
            QVERIFY(button->geometry().right() < w.centralWidget()->width());
        }
    }

    void statusPanelKeepsItsWidthWithALongText()
    {
        MainWindow &w = start();
        auto *panel = child<StatusTextPanel>(w, "StatusText");
        const int width = panel->width();
        // The panel may be up to four pixels narrower than 6500 twips but never wider.
        QVERIFY2(width <= w.twips().px(6500) && width >= w.twips().px(6500) - 4, qPrintable(QString::number(width)));
        // Twelve repeats are far wider than the panel, forcing the text to be elided.
        const QString longText = QStringLiteral("Track-Data for STORM ").repeated(12) + QStringLiteral("end");
        w.setStatusText(longText);
        QCoreApplication::processEvents();
        QCOMPARE(w.statusText(), longText); // the status text stays whole
        QCOMPARE(panel->width(), width);
        QVERIFY2(panel->geometry().right() < child(w, "Date")->geometry().left(),
                 qPrintable(QStringLiteral("%1 %2").arg(panel->geometry().right()).arg(child(w, "Date")->geometry().left())));
        // U+2026 is the horizontal ellipsis, showing that the text was shortened.
        QVERIFY(panel->shownText().endsWith(QChar(0x2026)));
        // The shortened text fits within the panel's contents.
        QVERIFY(panel->fontMetrics().horizontalAdvance(panel->shownText()) <= panel->contentsRect().width());
    }

    void statusTextIsReadWholeAndAnnounced()
    {
        MainWindow &w = start();
        auto *panel = child<StatusTextPanel>(w, "StatusText");
        const QString failure = QStringLiteral("Connect Error: ") + QStringLiteral("Connection refused ").repeated(20);
        // Created before the status changes, so the announcement falls within what it records.
        HeardEvents heard;
        w.setStatusText(failure);
        QVERIFY(panel->shownText().endsWith(QChar(0x2026)));
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(panel);
        // The accessible name holds the whole text even though the panel shows it shortened.
        QCOMPARE(face->text(QAccessible::Name), failure);
        // A reader speaks a notification as it shows: each new status shows it.
        QCOMPARE(face->role(), QAccessible::Notification);
        // Polled, since the announcement may reach the recorder only through the event loop.
        QTRY_COMPARE(heard.shown(panel), QStringList{failure});
    }

    // A failure that a message box tells is spoken once, by the box: the
    // status panel shows it without announcing it.
    void aFailureInABoxIsSpokenOnce()
    {
        // Takes a free local port and closes it again, so a connection to it is refused.
        test::LoopbackListener closed;
        QVERIFY(closed.listening());
        const QString port = QStringLiteral("127.0.0.1:%1").arg(closed.port);
        closed.close();
        harness = std::make_unique<WindowHarness>(settingsRoot->path());
        // Both servers point at the refused port, whichever one the request tries.
        harness->setServers(port, port);
        MainWindow &w = harness->start();
        auto *panel = child<StatusTextPanel>(w, "StatusText");
        HeardEvents heard;
        child<QPushButton>(w, "GetReport")->click();
        // Polled, since the connection fails asynchronously after the click.
        QTRY_COMPARE(harness->prompter.texts(Box::Critical).size(), 1);
        const QString failure = harness->prompter.texts(Box::Critical).first();
        QVERIFY2(failure.startsWith(QStringLiteral("Connect Error: ")), qPrintable(failure));
        QCOMPARE(w.statusText(), failure);
        // The next status is told; by then the failure would have been.
        w.setStatusText(QStringLiteral("Report Reguest Cancelled"));
        QTRY_VERIFY(heard.shown(panel).endsWith(QStringLiteral("Report Reguest Cancelled")));
        // The failure was shown by the box only; the panel never announced it.
        QVERIFY(!heard.shown(panel).contains(failure));
    }

    // Hours and minutes in the locale's own short form, seconds dropped.
    void timePanelShowsHoursAndMinutes_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("shown");
        // The C locale gives a 24-hour time with a colon.
        QTest::newRow("C (C.UTF-8)") << QLocale::c() << QStringLiteral("13:07");
        QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates) << QStringLiteral("1:07 PM");
        QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany) << QStringLiteral("13:07");
        QTest::newRow("fi_FI") << QLocale(QLocale::Finnish, QLocale::Finland) << QStringLiteral("13.07");
        QTest::newRow("ko_KR") << QLocale(QLocale::Korean, QLocale::SouthKorea) << QStringLiteral("\uC624\uD6C4 1:07");
        QTest::newRow("ar_EG") << QLocale(QLocale::Arabic, QLocale::Egypt)
                               << QStringLiteral("\u0661:\u0660\u0667 \u0645");
    }
    void timePanelShowsHoursAndMinutes()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, shown);
        // 13:07:42 shows as 13:07 under each locale's short form, the 42 seconds dropped.
        QCOMPARE(ClockPanel::timeText(QTime(13, 7, 42), locale), shown);
    }

    void timePanelUnderTheCLocale()
    {
        // The default locale is process-wide, so it is set only for this start.
        QLocale::setDefault(QLocale::c());
        MainWindow &w = start();
        const QString shown = child<QLabel>(w, "Time")->text();
        // Restored before the check, so a failing check cannot leave the C locale in force for
        // later tests.
        QLocale::setDefault(QLocale::system());
        // Exactly two digits, a colon and two digits.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d$")).match(shown).hasMatch(), qPrintable(shown));
    }

    void capsPanelAsksTheKeyboard()
    {
        // A plain window with a panel and an edit box, so no main window is needed.
        QWidget window;
        SetLocks locks;
        auto *panel = new CapsPanel(locks, 40, &window);
        auto *box = new QLineEdit(&window);
        window.show();
        QVERIFY(!panel->isLit()); // unknown: dimmed
        locks.caps = true;
        // The Caps Lock key event makes the panel ask the keyboard and light.
        QTest::keyPress(box, Qt::Key_CapsLock);
        QVERIFY(panel->isLit());
        // Letters typed tell nothing: the keyboard is asked, not guessed.
        locks.asked = 0;
        // Ordinary letters leave the count at zero, so the panel reads no state from them.
        QTest::keyClicks(box, "aB");
        QCOMPARE(locks.asked, 0);
        QVERIFY(panel->isLit());
        locks.caps = false;
        QTest::keyRelease(box, Qt::Key_CapsLock);
        QVERIFY(!panel->isLit());
        // A lock changed while another program had the keyboard shows on activation.
        locks.caps = true;
        // A window activation is sent by hand, as if focus returned from another program.
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&window, &activate);
        QVERIFY(panel->isLit());
        QCOMPARE(panel->text(), QStringLiteral("CAPS"));
    }

    void enterMovesOnInTheNineBoxesOnly_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("to"); // empty: the focus stays
        // Keypad Enter arrives as Key_Enter with the keypad modifier, apart from Return.
        const int keypad = Qt::KeypadModifier;
        QTest::newRow("keypad Enter in Report(1)") << 0 << "Report(1)" << int(Qt::Key_Enter) << keypad << "State";
        QTest::newRow("keypad Enter in City") << 0 << "City" << int(Qt::Key_Enter) << keypad << "GetReport";
        QTest::newRow("keypad Enter in HurricaneName") << 3 << "HurricaneName" << int(Qt::Key_Enter) << keypad << "StormYear";
        // From the year box Return moves to the arrows; from Report(5) it moves to the output
        // pane.
        QTest::newRow("Enter in StormYear") << 3 << "StormYear" << int(Qt::Key_Return) << 0 << "SpinButton1";
        QTest::newRow("Enter in Report(5)") << 4 << "Report(5)" << int(Qt::Key_Return) << 0 << "Output";
        // On the button, Return neither moves focus nor starts a request.
        QTest::newRow("Enter on GetReport") << 0 << "GetReport" << int(Qt::Key_Return) << 0 << "";
        QTest::newRow("keypad Enter on GetReport") << 0 << "GetReport" << int(Qt::Key_Enter) << keypad << "";
        QTest::newRow("Enter in Output") << 0 << "Output" << int(Qt::Key_Return) << 0 << "";
        QTest::newRow("Enter on the tab row") << 0 << "qt_tabwidget_tabbar" << int(Qt::Key_Return) << 0 << "";
        QTest::newRow("Enter on the arrows") << 3 << "SpinButton1" << int(Qt::Key_Return) << 0 << "";
        // Only a plain Return moves on: with Shift held the focus stays.
        QTest::newRow("Shift+Enter in State") << 0 << "State" << int(Qt::Key_Return) << int(Qt::ShiftModifier) << "";
    }
    void enterMovesOnInTheNineBoxesOnly()
    {
        QFETCH(int, tab);
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, to);
        MainWindow &w = start();
        // A known pane text lets the test prove that the key neither clears it nor starts a
        // request.
        w.setPaneText("reply\r\n");
        child<QTabWidget>(w, "WeatherTabs")->setCurrentIndex(tab);
        // The object name is converted to Latin-1 bytes for the lookup.
        QWidget *start = child(w, from.toLatin1().constData());
        start->setFocus();
        QCOMPARE(QApplication::focusWidget(), start);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(QApplication::focusWidget()->objectName(), to.isEmpty() ? from : to);
        // Not connected means no request was started by the key.
        QVERIFY(!w.port().connected()); // no request started
        QCOMPARE(w.paneText(), QByteArray("reply\r\n"));
    }

    void hurricaneNameCleanUp_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("cleaned");
        QTest::newRow("mixed case") << "aNDREW" << "Andrew";
        QTest::newRow("Latin-1 capital") << QString::fromUtf8("éLOÏSE") << QString::fromUtf8("Éloïse");
        // The capital of ÿ lies outside Latin-1, so the first letter stays lower case while the
        // rest are lowered.
        QTest::newRow("capital of ÿ outside Latin-1") << QString::fromUtf8("ÿVES") << QString::fromUtf8("ÿves");
        // The capital of µ is also outside Latin-1, so µ stays and the U after it is lowered.
        QTest::newRow("capital of µ outside Latin-1") << QString::fromUtf8("µU") << QString::fromUtf8("µu");
        // ß upper-cases to two letters, so it is left as it is.
        QTest::newRow("ß has no one-letter capital") << QString::fromUtf8("ßTORM") << QString::fromUtf8("ßtorm");
        QTest::newRow("one character") << "x" << "X";
        // A leading digit takes no capital; every letter after it is lowered.
        QTest::newRow("digits and blanks") << "2 bOB" << "2 bob";
    }
    void hurricaneNameCleanUp()
    {
        QFETCH(QString, typed);
        QFETCH(QString, cleaned);
        QCOMPARE(nameCase(typed), cleaned);
        // The cleaned name always keeps the typed length, so no letter grows into two.
        QCOMPARE(nameCase(typed).size(), typed.size());
    }

    void everyControlHasTheNameAPersonWouldSay_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        // Each report box says its tab.
        QTest::newRow("Report(1)") << "Report(1)" << "Weather report";
        QTest::newRow("Report(2)") << "Report(2)" << "Severe report";
        QTest::newRow("Report(3)") << "Report(3)" << "Hurricane report";
        QTest::newRow("Report(4)") << "Report(4)" << "Hurricane tracking report";
        QTest::newRow("Report(5)") << "Report(5)" << "Custom report";
        QTest::newRow("State") << "State" << "State";
        QTest::newRow("City") << "City" << "City";
        QTest::newRow("HurricaneName") << "HurricaneName" << "Hurricane name";
        QTest::newRow("StormYear") << "StormYear" << "Storm year";
        QTest::newRow("SpinButton1") << "SpinButton1" << "Storm year arrows";
        QTest::newRow("Output") << "Output" << "Report text";
        QTest::newRow("GetReport") << "GetReport" << "Get Report";
        QTest::newRow("PrintReport") << "PrintReport" << "Print";
        QTest::newRow("WeatherTabs") << "WeatherTabs" << "Report kinds";
    }
    void everyControlHasTheNameAPersonWouldSay()
    {
        QFETCH(QString, control);
        QFETCH(QString, name);
        MainWindow &w = start(QDate(2024, 3, 15));
        // The object name is converted to Latin-1 bytes for the lookup.
        QCOMPARE(accessibleName(child(w, control.toLatin1().constData())), name);
        // The visible texts stay as they were.
        QCOMPARE(boxText(w, "Report(5)"), QStringLiteral("Pick Custom Report"));
        QCOMPARE(boxText(w, "HurricaneName"), QStringLiteral("Hurricane Name"));
        QCOMPARE(child<QLineEdit>(w, "StormYear")->text(), QStringLiteral("2023"));
    }

    // Where a tab change puts the focus, a reader finds the tab's page
    // around it, named as the tab (which it says as it enters the page),
    // and a box that names its tab.
    void readersHearWhichTabTheyMoveTo_data()
    {
        QTest::addColumn<QString>("move");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("box");
        // From tab 2, Ctrl+Tab moves to tab 3 and Ctrl+Shift+Tab to tab 1.
        QTest::newRow("Ctrl+Tab") << "ctrl+tab" << "Hurricane Tracking" << "Hurricane tracking report";
        QTest::newRow("Ctrl+Shift+Tab") << "ctrl+shift+tab" << "Severe Reports" << "Severe report";
        QTest::newRow("a click on the tab row") << "click" << "Weather Reports" << "Weather report";
    }
    void readersHearWhichTabTheyMoveTo()
    {
        QFETCH(QString, move);
        QFETCH(QString, page);
        QFETCH(QString, box);
        MainWindow &w = start();
        auto *tabs = child<QTabWidget>(w, "WeatherTabs");
        QCOMPARE(tabs->currentIndex(), 2);
        // The focus starts in tab 2's box, so the move must carry it to the new page.
        child<QComboBox>(w, "Report(3)")->setFocus();
        if (move == QLatin1String("click"))
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(0).center());
        else
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                            move.contains(QLatin1String("shift")) ? Qt::ControlModifier | Qt::ShiftModifier
                                                                  : Qt::ControlModifier);
        QCOMPARE(tabs->tabText(tabs->currentIndex()), page);
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused);
        QAccessibleInterface *around = QAccessible::queryAccessibleInterface(focused);
        // Walks up the accessible parents until it reaches the page tab that holds the focused
        // control.
        while (around && around->role() != QAccessible::PageTab)
            around = around->parent();
        QVERIFY(around);
        QCOMPARE(around->text(QAccessible::Name), page);
        auto *combo = qobject_cast<QComboBox *>(focused);
        // The focus has landed on the new page's report box.
        QVERIFY(combo);
        QCOMPARE(accessibleName(combo), box);
        // The page is in the reader's tree, under the tab control.
        QAccessibleInterface *up = around;
        // Walks further up until it reaches the tab widget itself.
        while (up && up->object() != tabs)
            up = up->parent();
        QVERIFY(up);
    }

    // The arrows are one spin button to a reader: the storm year is its
    // value, which it hears change; its actions press the arrows.
    void stormYearArrowsAreOneSpinButton()
    {
        MainWindow &w = start();
        child<QTabWidget>(w, "WeatherTabs")->setCurrentIndex(3);
        QWidget *spin = child(w, "SpinButton1");
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(spin);
        QCOMPARE(face->role(), QAccessible::SpinBox);
        // No children: the two arrows are not offered to a reader separately.
        QCOMPARE(face->childCount(), 0);
        QVERIFY(face->valueInterface());
        // The default storm year, 2024, is the spin button's value.
        QCOMPARE(face->valueInterface()->currentValue().toDouble(), 2024.0);
        HeardEvents heard;
        spin->setFocus();
        QTest::keyClick(spin, Qt::Key_Up);
        QCOMPARE(child<QLineEdit>(w, "StormYear")->text(), QStringLiteral("2025"));
        QCOMPARE(face->valueInterface()->currentValue().toDouble(), 2025.0);
        QCOMPARE(face->text(QAccessible::Value), QStringLiteral("2025"));
        // The Up key produced exactly one value-changed event.
        QCOMPARE(heard.about(spin), QList<QAccessible::Event>{QAccessible::ValueChanged});
        QVERIFY(face->actionInterface());
        // Two decrease actions take 2025 down to 2023.
        face->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
        face->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
        QCOMPARE(child<QLineEdit>(w, "StormYear")->text(), QStringLiteral("2023"));
        // One event for the key and one for each of the two actions, three in all.
        QCOMPARE(heard.about(spin).size(), 3);
    }

    void hurricaneNameIsCleanedUpWhenLeft()
    {
        MainWindow &w = start();
        child<QTabWidget>(w, "WeatherTabs")->setCurrentIndex(3);
        auto *name = child<QComboBox>(w, "HurricaneName");
        // The same name is typed and left three times; the list starts empty on a fresh store.
        for (int i = 0; i < 3; ++i) {
            name->setFocus();
            name->setEditText(QStringLiteral("aNDREW"));
            child<QLineEdit>(w, "StormYear")->setFocus();
            QCOMPARE(name->currentText(), QStringLiteral("Andrew"));
        }
        // Three items after three rounds: each leaving adds the cleaned name, duplicates included.
        QCOMPARE(name->count(), 3);
        name->setFocus();
        name->setEditText(QStringLiteral("bob"));
        QTest::keyClick(name, Qt::Key_Tab);
        // Leaving by Tab also cleans the name and adds it, as the fourth item.
        QCOMPARE(name->itemText(3), QStringLiteral("Bob"));
        name->setFocus();
        name->setEditText(QString());
        child<QLineEdit>(w, "StormYear")->setFocus();
        // An empty box stays empty and adds nothing, so the count stays at four.
        QCOMPARE(name->currentText(), QString());
        QCOMPARE(name->count(), 4);
    }

    void stormYearArrows_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("result");
        QTest::newRow("96 down") << "96" << int(Qt::Key_Down) << "95";
        QTest::newRow("96 up") << "96" << int(Qt::Key_Up) << "97";
        // 99 goes up to 100, with no wrap to two digits.
        QTest::newRow("99 up") << "99" << int(Qt::Key_Up) << "100";
        // 0 goes down to -1, with no lower bound.
        QTest::newRow("0 down") << "0" << int(Qt::Key_Down) << "-1";
        // A text that is not a number counts as 0, so Up gives 1.
        QTest::newRow("design text") << "Yr" << int(Qt::Key_Up) << "1";
    }
    void stormYearArrows()
    {
        QFETCH(QString, year);
        QFETCH(int, key);
        QFETCH(QString, result);
        MainWindow &w = start();
        child<QTabWidget>(w, "WeatherTabs")->setCurrentIndex(3);
        child<QLineEdit>(w, "StormYear")->setText(year);
        QTest::keyClick(child(w, "SpinButton1"), Qt::Key(key));
        QCOMPARE(child<QLineEdit>(w, "StormYear")->text(), result);
    }

    void menuShortcutsWorkWhereverTheFocusIs()
    {
        MainWindow &w = start();
        w.setPaneText("some reply\r\n");
        auto *output = child<OutputPane>(w, "Output");
        output->setFocus();
        // Ctrl+A acts as the menu shortcut here, showing an Information box, not as select-all.
        QTest::keyClick(output, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(harness->prompter.texts(Box::Information).size(), 1);
        QCOMPARE(w.statusText(), harness->prompter.texts(Box::Information).first());
        // Nothing in the pane was selected by the key.
        QVERIFY(output->selectedBytes().isEmpty());
        // The one-line panel shows a text of several lines on one line.
        QVERIFY(w.statusText().contains(QLatin1Char('\n')));
        QVERIFY(!child<StatusTextPanel>(w, "StatusText")->shownText().contains(QLatin1Char('\n')));

        // F1 shows the help text in a plain box, even with the focus in the pane.
        QTest::keyClick(output, Qt::Key_F1);
        QCOMPARE(harness->prompter.texts(Box::Plain),
                 QStringList{"Pick Report, [State, City, Hurricane Name if needed], then click \"Get Report\""});
        QCOMPARE(w.statusText(), harness->prompter.texts(Box::Plain).first());

        child<QTabWidget>(w, "WeatherTabs")->setCurrentIndex(0);
        auto *city = child<QComboBox>(w, "City");
        city->setFocus();
        city->setEditText(QStringLiteral("Tampa Bay"));
        city->lineEdit()->selectAll();
        // Ctrl+X runs Exit even in an edit box with selected text.
        QTest::keyClick(city, Qt::Key_X, Qt::ControlModifier);
        QVERIFY(!w.isVisible()); // Exit, not cut
        // Exiting stores the values, so the typed city reaches the file.
        QSettings stored(harness->settingsFile(), QSettings::IniFormat);
        QCOMPARE(stored.value("Weather Reports/City").toString(), QStringLiteral("Tampa Bay"));
    }

    void printSendsThePaneBytesAndALineEnd()
    {
        MainWindow &w = start();
        // Holds a bare line feed and bytes above 0x7F, to show that they reach the printer
        // unchanged.
        const QByteArray pane("Header\r\nline one\nbyte \xA0\xFF end");
        w.setPaneText(pane);
        child<QPushButton>(w, "PrintReport")->click();
        // The printed bytes are the pane's bytes with one CRLF added, and no other conversion.
        QCOMPARE(harness->printer.printed, QList<QByteArray>{pane + "\r\n"});

        // The next print fails with this message.
        harness->printer.failure = QStringLiteral("No printer is installed");
        // Ctrl+P prints too, and its failure shows in the status text.
        QTest::keyClick(&w, Qt::Key_P, Qt::ControlModifier);
        QVERIFY(w.statusText().contains(QStringLiteral("No printer is installed")));
    }

    void customDropDownOpensTheDialogForReport5Only()
    {
        MainWindow &w = start();
        // One custom entry is written to the program folder after start-up; LinkType1 carries a
        // leading space.
        QVERIFY(writeBytes(harness->programFolder() + QStringLiteral("/skyvane.ini"),
                           "[skyvane]\r\nTitle1=Radar loop\r\nLink1=host/I/radar.gif\r\nLinkType1= 2\r\nCurrentIndex= 0\r\n"));

        int shown = 0;
        // The timer fires once the dialog is up; the key that opens it does not return until the
        // dialog closes.
        auto cancelWhenShown = [&] {
            QTimer::singleShot(20, &w, [&] {
                auto *dialog = w.findChild<QDialog *>(QStringLiteral("frmCustom"));
                QVERIFY(dialog && dialog->isVisible());
                ++shown;
                // Cancel closes the dialog so the key click returns.
                dialog->findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
            });
        };

        // The other boxes only show their lists.
        child<QTabWidget>(w, "WeatherTabs")->setCurrentIndex(1);
        child<ReportBox>(w, "Report(2)")->showPopup();
        QVERIFY(child<ReportBox>(w, "Report(2)")->view()->isVisible());
        child<ReportBox>(w, "Report(2)")->hidePopup();

        child<QTabWidget>(w, "WeatherTabs")->setCurrentIndex(4);
        auto *report5 = child<ReportBox>(w, "Report(5)");
        report5->setFocus();
        cancelWhenShown();
        // F4 would open a combo box's list; on Report(5) it opens the dialog instead.
        QTest::keyClick(report5, Qt::Key_F4);
        QTRY_COMPARE(shown, 1);
        // After Cancel the box shows the entry at CurrentIndex 0, Radar loop.
        QTRY_COMPARE(report5->currentText(), QStringLiteral("Radar loop"));
        QTRY_COMPARE(QApplication::focusWidget(), report5);
        // The " 2" read from the file yields link type 2.
        QCOMPARE(w.customReport().linkType, 2);

        cancelWhenShown();
        // Alt+Down opens the dialog as F4 does.
        QTest::keyClick(report5, Qt::Key_Down, Qt::AltModifier);
        QTRY_COMPARE(shown, 2);
    }
};

// The child of fileSizeLimitIsAWriteErrorAtClose: set up as the program sets
// itself up at start-up, under a 64-byte file-size limit, it starts and
// closes the window and prints each message box, the program's ends and
// whether a lock file was left.
static int closeUnderFileSizeLimit()
{
    // Without this, a write past the limit would end the process by SIGXFSZ, the signal's default
    // action, instead of failing the write.
    treatFileSizeLimitAsWriteError();
    // Soft and hard limits of 64 bytes, so writing the store at close goes over.
    const rlimit cap{64, 64};
    if (setrlimit(RLIMIT_FSIZE, &cap) != 0)
        return 2;
    QTemporaryDir settingsRoot;
    WindowHarness harness(settingsRoot.path());
    harness.start();
    // Closing writes the store, which runs into the limit.
    harness.close();
    QTextStream out(stdout);
    for (const QString &text : harness.prompter.texts(Box::Critical))
        out << "critical: " << text << '\n';
    QStringList ends;
    for (int code : harness.programEnd.ends)
        ends << QString::number(code);
    out << "ends: " << ends.join(u' ') << '\n';
    // Checks for a file with the store's name plus ".lock".
    out << "lock file: " << (QFile::exists(harness.settingsFile() + QStringLiteral(".lock")) ? "left" : "none") << '\n';
    return 0;
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Fixes the logical resolution at 96 dpi, so sizes given in twips come out the same on any
    // screen.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    // Set only in the child that fileSizeLimitIsAWriteErrorAtClose starts.
    if (qEnvironmentVariableIsSet("SKYVANE_TEST_FILE_SIZE_LIMIT"))
        return closeUnderFileSizeLimit();
    TestMainWindow test;
    // Records this source's path, so test data is found relative to the source.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwindow.moc"
