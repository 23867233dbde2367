/*
 * Drives the Custom Reports and Add/Edit URL dialogs through Qt Test as a person would. It checks
 * their layout in twips converted to pixels, their placement over the main window's output area,
 * their focus order and accessible names, and the settings file each action writes. Each test gets
 * a new temporary folder as the program folder, a scripted prompter that records message boxes,
 * and a fresh selection and ReportsAtHand built by newRun. Modal flows are scripted up front with
 * ModalDriver::when; its polling timers act inside the nested event loop that ReportsAtHand::open
 * runs until the dialog closes. File contents are compared byte for byte against ThreeEntries plus
 * the lines each action appends or rewrites.
 */
#include "DiskFaults.h"
#include "Files.h"
#include "Fakes.h"
#include "ScriptedPrompter.h"
#include "custom/AddEditUrlDialog.h"
#include "custom/CustomReports.h"
#include "custom/CustomReportsDialog.h"
#include "custom/CustomSelection.h"
#include "custom/DialogLook.h"
#include "custom/DialogPlacement.h"
#include "custom/LinkListWidget.h"
#include "platform/Platform.h"
#include "platform/Prompter.h"
#include "transfer/SetupPrompt.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QInputDialog>
#include <QScreen>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cerrno>
#include <cstring>

using namespace skyvane;
using test::RecordingProgramEnd;
using test::ScriptedPrompter;

namespace {

// Three entries as the file holds them: CRLF line ends, a blank after each LinkType's equals sign,
// and no CurrentIndex key. Tests append their own CurrentIndex line and expect any key written
// later to follow the entries. Entry 2 carries a port and type 2, which the Edit, Delete and
// failed-write tests rely on.
const QByteArray ThreeEntries = "[Skyvane]\r\n"
                                "Title1=Alpha\r\nLink1=alpha.example/0/a\r\nLinkType1= 1\r\n"
                                "Title2=Bravo\r\nLink2=bravo.example:7070/b.gif\r\nLinkType2= 2\r\n"
                                "Title3=Charlie\r\nLink3=charlie.example/c\r\nLinkType3= 3\r\n";

// The main window of the placement example: at 1000, 2000 twips, Output at
// 0, 1560 in it.
OutputArea exampleArea()
{
    // All values are in twips. The placement tests expect this area to give an activation
    // placement of 1050, 4085, 9000, 4500 and a load placement of 0, 1260, 9000, 4500.
    OutputArea area;
    area.windowTopLeft = QPoint(1000, 2000);
    // 9000 by 4500 twips is 600 by 300 pixels at 96 dots per inch, the size the dialogs are
    // expected to take over this area.
    area.output = QRect(0, 1560, 9000, 4500);
    area.statusBarHeight = 300;
    return area;
}

// Acts on the dialogs of modal flows as a person would: each step waits
// until the named dialog is the visible modal window on top, then acts.
// A step that never becomes ready is reported and the modal window on top
// closed, so a broken flow fails instead of hanging.
class ModalDriver {
public:
    // Registers one step: a timer polls every millisecond for the modal widget on top with this
    // object name. The step must be registered before the action that shows its dialog, because
    // that action may block inside the dialog's own modal loop, where the timer still fires. Each
    // step acts once. act runs after the timer is stopped, so a nested when called from act starts
    // a fresh timer.
    void when(const QString &objectName, std::function<void(QWidget *)> act)
    {
        // The timer has no parent. Both ways a step can end stop it and delete it later, so no
        // timer outlives its step. The lambda captures this, so the driver must outlive every
        // pending step, as the test object's member does.
        auto *timer = new QTimer;
        // Shared, so every copy of the lambda counts into one value.
        auto polls = std::make_shared<int>(0);
        timer->setInterval(1);
        QObject::connect(timer, &QTimer::timeout, [this, timer, polls, objectName, act] {
            QWidget *modal = QApplication::activeModalWidget();
            // The visibility check keeps a step from acting on a dialog that is modal on top but
            // hidden or not yet shown.
            if (modal && modal->objectName() == objectName && modal->isVisible()) {
                timer->stop();
                timer->deleteLater();
                act(modal);
            } else if (++*polls > 20000) {
                timer->stop();
                timer->deleteLater();
                // cleanup fails the test with these names.
                stuck << objectName;
                // Closing the modal window on top lets its loop return, so the test ends and
                // reports instead of waiting for ever.
                if (modal)
                    modal->close();
            }
        });
        timer->start();
    }

    // Object names of steps that never became ready; cleared by init and checked by cleanup.
    QStringList stuck;
};

// A control at its place: the design's size, or larger where the font at
// hand needs more to hold the control's text.
void checkPlace(const QWidget *control, const QRect &design)
{
    // The position must be exact; the size may only grow.
    QCOMPARE(control->pos(), design.topLeft());
    QVERIFY(control->width() >= design.width() && control->height() >= design.height());
    if (auto *button = qobject_cast<const QPushButton *>(control)) {
        // Grown no further than its caption needs.
        QString caption = button->text();
        // The ampersand marks an access key and is not drawn, so it is left out of the measured
        // caption.
        caption.remove(QLatin1Char('&'));
        // A button either keeps the design width or is at most twice its caption's width; a
        // caption 40 pixels wide lets a grown button reach 80.
        QVERIFY(control->width() == design.width()
                || control->width() <= button->fontMetrics().horizontalAdvance(caption) * 2);
    } else if (qobject_cast<const QAbstractButton *>(control)) {
        // Radio buttons take the design size grown, on each axis, to their size hint.
        QCOMPARE(control->size(), design.size().expandedTo(control->sizeHint()));
    } else if (qobject_cast<const QGroupBox *>(control)) {
        // Grown to hold its options' texts, yet clear of the buttons beside it.
        const QWidget *ok = control->parentWidget()->findChild<QWidget *>(QStringLiteral("btnOK"));
        // Assumes the group box's parent has a btnOK child, as the Add/Edit URL dialog has for
        // Frame1.
        QVERIFY(control->geometry().right() < ok->x());
    } else {
        // Other controls, such as the list and the line edits, keep the design width exactly and
        // grow in height only as far as their size hint.
        QCOMPARE(control->width(), design.width());
        QCOMPARE(control->height(), std::max(design.height(), control->sizeHint().height()));
    }
}

// The dialogs' text is drawn in the classic face where it is installed, else
// in the face the font configuration gives in its place: either way a
// regular, upright, proportional face of 9.75 points.
void checkFaceDrawn(const QWidget *control)
{
    // QFontInfo reports the face actually matched, not the one asked for, so a substituted family
    // is checked as it is drawn.
    const QFontInfo drawn(control->font());
    QVERIFY2(QFontDatabase::hasFamily(drawn.family()), qPrintable(drawn.family()));
    // 9.75 points is 13 pixels at 96 dots per inch.
    QCOMPARE(drawn.pointSizeF(), 9.75);
    QVERIFY2(!drawn.bold() && !drawn.italic(), qPrintable(drawn.styleName()));
    QVERIFY2(!drawn.fixedPitch(), qPrintable(drawn.family()));
}

void click(QAbstractButton *button)
{
    // A hidden button could not be clicked by a person, so this catches a step acting on a dialog
    // that has already gone away.
    QVERIFY(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
}

// A key typed where the focus is in the window.
void typeKey(QWidget *window, Qt::Key key)
{
    // Keys go where the focus is, as a person types them. If the focus is in another window or
    // nowhere, the window itself gets the key.
    QWidget *target = QApplication::focusWidget();
    if (!target || target->window() != window)
        target = window;
    QTest::keyClick(target, key);
}

// The first `count` widgets that Tab reaches, from `first` on.
QWidgetList focusOrder(QWidget *first, int count)
{
    QWidgetList order{first};
    // Walks the focus chain from first and stops after a full circle back to first or once count
    // widgets are collected. Widgets without TabFocus are skipped. If the chain is shorter than
    // count, fewer widgets come back.
    for (QWidget *w = first->nextInFocusChain(); w != first && order.size() < count; w = w->nextInFocusChain()) {
        if (w->focusPolicy() & Qt::TabFocus)
            order << w;
    }
    return order;
}

// Custom Reports as the main window opens it, with a person at the
// dialogs: open() returns once the dialog has closed, with the title the
// Custom tab then shows.
class ReportsAtHand {
public:
    // Builds CustomReports with a null third argument and the output area source the test
    // supplies.
    ReportsAtHand(const Platform &platform, CustomSelection &selection, OutputAreaSource outputArea)
        : m_reports(platform, selection, nullptr, std::move(outputArea))
    {
    }

    std::optional<QString> open()
    {
        // A local loop stands in for the main window's loop: it runs until closed, and the
        // driver's timers act on the dialogs within it.
        QEventLoop closed;
        // Connected before open, so a closed signal sent at any later point of the flow ends the
        // loop.
        QObject::connect(&m_reports, &CustomReports::closed, &closed, &QEventLoop::quit);
        m_reports.open();
        closed.exec();
        // nullopt when no report title is current, as closingWithoutFile expects when there is no
        // file.
        return m_reports.currentTitle();
    }
    CustomChoice currentChoice() const { return m_reports.currentChoice(); }
    CustomReportsDialog *dialog() const { return m_reports.dialog(); }

private:
    CustomReports m_reports;
};

// qobject_cast gives null when the modal widget is not an AddEditUrlDialog.
AddEditUrlDialog *asConfig(QWidget *w)
{
    return qobject_cast<AddEditUrlDialog *>(w);
}

CustomReportsDialog *asCustom(QWidget *w)
{
    return qobject_cast<CustomReportsDialog *>(w);
}

} // namespace

// Qt Test runs each private slot between init and cleanup. A slot ending in _data supplies the
// rows for the slot of the same name.
class TestCustomDialogs : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void customReportsLayout_data();
    void customReportsLayout();
    void addEditUrlLayout_data();
    void addEditUrlLayout();
    void focusOrderAndDefaults();
    void placementOverOutput();
    void placementFromTheFrameKnownAtThatMoment_data();
    void placementFromTheFrameKnownAtThatMoment();
    void placementHoldsTheSizeBeforeTheFrameIsKnown();
    void dialogOverASmallPaneStillHoldsItsControls();
    void noControlLiesOverAnother();
    void buttonsGrownByTheirTextsMoveAlongTheRow();
    void everyControlHasTheNameAPersonWouldSay_data();
    void everyControlHasTheNameAPersonWouldSay();
    void setupPromptFitsTheScreenAndNamesItsBox();
    void firstOpenLoadsThenOkSaves();
    void cancelKeepsSelectionUnsaved();
    void closingWithoutFile_data();
    void closingWithoutFile();
    void addWritesAfterReshownDialogCloses_data();
    void addWritesAfterReshownDialogCloses();
    void addAbandonedWritesNothing_data();
    void addAbandonedWritesNothing();
    void editRewritesSameEntry();
    void editWithoutSelectionDoesNothing();
    void editOfUnknownTypeAsksForAType();
    void linkTheFileCannotHoldIsRefusedAtOk_data();
    void linkTheFileCannotHoldIsRefusedAtOk();
    void schemeMovesTheOptionToItsProtocol_data();
    void schemeMovesTheOptionToItsProtocol();
    void deleteAsksFirst();
    void failedWriteIsToldAndChangesNothing_data();
    void failedWriteIsToldAndChangesNothing();
    void addInsideEditDiscardsTheEditsDialog();
    void closeBoxKeepsTheSelectionAndTheProgramGoesOn();
    void opensWithTheFocusOnTheListAtTheCurrentReport_data();
    void opensWithTheFocusOnTheListAtTheCurrentReport();

private:
    // The settings file lies in the program folder, so changing programFolder and then calling
    // newRun moves it.
    QString iniPath() const { return m_platform.iniPath(); }
    void putFile(const QByteArray &bytes) const;
    QByteArray fileBytes() const;
    ReportsAtHand &reports();
    void newRun();

    // Replaced by init, so each test starts with an empty folder and no settings file.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Records every message box shown and answers questions from a script; init replaces it, so no
    // record or answer carries over between tests.
    ScriptedPrompter m_prompter;
    RecordingProgramEnd m_programEnd;
    // Holds pointers to the prompter and the program end recorder declared before it; init sets it
    // up.
    Platform m_platform;
    ModalDriver m_driver;
    std::unique_ptr<CustomSelection> m_selection;
    // Built on m_selection, so newRun and cleanup drop it before the selection changes.
    std::unique_ptr<ReportsAtHand> m_reports;
};

void TestCustomDialogs::init()
{
    // A new folder for each test; the previous one and its file go when it is replaced.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Clears the script of answers and the record of boxes shown.
    m_prompter = ScriptedPrompter();
    m_programEnd.ends.clear();
    m_driver.stuck.clear();
    m_platform.prompter = &m_prompter;
    m_platform.programEnd = &m_programEnd;
    // The settings file is created in this folder.
    m_platform.programFolder = m_dir->path();
    m_platform.programBaseName = QStringLiteral("Skyvane");
    newRun();
}

void TestCustomDialogs::cleanup()
{
    // A stuck step names its dialog in the failure message.
    QVERIFY2(m_driver.stuck.isEmpty(), qPrintable(m_driver.stuck.join(u',')));
    // Dropped before the next init replaces the folder and the selection it was built on.
    m_reports.reset();
}

// What a new run of the program starts with.
void TestCustomDialogs::newRun()
{
    // The reports are dropped before the selection they were built on is replaced, so they never
    // hold a destroyed selection.
    m_reports.reset();
    m_selection = std::make_unique<CustomSelection>();
    // Every dialog of this run is placed over exampleArea.
    m_reports = std::make_unique<ReportsAtHand>(m_platform, *m_selection, [] { return exampleArea(); });
}

ReportsAtHand &TestCustomDialogs::reports()
{
    // Valid after init, and after newRun in a test that switches folders.
    return *m_reports;
}

void TestCustomDialogs::putFile(const QByteArray &bytes) const
{
    // A failed write is recorded as a failure, but QVERIFY returns only from this helper, so the
    // calling test goes on.
    QVERIFY(test::writeBytes(iniPath(), bytes));
}

QByteArray TestCustomDialogs::fileBytes() const
{
    return test::readBytes(iniPath());
}

void TestCustomDialogs::customReportsLayout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("twips");
    // Rectangles are the design's, in twips: left, top, width, height. For example, 6276 by 2928
    // twips is about 418 by 195 pixels at 96 dots per inch.
    QTest::newRow("lstLinks") << "lstLinks" << "" << QRect(135, 135, 6276, 2928);
    QTest::newRow("btnAdd") << "btnAdd" << "&Add" << QRect(120, 3480, 800, 400);
    QTest::newRow("btnDelete") << "btnDelete" << "&Delete" << QRect(990, 3480, 800, 400);
    QTest::newRow("btnEdit") << "btnEdit" << "&Edit" << QRect(1845, 3480, 800, 400);
    // OK and Cancel stand 600 twips apart in a column to the right of the list.
    QTest::newRow("btnOK") << "btnOK" << "&OK" << QRect(6960, 120, 795, 405);
    QTest::newRow("btnCancel") << "btnCancel" << "&Cancel" << QRect(6960, 720, 795, 405);
}

void TestCustomDialogs::customReportsLayout()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QRect, twips);
    // An empty output area source: the dialog is laid out but never shown here.
    CustomReportsDialog dialog(m_platform, *m_selection, {});
    QCOMPARE(dialog.objectName(), QStringLiteral("frmCustom"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Custom Reports"));
    // Minimize is allowed and maximize is not; Add/Edit URL allows neither.
    QVERIFY(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(dialog.windowFlags() & Qt::WindowMaximizeButtonHint));

    auto *control = dialog.findChild<QWidget *>(name);
    QVERIFY(control);
    // A list has no text property, so the invalid variant converts to an empty string, which
    // matches the empty caption.
    QCOMPARE(control->property("text").toString(), caption); // a list has no text
    // Converted at the dialog's own DPI, so the expected pixels follow the screen in use.
    checkPlace(control, twipsToPixels(twips, &dialog));
    checkFaceDrawn(control);
}

void TestCustomDialogs::addEditUrlLayout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("twips"); // empty size: sized to its text
    // Labels have an empty size and are checked only for their position.
    QTest::newRow("Label1(0)") << "Label1(0)" << "Title:" << QRect(90, 240, 0, 0);
    QTest::newRow("txtTitle") << "txtTitle" << "" << QRect(600, 240, 6135, 360);
    QTest::newRow("Label1(1)") << "Label1(1)" << "URL:" << QRect(0, 1440, 0, 0);
    QTest::newRow("txtLink") << "txtLink" << "" << QRect(600, 1440, 6135, 360);
    QTest::newRow("btnOK") << "btnOK" << "&OK" << QRect(6960, 120, 780, 405);
    QTest::newRow("btnCancel") << "btnCancel" << "&Cancel" << QRect(6960, 720, 780, 420);
    QTest::newRow("Frame1") << "Frame1" << "" << QRect(0, 720, 6735, 615);
    QTest::newRow("optFileType(1)") << "optFileType(1)" << "Gopher Text" << QRect(120, 240, 1500, 240);
    QTest::newRow("optFileType(2)") << "optFileType(2)" << "Gopher Image" << QRect(1680, 240, 1815, 240);
    QTest::newRow("optFileType(3)") << "optFileType(3)" << "HTTP Text" << QRect(3600, 240, 1365, 240);
    QTest::newRow("optFileType(4)") << "optFileType(4)" << "HTTP Image" << QRect(5280, 240, 1695, 240);
}

void TestCustomDialogs::addEditUrlLayout()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QRect, twips);
    // Add/Edit URL takes the prompter directly and an empty output area source.
    AddEditUrlDialog dialog(&m_prompter, {});
    QCOMPARE(dialog.objectName(), QStringLiteral("frmConfig"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Add/Edit URL"));
    QVERIFY(!(dialog.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));

    auto *control = dialog.findChild<QWidget *>(name);
    QVERIFY(control);
    // A button's or a label's text, a frame's title; the text boxes start empty.
    QCOMPARE(control->property(qobject_cast<QGroupBox *>(control) ? "title" : "text").toString(), caption);
    const QRect pixels = twipsToPixels(twips, &dialog);
    // An empty design size means the control is sized to its text, so only the position is
    // checked.
    if (twips.isEmpty())
        QCOMPARE(control->pos(), pixels.topLeft());
    else
        checkPlace(control, pixels);
    // The frame holds the texts of its options.
    if (name.startsWith(QLatin1String("optFileType"))) {
        auto *option = qobject_cast<QRadioButton *>(control);
        QVERIFY(option);
        // contentsRect().right() is inclusive, hence the + 1: an option whose hint ends exactly at
        // the frame's inner edge still passes.
        QVERIFY(option->x() + option->sizeHint().width() <= option->parentWidget()->contentsRect().right() + 1);
    }
    checkFaceDrawn(control);
}

void TestCustomDialogs::focusOrderAndDefaults()
{
    CustomReportsDialog custom(m_platform, *m_selection, {});
    // OK is the default button of both dialogs.
    QVERIFY(custom.btnOK()->isDefault());
    QCOMPARE(custom.lstLinks()->selectionMode(), QAbstractItemView::SingleSelection);
    // Tab goes through the list, then the row of Add, Delete and Edit, then OK and Cancel.
    QCOMPARE(focusOrder(custom.lstLinks(), 6),
             (QWidgetList{custom.lstLinks(), custom.btnAdd(), custom.btnDelete(), custom.btnEdit(), custom.btnOK(),
                          custom.btnCancel()}));

    // Add/Edit URL as created: empty, "Gopher Text", empty tag.
    AddEditUrlDialog config(&m_prompter, {});
    QVERIFY(config.txtTitle()->text().isEmpty() && config.txtLink()->text().isEmpty());
    QVERIFY(config.optFileType(1)->isChecked());
    // An empty tag means no type has been accepted yet; schemeMovesTheOptionToItsProtocol shows OK
    // setting it to the checked option's number.
    QCOMPARE(config.tag(), QString());
    QVERIFY(config.btnOK()->isDefault());
    // The options come after the buttons in the Tab order, even though on screen they sit between
    // the two text boxes.
    QCOMPARE(focusOrder(config.txtTitle(), 8),
             (QWidgetList{config.txtTitle(), config.txtLink(), config.btnOK(), config.btnCancel(),
                          config.optFileType(1), config.optFileType(2), config.optFileType(3),
                          config.optFileType(4)}));
}

void TestCustomDialogs::placementOverOutput()
{
    // The activation placement in twips. At 96 dots per inch it is 70, 272, 600, 300 pixels, as
    // the conversions below check.
    const QRect twips(1050, 4085, 9000, 4500);
    QCOMPARE(placementOnActivation(exampleArea()), twips);
    QCOMPARE(placementOnLoad(exampleArea()), QRect(0, 1260, 9000, 4500));
    // 15 twips to the pixel at 96 dots per inch.
    QCOMPARE(twipsToPixels(1050, 96), 70);
    // 4085 / 15 = 272.33, which becomes 272 pixels.
    QCOMPARE(twipsToPixels(4085, 96), 272);
    QCOMPARE(twipsToPixels(9000, 96), 600);
    QCOMPARE(twipsToPixels(4500, 96), 300);
    // Back from 70 pixels gives 1050 exactly, since 70 × 15 = 1050.
    QCOMPARE(pixelsToTwips(70, 96), 1050);

    putFile(ThreeEntries);
    QList<QRect> placed;
    QList<QRect> expected;
    auto record = [&](QWidget *dialog) {
        // The frame geometry is the outer rectangle, window frame included, which is what
        // placement sets.
        placed << QRect(dialog->frameGeometry().topLeft(), dialog->frameGeometry().size());
        // Each expected rectangle is worked out when its dialog shows, from that dialog's DPI and
        // screen, with no frame margins, because it is compared with the outer rectangle.
        expected << clientPlacement(twipsToPixels(twips, dialog), QMargins(), dialog->screen()->availableGeometry());
    };
    // Three steps: the Custom dialog, Add/Edit after Add, and the Custom dialog again after
    // Add/Edit is cancelled. All three must land on the same placement over the output area.
    m_driver.when("frmCustom", [&](QWidget *custom) {
        record(custom);
        m_driver.when("frmConfig", [&](QWidget *config) {
            record(config);
            m_driver.when("frmCustom", [&](QWidget *again) {
                record(again);
                click(asCustom(again)->btnCancel());
            });
            // Each inner step was registered before this click, because the click leads to its
            // dialog.
            click(asConfig(config)->btnCancel());
        });
        click(asCustom(custom)->btnAdd());
    });
    reports().open();
    // Three rectangles recorded means every step ran.
    QCOMPARE(placed.size(), 3);
    QCOMPARE(placed, expected);
}

void TestCustomDialogs::placementFromTheFrameKnownAtThatMoment_data()
{
    QTest::addColumn<QRect>("outer");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QRect>("client");
    const QRect screen(0, 0, 800, 600);
    // No frame is known yet, so the outer and client rectangles coincide.
    QTest::newRow("no frame yet") << QRect(70, 272, 631, 288) << QMargins() << QRect(70, 272, 631, 288);
    // Margins of 1, 23, 1, 1 give a client x of 70 + 1 = 71, a y of 272 + 23 = 295, a width of 631
    // − 2 = 629 and a height of 288 − 24 = 264.
    QTest::newRow("decorated") << QRect(70, 272, 631, 288) << QMargins(1, 23, 1, 1) << QRect(71, 295, 629, 264);
    // The right edge 400 + 631 = 1031 lies past the 800-wide screen, so x moves to 800 − 631 =
    // 169; y and size stay.
    QTest::newRow("past the right edge") << QRect(400, 100, 631, 288) << QMargins() << QRect(169, 100, 631, 288);
    // Larger than 800 by 600, so the rectangle is clamped to the screen and then the frame is
    // taken off: 1, 23, 800 − 2 = 798, 600 − 24 = 576.
    QTest::newRow("larger than the screen") << QRect(-20, 0, 1262, 900) << QMargins(1, 23, 1, 1)
                                            << QRect(1, 23, 798, 576);
}

void TestCustomDialogs::placementFromTheFrameKnownAtThatMoment()
{
    QFETCH(QRect, outer);
    QFETCH(QMargins, frame);
    QFETCH(QRect, client);
    // The same 800 by 600 available area as the unused screen rectangle in the data.
    QCOMPARE(clientPlacement(outer, frame, QRect(0, 0, 800, 600)), client);
}

void TestCustomDialogs::placementHoldsTheSizeBeforeTheFrameIsKnown()
{
    // Not yet shown, so no frame is known: the outer size is the size.
    AddEditUrlDialog dialog(&m_prompter, [] { return exampleArea(); });
    // Before show no frame is known, so the margins are empty.
    QCOMPARE(knownFrameMargins(&dialog), QMargins());
    const QRect available = dialog.screen()->availableGeometry();
    // Before show, the dialog is sized from the load placement.
    const QRect expected = clientPlacement(twipsToPixels(placementOnLoad(exampleArea()), &dialog), {}, available);
    QCOMPARE(dialog.size(), expected.size());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Once shown, the dialog takes the activation placement.
    const QRect shown = clientPlacement(twipsToPixels(placementOnActivation(exampleArea()), &dialog), {}, available);
    QCOMPARE(dialog.frameGeometry(), shown);
    // Held: placing it again gives the same size, never twice it.
    placeWindow(&dialog, placementOnActivation(exampleArea()));
    QCOMPARE(dialog.frameGeometry(), shown);
    // Minimum and maximum size are equal, so the size is fixed.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
}

void TestCustomDialogs::dialogOverASmallPaneStillHoldsItsControls()
{
    OutputArea small = exampleArea();
    // setHeight keeps the top at 1560 twips and moves only the bottom.
    small.output.setHeight(1500); // 100 pixels: less than the buttons' row needs
    CustomReportsDialog dialog(m_platform, *m_selection, [small] { return small; });
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The width still follows the output area: 9000 twips, or 600 pixels at 96 dots per inch.
    QCOMPARE(dialog.frameGeometry().width(), twipsToPixels(9000, dialog.logicalDpiX()));
    // Every push button, the row and OK and Cancel alike, must lie within the dialog's client
    // rectangle.
    for (const QWidget *control : dialog.findChildren<QPushButton *>())
        QVERIFY2(dialog.rect().contains(control->geometry()), qPrintable(control->objectName()));
    // The buttons of the row lie side by side, none over another.
    QVERIFY(dialog.btnAdd()->geometry().right() < dialog.btnDelete()->x());
    QVERIFY(dialog.btnDelete()->geometry().right() < dialog.btnEdit()->x());
}

void TestCustomDialogs::noControlLiesOverAnother()
{
    CustomReportsDialog custom(m_platform, *m_selection, [] { return exampleArea(); });
    AddEditUrlDialog config(&m_prompter, {});
    for (const QWidget *dialog : {static_cast<QWidget *>(&custom), static_cast<QWidget *>(&config)}) {
        // The dialog and each of its group boxes are searched, since options are children of their
        // frame and would be missed among the dialog's direct children.
        QList<const QWidget *> parents{dialog};
        for (const QWidget *frame : dialog->findChildren<QGroupBox *>())
            parents << frame;
        for (const QWidget *parent : parents) {
            const QList<QWidget *> controls = parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
            // Each unordered pair is checked once: the pointer order a < b skips a control against
            // itself and against the mirrored pair. Labels and hidden controls are left out.
            for (const QWidget *a : controls)
                for (const QWidget *b : controls)
                    if (a < b && !a->isHidden() && !b->isHidden() && !qobject_cast<const QLabel *>(a)
                        && !qobject_cast<const QLabel *>(b))
                        QVERIFY2(!a->geometry().intersects(b->geometry()),
                                 qPrintable(a->objectName() + " / " + b->objectName()));
        }
    }
}

void TestCustomDialogs::buttonsGrownByTheirTextsMoveAlongTheRow()
{
    // A font much wider than the design's: each button grows into the next.
    QWidget dialog;
    // Three times the point size makes each caption wider than its 800-twip design width.
    QFont wide = dialog.font();
    wide.setPointSize(wide.pointSize() * 3);
    dialog.setFont(wide);
    auto *add = new QPushButton(QStringLiteral("&Add"), &dialog);
    auto *remove = new QPushButton(QStringLiteral("&Delete"), &dialog);
    auto *edit = new QPushButton(QStringLiteral("&Edit"), &dialog);
    placeControl(add, QRect(120, 3480, 800, 400));
    placeControl(remove, QRect(990, 3480, 800, 400));
    placeControl(edit, QRect(1845, 3480, 800, 400));
    // Moves later buttons right so that each starts after the one before it ends.
    keepRowApart({add, remove, edit});
    // The first button keeps its design position.
    QCOMPARE(add->pos(), twipsToPixels(QRect(120, 3480, 800, 400), &dialog).topLeft());
    QVERIFY(add->geometry().right() < remove->x());
    QVERIFY(remove->geometry().right() < edit->x());
    // The move is along the row only; the row's top stays.
    QCOMPARE(edit->y(), add->y());
}

void TestCustomDialogs::everyControlHasTheNameAPersonWouldSay_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    // Accessible names drop the ampersand and the label's colon; the list is named after the
    // dialog.
    QTest::newRow("lstLinks") << "frmCustom" << "lstLinks" << "Custom reports";
    QTest::newRow("btnAdd") << "frmCustom" << "btnAdd" << "Add";
    QTest::newRow("btnDelete") << "frmCustom" << "btnDelete" << "Delete";
    QTest::newRow("btnEdit") << "frmCustom" << "btnEdit" << "Edit";
    QTest::newRow("Custom btnOK") << "frmCustom" << "btnOK" << "OK";
    QTest::newRow("Custom btnCancel") << "frmCustom" << "btnCancel" << "Cancel";
    QTest::newRow("txtTitle") << "frmConfig" << "txtTitle" << "Title";
    QTest::newRow("txtLink") << "frmConfig" << "txtLink" << "URL";
    // Frame1 shows no title, yet its accessible name is Link type.
    QTest::newRow("Frame1") << "frmConfig" << "Frame1" << "Link type";
    QTest::newRow("optFileType(1)") << "frmConfig" << "optFileType(1)" << "Gopher Text";
    QTest::newRow("optFileType(4)") << "frmConfig" << "optFileType(4)" << "HTTP Image";
    QTest::newRow("Config btnOK") << "frmConfig" << "btnOK" << "OK";
    QTest::newRow("Config btnCancel") << "frmConfig" << "btnCancel" << "Cancel";
}

void TestCustomDialogs::everyControlHasTheNameAPersonWouldSay()
{
    QFETCH(QString, dialog);
    QFETCH(QString, control);
    QFETCH(QString, name);
    CustomReportsDialog custom(m_platform, *m_selection, {});
    AddEditUrlDialog config(&m_prompter, {});
    // Both dialogs are built for each row, and the row's dialog column picks the one searched.
    QWidget *window = dialog == QLatin1String("frmCustom") ? static_cast<QWidget *>(&custom) : &config;
    auto *widget = window->findChild<QWidget *>(control);
    QVERIFY(widget);
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(face);
    // The Name role, as a screen reader would announce it.
    QCOMPARE(face->text(QAccessible::Name), name);
    // The labels name their boxes and lend them their access keys; the
    // visible texts are the design's.
    QCOMPARE(config.findChild<QLabel *>(QStringLiteral("Label1(0)"))->buddy(), config.txtTitle());
    QCOMPARE(config.findChild<QLabel *>(QStringLiteral("Label1(1)"))->buddy(), config.txtLink());
    QCOMPARE(config.findChild<QLabel *>(QStringLiteral("Label1(0)"))->text(), QStringLiteral("Title:"));
    QCOMPARE(config.findChild<QGroupBox *>(QStringLiteral("Frame1"))->title(), QString());
}

void TestCustomDialogs::setupPromptFitsTheScreenAndNamesItsBox()
{
    // No parent and AUTO as the initial text; the last argument is SetupPrompt's box name, and the
    // line edit's accessible name is checked below.
    const std::unique_ptr<QInputDialog> box = makeInputBox(nullptr, SetupPrompt::title(), SetupPrompt::promptText(),
                                                           QStringLiteral("AUTO"), SetupPrompt::boxName());
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    const QRect available = box->screen()->availableGeometry();
    // The failure message gives the box's width.
    QVERIFY2(box->frameGeometry().width() <= available.width(), qPrintable(QString::number(box->width())));
    QVERIFY(box->frameGeometry().height() <= available.height());
    auto *edit = box->findChild<QLineEdit *>();
    QVERIFY(edit);
    QCOMPARE(QAccessible::queryAccessibleInterface(edit)->text(QAccessible::Name), QStringLiteral("Viewer program"));
    QCOMPARE(box->labelText(), SetupPrompt::promptText());
    QCOMPARE(box->textValue(), QStringLiteral("AUTO"));
    // Every button lies within the box.
    for (const QPushButton *button : box->findChildren<QPushButton *>())
        QVERIFY(box->rect().contains(button->geometry()));
}

void TestCustomDialogs::firstOpenLoadsThenOkSaves()
{
    putFile(ThreeEntries + "CurrentIndex= 1\r\n");
    // No dialog exists before the first open.
    QVERIFY(!reports().dialog());
    // The selection reads nothing until the dialog first opens, so its type is still 0.
    QCOMPARE(m_selection->currentLinkType(), 0); // nothing read before the first opening

    m_driver.when("frmCustom", [&](QWidget *w) {
        CustomReportsDialog *dialog = asCustom(w);
        QCOMPARE(dialog->lstLinks()->count(), 3);
        // CurrentIndex= 1 selects the second entry, Bravo.
        QCOMPARE(dialog->lstLinks()->selectedPosition(), 1);
        // currentChoice already follows the loaded selection while the dialog is open.
        QCOMPARE(reports().currentChoice().link, QStringLiteral("bravo.example:7070/b.gif"));
        dialog->lstLinks()->setSelectedPosition(2);
        click(dialog->btnOK());
    });
    // OK on Charlie returns Charlie and saves index 2 in place of 1, in the same
    // blank-after-equals form.
    QCOMPARE(reports().open(), std::optional<QString>(QStringLiteral("Charlie")));
    QVERIFY(!reports().dialog()->isVisible());
    QCOMPARE(fileBytes(), ThreeEntries + "CurrentIndex= 2\r\n");
    const CustomChoice choice = reports().currentChoice();
    // Charlie's type 3 and its link become the current choice.
    QCOMPARE(choice.linkType, 3);
    QCOMPARE(choice.link, QStringLiteral("charlie.example/c"));
    QCOMPARE(choice.title, std::optional<QString>(QStringLiteral("Charlie")));
}

void TestCustomDialogs::cancelKeepsSelectionUnsaved()
{
    putFile(ThreeEntries + "CurrentIndex= 0\r\n");
    m_driver.when("frmCustom", [&](QWidget *w) {
        CustomReportsDialog *dialog = asCustom(w);
        // Escape does not cancel this dialog.
        typeKey(dialog, Qt::Key_Escape);
        QVERIFY(dialog->isVisible());
        // Clicks the second row where a person would, at its centre in the viewport.
        const QRect row = dialog->lstLinks()->visualItemRect(dialog->lstLinks()->item(1));
        QTest::mouseClick(dialog->lstLinks()->viewport(), Qt::LeftButton, {}, row.center());
        // Clicking a row sets the selection's current link before any button is pressed.
        QCOMPARE(m_selection->currentLink(), QStringLiteral("bravo.example:7070/b.gif")); // at once
        click(dialog->btnCancel());
    });
    // Cancel leaves Bravo current for this run but writes nothing, so the file keeps CurrentIndex=
    // 0.
    QCOMPARE(reports().open(), std::optional<QString>(QStringLiteral("Bravo")));
    QCOMPARE(fileBytes(), ThreeEntries + "CurrentIndex= 0\r\n");

    // The hidden dialog keeps its list and selection for the next opening.
    m_driver.when("frmCustom", [&](QWidget *w) {
        QCOMPARE(asCustom(w)->lstLinks()->selectedPosition(), 1);
        click(asCustom(w)->btnCancel());
    });
    QCOMPARE(reports().open(), std::optional<QString>(QStringLiteral("Bravo")));

    // The next run restores the position saved before.
    newRun();
    m_driver.when("frmCustom", [&](QWidget *w) { click(asCustom(w)->btnCancel()); });
    // A fresh selection reads CurrentIndex= 0 and so returns Alpha.
    QCOMPARE(reports().open(), std::optional<QString>(QStringLiteral("Alpha")));
}

void TestCustomDialogs::closingWithoutFile_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("file");
    // With no file the list is empty. Cancel leaves no file; OK creates one holding only the
    // section and CurrentIndex=-1, the position of an empty selection.
    QTest::newRow("Cancel writes nothing") << "btnCancel" << QByteArray("<missing>");
    QTest::newRow("OK saves no position") << "btnOK" << QByteArray("[Skyvane]\r\nCurrentIndex=-1\r\n");
}

void TestCustomDialogs::closingWithoutFile()
{
    QFETCH(QString, button);
    QFETCH(QByteArray, file);
    m_driver.when("frmCustom", [&](QWidget *w) {
        QCOMPARE(asCustom(w)->lstLinks()->count(), 0);
        click(w->findChild<QPushButton *>(button));
    });
    QCOMPARE(reports().open(), std::nullopt); // Report(5) keeps its text
    QCOMPARE(fileBytes(), file);
    // Nothing was read, so the type stays 0.
    QCOMPARE(reports().currentChoice().linkType, 0);
}

void TestCustomDialogs::addWritesAfterReshownDialogCloses_data()
{
    QTest::addColumn<int>("option"); // 0: left as created
    QTest::addColumn<QString>("closeWith");
    QTest::addColumn<QByteArray>("typeLine");
    // Gopher Text is checked when the dialog is created, so a type left untouched saves as 1.
    QTest::newRow("Gopher Text left selected, Cancel") << 0 << "btnCancel" << QByteArray("LinkType4= 1\r\n");
    QTest::newRow("HTTP Image, OK") << 4 << "btnOK" << QByteArray("LinkType4= 4\r\n");
}

void TestCustomDialogs::addWritesAfterReshownDialogCloses()
{
    QFETCH(int, option);
    QFETCH(QString, closeWith);
    QFETCH(QByteArray, typeLine);
    putFile(ThreeEntries);

    m_driver.when("frmCustom", [&](QWidget *w) {
        CustomReportsDialog *custom = asCustom(w);
        m_driver.when("frmConfig", [&, custom](QWidget *c) {
            AddEditUrlDialog *config = asConfig(c);
            // While Add/Edit is up, the Custom dialog is hidden and its Add is disabled.
            QVERIFY(!custom->isVisible());
            QVERIFY(!custom->btnAdd()->isEnabled());
            QTest::keyClicks(config->txtTitle(), QStringLiteral("Radar"));
            QTest::keyClicks(config->txtLink(), QStringLiteral("maps.example/radar.gif"));
            if (option)
                click(config->optFileType(option));
            // The Custom dialog comes back after OK on Add/Edit, before anything is written.
            m_driver.when("frmCustom", [&, custom](QWidget *) {
                // Shown again, still as before this Add; nothing written yet.
                QCOMPARE(custom->lstLinks()->count(), 3);
                QCOMPARE(fileBytes(), ThreeEntries);
                QVERIFY(!custom->btnAdd()->isEnabled());
                click(custom->findChild<QPushButton *>(closeWith));
            });
            click(config->btnOK());
        });
        click(custom->btnAdd());
    });
    // open returns once the reshown dialog closes; only then is the new entry written.
    reports().open();

    QByteArray expected = ThreeEntries;
    // OK with no selection saves CurrentIndex=-1 before the entry is appended; Cancel writes only
    // the entry.
    if (closeWith == "btnOK")
        expected += "CurrentIndex=-1\r\n"; // written first, by OK
    // The new entry takes number 4, after the three read.
    expected += "Title4=Radar\r\nLink4=maps.example/radar.gif\r\n" + typeLine;
    QCOMPARE(fileBytes(), expected);
    CustomReportsDialog *custom = reports().dialog();
    QCOMPARE(custom->lstLinks()->count(), 4);
    QVERIFY(custom->btnAdd()->isEnabled());
    // The Add/Edit dialog is gone once the Add completes.
    QVERIFY(!custom->hasConfig());
}

void TestCustomDialogs::addAbandonedWritesNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << "Cancel";
    QTest::newRow("Escape") << "Escape";
    QTest::newRow("close box") << "close box";
}

void TestCustomDialogs::addAbandonedWritesNothing()
{
    QFETCH(QString, how);
    putFile(ThreeEntries);
    // Set by the reshown step, so the test knows the Custom dialog came back.
    bool reshown = false;
    m_driver.when("frmCustom", [&](QWidget *w) {
        m_driver.when("frmConfig", [&](QWidget *c) {
            AddEditUrlDialog *config = asConfig(c);
            QTest::keyClicks(config->txtTitle(), QStringLiteral("Typed"));
            QTest::keyClicks(config->txtLink(), QStringLiteral("typed.example/x"));
            click(config->optFileType(3));
            m_driver.when("frmCustom", [&](QWidget *again) {
                reshown = true;
                click(asCustom(again)->btnCancel());
            });
            // The focus is put in a text box, so typeKey sends Escape through that box.
            config->txtTitle()->setFocus();
            if (how == "Cancel")
                click(config->btnCancel());
            else if (how == "Escape")
                typeKey(config, Qt::Key_Escape);
            else
                config->close();
        });
        click(asCustom(w)->btnAdd());
    });
    reports().open();
    QVERIFY(reshown);
    // The typed texts and type 3 leave no trace in the file.
    QCOMPARE(fileBytes(), ThreeEntries);
    QVERIFY(reports().dialog()->btnAdd()->isEnabled());
    // None of the three ways of closing Add/Edit ends the program.
    QVERIFY(m_programEnd.ends.isEmpty());
}

void TestCustomDialogs::editRewritesSameEntry()
{
    // Entry 2, Bravo, is selected from the saved index.
    putFile(ThreeEntries + "CurrentIndex= 1\r\n");
    m_driver.when("frmCustom", [&](QWidget *w) {
        CustomReportsDialog *custom = asCustom(w);
        m_driver.when("frmConfig", [&, custom](QWidget *c) {
            AddEditUrlDialog *config = asConfig(c);
            // Edit fills Add/Edit from the selected entry and checks option 2 for its type.
            QCOMPARE(config->txtTitle()->text(), QStringLiteral("Bravo"));
            QCOMPARE(config->txtLink()->text(), QStringLiteral("bravo.example:7070/b.gif"));
            QVERIFY(config->optFileType(2)->isChecked());
            // Edit stays disabled while its dialog is up.
            QVERIFY(!custom->btnEdit()->isEnabled());
            config->txtTitle()->setText(QStringLiteral("Bravo text"));
            config->txtLink()->setText(QStringLiteral("bravo.example:8080/b.txt"));
            click(config->optFileType(3));
            m_driver.when("frmCustom", [&, custom](QWidget *) { click(custom->btnCancel()); });
            click(config->btnOK());
        });
        click(custom->btnEdit());
    });
    reports().open();

    QByteArray expected = ThreeEntries + "CurrentIndex= 1\r\n";
    // Only entry 2's three lines change; the index line and the other entries stay byte for byte.
    expected.replace("Title2=Bravo\r\nLink2=bravo.example:7070/b.gif\r\nLinkType2= 2\r\n",
                     "Title2=Bravo text\r\nLink2=bravo.example:8080/b.txt\r\nLinkType2= 3\r\n");
    QCOMPARE(fileBytes(), expected);
    CustomReportsDialog *custom = reports().dialog();
    QCOMPARE(custom->lstLinks()->item(1)->text(), QStringLiteral("Bravo text"));
    QVERIFY(custom->btnEdit()->isEnabled());
    QVERIFY(!custom->hasConfig());
    // Re-selected by the load after the edit, so the new values are current.
    QCOMPARE(reports().currentChoice().link, QStringLiteral("bravo.example:8080/b.txt"));
}

void TestCustomDialogs::editWithoutSelectionDoesNothing()
{
    putFile(ThreeEntries);
    m_driver.when("frmCustom", [&](QWidget *w) {
        CustomReportsDialog *custom = asCustom(w);
        // With nothing selected, Edit neither opens Add/Edit nor shows a message box.
        click(custom->btnEdit());
        QVERIFY(custom->isVisible());
        QVERIFY(!custom->hasConfig());
        click(custom->btnCancel());
    });
    reports().open();
    // No hint is shown, unlike Delete without a selection.
    QVERIFY(m_prompter.shown.isEmpty());
    QCOMPARE(fileBytes(), ThreeEntries);
}

void TestCustomDialogs::editOfUnknownTypeAsksForAType()
{
    // LinkType1=7 lies outside 1 to 4.
    putFile("[Skyvane]\r\nTitle1=Odd\r\nLink1=odd.example/x\r\nLinkType1=7\r\nCurrentIndex= 0\r\n");
    m_driver.when("frmCustom", [&](QWidget *w) {
        CustomReportsDialog *custom = asCustom(w);
        m_driver.when("frmConfig", [&, custom](QWidget *c) {
            AddEditUrlDialog *config = asConfig(c);
            // A type outside 1 to 4 leaves every option unchecked.
            for (int k = 1; k <= 4; ++k)
                QVERIFY(!config->optFileType(k)->isChecked());
            // OK with no option checked is refused with an information box, and the dialog stays
            // open.
            click(config->btnOK());
            QVERIFY(config->isVisible());
            QCOMPARE(m_prompter.shown.size(), 1);
            QCOMPARE(m_prompter.shown.at(0).box, ScriptedPrompter::Box::Information);
            QCOMPARE(m_prompter.shown.at(0).title, QStringLiteral("Zevurid 1.0"));
            QCOMPARE(m_prompter.shown.at(0).text, QStringLiteral("You must select a file type"));
            click(config->optFileType(2));
            m_driver.when("frmCustom", [&, custom](QWidget *) { click(custom->btnCancel()); });
            click(config->btnOK());
        });
        click(custom->btnEdit());
    });
    reports().open();
    // The entry is written back as "LinkType1= 2" in place of the 7; the other lines stay.
    QCOMPARE(fileBytes(), QByteArray("[Skyvane]\r\nTitle1=Odd\r\nLink1=odd.example/x\r\nLinkType1= 2\r\n"
                                     "CurrentIndex= 0\r\n"));
}

void TestCustomDialogs::linkTheFileCannotHoldIsRefusedAtOk_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("hint");

    const QString latin1 = QStringLiteral("The URL can hold only Latin-1 characters");
    // Characters outside Latin-1 are refused, whatever the scheme.
    QTest::newRow("city beyond Latin-1") << QStringLiteral("gopherhost/0/Weather/\u6771\u4eac") << latin1;
    QTest::newRow("https path beyond Latin-1") << QStringLiteral("https://weather.example/\u6771\u4eac.txt") << latin1;
    const QString tooLong = QStringLiteral("The URL can be at most 1023 characters long");
    // A 13-character prefix plus 1011 characters makes 1024, one past the 1023 limit.
    QTest::newRow("1024 characters") << QStringLiteral("gopherhost/0/") + QString(1011, QLatin1Char('x')) << tooLong;
    // Far past the limit: a 27-character prefix plus 100000 characters.
    QTest::newRow("100 KB pasted") << QStringLiteral("https://weather.example/?q=") + QString(100000, QLatin1Char('x'))
                                   << tooLong;
}

// A link the file would not give back as typed is refused at OK with a
// hint; the dialog stays open, and a link it can hold is then saved.
void TestCustomDialogs::linkTheFileCannotHoldIsRefusedAtOk()
{
    QFETCH(QString, link);
    QFETCH(QString, hint);
    putFile(ThreeEntries);
    m_driver.when("frmCustom", [&](QWidget *w) {
        CustomReportsDialog *custom = asCustom(w);
        m_driver.when("frmConfig", [&, custom](QWidget *c) {
            AddEditUrlDialog *config = asConfig(c);
            config->txtTitle()->setText(QStringLiteral("Tokyo"));
            config->txtLink()->setText(link);
            // The first OK is refused: the dialog stays and the file is untouched.
            click(config->btnOK());
            QVERIFY(config->isVisible());
            QCOMPARE(fileBytes(), ThreeEntries);
            // A link within the limit and in Latin-1 is then accepted.
            config->txtLink()->setText(QStringLiteral("gopherhost/0/Weather/Tokyo"));
            m_driver.when("frmCustom", [&, custom](QWidget *) { click(custom->btnCancel()); });
            click(config->btnOK());
        });
        click(custom->btnAdd());
    });
    reports().open();

    // Exactly one hint is shown; the second OK shows nothing.
    QCOMPARE(m_prompter.shown.size(), 1);
    QCOMPARE(m_prompter.shown.at(0).box, ScriptedPrompter::Box::Information);
    QCOMPARE(m_prompter.shown.at(0).title, QStringLiteral("Zevurid 1.0"));
    QCOMPARE(m_prompter.shown.at(0).text, hint);
    // Gopher Text, still checked as created, saves type 1.
    QCOMPARE(fileBytes(), ThreeEntries + "Title4=Tokyo\r\nLink4=gopherhost/0/Weather/Tokyo\r\nLinkType4= 1\r\n");
}

void TestCustomDialogs::schemeMovesTheOptionToItsProtocol_data()
{
    QTest::addColumn<int>("before"); // 0: none selected (a hand-edited type)
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("link");
    QTest::addColumn<int>("after");

    // A link that starts with http or https moves a Gopher option to the HTTP option of the same
    // kind, text or image; a link that starts with gopher moves it the other way.
    QTest::newRow("https typed: Gopher Image becomes HTTP Image") << 2 << "type" << "https://maps.example/radar.png" << 4;
    QTest::newRow("http pasted: Gopher Text becomes HTTP Text") << 1 << "paste" << "http://maps.example/today" << 3;
    // Scheme matching ignores case.
    QTest::newRow("capitals count alike") << 1 << "paste" << "HTTPS://maps.example/today" << 3;
    QTest::newRow("gopher typed: HTTP Text becomes Gopher Text") << 3 << "type" << "gopher://gopher.example/0/x" << 1;
    QTest::newRow("gopher pasted: HTTP Image becomes Gopher Image") << 4 << "paste" << "Gopher://gopher.example/Ix" << 2;
    QTest::newRow("same protocol stays") << 4 << "type" << "http://maps.example/x.gif" << 4;
    QTest::newRow("no scheme: the choice stays") << 3 << "type" << "gopher.example/0/x" << 3;
    QTest::newRow("another scheme: the choice stays") << 1 << "paste" << "ftp://files.example/x" << 1;
    // A leading blank means the link has no scheme.
    QTest::newRow("blank before the scheme: no scheme") << 2 << "paste" << " https://maps.example/x" << 2;
    // With no option checked there is nothing to move, so none becomes checked.
    QTest::newRow("none selected: nothing to keep") << 0 << "type" << "https://maps.example/x" << 0;
    // Edit fills the link in: the type saved with it is shown.
    QTest::newRow("filled in by Edit: the saved type stays") << 1 << "fill" << "https://maps.example/x" << 1;
}

void TestCustomDialogs::schemeMovesTheOptionToItsProtocol()
{
    QFETCH(int, before);
    QFETCH(QString, how);
    QFETCH(QString, link);
    QFETCH(int, after);

    AddEditUrlDialog config(&m_prompter, {});
    config.show();
    QVERIFY(QTest::qWaitForWindowExposed(&config));
    // 7 is a type outside 1 to 4, which leaves no option checked, as the hand-edited row needs.
    config.selectLinkType(before == 0 ? 7 : before);
    config.txtLink()->setFocus();
    if (how == "type") {
        // keyClicks types one character at a time, so the dialog sees the scheme as it grows.
        QTest::keyClicks(config.txtLink(), link);
    } else if (how == "paste") {
        QGuiApplication::clipboard()->setText(link);
        // Paste inserts the whole link at once from the clipboard.
        QTest::keySequence(config.txtLink(), QKeySequence::Paste);
    } else {
        // setText stands for Edit filling the box, where the saved type must stay.
        config.txtLink()->setText(link);
    }
    // The link itself is never altered.
    QCOMPARE(config.txtLink()->text(), link);
    for (int k = 1; k <= 4; ++k)
        QCOMPARE(config.optFileType(k)->isChecked(), k == after);

    // OK saves the type shown.
    click(config.btnOK());
    // The tag is the checked option's number as text; it stays empty when no option is checked,
    // since OK is then refused.
    QCOMPARE(config.tag(), after == 0 ? QString() : QString::number(after));
}

void TestCustomDialogs::deleteAsksFirst()
{
    putFile(ThreeEntries);
    // Answers to the two confirmation questions, in order: No, then Yes.
    m_prompter.questionAnswers << false << true;
    m_driver.when("frmCustom", [&](QWidget *w) {
        CustomReportsDialog *custom = asCustom(w);
        click(custom->btnDelete()); // nothing selected: a hint
        custom->lstLinks()->setSelectedPosition(1);
        click(custom->btnDelete()); // No
        QCOMPARE(fileBytes(), ThreeEntries);
        click(custom->btnDelete()); // Yes
        QVERIFY(custom->isVisible());
        QVERIFY(custom->btnDelete()->isEnabled());
        // Charlie moves up to position 1.
        QCOMPARE(custom->lstLinks()->count(), 2);
        QCOMPARE(custom->lstLinks()->item(1)->text(), QStringLiteral("Charlie"));
        click(custom->btnCancel());
    });
    reports().open();

    // One hint, then the same question twice, all under one title.
    QCOMPARE(m_prompter.shown.size(), 3);
    QCOMPARE(m_prompter.shown.at(0).box, ScriptedPrompter::Box::Information);
    QCOMPARE(m_prompter.shown.at(0).text, QStringLiteral("You must select an item first"));
    for (int i = 1; i <= 2; ++i) {
        QCOMPARE(m_prompter.shown.at(i).box, ScriptedPrompter::Box::Question);
        QCOMPARE(m_prompter.shown.at(i).text, QStringLiteral("Delete Bravo?"));
    }
    for (const auto &box : std::as_const(m_prompter.shown))
        QCOMPARE(box.title, QStringLiteral("Zevurid 1.0"));
    // The entries after the deleted one move up a number, the last slot is written empty, and no
    // CurrentIndex is written.
    QCOMPARE(fileBytes(), QByteArray("[Skyvane]\r\n"
                                     "Title1=Alpha\r\nLink1=alpha.example/0/a\r\nLinkType1= 1\r\n"
                                     "Title2=Charlie\r\nLink2=charlie.example/c\r\nLinkType2=3\r\n"
                                     "Title3=\r\nLink3=\r\nLinkType3=\r\n"));
}

void TestCustomDialogs::failedWriteIsToldAndChangesNothing_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("Add") << "btnAdd";
    QTest::newRow("Edit") << "btnEdit";
    QTest::newRow("Delete") << "btnDelete";
}

// On a full disk the file and the list stay as they were, and the user is
// told why.
void TestCustomDialogs::failedWriteIsToldAndChangesNothing()
{
    QFETCH(QString, button);
    // The test's filesystem is mounted on this folder; the test is skipped where mounting is not
    // allowed.
    const QString full = m_dir->filePath(QStringLiteral("full"));
    test::FullDisk disk(full);
    if (!disk.mounted())
        QSKIP("mounting a small tmpfs needs root");
    // The settings file moves into the full folder, and newRun rebuilds the reports for it.
    m_platform.programFolder = full;
    newRun();
    // Written before the disk is filled, so there are entries to keep.
    putFile(ThreeEntries);
    // From here on, writes fail for lack of space.
    disk.fill();

    m_driver.when("frmCustom", [&](QWidget *w) {
        CustomReportsDialog *custom = asCustom(w);
        // Bravo is selected so that Edit and Delete have an entry to act on.
        custom->lstLinks()->setSelectedPosition(1);
        if (button == QLatin1String("btnDelete")) {
            click(custom->btnDelete()); // Yes
            click(custom->btnCancel());
            // Delete opens no Add/Edit dialog, so no further step is registered.
            return;
        }
        m_driver.when("frmConfig", [&, custom](QWidget *c) {
            AddEditUrlDialog *config = asConfig(c);
            config->txtTitle()->setText(QStringLiteral("Radar"));
            config->txtLink()->setText(QStringLiteral("maps.example/radar.gif"));
            m_driver.when("frmCustom", [&, custom](QWidget *) { click(custom->btnCancel()); });
            click(config->btnOK());
        });
        click(custom->findChild<QPushButton *>(button));
    });
    reports().open();

    // The message names the system's text for ENOSPC and the settings file's path.
    const QString expected = QStringLiteral("File Error: %1 (%2 was left as it was)")
                                 .arg(QString::fromLocal8Bit(std::strerror(ENOSPC)), iniPath());
    // Exactly one error box, whichever button was used.
    QCOMPARE(m_prompter.texts(ScriptedPrompter::Box::Critical), QStringList{expected});
    QCOMPARE(m_prompter.shown.last().title, QStringLiteral("Zevurid 1.0"));
    QCOMPARE(fileBytes(), ThreeEntries);
    const CustomReportsDialog *custom = reports().dialog();
    QCOMPARE(custom->lstLinks()->count(), 3);
    QCOMPARE(custom->lstLinks()->item(1)->text(), QStringLiteral("Bravo"));
    // The list, its entries and its selection stay as they were before the failed write.
    QCOMPARE(custom->lstLinks()->selectedPosition(), 1);
}

void TestCustomDialogs::addInsideEditDiscardsTheEditsDialog()
{
    putFile(ThreeEntries);
    m_driver.when("frmCustom", [&](QWidget *w) {
        CustomReportsDialog *custom = asCustom(w);
        // Edit on Bravo; then, while the Edit is still open, an Add from the Custom dialog shown
        // again.
        custom->lstLinks()->setSelectedPosition(1);
        m_driver.when("frmConfig", [&, custom](QWidget *c) {
            asConfig(c)->txtTitle()->setText(QStringLiteral("Bravo edited"));
            m_driver.when("frmCustom", [&, custom, c](QWidget *) {
                // An Add from the dialog shown again inside the Edit.
                QVERIFY(!custom->btnEdit()->isEnabled());
                m_driver.when("frmConfig", [&, custom, c](QWidget *c2) {
                    QCOMPARE(c2, c); // the same dialog, still filled by the Edit
                    QCOMPARE(asConfig(c2)->txtTitle()->text(), QStringLiteral("Bravo edited"));
                    m_driver.when("frmCustom", [&, custom](QWidget *) { click(custom->btnCancel()); });
                    click(asConfig(c2)->btnOK());
                });
                click(custom->btnAdd());
            });
            click(asConfig(c)->btnOK());
        });
        click(custom->btnEdit());
    });
    reports().open();
    // The Add wrote the Edit's texts as a new entry and discarded the
    // dialog; the Edit then found an empty tag and rewrote nothing.
    QCOMPARE(fileBytes(), ThreeEntries + "Title4=Bravo edited\r\nLink4=bravo.example:7070/b.gif\r\nLinkType4= 2\r\n");
    // No Add/Edit dialog is left, and both buttons are enabled again.
    QVERIFY(!reports().dialog()->hasConfig());
    QVERIFY(reports().dialog()->btnEdit()->isEnabled());
    QVERIFY(reports().dialog()->btnAdd()->isEnabled());
}

// The close box keeps the selection as OK does and closes the dialog only:
// the program goes on, and the dialog opens again.
void TestCustomDialogs::closeBoxKeepsTheSelectionAndTheProgramGoesOn()
{
    putFile(ThreeEntries);
    m_driver.when("frmCustom", [&](QWidget *w) {
        // Charlie is chosen, then the dialog is closed with the close box.
        asCustom(w)->lstLinks()->setSelectedPosition(2);
        w->close();
    });
    QCOMPARE(reports().open(), std::optional<QString>(QStringLiteral("Charlie")));
    QVERIFY(m_programEnd.ends.isEmpty());
    QVERIFY(!reports().dialog()->isVisible());
    // Closing saves the position as OK does.
    QCOMPARE(fileBytes(), ThreeEntries + "CurrentIndex= 2\r\n");
    QCOMPARE(reports().currentChoice().link, QStringLiteral("charlie.example/c"));
    m_driver.when("frmCustom", [&](QWidget *w) {
        QCOMPARE(asCustom(w)->lstLinks()->selectedPosition(), 2);
        asCustom(w)->lstLinks()->setSelectedPosition(0);
        w->close();
    });
    QCOMPARE(reports().open(), std::optional<QString>(QStringLiteral("Alpha")));
    QVERIFY(m_programEnd.ends.isEmpty());
    QCOMPARE(fileBytes(), ThreeEntries + "CurrentIndex= 0\r\n");

    newRun();
    m_driver.when("frmCustom", [&](QWidget *w) {
        // A new run reads the position that the second close saved.
        QCOMPARE(asCustom(w)->lstLinks()->selectedPosition(), 0);
        click(asCustom(w)->btnCancel());
    });
    QCOMPARE(reports().open(), std::optional<QString>(QStringLiteral("Alpha")));
}

// Each opening puts the focus in the list, at the current report, wherever
// it was when the dialog last closed; the selection stays as it was.
void TestCustomDialogs::opensWithTheFocusOnTheListAtTheCurrentReport_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("afterAdd"); // the current report's position after an Add
    QTest::addColumn<QString>("title");
    // Reading the list again selects the saved position, which becomes current.
    QTest::newRow("saved position") << ThreeEntries + "CurrentIndex= 2\r\n" << 2 << 2 << "Charlie";
    // Nothing saved: the report chosen before the Add stays current, unselected.
    QTest::newRow("no saved position") << ThreeEntries + "CurrentIndex=-1\r\n" << -1 << 1 << "Bravo";
}

void TestCustomDialogs::opensWithTheFocusOnTheListAtTheCurrentReport()
{
    QFETCH(QByteArray, file);
    QFETCH(int, current);
    QFETCH(int, afterAdd);
    QFETCH(QString, title);
    putFile(file);
    // Two openings, so the focus moved to Cancel in the first must not carry over into the second.
    for (int opening = 1; opening <= 2; ++opening) {
        m_driver.when("frmCustom", [&](QWidget *w) {
            CustomReportsDialog *dialog = asCustom(w);
            QCOMPARE(dialog->focusWidget(), dialog->lstLinks());
            // currentRow is checked only when a report is current; with -1 only the selection is
            // checked.
            if (current >= 0)
                QCOMPARE(dialog->lstLinks()->currentRow(), current);
            QCOMPARE(dialog->lstLinks()->selectedPosition(), current);
            // Left with the focus elsewhere.
            dialog->btnCancel()->setFocus();
            click(dialog->btnCancel());
        });
        reports().open();
    }

    // After an Add the list is read again.
    m_driver.when("frmCustom", [&](QWidget *w) {
        // Bravo is selected before the Add; with no saved index it stays the current report after
        // the list is read again.
        asCustom(w)->lstLinks()->setSelectedPosition(1);
        click(asCustom(w)->btnAdd());
    });
    m_driver.when("frmConfig", [&](QWidget *w) {
        asConfig(w)->txtTitle()->setText(QStringLiteral("Delta"));
        asConfig(w)->txtLink()->setText(QStringLiteral("delta.example/d"));
        click(asConfig(w)->btnOK());
    });
    m_driver.when("frmCustom", [&](QWidget *w) { click(asCustom(w)->btnCancel()); });
    reports().open();
    m_driver.when("frmCustom", [&](QWidget *w) {
        CustomReportsDialog *dialog = asCustom(w);
        // Four entries now, and the focus is back in the list at afterAdd.
        QCOMPARE(dialog->lstLinks()->count(), 4);
        QCOMPARE(dialog->focusWidget(), dialog->lstLinks());
        QCOMPARE(dialog->lstLinks()->currentRow(), afterAdd);
        // The Add leaves the selection as it was: the saved position, or none.
        QCOMPARE(dialog->lstLinks()->selectedPosition(), current);
        click(dialog->btnCancel());
    });
    // The current title: Charlie from the saved index, or Bravo, chosen before the Add.
    QCOMPARE(reports().open(), std::optional<QString>(title));
}

// QTEST_MAIN creates the QApplication the widgets need and runs every private slot.
QTEST_MAIN(TestCustomDialogs)
#include "tst_customdialogs.moc"
