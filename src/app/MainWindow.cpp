#include "MainWindow.h"

#include "Icons.h"
#include "OneLineValidator.h"
#include "OutputPane.h"
#include "ReportBox.h"
#include "SavedSelections.h"
#include "ShortcutGuard.h"
#include "SpinButton.h"
#include "custom/CustomReports.h"
#include "custom/CustomReportsDialog.h"
#include "platform/Clock.h"
#include "platform/IPPort.h"
#include "reports/NumberText.h"
#include "platform/Platform.h"
#include "platform/ProgramEnd.h"
#include "platform/Prompter.h"
#include "platform/TextPrinter.h"
#include "reports/Catalogue.h"
#include "reports/RequestBuilder.h"
#include "transfer/ReportTransfer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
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

// Tab pages start below the tab row, which is 600 twips high.
constexpr int tabRowHeight = 600;
constexpr int outputTop = 1560;

QFont windowFont()
{
    // Narrow sans faces stand in where the classic one is missing, so the
    // five tabs keep to one row at the window's width.
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans Narrow"),
                      QStringLiteral("Nimbus Sans Narrow"), QStringLiteral("DejaVu Sans Condensed")});
    font.setPointSizeF(8.25);
    font.setBold(true);
    return font;
}

QFont outputFont()
{
    QFont font(QStringLiteral("Terminal"));
    font.setPointSize(9);
    font.setBold(true);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    if (!QFontInfo(font).fixedPitch()) {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPointSize(9);
        font.setBold(true);
    }
    return font;
}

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
    resize(m_twips.size(9465, 6480));

    m_central = new QWidget(this);
    setCentralWidget(m_central);
    m_central->installEventFilter(this);

    auto *line = new QFrame(m_central);
    line->setObjectName(QStringLiteral("Line1"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setGeometry(0, 0, m_twips.px(9480), 1);

    m_port = new IPPort(this);
    m_port->setObjectName(QStringLiteral("IPPort1"));
    m_transfer = new ReportTransfer(*this, *m_port, platform, [this] { return GetData(*this, m_servers); }, this);
    m_transfer->setDialogParent(this);

    createActions();
    createMenus();
    createTabs();
    createButtons();
    m_output = new OutputPane(m_central);
    m_output->setObjectName(QStringLiteral("Output"));
    m_output->setFont(outputFont());
    createStatusBar();
    setFocusOrder();
    m_customReports = std::make_unique<CustomReports>(
        platform, this, [this] { return outputAreaOf(this, m_central, m_output, statusBar()); });
    qApp->installEventFilter(
        new ShortcutGuard({QKeySequence(Qt::CTRL | Qt::Key_G), QKeySequence(Qt::CTRL | Qt::Key_R),
                           QKeySequence(Qt::CTRL | Qt::Key_P), QKeySequence(Qt::CTRL | Qt::Key_X),
                           QKeySequence(Qt::CTRL | Qt::Key_S), QKeySequence(Qt::Key_F1),
                           QKeySequence(Qt::CTRL | Qt::Key_A)},
                          this));
}

MainWindow::~MainWindow() = default;

// --- construction -----------------------------------------------------------

void MainWindow::createActions()
{
    auto action = [this](const char *name, const QString &text, QKeySequence key, auto slot) {
        auto *a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    m_getReportAction = action("mnuGetReport", tr("&Get Report"), Qt::CTRL | Qt::Key_G, [this] { m_transfer->toggle(); });
    m_cancelReportAction =
        action("mnuCancelReport", tr("Cancel &Report"), Qt::CTRL | Qt::Key_R, [this] { m_transfer->toggle(); });
    m_printAction = action("mnuPrintReport", tr("&Print"), Qt::CTRL | Qt::Key_P, [this] { printReport(); });
    m_exitAction = action("mnuExit", tr("E&xit"), Qt::CTRL | Qt::Key_X, [this] { close(); });
    m_setupAction = action("mnuSetUp", tr("&Setup"), Qt::CTRL | Qt::Key_S, [this] { m_transfer->runSetup(); });
    m_helpAction = action("mnuHelp", tr("&Help"), Qt::Key_F1, [this] { help(); });
    m_aboutAction = action("mnuAbout", tr("&About"), Qt::CTRL | Qt::Key_A, [this] { about(); });
}

void MainWindow::createMenus()
{
    auto separator = [](QMenu *menu, const char *name) { menu->addSeparator()->setObjectName(QLatin1String(name)); };

    QMenu *file = menuBar()->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    file->addAction(m_getReportAction);
    separator(file, "s");
    file->addAction(m_cancelReportAction);
    separator(file, "s1");
    file->addAction(m_printAction);
    separator(file, "s2");
    file->addAction(m_exitAction);

    QMenu *options = menuBar()->addMenu(tr("&Options"));
    options->setObjectName(QStringLiteral("mnuOptions"));
    options->addAction(m_setupAction);

    QMenu *helpMenu = menuBar()->addMenu(tr("&Help"));
    helpMenu->setObjectName(QStringLiteral("mnuHelpTop"));
    helpMenu->addAction(m_helpAction);
    separator(helpMenu, "s3");
    helpMenu->addAction(m_aboutAction);
}

QWidget *MainWindow::addTab(const QString &caption, const QString &iconName)
{
    auto *page = new QWidget(m_tabs);
    m_tabs->addTab(page, icon(iconName), caption);
    return page;
}

ReportBox *MainWindow::addBox(QWidget *page, const char *name, QRect twipsRect, const QString &text)
{
    auto *box = new ReportBox(page);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(m_twips.rect(twipsRect.x(), twipsRect.y() - tabRowHeight, twipsRect.width(), twipsRect.height()));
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
    m_tabs->setGeometry(m_twips.rect(0, 0, 8050, 1570));
    m_tabs->setIconSize(QSize(m_twips.px(240), m_twips.px(240)));
    m_tabs->setUsesScrollButtons(false);
    m_tabs->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { padding: %1px 3px; }").arg(m_twips.px(90)));
    const QString report = QStringLiteral("Report");

    QWidget *weather = addTab(QStringLiteral("Weather Reports"), QStringLiteral("globe"));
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
    m_stormYear = new QLineEdit(QStringLiteral("Yr"), tracking);
    m_stormYear->setObjectName(QStringLiteral("StormYear"));
    m_stormYear->setValidator(new OneLineValidator(m_stormYear));
    m_stormYear->setGeometry(m_twips.rect(6840, 960 - tabRowHeight, 375, 315));
    m_stormYear->installEventFilter(this);
    m_spinButton = new SpinButton(tracking);
    m_spinButton->setObjectName(QStringLiteral("SpinButton1"));
    m_spinButton->setGeometry(m_twips.rect(7200, 960 - tabRowHeight, 255, 315));
    connect(m_spinButton, &SpinButton::up, this, [this] { stepStormYear(+1); });
    connect(m_spinButton, &SpinButton::down, this, [this] { stepStormYear(-1); });

    QWidget *custom = addTab(QStringLiteral("Custom"), QStringLiteral("sun"));
    m_report[4] = addBox(custom, "Report(5)", {240, 960, 6375, 315}, QStringLiteral("Pick Custom Report"));
    m_report[4]->setDropDownHook(true);
    // One event-loop turn later, so the empty list never flashes.
    connect(m_report[4], &ReportBox::dropDownRequested, this,
            [this] { QTimer::singleShot(0, this, &MainWindow::openCustomReports); });

    // The hurricane tab is in front from the start; start-up never changes it.
    m_tabs->setCurrentIndex(2);
}

void MainWindow::createButtons()
{
    m_getReport = new QPushButton(tr("&Get Report"), m_central);
    m_getReport->setObjectName(QStringLiteral("GetReport"));
    m_getReport->setGeometry(m_twips.rect(8160, 120, 1210, 490));
    m_getReport->setAutoDefault(false);
    connect(m_getReport, &QPushButton::clicked, this, [this] { m_transfer->toggle(); });

    m_printReport = new QPushButton(tr("&Print"), m_central);
    m_printReport->setObjectName(QStringLiteral("PrintReport"));
    m_printReport->setGeometry(m_twips.rect(8160, 720, 1210, 490));
    m_printReport->setAutoDefault(false);
    connect(m_printReport, &QPushButton::clicked, this, &MainWindow::printReport);
}

void MainWindow::createStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(true);
    auto panel = [this, bar](const char *name, int widthTwips) {
        auto *label = new QLabel(bar);
        label->setObjectName(QLatin1String(name));
        label->setFixedWidth(m_twips.px(widthTwips));
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        bar->addWidget(label);
        return label;
    };
    m_statusText = panel("StatusText", 6500);
    m_date = panel("Date", 1000);
    m_time = panel("Time", 1000);
    m_caps = panel("Caps", 700);
    m_caps->setText(QStringLiteral("CAPS"));
    m_caps->setAlignment(Qt::AlignCenter);
    m_caps->setEnabled(false);
    m_progress = new QLabel(bar);
    m_progress->setObjectName(QStringLiteral("Progress"));
    m_progress->setFrameShape(QFrame::Panel);
    m_progress->setFrameShadow(QFrame::Sunken);
    m_progress->hide();
    bar->addPermanentWidget(m_progress);

    updateClock();
    auto *clock = new QTimer(this);
    connect(clock, &QTimer::timeout, this, &MainWindow::updateClock);
    clock->start(1000);
}

void MainWindow::setFocusOrder()
{
    const QList<QWidget *> order = {m_output, m_tabs,         m_report[0],        m_state,      m_city,
                                    m_getReport, m_printReport, m_report[1],     m_report[2],  m_report[3],
                                    m_hurricaneName, m_stormYear, m_spinButton, m_report[4]};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// --- start-up and shutdown --------------------------------------------------

bool MainWindow::startUp()
{
    try {
        centreOnScreen();
        show();
        centreOnScreen(); // the frame's size is known only once shown
        fillLists();
        readSettings();
        if (!QDir::setCurrent(m_platform.programFolder))
            throw std::runtime_error(
                QStringLiteral("cannot change to the folder %1").arg(m_platform.programFolder).toStdString());
        setStatusText(startText);
        m_report[0]->setFocus();
        m_port->setOption4(true);
        return true;
    } catch (const std::exception &error) {
        const QString text = QStringLiteral("FormLoad Error: ") + QString::fromLocal8Bit(error.what());
        setStatusText(text);
        m_platform.prompter->message(this, Prompter::Kind::Critical, programTitle, text);
        m_port->setConnected(false);
        m_platform.programEnd->endNow(1);
        return false;
    }
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    try {
        m_port->setConnected(false);
        m_port->setOption4(false);
        writeSettings();
        m_transfer->closeOutputFile();
    } catch (const std::exception &error) {
        const QString text = QStringLiteral("FormUnLoad Error: ") + QString::fromLocal8Bit(error.what());
        m_platform.prompter->message(this, Prompter::Kind::Critical, programTitle, text);
        m_port->setConnected(false);
        m_platform.programEnd->endNow(1);
    }
    event->accept();
}

void MainWindow::centreOnScreen()
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QSize outer = frameGeometry().size();
    move(screen.x() + (screen.width() - outer.width()) / 2, screen.y() + (screen.height() - outer.height()) / 2);
}

void MainWindow::fillLists()
{
    m_state->addItems(catalogue::states());
    m_city->addItems(catalogue::cities());
    m_report[0]->addItems(catalogue::weatherReports());
    m_report[3]->addItems(catalogue::trackingKinds());
    m_report[2]->addItems(catalogue::names(catalogue::hurricaneReports()));
    m_report[1]->addItems(catalogue::names(catalogue::severeReports()));
    // Filling a box selects its first entry; the design texts stay until
    // the saved selections replace them.
    for (ReportBox *box : {m_state, m_city, m_report[0], m_report[1], m_report[2], m_report[3]}) {
        box->setCurrentIndex(-1);
    }
    m_state->setEditText(QStringLiteral("State"));
    m_city->setEditText(QStringLiteral("City"));
    for (int i = 0; i < 4; ++i)
        m_report[i]->setEditText(QStringLiteral("Report"));
}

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
    m_servers = serversFromTexts(m_settings.read(QStringLiteral("Servers"), QStringLiteral("Gopher"), QString()),
                                 m_settings.read(QStringLiteral("Servers"), QStringLiteral("Track"), QString()));
}

void MainWindow::writeSettings()
{
    Selections current;
    current.viewerProgram = m_transfer->viewerProgram();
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
    if (!m_output)
        return;
    const int top = m_twips.px(outputTop);
    m_output->setGeometry(0, top, m_central->width(), std::max(0, m_central->height() - top));
}

void MainWindow::printReport()
{
    const QString problem = m_platform.printer->print(m_output->text() + "\r\n");
    if (!problem.isEmpty())
        setStatusText(QStringLiteral("Print Error: ") + problem);
}

void MainWindow::help()
{
    setStatusText(helpText);
    m_platform.prompter->message(this, Prompter::Kind::Plain, programTitle, helpText);
}

void MainWindow::about()
{
    setStatusText(aboutText);
    m_platform.prompter->message(this, Prompter::Kind::Information, programTitle, aboutText);
}

void MainWindow::stepStormYear(int delta)
{
    const double value = numericValue(m_stormYear->text()) + delta;
    m_stormYear->setText(QString::number(value, 'g', 15));
}

void MainWindow::cleanUpHurricaneName()
{
    const QString text = m_hurricaneName->currentText();
    if (text.isEmpty())
        return;
    const QString name = text.left(1).toUpper() + text.mid(1).toLower();
    int at = 0;
    while (at < m_hurricaneName->count()
           && QString::compare(m_hurricaneName->itemText(at), name, Qt::CaseInsensitive) <= 0)
        ++at;
    m_hurricaneName->insertItem(at, name);
    m_hurricaneName->setCurrentIndex(-1);
    m_hurricaneName->setEditText(name);
}

void MainWindow::openCustomReports()
{
    if (const std::optional<QString> title = m_customReports->open())
        m_report[4]->setEditText(*title);
    // Without a window manager nobody hands the focus back.
    activateWindow();
    m_report[4]->setFocus();
}

void MainWindow::updateClock()
{
    const QLocale locale = QLocale::system();
    m_date->setText(locale.toString(m_platform.clock->today(), QLocale::ShortFormat));
    m_time->setText(locale.toString(QTime::currentTime(), QLocale::ShortFormat));
}

void MainWindow::noteKeyForCapsLock(const QKeyEvent *key)
{
    // Qt tells no lock state; a letter typed with or without Shift does.
    const QString text = key->text();
    if (text.size() != 1 || !text[0].isLetter() || text[0].toUpper() == text[0].toLower())
        return;
    const bool shift = key->modifiers() & Qt::ShiftModifier;
    m_caps->setEnabled(text[0].isUpper() != shift);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_central && event->type() == QEvent::Resize) {
        layoutOutput();
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        noteKeyForCapsLock(key);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            focusNextChild();
            return true;
        }
    }
    if (event->type() == QEvent::FocusOut && watched == m_hurricaneName) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            cleanUpHurricaneName();
    }
    return QMainWindow::eventFilter(watched, event);
}

// --- Choices ----------------------------------------------------------------

int MainWindow::currentTab() const { return m_tabs->currentIndex(); }
QString MainWindow::reportText(int index) const { return m_report.at(index - 1)->currentText(); }
QString MainWindow::state() const { return m_state->currentText(); }
QString MainWindow::city() const { return m_city->currentText(); }
QString MainWindow::hurricaneName() const { return m_hurricaneName->currentText(); }
QString MainWindow::stormYear() const { return m_stormYear->text(); }
CustomChoice MainWindow::customReport() const { return m_customReports->currentChoice(); }

// --- TransferView -----------------------------------------------------------

void MainWindow::setBusy(bool busy)
{
    m_getReport->setText(busy ? tr("&Cancel") : tr("&Get Report"));
    if (busy)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

void MainWindow::setStatusText(const QString &text)
{
    m_statusTextValue = text;
    // The panel is one line high: a text of several lines reads as one.
    QString line = text;
    line.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
    m_statusText->setText(line.replace(QLatin1Char('\r'), QLatin1Char(' ')));
}

QString MainWindow::statusText() const { return m_statusTextValue; }

void MainWindow::showCritical(const QString &text)
{
    m_platform.prompter->message(this, Prompter::Kind::Critical, programTitle, text);
}

QByteArray MainWindow::paneText() const { return m_output->text(); }

void MainWindow::setPaneText(const QByteArray &text)
{
    m_output->show();
    m_output->setText(text);
}

void MainWindow::placeCaretAfterFirstCharacter() { m_output->placeCaretAfterFirstCharacter(); }
void MainWindow::focusHurricaneName() { m_hurricaneName->setFocus(); }

void MainWindow::showProgress(std::optional<qint64> bytesReceived)
{
    m_progress->setVisible(bytesReceived.has_value());
    m_progress->setText(bytesReceived ? tr("%1 bytes").arg(*bytesReceived) : QString());
}

} // namespace skyvane
