/*
 * Builds the program's one window and connects the report machinery to it: menus and shortcuts,
 * five tab pages of choice boxes, the Get Report and Print buttons, the output pane with a hidden
 * find bar under it, and a status bar of panels. The window plays two roles toward ReportTransfer:
 * it supplies the current choices (Choices) and receives busy state, status text and pane text
 * back (TransferView). Construction only builds the widgets; startUp must then run to place and
 * show the window, fill the lists, restore saved selections and change to the work folder.
 * closeEvent saves the selections again. After start-up, most layout happens in eventFilter, which
 * reacts to resizes of the central widget, to the find bar showing or hiding, and to moves of the
 * tab pages.
 */
#include "MainWindow.h"

#include "CompactTabStyle.h"
#include "Fonts.h"
#include "Icons.h"
#include "NameCase.h"
#include "OuterPlacement.h"
#include "OneLineValidator.h"
#include "OutputPane.h"
#include "PaneFind.h"
#include "ReportBox.h"
#include "SavedSelections.h"
#include "ServerSettings.h"
#include "ServersDialog.h"
#include "ShortcutGuard.h"
#include "SpinButton.h"
#include "StatusPanels.h"
#include "TabPage.h"
#include "custom/CustomReports.h"
#include "custom/CustomReportsDialog.h"
#include "custom/CustomSelection.h"
#include "find/FindBar.h"
#include "find/Finder.h"
#include "platform/Clock.h"
#include "platform/IPPort.h"
#include "platform/KeyboardLocks.h"
#include "reports/NumberText.h"
#include "platform/Platform.h"
#include "platform/ProgramEnd.h"
#include "platform/Prompter.h"
#include "platform/TextPrinter.h"
#include "nws/ReportSource.h"
#include "reports/Catalogue.h"
#include "save/ReportSaver.h"
#include "transfer/ReportTransfer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <stdexcept>

namespace skyvane {

namespace {

const QString programTitle = QStringLiteral("Skyvane");
const QString startText =
    QStringLiteral("Pick Report, [State, City, Hurricane Name if needed], click \"Get Report\"");
const QString helpText =
    QStringLiteral("Pick Report, [State, City, Hurricane Name if needed], then click \"Get Report\"");
const QString aboutText = QStringLiteral(
    "Skyvane 1.0\r\nWeather reports, severe-weather and hurricane bulletins and hurricane tracks "
    "from Internet servers.\r\nFree to use and to pass on.");

// In twips, converted by m_twips.px in layoutOutput: the output pane's top edge. The tab control
// and the buttons sit above it.
constexpr int outputTop = 1560;

// The width a one-line box takes to show the text whole, with its frame
// and margins, as the style draws it.
int widthToHold(const QLineEdit *box, const QString &text)
{
    // The option is filled as the style would fill it for this box, so the frame width asked for
    // next matches what the box really draws.
    QStyleOptionFrame option;
    option.initFrom(box);
    option.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
    const QMargins textMargins = box->textMargins();
    const QMargins contents = box->contentsMargins();
    // The line edit's own margin is 2 pixels a side; the cursor takes one.
    const int inner = box->fontMetrics().horizontalAdvance(text) + 2 * 2 + 1 + textMargins.left() + textMargins.right()
                    + contents.left() + contents.right();
    // The style adds its own frame and padding around the inner text size; only the resulting
    // width is used.
    return box->style()
        ->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(inner, box->fontMetrics().height()), box)
        .width();
}

// The dots per inch that m_twips is built from. It falls back to 96 when there is no primary
// screen.
qreal screenDpi()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInch() : 96.0;
}

} // namespace

MainWindow::MainWindow(const Platform &platform, QWidget *parent)
    : QMainWindow(parent), m_platform(platform), m_twips(screenDpi()), m_settings(platform.settingsApplication)
{
    setObjectName(programTitle);
    setWindowTitle(QStringLiteral("Weather Information"));
    setWindowIcon(icon(QStringLiteral("island")));
    setFont(windowFont());
    // The default outer size in twips; apply() and followFrame() in startUp use this object.
    m_outerPlacement = new OuterPlacement(this, m_twips.size(9465, 6480));

    m_central = new QWidget(this);
    setCentralWidget(m_central);
    // Resizes of the central widget drive layoutOutput through eventFilter.
    m_central->installEventFilter(this);

    auto *line = new QFrame(m_central);
    line->setObjectName(QStringLiteral("Line1"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    // A one-pixel rule across the top of the central area, 9480 twips wide.
    line->setGeometry(0, 0, m_twips.px(9480), 1);

    m_port = new IPPort(this);
    m_port->setObjectName(QStringLiteral("IPPort1"));
    // The request is built anew each time the lambda runs, from the choices then on screen and
    // from m_servers as it then stands. A server change made in openServers therefore reaches the
    // next request without rebuilding the transfer.
    m_transfer = new ReportTransfer(*this, *m_port, platform, [this] { return reportRequest(*this, m_servers); }, this);
    m_transfer->setDialogParent(this);
    m_saver = std::make_unique<ReportSaver>(platform.saveChooser, *this);

    // The action lambdas touch m_transfer, m_saver and m_finder only when triggered, so m_finder
    // may be created later. The order below is needed: createFind dereferences m_output, and
    // setFocusOrder needs the find bar, every tab control and both buttons to exist already.
    createActions();
    createMenus();
    createTabs();
    createButtons();
    m_output = new OutputPane(m_central);
    m_output->setObjectName(QStringLiteral("Output"));
    m_output->setAccessibleName(tr("Report text"));
    m_output->setFont(outputFont());
    createFind();
    createStatusBar();
    setFocusOrder();
    nameControls();
    m_customSelection = new CustomSelection(this);
    // The output area is computed at each call of the lambda, so it follows the current layout.
    m_customReports = std::make_unique<CustomReports>(
        platform, *m_customSelection, this, [this] { return outputAreaOf(this, m_central, m_output, statusBar()); });
    connect(m_customReports.get(), &CustomReports::closed, this, &MainWindow::customReportsClosed);
    // Given the same ten key sequences that createActions attaches to actions.
    qApp->installEventFilter(
        new ShortcutGuard({QKeySequence(Qt::CTRL | Qt::Key_G), QKeySequence(Qt::CTRL | Qt::Key_R),
                           QKeySequence(Qt::CTRL | Qt::Key_P), QKeySequence(Qt::CTRL | Qt::Key_X),
                           QKeySequence(Qt::CTRL | Qt::Key_S), QKeySequence(Qt::Key_F1),
                           QKeySequence(Qt::CTRL | Qt::Key_A), QKeySequence(Qt::CTRL | Qt::Key_F),
                           QKeySequence(Qt::Key_F3), QKeySequence(Qt::SHIFT | Qt::Key_F3)},
                          this));
}

// Defined here rather than in the header so that the unique_ptr members' forward-declared types
// are complete when they are destroyed.
MainWindow::~MainWindow() = default;

// --- construction -----------------------------------------------------------

void MainWindow::createActions()
{
    // Each action is parented to the window. WindowShortcut lets its key work from any widget in
    // this window.
    auto action = [this](const char *name, const QString &text, QKeySequence key, auto slot) {
        auto *a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    // Get Report, Cancel Report and the Get Report button all call the same toggle on the
    // transfer.
    m_getReportAction = action("mnuGetReport", tr("&Get Report"), Qt::CTRL | Qt::Key_G, [this] { m_transfer->toggle(); });
    m_cancelReportAction =
        action("mnuCancelReport", tr("Cancel &Report"), Qt::CTRL | Qt::Key_R, [this] { m_transfer->toggle(); });
    // No shortcut: the menu's keys are all taken, and the item is reached by its access key.
    m_saveAsAction = action("mnuSaveReportAs", tr("Save Report &As\u2026"), QKeySequence(),
                            [this] { m_saver->save(this, m_output->content().pieces()); });
    m_printAction = action("mnuPrintReport", tr("&Print"), Qt::CTRL | Qt::Key_P, [this] { printReport(); });
    m_findAction = action("mnuFind", tr("&Find\u2026"), Qt::CTRL | Qt::Key_F, [this] { m_finder->open(); });
    m_findNextAction = action("mnuFindNext", tr("Find &Next"), Qt::Key_F3, [this] { m_finder->findNext(); });
    m_findPreviousAction =
        action("mnuFindPrevious", tr("Find Pre&vious"), Qt::SHIFT | Qt::Key_F3, [this] { m_finder->findPrevious(); });
    m_exitAction = action("mnuExit", tr("E&xit"), Qt::CTRL | Qt::Key_X, [this] { close(); });
    m_setupAction = action("mnuSetUp", tr("&Setup"), Qt::CTRL | Qt::Key_S, [this] { m_transfer->runSetup(); });
    // No shortcut, as for Save Report As: reached by its access key.
    m_serversAction = action("mnuServers", tr("Se&rvers\u2026"), QKeySequence(), [this] { openServers(); });
    m_helpAction = action("mnuHelp", tr("&Help"), Qt::Key_F1, [this] { help(); });
    m_aboutAction = action("mnuAbout", tr("&About"), Qt::CTRL | Qt::Key_A, [this] { about(); });
}

void MainWindow::createMenus()
{
    // Separators get object names like the other menu items.
    auto separator = [](QMenu *menu, const char *name) { menu->addSeparator()->setObjectName(QLatin1String(name)); };

    QMenu *file = menuBar()->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    file->addAction(m_getReportAction);
    separator(file, "s");
    file->addAction(m_cancelReportAction);
    separator(file, "s1");
    file->addAction(m_saveAsAction);
    separator(file, "sSaveAs");
    file->addAction(m_printAction);
    separator(file, "s2");
    file->addAction(m_exitAction);

    QMenu *edit = menuBar()->addMenu(tr("&Edit"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    edit->addAction(m_findAction);
    edit->addAction(m_findNextAction);
    edit->addAction(m_findPreviousAction);

    QMenu *options = menuBar()->addMenu(tr("&Options"));
    options->setObjectName(QStringLiteral("mnuOptions"));
    options->addAction(m_setupAction);
    options->addAction(m_serversAction);

    QMenu *helpMenu = menuBar()->addMenu(tr("&Help"));
    helpMenu->setObjectName(QStringLiteral("mnuHelpTop"));
    helpMenu->addAction(m_helpAction);
    separator(helpMenu, "s3");
    helpMenu->addAction(m_aboutAction);
}

QWidget *MainWindow::addTab(const QString &caption, const QString &iconName)
{
    auto *page = new TabPage(caption, m_tabs);
    m_tabs->addTab(page, icon(iconName), caption);
    return page;
}

// The box is only recorded here; placeTabControls gives it its geometry. Both the combo box and
// its line edit are filtered, because key presses reach the line edit while focus-out is watched
// on the combo itself.
ReportBox *MainWindow::addBox(QWidget *page, const char *name, QRect twipsRect, const QString &text)
{
    auto *box = new ReportBox(page);
    box->setObjectName(QLatin1String(name));
    onTabPage(box, twipsRect);
    box->setValidator(new OneLineValidator(box));
    box->setEditText(text);
    box->installEventFilter(this);
    box->lineEdit()->installEventFilter(this);
    return box;
}

void MainWindow::createTabs()
{
    m_tabs = new QTabWidget(m_central);
    m_tabs->setObjectName(QStringLiteral("WeatherTabs"));
    // Coordinates in twips relative to the window's central area. The coordinates of every control
    // on the pages are relative to this tab control, not to the page.
    m_tabs->setGeometry(m_twips.rect(0, 0, 8050, 1570));
    m_tabs->setIconSize(QSize(m_twips.px(240), m_twips.px(240)));
    m_tabs->setUsesScrollButtons(false);
    // Parented to the tab widget so that it is deleted with it; QWidget::setStyle does not take
    // ownership of a style.
    auto *tabStyle = new CompactTabStyle(m_twips.px(270), m_twips.px(600));
    tabStyle->setParent(m_tabs);
    m_tabs->tabBar()->setStyle(tabStyle);
    const QString report = QStringLiteral("Report");

    QWidget *weather = addTab(QStringLiteral("Weather Reports"), QStringLiteral("globe"));
    // Twips rectangle within the tab control, recorded for placeTabControls.
    m_report[0] = addBox(weather, "Report(1)", {240, 960, 2780, 315}, report);
    m_state = addBox(weather, "State", {3240, 960, 2184, 315}, QStringLiteral("State"));
    m_city = addBox(weather, "City", {5640, 960, 2300, 315}, QStringLiteral("City"));

    QWidget *severe = addTab(QStringLiteral("Severe Reports"), QStringLiteral("radar"));
    m_report[1] = addBox(severe, "Report(2)", {240, 960, 2775, 315}, report);

    QWidget *hurricane = addTab(QStringLiteral("Hurricane Reports"), QStringLiteral("storm"));
    m_report[2] = addBox(hurricane, "Report(3)", {240, 960, 2775, 315}, report);

    QWidget *tracking = addTab(QStringLiteral("Hurricane Tracking"), QStringLiteral("spiral"));
    m_report[3] = addBox(tracking, "Report(4)", {240, 960, 2780, 315}, report);
    m_hurricaneName = addBox(tracking, "HurricaneName", {3240, 960, 3380, 315}, QStringLiteral("Hurricane Name"));
    // A plain line edit rather than a ReportBox, so movesOnWithEnter matches it only by itself.
    m_stormYear = new QLineEdit(QStringLiteral("Yr"), tracking);
    m_stormYear->setObjectName(QStringLiteral("StormYear"));
    m_stormYear->setValidator(new OneLineValidator(m_stormYear));
    onTabPage(m_stormYear, {6840, 960, 375, 315});
    m_stormYear->installEventFilter(this);
    m_spinButton = new SpinButton(tracking);
    m_spinButton->setObjectName(QStringLiteral("SpinButton1"));
    onTabPage(m_spinButton, {7200, 960, 255, 315});
    // The arrows change the text through stepStormYear. The textChanged connection then feeds the
    // numeric value back to the spin button, so typed and stepped years stay in step.
    connect(m_spinButton, &SpinButton::up, this, [this] { stepStormYear(+1); });
    connect(m_spinButton, &SpinButton::down, this, [this] { stepStormYear(-1); });
    connect(m_stormYear, &QLineEdit::textChanged, this,
            [this](const QString &year) { m_spinButton->setValue(numericValue(year)); });

    QWidget *custom = addTab(QStringLiteral("Custom"), QStringLiteral("sun"));
    m_report[4] = addBox(custom, "Report(5)", {240, 960, 6375, 315}, QStringLiteral("Pick Custom Report"));
    // The hook makes opening this box's list emit dropDownRequested, which opens the custom
    // reports window instead.
    m_report[4]->setDropDownHook(true);
    // One event-loop turn later, so the empty list never flashes.
    connect(m_report[4], &ReportBox::dropDownRequested, this,
            [this] { QTimer::singleShot(0, this, &MainWindow::openCustomReports); });

    // The hurricane tab is in front from the start; start-up never changes it.
    m_tabs->setCurrentIndex(2);
    // The pages start below the tab row, whose height the style and font
    // decide: the controls are placed again whenever the pages move.
    m_tabs->widget(0)->parentWidget()->installEventFilter(this);
}

// The real geometry depends on where the pages start below the tab row. The tab row's height is
// known only after layout, so placement waits for placeTabControls.
void MainWindow::onTabPage(QWidget *control, QRect twipsRect)
{
    m_tabControls.append({control, twipsRect});
}

void MainWindow::placeTabControls()
{
    // The tab rectangles are in tab-control coordinates. Translating by minus the page's offset
    // gives page coordinates; for example, a page starting 30 px down puts a box from 64 px at 34
    // px on the page.
    const QPoint pageOrigin = m_tabs->widget(0)->mapTo(m_tabs, QPoint(0, 0));
    // One row of boxes, never lower than the text they hold; the storm
    // year's arrows keep level with them.
    int height = 0;
    // The common height is the largest of each design height and each control's size hint. The
    // spin button's hint is left out so that the arrows follow the boxes rather than set their
    // height.
    for (const auto &[control, twips] : std::as_const(m_tabControls))
        height = std::max({height, m_twips.px(twips.height()), control == m_spinButton ? 0 : control->sizeHint().height()});
    for (const auto &[control, twips] : std::as_const(m_tabControls)) {
        QRect place = m_twips.rect(twips.x(), twips.y(), twips.width(), twips.height()).translated(-pageOrigin);
        // Every control gets the same height, so the row stays level.
        place.setHeight(height);
        // The storm year holds a four-digit year, and its arrows follow it.
        if (control == m_stormYear)
            place.setWidth(std::max(place.width(), widthToHold(m_stormYear, QStringLiteral("0000"))));
        // m_stormYear was recorded before m_spinButton, so its new geometry is already set when
        // the arrows read it. A widened year box therefore pushes the arrows right instead of
        // under them.
        if (control == m_spinButton)
            place.moveLeft(std::max(place.left(), m_stormYear->geometry().right() + 1));
        control->setGeometry(place);
    }
}

void MainWindow::nameControls()
{
    // The names a screen reader says; the visible texts stay as they are.
    // On Linux a combo box is named by the label that names it, so each box
    // gets a label that is never shown.
    auto nameBox = [](ReportBox *box, const QString &name) {
        box->setAccessibleName(name);
        box->lineEdit()->setAccessibleName(name);
        // Parented to the tab page and hidden, and buddied to the box.
        auto *label = new QLabel(name, box->parentWidget());
        label->setBuddy(box);
        label->hide();
    };
    // Each report box says which tab it is on: after a tab change a reader
    // lands in another box, and "Report" alone would not tell it apart.
    const QStringList reportNames = {tr("Weather report"), tr("Severe report"), tr("Hurricane report"),
                                     tr("Hurricane tracking report"), tr("Custom report")};
    // Index i pairs each name with m_report[i] in tab order.
    for (qsizetype i = 0; i < reportNames.size(); ++i)
        nameBox(m_report.at(i), reportNames[i]);
    nameBox(m_state, tr("State"));
    nameBox(m_city, tr("City"));
    nameBox(m_hurricaneName, tr("Hurricane name"));
    m_stormYear->setAccessibleName(tr("Storm year"));
    m_spinButton->setAccessibleName(tr("Storm year arrows"));
    m_tabs->setAccessibleName(tr("Report kinds"));
}

void MainWindow::createButtons()
{
    m_getReport = new QPushButton(tr("&Get Report"), m_central);
    m_getReport->setObjectName(QStringLiteral("GetReport"));
    // The twips size is a minimum; expandedTo grows it to the size hint when a larger font or a
    // longer translated caption needs more room.
    m_getReport->setGeometry(QRect(m_twips.point(8160, 120),
                                   m_twips.size(1210, 490).expandedTo(m_getReport->sizeHint())));
    // The button never becomes the default button, so Enter in the boxes is left to eventFilter.
    m_getReport->setAutoDefault(false);
    connect(m_getReport, &QPushButton::clicked, this, [this] { m_transfer->toggle(); });

    m_printReport = new QPushButton(tr("&Print"), m_central);
    m_printReport->setObjectName(QStringLiteral("PrintReport"));
    m_printReport->setGeometry(QRect(m_twips.point(8160, 720),
                                     m_twips.size(1210, 490).expandedTo(m_printReport->sizeHint())));
    m_printReport->setAutoDefault(false);
    connect(m_printReport, &QPushButton::clicked, this, &MainWindow::printReport);
}

// The find bar sits under the pane while it is open; the pane gives up
// the bar's height.
void MainWindow::createFind()
{
    m_findBar = new FindBar(m_central);
    m_findBar->hide();
    m_findBar->installEventFilter(this);
    // PaneFind works on the output pane and is owned here. Finder works through it and through the
    // bar.
    m_paneFind = std::make_unique<PaneFind>(*m_output);
    m_finder = new Finder(*m_paneFind, *m_findBar, this);
    // The pane asks the Finder for the marks in a range of its text through this callback each
    // time it needs them.
    m_output->setMarks([this](qsizetype from, qsizetype to) { return m_finder->marksIn(from, to); });
}

void MainWindow::createStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    // No size grip: the four panels fill the bar as the layout gives them
    // (the frame still sizes the window).
    bar->setSizeGripEnabled(false);
    // Owned here; the Caps panel reads the key states through it.
    m_keyboardLocks = std::make_unique<SystemKeyboardLocks>();
    // Panel widths are fixed from twips and do not follow the bar's width.
    m_statusText = new StatusTextPanel(m_twips.px(6500), bar);
    m_statusText->setObjectName(QStringLiteral("StatusText"));
    m_date = new ClockPanel(ClockPanel::Shows::Date, *m_platform.clock, m_twips.px(1000), bar);
    m_date->setObjectName(QStringLiteral("Date"));
    m_time = new ClockPanel(ClockPanel::Shows::Time, *m_platform.clock, m_twips.px(1000), bar);
    m_time->setObjectName(QStringLiteral("Time"));
    m_caps = new CapsPanel(*m_keyboardLocks, m_twips.px(700), bar);
    m_caps->setObjectName(QStringLiteral("Caps"));
    // The panels abut, as the bar has them, with no spacing between them.
    auto *panels = new QWidget(bar);
    auto *row = new QHBoxLayout(panels);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (QWidget *panel : std::initializer_list<QWidget *>{m_statusText, m_date, m_time, m_caps})
        row->addWidget(panel);
    row->addStretch();
    // Stretch 1 gives the panel group the spare room; the stretch inside it keeps the four panels
    // packed at the left.
    bar->addWidget(panels, 1);
    // A permanent widget sits at the right end of the bar. It stays hidden until showProgress gets
    // a byte count.
    m_progress = new QLabel(bar);
    m_progress->setObjectName(QStringLiteral("Progress"));
    m_progress->setFrameShape(QFrame::Panel);
    m_progress->setFrameShadow(QFrame::Sunken);
    m_progress->hide();
    bar->addPermanentWidget(m_progress);
}

void MainWindow::setFocusOrder()
{
    // The find bar, while open, comes straight after the pane it searches.
    const QList<QWidget *> order = QList<QWidget *>{m_output} + m_findBar->focusChain()
                                 + QList<QWidget *>{m_tabs,       m_report[0],     m_state,     m_city,
                                                    m_getReport,  m_printReport,   m_report[1], m_report[2],
                                                    m_report[3],  m_hurricaneName, m_stormYear, m_spinButton,
                                                    m_report[4]};
    // Each pair links order[i] after order[i - 1], so Tab walks the list from the pane through the
    // find bar to the last custom box.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// --- start-up and shutdown --------------------------------------------------

bool MainWindow::startUp()
{
    try {
        // The size is applied before show, and the frame is followed after show, once a frame
        // exists.
        m_outerPlacement->apply();
        show();
        m_outerPlacement->followFrame(); // where the frame is known at once
        // Filling the lists resets the boxes to their design texts, so this must come before
        // readSettings, which then writes the saved texts over them.
        fillLists();
        readSettings();
        // Relative paths used from here on resolve against the work folder. A failure here throws
        // into the same handler as the steps before it.
        if (!QDir::setCurrent(m_platform.workFolder()))
            throw std::runtime_error(
                QStringLiteral("cannot change to the folder %1").arg(m_platform.workFolder()).toStdString());
        setStatusText(startText);
        // The first box of the tab in front, so that no Space starts a request.
        m_report.at(m_tabs->currentIndex())->setFocus();
        // On success the port gets low delay; on any failure the port is disconnected and the
        // program ends with code 1 before false is returned.
        m_port->setLowDelay(true);
        return true;
    } catch (const std::exception &error) {
        // The text goes both to the status panel and to a critical box.
        const QString text = QStringLiteral("FormLoad Error: ") + QString::fromLocal8Bit(error.what());
        setStatusText(text);
        showInBox(Prompter::Kind::Critical, text);
        m_port->setConnected(false);
        m_platform.programEnd->endNow(1);
        return false;
    }
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    try {
        // Port off, settings saved, output file closed, in that order. Any exception skips the
        // remaining steps, shows an error box and ends the program with code 1.
        m_port->setConnected(false);
        m_port->setLowDelay(false);
        writeSettings();
        m_transfer->closeOutputFile();
    } catch (const std::exception &error) {
        const QString text = QStringLiteral("FormUnLoad Error: ") + QString::fromLocal8Bit(error.what());
        m_platform.prompter->message(this, Prompter::Kind::Critical, programTitle, text);
        m_port->setConnected(false);
        m_platform.programEnd->endNow(1);
    }
    // Accepted in both paths, so the window always closes.
    event->accept();
}

void MainWindow::fillLists()
{
    m_state->addItems(catalogue::states());
    m_city->addItems(catalogue::cities());
    m_report[0]->addItems(catalogue::weatherReports());
    m_report[3]->addItems(catalogue::trackingKinds());
    // For the hurricane and severe lists, only the names of the catalogue entries go into the
    // boxes.
    m_report[2]->addItems(catalogue::names(catalogue::hurricaneReports()));
    m_report[1]->addItems(catalogue::names(catalogue::severeReports()));
    // Filling a box selects its first entry; the design texts stay until
    // the saved selections replace them.
    for (ReportBox *box : {m_state, m_city, m_report[0], m_report[1], m_report[2], m_report[3]}) {
        box->setCurrentIndex(-1);
    }
    m_state->setEditText(QStringLiteral("State"));
    m_city->setEditText(QStringLiteral("City"));
    // Only the first four report boxes. The custom box keeps "Pick Custom Report" and gets no list
    // here.
    for (int i = 0; i < 4; ++i)
        m_report[i]->setEditText(QStringLiteral("Report"));
}

// Only the first four captions; the custom tab has no saved selection. readSettings and
// writeSettings pass the same list, so restoring and saving use the same captions.
QStringList MainWindow::tabCaptions() const
{
    QStringList captions;
    for (int i = 0; i < 4; ++i)
        captions << m_tabs->tabText(i);
    return captions;
}

void MainWindow::readSettings()
{
    const Selections saved = restoreSelections(m_settings, tabCaptions(), m_platform.clock->today());
    m_transfer->setViewerProgram(saved.viewerProgram);
    m_report[0]->setEditText(saved.report1);
    m_state->setEditText(saved.state);
    m_city->setEditText(saved.city);
    m_report[1]->setEditText(saved.report2);
    m_report[2]->setEditText(saved.report3);
    m_report[3]->setEditText(saved.report4);
    m_hurricaneName->setEditText(saved.hurricaneName);
    m_stormYear->setText(saved.stormYear);
    // The server list is loaded here with the other settings and is replaced again by openServers.
    m_servers = readServers(m_settings);
}

void MainWindow::writeSettings()
{
    Selections current;
    current.viewerProgram = m_transfer->viewerProgram();
    // reportText counts from 1, so 1 is the weather tab's box.
    current.report1 = reportText(1);
    current.state = state();
    current.city = city();
    current.report2 = reportText(2);
    current.report3 = reportText(3);
    current.report4 = reportText(4);
    current.hurricaneName = hurricaneName();
    current.stormYear = stormYear();
    saveSelections(m_settings, tabCaptions(), current);
}

// --- commands and input aids ------------------------------------------------

void MainWindow::layoutOutput()
{
    // The central widget can be resized before the pane and the bar exist, since it is installed
    // early in the constructor.
    if (!m_output || !m_findBar)
        return;
    const int top = m_twips.px(outputTop);
    const int width = m_central->width();
    // Zero while the bar is hidden. Otherwise it is the height the bar needs at this width, which
    // matters when its contents wrap.
    const int barHeight = m_findBar->isHidden() ? 0
                          : m_findBar->hasHeightForWidth() ? m_findBar->heightForWidth(width)
                                                           : m_findBar->sizeHint().height();
    // If top converts to 104 px, the window area is 400 px and the bar is 30 px, the pane gets 266
    // px and the bar sits at y 370. Negative results clamp to 0.
    const int height = std::max(0, m_central->height() - top - barHeight);
    const QSize paneBefore = m_output->geometry().size();
    m_output->setGeometry(0, top, width, height);
    if (barHeight > 0)
        m_findBar->setGeometry(0, top + height, width, barHeight);
    // The Finder is told only when the pane's size really changed, not on every layout request
    // from the bar.
    if (m_finder && m_output->geometry().size() != paneBefore)
        m_finder->paneResized();
}

void MainWindow::printReport()
{
    // An empty string means the print went through. A failure is shown only in the status panel,
    // with no box.
    const QString problem = m_platform.printer->print(m_output->text() + "\r\n");
    if (!problem.isEmpty())
        setStatusText(QStringLiteral("Print Error: ") + problem);
}

void MainWindow::help()
{
    setStatusText(helpText);
    showInBox(Prompter::Kind::Plain, helpText);
}

void MainWindow::about()
{
    setStatusText(aboutText);
    showInBox(Prompter::Kind::Information, aboutText);
}

void MainWindow::stepStormYear(int delta)
{
    // 2023 plus 1 gives 2024.0, and 'g' with 15 digits prints it as "2024" with no decimals.
    const double value = numericValue(m_stormYear->text()) + delta;
    m_stormYear->setText(QString::number(value, 'g', 15));
}

void MainWindow::cleanUpHurricaneName()
{
    const QString text = m_hurricaneName->currentText();
    // An empty box is left as it is and nothing is added to the list.
    if (text.isEmpty())
        return;
    const QString name = nameCase(text);
    // The scan stops at the first item that sorts after the name, ignoring case, so the list stays
    // sorted. With "Andrew" and "Hugo" listed, "Bob" goes in at index 1. A name equal to one
    // already listed is still inserted, after its match.
    int at = 0;
    while (at < m_hurricaneName->count()
           && QString::compare(m_hurricaneName->itemText(at), name, Qt::CaseInsensitive) <= 0)
        ++at;
    m_hurricaneName->insertItem(at, name);
    // No item is selected, and the edit text shows the cased name.
    m_hurricaneName->setCurrentIndex(-1);
    m_hurricaneName->setEditText(name);
}

void MainWindow::openCustomReports()
{
    m_customReports->open();
}

void MainWindow::customReportsClosed()
{
    // With no current title, the box keeps whatever text it had.
    if (const std::optional<QString> title = m_customReports->currentTitle())
        m_report[4]->setEditText(*title);
    // Without a window manager nobody hands the focus back.
    activateWindow();
    m_report[4]->setFocus();
}

// The choice takes effect at once and stays for the next runs.
void MainWindow::openServers()
{
    auto *dialog = new ServersDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // On a read failure the dialog has never been opened, so it is deleted here and
    // WA_DeleteOnClose never comes into play.
    try {
        dialog->setTexts(readServerTexts(m_settings));
    } catch (const std::exception &error) {
        delete dialog;
        setStatusText(QStringLiteral("Settings Error: ") + QString::fromLocal8Bit(error.what()));
        return;
    }
    connect(dialog, &QDialog::finished, this, [this, dialog](int result) {
        // Only an accepted dialog writes anything. The servers are then read back, so m_servers
        // holds the parsed form that the transfer's request lambda reads.
        if (result != QDialog::Accepted)
            return;
        try {
            writeServerTexts(m_settings, dialog->texts());
            m_servers = readServers(m_settings);
        } catch (const std::exception &error) {
            setStatusText(QStringLiteral("Settings Error: ") + QString::fromLocal8Bit(error.what()));
        }
    });
    // open() is window-modal and returns at once; the finished handler does the rest.
    dialog->open();
}

bool MainWindow::movesOnWithEnter(const QObject *watched) const
{
    // Nine text boxes. For the combo boxes their inner line edit also matches, since addBox
    // filters both; the storm year is no combo box, so the cast yields null and only the line edit
    // itself matches.
    const std::initializer_list<const QWidget *> boxes = {m_report[0], m_report[1], m_report[2], m_report[3],
                                                          m_report[4], m_state, m_city, m_hurricaneName,
                                                          m_stormYear};
    for (const QWidget *box : boxes) {
        const auto *combo = qobject_cast<const QComboBox *>(box);
        if (watched == box || (combo && watched == combo->lineEdit()))
            return true;
    }
    return false;
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Each layout branch returns false so the watched widget still gets its event.
    if (watched == m_central && event->type() == QEvent::Resize) {
        layoutOutput();
        return false;
    }
    // Show and hide change whether the bar takes room; LayoutRequest comes when its wanted size
    // changes.
    if (watched == m_findBar && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent
                                 || event->type() == QEvent::LayoutRequest)) {
        layoutOutput();
        return false;
    }
    // The pages' parent is the tab widget's page stack; it moves when the tab row's height
    // settles.
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize)
        && watched == m_tabs->widget(0)->parentWidget()) {
        placeTabControls();
        return false;
    }
    if (event->type() == QEvent::KeyPress && movesOnWithEnter(watched)) {
        // Both Enter keys; the keypad one carries the keypad modifier.
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Any modifier other than the keypad one, such as Shift+Enter, leaves the key to the box.
        // A plain Enter is consumed and moves focus to the next control.
        if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            focusNextChild();
            return true;
        }
    }
    if (event->type() == QEvent::FocusOut && watched == m_hurricaneName) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Opening the list or switching windows does not rewrite the name; only a real move to
        // another control does.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            cleanUpHurricaneName();
    }
    return QMainWindow::eventFilter(watched, event);
}

// --- Choices ----------------------------------------------------------------

int MainWindow::currentTab() const { return m_tabs->currentIndex(); }
// index runs from 1 to 5; at() throws std::out_of_range for any other value.
QString MainWindow::reportText(int index) const { return m_report.at(index - 1)->currentText(); }
QString MainWindow::state() const { return m_state->currentText(); }
QString MainWindow::city() const { return m_city->currentText(); }
QString MainWindow::hurricaneName() const { return m_hurricaneName->currentText(); }
QString MainWindow::stormYear() const { return m_stormYear->text(); }
CustomChoice MainWindow::customReport() const { return m_customReports->currentChoice(); }

// --- TransferView -----------------------------------------------------------

void MainWindow::setBusy(bool busy)
{
    // While busy, the button reads Cancel and the whole window shows a wait cursor.
    m_getReport->setText(busy ? tr("&Cancel") : tr("&Get Report"));
    if (busy)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

void MainWindow::setStatusText(const QString &text)
{
    m_statusText->setText(text);
}

QString MainWindow::statusText() const { return m_statusText->text(); }

void MainWindow::showCritical(const QString &text)
{
    showInBox(Prompter::Kind::Critical, text);
}

// A reader says the box; the status panel showing the same text stays quiet.
void MainWindow::showInBox(Prompter::Kind kind, const QString &text)
{
    // The panel is told first, before the box takes the focus.
    m_statusText->toldElsewhere(text);
    m_platform.prompter->message(this, kind, programTitle, text);
}

QByteArray MainWindow::paneText() const { return m_output->text(); }

void MainWindow::setPaneText(const QByteArray &text)
{
    // Shown in case it was hidden. The Finder is told after the text changes, so its marks refer
    // to the new text.
    m_output->show();
    m_output->setText(text);
    m_finder->textReplaced();
}

void MainWindow::appendPaneText(const QByteArray &text)
{
    m_output->show();
    m_output->appendText(text);
    m_finder->textAppended();
}

void MainWindow::placeCaretAfterFirstCharacter() { m_output->placeCaretAfterFirstCharacter(); }
void MainWindow::focusChoice(ChoiceBox box)
{
    switch (box) {
    case ChoiceBox::HurricaneName: m_hurricaneName->setFocus(); break;
    case ChoiceBox::StormYear: m_stormYear->setFocus(); break;
    case ChoiceBox::State: m_state->setFocus(); break;
    case ChoiceBox::City: m_city->setFocus(); break;
    }
}

void MainWindow::showProgress(std::optional<qint64> bytesReceived)
{
    // An empty optional clears the text and hides the panel at once.
    m_progress->setText(bytesReceived ? tr("%1 bytes").arg(*bytesReceived) : QString());
    if (!bytesReceived) {
        m_progress->hide();
        return;
    }
    // Shown from the event loop, while a request still runs: a reply that
    // has been delivered by then (a small one mostly is) does not lay the
    // status bar out twice for a panel never seen.
    if (!m_progress->isVisible()) {
        // The queued call reads the text as it is later. If an empty optional came in between, the
        // text is empty and the panel stays hidden.
        QMetaObject::invokeMethod(
            this, [this] { m_progress->setVisible(!m_progress->text().isEmpty()); }, Qt::QueuedConnection);
    }
}

} // namespace skyvane
