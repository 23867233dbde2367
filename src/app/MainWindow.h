/*
 * Declares the program's main window, which implements Choices, the read side the report transfer
 * builds its requests from, and TransferView, the side the transfer reports back through. The
 * accessors give other parts references to the subsystems the window creates. Widgets and QObject
 * helpers are owned through Qt parenting. PaneFind, KeyboardLocks, CustomReports and ReportSaver
 * are held by unique_ptr. startUp must follow construction before the window is used.
 */
#pragma once

#include "platform/Prompter.h"
#include "platform/SettingsStore.h"
#include "platform/Twips.h"
#include "reports/Choices.h"
#include "reports/Servers.h"
#include "transfer/TransferView.h"

#include <QMainWindow>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace skyvane {

// Only pointers and references to these appear below, so forward declarations suffice. Their full
// types are needed only in the .cpp, where the destructor is defined.
class CapsPanel;
class ClockPanel;
class CustomReports;
class CustomSelection;
class FindBar;
class Finder;
class IPPort;
class KeyboardLocks;
class OuterPlacement;
class OutputPane;
class PaneFind;
class ReportBox;
class ReportSaver;
class ReportTransfer;
class SpinButton;
class StatusTextPanel;
struct Platform;

// The main window: five tabs of report choices, Get Report and Print, the
// text pane and the status bar. It wires the subsystems together and holds
// none of their rules.
class MainWindow : public QMainWindow, public Choices, public TransferView {
    Q_OBJECT
public:
    explicit MainWindow(const Platform &platform, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The start-up sequence. False when it failed; the program has then
    // been ended through the platform.
    bool startUp();

    // These dereference members set in the constructor, so they are valid only once construction
    // has finished.
    ReportTransfer &transfer() { return *m_transfer; }
    CustomReports &customReports() { return *m_customReports; }
    CustomSelection &customSelection() { return *m_customSelection; }
    IPPort &port() { return *m_port; }
    OutputPane &output() { return *m_output; }
    QString statusText() const;
    const Servers &servers() const { return m_servers; }
    const Twips &twips() const { return m_twips; }

    // Choices
    int currentTab() const override;
    // Counts from 1: 1 is the weather tab's box and 5 the custom one.
    QString reportText(int index) const override;
    QString state() const override;
    QString city() const override;
    QString hurricaneName() const override;
    QString stormYear() const override;
    CustomChoice customReport() const override;

    // TransferView
    void setBusy(bool busy) override;
    void setStatusText(const QString &text) override;
    void showCritical(const QString &text) override;
    QByteArray paneText() const override;
    void setPaneText(const QByteArray &text) override;
    void appendPaneText(const QByteArray &text) override;
    void placeCaretAfterFirstCharacter() override;
    void focusChoice(ChoiceBox box) override;
    void showProgress(std::optional<qint64> bytesReceived) override;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createActions();
    void createMenus();
    void createTabs();
    void createButtons();
    void createStatusBar();
    void createFind();
    void setFocusOrder();
    QWidget *addTab(const QString &caption, const QString &iconName);
    ReportBox *addBox(QWidget *page, const char *name, QRect twipsRect, const QString &text);
    void onTabPage(QWidget *control, QRect twipsRect);
    void placeTabControls();
    void nameControls();

    void fillLists();
    void readSettings();
    void writeSettings();
    QStringList tabCaptions() const;

    void layoutOutput();
    void showInBox(Prompter::Kind kind, const QString &text);
    void printReport();
    void help();
    void about();
    void stepStormYear(int delta);
    void cleanUpHurricaneName();
    void openCustomReports();
    void customReportsClosed();
    void openServers();
    bool movesOnWithEnter(const QObject *watched) const;

    // Held by reference: the Platform must outlive the window.
    const Platform &m_platform;
    // Built from the primary screen's logical dpi; converts every twips position and size in the
    // window.
    Twips m_twips;
    SettingsStore m_settings;
    // Filled by readSettings and replaced after the servers dialog is accepted.
    Servers m_servers;

    QTabWidget *m_tabs = nullptr;
    // Index 0 to 4 follow the tabs from left to right.
    std::array<ReportBox *, 5> m_report{};
    ReportBox *m_state = nullptr;
    ReportBox *m_city = nullptr;
    ReportBox *m_hurricaneName = nullptr;
    QLineEdit *m_stormYear = nullptr;
    SpinButton *m_spinButton = nullptr;
    QPushButton *m_getReport = nullptr;
    QPushButton *m_printReport = nullptr;
    OutputPane *m_output = nullptr;
    QWidget *m_central = nullptr;
    FindBar *m_findBar = nullptr;
    std::unique_ptr<PaneFind> m_paneFind;
    Finder *m_finder = nullptr;

    // Controls on the tab pages and their places within the tab control.
    QList<QPair<QWidget *, QRect>> m_tabControls;
    // Parented to the window; it holds the default outer size given in the constructor.
    OuterPlacement *m_outerPlacement = nullptr;

    std::unique_ptr<KeyboardLocks> m_keyboardLocks;
    StatusTextPanel *m_statusText = nullptr;
    ClockPanel *m_date = nullptr;
    ClockPanel *m_time = nullptr;
    CapsPanel *m_caps = nullptr;
    // Hidden whenever no byte count is being shown.
    QLabel *m_progress = nullptr;

    QAction *m_getReportAction = nullptr;
    QAction *m_cancelReportAction = nullptr;
    QAction *m_saveAsAction = nullptr;
    QAction *m_printAction = nullptr;
    QAction *m_findAction = nullptr;
    QAction *m_findNextAction = nullptr;
    QAction *m_findPreviousAction = nullptr;
    QAction *m_exitAction = nullptr;
    QAction *m_setupAction = nullptr;
    QAction *m_serversAction = nullptr;
    QAction *m_helpAction = nullptr;
    QAction *m_aboutAction = nullptr;

    // m_port and m_transfer are QObject children of the window. m_transfer also holds references
    // to the window and the port, so neither may be replaced while it lives.
    IPPort *m_port = nullptr;
    ReportTransfer *m_transfer = nullptr;
    CustomSelection *m_customSelection = nullptr;
    std::unique_ptr<CustomReports> m_customReports;
    std::unique_ptr<ReportSaver> m_saver;
};

} // namespace skyvane
