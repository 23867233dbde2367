// The real main window, offscreen, fetching from real servers on 127.0.0.1:
// what reaches the server byte for byte, and what the pane and the output
// files hold afterwards.

#include "FaultServer.h"
#include "Files.h"
#include "LoopbackListener.h"
#include "TestServers.h"
#include "WindowHarness.h"
#include "custom/CustomReports.h"
#include "custom/CustomReportsDialog.h"
#include "custom/LinkListWidget.h"
#include "app/OutputPane.h"
#include "platform/IPPort.h"
#include "transfer/ReportTransfer.h"
#include "transfer/ResultDelivery.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTcpServer>
#include <QTest>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <arpa/inet.h>
#include <atomic>
#include <future>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace skyvane;
using namespace skyvane::test;
using Server = TestServers::Server;

// Counts the times a widget is shown.
class ShowCounter : public QObject {
public:
    int shows = 0;

protected:
    // Returns false so the Show event still reaches the widget; the filter only counts.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            ++shows;
        return false;
    }
};

// One widget to fill: box is the object name of a combo box or a line edit, text is what goes into
// it; the metatype declaration lets it travel in test data columns.
struct Choice {
    const char *box;
    QString text;
};
Q_DECLARE_METATYPE(Choice)

class TestEndToEnd : public QObject {
    Q_OBJECT

    std::unique_ptr<TestServers> servers;
    // A fresh settings folder for each test, made in init and removed in cleanup.
    std::unique_ptr<QTemporaryDir> settingsRoot;
    std::unique_ptr<WindowHarness> harness;

    QString gopher() const { return QStringLiteral("127.0.0.1:%1").arg(servers->gopherPort()); }
    QString http() const { return QStringLiteral("127.0.0.1:%1").arg(servers->httpPort()); }

    // A new harness and window for each call, pointed at the two test servers; a window that does
    // not become active only warns, and later focus checks poll.
    MainWindow &start()
    {
        harness = std::make_unique<WindowHarness>(settingsRoot->path());
        harness->setServers(gopher(), http());
        MainWindow &w = harness->start();
        w.activateWindow();
        if (!QTest::qWaitForWindowActive(&w))
            qWarning("the main window did not become active");
        return w;
    }

    void choose(MainWindow &w, int tab, const QList<Choice> &choices)
    {
        // The tab is chosen by index before its boxes are filled.
        w.findChild<QTabWidget *>(QStringLiteral("WeatherTabs"))->setCurrentIndex(tab);
        for (const Choice &c : choices) {
            // A combo box of that name gets the text as its edit text; otherwise the name has to
            // be a line edit.
            if (auto *box = w.findChild<QComboBox *>(QLatin1String(c.box)))
                box->setEditText(c.text);
            else
                w.findChild<QLineEdit *>(QLatin1String(c.box))->setText(c.text);
        }
    }

    // Presses Get Report and waits until the request has ended.
    void getReport(MainWindow &w)
    {
        // The spy exists before the click, so a request that is refused and ends inside click() is
        // still counted.
        QSignalSpy ended(&w.transfer(), &ReportTransfer::requestEnded);
        w.findChild<QPushButton *>(QStringLiteral("GetReport"))->click();
        // count() == 1 covers a request that already ended; otherwise waits up to 20 seconds for
        // it.
        QVERIFY(ended.count() == 1 || ended.wait(20000));
    }

    // After any request, the window has to be back to its idle state: the button label restored,
    // no transfer busy, no pending pane, storm or image output, no custom request and the normal
    // cursor.
    void expectIdle(MainWindow &w)
    {
        QCOMPARE(w.findChild<QPushButton *>(QStringLiteral("GetReport"))->text(), QStringLiteral("&Get Report"));
        QVERIFY(!w.transfer().busy());
        QVERIFY(!w.transfer().trackText() && !w.transfer().stormFile() && !w.transfer().imageFile());
        QVERIFY(!w.transfer().customRequest());
        QCOMPARE(w.cursor().shape(), Qt::ArrowCursor);
    }

    // Makes the n-th custom report current through the real dialog.
    void pickCustomReport(MainWindow &w, int position)
    {
        // Tab 4 holds the custom reports box, Report(5).
        choose(w, 4, {});
        // A QPointer, so the timer's own deleteLater shows up as poll.isNull(), which the first
        // wait below checks.
        QPointer<QTimer> poll = new QTimer(&w);
        // The timer watches for the dialog that opening the popup brings up, and acts only once
        // the dialog is visible.
        connect(poll, &QTimer::timeout, &w, [&w, poll, position] {
            auto *dialog = w.findChild<CustomReportsDialog *>(QStringLiteral("frmCustom"));
            if (!dialog || !dialog->isVisible())
                return;
            // Ends the polling once the dialog has been answered.
            poll->deleteLater();
            dialog->lstLinks()->setCurrentRow(position);
            dialog->btnOK()->click();
        });
        poll->start(10);
        // Opening the custom reports popup is what shows the frmCustom dialog.
        w.findChild<QComboBox *>(QStringLiteral("Report(5)"))->showPopup();
        QTRY_VERIFY(poll.isNull());
        QTRY_VERIFY(!w.findChild<CustomReportsDialog *>(QStringLiteral("frmCustom"))->isVisible());
        // A nonzero link type shows that a report from the dialog became current.
        QTRY_VERIFY(w.customReport().linkType != 0);
        QTRY_VERIFY(w.isActiveWindow());
    }

    // Each test here writes the file before calling pickCustomReport.
    void writeCustomReports(const QByteArray &ini)
    {
        QVERIFY(writeBytes(harness->programFolder() + QStringLiteral("/skyvane.ini"), ini));
    }

    // One custom report. Put together without QString::arg, which would
    // take a link's escapes ("%09") for its own place markers.
    void writeCustomReport(const QString &title, const QString &link, int linkType)
    {
        // Lines end in CR LF, and the link type follows a blank after the equals sign.
        writeCustomReports("[skyvane]\r\nTitle1=" + title.toLatin1() + "\r\nLink1=" + link.toLatin1()
                           + "\r\nLinkType1= " + QByteArray::number(linkType) + "\r\n");
    }

    // Every "PORT" in the link is replaced by the port number.
    static QString withPort(QString link, quint16 port)
    {
        return link.replace(QLatin1String("PORT"), QString::number(port));
    }

private slots:
    // One set of servers serves all tests.
    void initTestCase() { servers = std::make_unique<TestServers>(); }
    void init()
    {
        SKYVANE_REQUIRE_TEST_SERVERS(*servers);
        settingsRoot = std::make_unique<QTemporaryDir>();
    }
    void cleanup()
    {
        // The harness goes first, so the window is closed before its settings folder is removed.
        harness.reset();
        settingsRoot.reset();
    }

    void textReportsFromTheGopherServer_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QList<Choice>>("choices");
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("fixture");

        // The selector is built from state and city with the blank in "Key West" kept; the header
        // has two blanks because the report text ends in one.
        QTest::newRow("city forecast, LF-only reply")
            << 0
            << QList<Choice>{{"Report(1)", "forecasts/FPUS04 "}, {"State", "Florida"}, {"City", "Key West"}}
            << QByteArray("0/Weather_Text/U.S._City_Forecasts/Florida/Key West\n")
            << "forecasts/FPUS04  for Florida (Key West)" << "gopher/0/Weather_Text/U.S._City_Forecasts/Florida/Key West";
        // The fixture holds 8-bit bytes, which must reach the pane unchanged.
        QTest::newRow("severe, 8-bit bytes") << 1 << QList<Choice>{{"Report(2)", "Tornado Warnings"}}
                                             << QByteArray("0/Severe/Tornado_Warnings\n") << "Tornado Warnings"
                                             << "gopher/0/Severe/Tornado_Warnings";
        QTest::newRow("hurricane, blanks in the selector")
            << 2 << QList<Choice>{{"Report(3)", "Atlantic Outlook"}}
            << QByteArray("0/Hurricane Advisories and Images/Atlantic-Outlook\n") << "Atlantic Outlook"
            << "gopher/0/Hurricane Advisories and Images/Atlantic-Outlook";
        // The fixture holds a bare CR, which must pass through unchanged.
        QTest::newRow("hurricane, bare CR in the reply") << 2 << QList<Choice>{{"Report(3)", "Atlantic Discussion"}}
                                                         << QByteArray("0/track/Atlantic-Discussion\n")
                                                         << "Atlantic Discussion" << "gopher/0/track/Atlantic-Discussion";
        // The advisory selector is built from the storm name.
        QTest::newRow("advisory")
            << 3 << QList<Choice>{{"Report(4)", "Advisory"}, {"HurricaneName", "Opal"}}
            << QByteArray("0/Hurricane Advisories and Images/Opal_advisory\n") << "Advisory for Opal"
            << "gopher/0/Hurricane Advisories and Images/Opal_advisory";
    }
    void textReportsFromTheGopherServer()
    {
        QFETCH(int, tab);
        QFETCH(QList<Choice>, choices);
        QFETCH(QByteArray, request);
        QFETCH(QString, header);
        QFETCH(QString, fixture);

        MainWindow &w = start();
        choose(w, tab, choices);
        getReport(w);
        QCOMPARE(servers->lastRequest(Server::Gopher), request);
        // The pane is the header line, CR LF, and then the fixture byte for byte, even for an
        // LF-only reply.
        QCOMPARE(w.paneText(), header.toLatin1() + "\r\n" + TestServers::fixture(fixture));
        QCOMPARE(w.statusText(), header);
        QCOMPARE(w.output().caretPosition(), 1);
        expectIdle(w);
    }

    void trackDataIsShownLineByLine()
    {
        MainWindow &w = start();
        // "95" becomes 1995 in the request path, and the name is upper-cased there.
        choose(w, 3, {{"Report(4)", "Track-Data"}, {"HurricaneName", "Opal"}, {"StormYear", "95"}});
        getReport(w);
        QCOMPARE(servers->lastRequest(Server::Http), QByteArray("GET /maps/hurricane/1995/OPAL/track.dat\n"));
        const QByteArray reply = TestServers::fixture(QStringLiteral("http/maps/hurricane/1995/OPAL/track.dat"));
        QByteArray expected = reply;
        // Unlike the gopher text reports, track data is converted to CR LF line ends.
        expected.replace("\n", "\r\n"); // an LF-only reply: every line gets CR LF
        QCOMPARE(w.paneText(), expected);
        // Plain Track-Data starts no program.
        QVERIFY(harness->launcher.starts.isEmpty());
        expectIdle(w);
    }

    void stormTrackIsSavedAndHandedToTheConverter()
    {
        MainWindow &w = start();
        choose(w, 3, {{"Report(4)", "Track-Data for STORM"}, {"HurricaneName", "Fran"}, {"StormYear", "96"}});
        getReport(w);
        QCOMPARE(servers->lastRequest(Server::Http), QByteArray("GET /maps/hurricane/1996/FRAN/track.dat\n"));
        const QByteArray reply = TestServers::fixture(QStringLiteral("http/maps/hurricane/1996/FRAN/track.dat"));
        QCOMPARE(w.paneText(), delivery::trackPaneText(reply));
        // The storm file is named after the hurricane, lies in the program folder and holds the
        // pane text with CR LF appended.
        QCOMPARE(readBytes(harness->programFolder() + QStringLiteral("/Fran.dat")), w.paneText() + "\r\n");
        QCOMPARE(harness->launcher.starts.size(), 1);
        const RecordingLauncher::Start &run = harness->launcher.starts.first();
        QCOMPARE(run.program, QDir(harness->programFolder()).absoluteFilePath(QStringLiteral("dataconv.exe")));
        // The converter gets the data file and an output name made from the name, a quote and the
        // two-digit year.
        QCOMPARE(run.arguments, (QStringList{"Fran.dat", "Fran.'96"}));
        // Canonical paths, so that symbolic links in the temporary path do not fail the
        // comparison.
        QCOMPARE(QDir(run.workingDirectory).canonicalPath(), QDir(harness->programFolder()).canonicalPath());
        expectIdle(w);
    }

    void hurricaneRequestsWithoutANameAreRefused()
    {
        MainWindow &w = start();
        // "Hurricane Name" is treated as no name at all.
        choose(w, 3, {{"Report(4)", "Track-Data"}, {"HurricaneName", "Hurricane Name"}});
        const int before = servers->requestsSeen(Server::Http).size();
        // Ctrl+G acts as Get Report.
        QTest::keyClick(&w, Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(w.statusText(), QStringLiteral("Must Enter Hurricane Name!"));
        QCOMPARE(harness->prompter.texts(ScriptedPrompter::Box::Critical), QStringList{"Must Enter Hurricane Name!"});
        // The pane holds only the header; no reply arrived.
        QCOMPARE(w.paneText(), QByteArray("Track-Data\r\n"));
        QTRY_COMPARE(QApplication::focusWidget(), w.findChild<QWidget *>(QStringLiteral("HurricaneName")));
        // Gives a wrongly sent request time to reach the server before the count is compared.
        QTest::qWait(50);
        QCOMPARE(servers->requestsSeen(Server::Http).size(), before);
        expectIdle(w);

        // A name that would leave the program's folder makes no file.
        choose(w, 3, {{"Report(4)", "Track-Data for STORM"}, {"HurricaneName", "../../x"}});
        // Refused with a second critical box, and no storm file is written.
        QTest::keyClick(&w, Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(harness->prompter.texts(ScriptedPrompter::Box::Critical).size(), 2);
        QVERIFY(QDir(harness->programFolder()).entryList(QDir::Files).isEmpty());
        expectIdle(w);
    }

    // The requests are 8-bit: a box holding a character beyond Latin-1 is
    // refused as the hurricane name is, and nothing is sent.
    void textsBeyondLatin1AreRefused_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QList<Choice>>("choices");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("refusal");

        // Two characters outside Latin-1.
        const QString tokyo = QStringLiteral("\u6771\u4eac");
        QTest::newRow("City") << 0
                              << QList<Choice>{{"Report(1)", "forecasts/FPUS04 "}, {"State", "Florida"}, {"City", tokyo}}
                              << "City" << "City can hold only Latin-1 characters!";
        QTest::newRow("State") << 0
                               << QList<Choice>{{"Report(1)", "forecasts/FPUS04 "}, {"State", tokyo}, {"City", "Miami"}}
                               << "State" << "State can hold only Latin-1 characters!";
        // Characters outside Latin-1 in the year box are refused like those in the text boxes.
        QTest::newRow("Storm year") << 3
                                    << QList<Choice>{{"Report(4)", "Track-Data"}, {"HurricaneName", "Opal"},
                                                     {"StormYear", QStringLiteral("\uff19\uff15")}}
                                    << "StormYear" << "Storm Year can hold only Latin-1 characters!";
    }
    void textsBeyondLatin1AreRefused()
    {
        QFETCH(int, tab);
        QFETCH(QList<Choice>, choices);
        QFETCH(QString, box);
        QFETCH(QString, refusal);

        MainWindow &w = start();
        choose(w, tab, choices);
        // Requests to both servers count, since a refused request must reach neither.
        const auto sent = [this] {
            return servers->requestsSeen(Server::Gopher).size() + servers->requestsSeen(Server::Http).size();
        };
        const qsizetype before = sent();
        getReport(w);
        QCOMPARE(w.statusText(), refusal);
        QCOMPARE(harness->prompter.texts(ScriptedPrompter::Box::Critical), QStringList{refusal});
        QTRY_COMPARE(QApplication::focusWidget(), w.findChild<QWidget *>(box));
        QTest::qWait(50);
        QCOMPARE(sent(), before);
        expectIdle(w);
    }

    void customReportsFetchTextAndImages()
    {
        MainWindow &w = start();
        // Link types 1 and 3 here are text and 2 and 4 images, served over gopher for 1 and 2 and
        // over HTTP for 3 and 4.
        const QByteArray ini = QStringLiteral(
            "[skyvane]\r\n"
            "Title1=Tornadoes\r\nLink1=%1/00/Severe/Tornado_Warnings\r\nLinkType1= 1\r\n"
            "Title2=Radar\r\nLink2=%1/Imaps/radar\r\nLinkType2= 2\r\n"
            "Title3=Fran track\r\nLink3=%2/maps/hurricane/1996/FRAN/track.dat\r\nLinkType3= 3\r\n"
            "Title4=Current map\r\nLink4=%2/maps/current.gif\r\nLinkType4= 4\r\n")
                                   .arg(gopher(), http())
                                   .toLatin1();
        writeCustomReports(ini);

        pickCustomReport(w, 0);
        QCOMPARE(w.findChild<QComboBox *>(QStringLiteral("Report(5)"))->currentText(), QStringLiteral("Tornadoes"));
        getReport(w);
        // After the host, the first character of the path is the gopher type and is not sent:
        // "/00/Severe/..." sends "0/Severe/...".
        QCOMPARE(servers->lastRequest(Server::Gopher), QByteArray("0/Severe/Tornado_Warnings\n"));
        QCOMPARE(w.paneText(), "Tornadoes\r\n" + TestServers::fixture(QStringLiteral("gopher/0/Severe/Tornado_Warnings")));
        expectIdle(w);

        pickCustomReport(w, 2);
        getReport(w);
        QCOMPARE(servers->lastRequest(Server::Http), QByteArray("GET /maps/hurricane/1996/FRAN/track.dat\n"));
        // A custom track.dat link shows the fixture as it came, not converted like built-in track
        // data.
        QCOMPARE(w.paneText(),
                 "Fran track\r\n" + TestServers::fixture(QStringLiteral("http/maps/hurricane/1996/FRAN/track.dat")));

        // Image replies from custom reports are saved to Custom.gif in the program folder.
        const QString gif = QDir(harness->programFolder()).absoluteFilePath(QStringLiteral("Custom.gif"));
        pickCustomReport(w, 1);
        getReport(w);
        QCOMPARE(servers->lastRequest(Server::Gopher), QByteArray("maps/radar\n"));
        // The image file holds the reply with CR LF appended, and the launcher is handed that file
        // as the document to open.
        QCOMPARE(readBytes(gif), TestServers::fixture(QStringLiteral("gopher/maps/radar")) + "\r\n");
        QCOMPARE(harness->launcher.starts.last().document, gif);
        // For an image report the pane holds only the title line.
        QCOMPARE(w.paneText(), QByteArray("Radar\r\n"));
        expectIdle(w);

        // A viewer command of the user's own gets the file as its last argument.
        w.transfer().setViewerProgram(QStringLiteral("\"/opt/my viewer/show\" --fit"));
        // The same Custom.gif is written again for the next image.
        pickCustomReport(w, 3);
        getReport(w);
        QCOMPARE(servers->lastRequest(Server::Http), QByteArray("GET /maps/current.gif\n"));
        QCOMPARE(readBytes(gif), TestServers::fixture(QStringLiteral("http/maps/current.gif")) + "\r\n");
        // The quotes are stripped from the program, and --fit stays ahead of the file.
        QCOMPARE(harness->launcher.starts.last().program, QStringLiteral("/opt/my viewer/show"));
        QCOMPARE(harness->launcher.starts.last().arguments, (QStringList{"--fit", gif}));
        expectIdle(w);
    }

    // Gopher addresses go over the one-line exchange: the selector decoded,
    // whatever protocol the link type names; the type keeps its half.
    void gopherAddressesReachTheGopherServer_data()
    {
        QTest::addColumn<QString>("link"); // PORT: the server's port
        QTest::addColumn<int>("linkType");
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QString>("fixture");

        // Percent escapes in the selector are decoded before sending: %20 becomes a blank.
        QTest::newRow("%20 is a blank")
            << "gopher://127.0.0.1:PORT/00/Hurricane%20Advisories%20and%20Images/Opal_advisory" << 1
            << QByteArray("0/Hurricane Advisories and Images/Opal_advisory\n")
            << "gopher/0/Hurricane Advisories and Images/Opal_advisory";
        // %09 becomes a tab, the separator of a gopher search.
        QTest::newRow("%09 sends a search")
            << "gopher://127.0.0.1:PORT/70/Severe/Tornado_Warnings%09storm%20warning" << 1
            << QByteArray("0/Severe/Tornado_Warnings\tstorm warning\n") << "gopher/0/Severe/Tornado_Warnings";
        // The scheme matches in capitals, and the gopher scheme wins over the link type's
        // protocol.
        QTest::newRow("scheme in capitals, HTTP Text type") << "GOPHER://127.0.0.1:PORT/00/Severe/Tornado_Warnings" << 3
                                                            << QByteArray("0/Severe/Tornado_Warnings\n")
                                                            << "gopher/0/Severe/Tornado_Warnings";
        QTest::newRow("image, HTTP Image type") << "gopher://127.0.0.1:PORT/Imaps/radar" << 4
                                                << QByteArray("maps/radar\n") << "gopher/maps/radar";
    }
    void gopherAddressesReachTheGopherServer()
    {
        QFETCH(QString, link);
        QFETCH(int, linkType);
        QFETCH(QByteArray, request);
        QFETCH(QString, fixture);

        MainWindow &w = start();
        writeCustomReport(QStringLiteral("Address"), withPort(link, servers->gopherPort()), linkType);
        pickCustomReport(w, 0);
        getReport(w);
        QCOMPARE(servers->lastRequest(Server::Gopher), request);
        const QByteArray reply = TestServers::fixture(fixture);
        // An even link type is an image: it is saved to Custom.gif and opened instead of being
        // shown in the pane.
        if (linkType % 2 == 0) {
            const QString gif = QDir(harness->programFolder()).absoluteFilePath(QStringLiteral("Custom.gif"));
            QCOMPARE(readBytes(gif), reply + "\r\n");
            QCOMPARE(harness->launcher.starts.last().document, gif);
            QCOMPARE(w.paneText(), QByteArray("Address\r\n"));
        } else {
            QCOMPARE(w.paneText(), "Address\r\n" + reply);
        }
        QCOMPARE(w.statusText(), QStringLiteral("Address"));
        expectIdle(w);
    }

    // A link that cannot be sent is refused before anything is opened or
    // sent, and the next request works.
    void unsendableAddressesAreRefused_data()
    {
        QTest::addColumn<QString>("link"); // PORT: the Gopher server's port
        QTest::addColumn<QString>("refusal");

        // CR, LF or NUL in the decoded selector would break the one-line request.
        const QString notOneLine = QStringLiteral("Custom Link holds a line break or NUL and cannot be sent!");
        const QString notAnAddress = QStringLiteral("Custom Link is not a valid URL and cannot be sent!");
        QTest::newRow("%0D%0A in a gopher selector") << "gopher://127.0.0.1:PORT/Ix%0D%0A0/Severe/Tornado_Warnings"
                                                     << notOneLine;
        QTest::newRow("%00 in a gopher selector") << "gopher://127.0.0.1:PORT/Ix%00y" << notOneLine;
        // 99999 lies beyond the largest TCP port, 65535.
        QTest::newRow("gopher port out of range") << "gopher://127.0.0.1:99999/Ix" << notAnAddress;
        QTest::newRow("https with a blank in the host") << "https://weather example/x.png" << notAnAddress;
        // Written by hand: reading gives only its first 1023 characters.
        QTest::newRow("link longer than a value can be")
            << "127.0.0.1:PORT/I/" + QString(1100, QLatin1Char('x'))
            << QStringLiteral("Custom Link is longer than 1023 characters and cannot be sent!");
    }
    void unsendableAddressesAreRefused()
    {
        QFETCH(QString, link);
        QFETCH(QString, refusal);

        MainWindow &w = start();
        // Link type 2, an image, so a wrongly sent request would also leave a Custom.gif or a
        // launch, both checked absent below.
        writeCustomReport(QStringLiteral("Bad"), withPort(link, servers->gopherPort()), 2);
        pickCustomReport(w, 0);
        const qsizetype before = servers->requestsSeen(Server::Gopher).size();
        getReport(w);
        QCOMPARE(w.statusText(), refusal);
        QCOMPARE(harness->prompter.texts(ScriptedPrompter::Box::Critical), QStringList{refusal});
        QVERIFY(!QFileInfo::exists(harness->programFolder() + QStringLiteral("/Custom.gif")));
        QVERIFY(harness->launcher.starts.isEmpty());
        QTest::qWait(50);
        QCOMPARE(servers->requestsSeen(Server::Gopher).size(), before);
        expectIdle(w);

        // A built-in report right after the refusal must be sent and shown normally.
        choose(w, 1, {{"Report(2)", "Tornado Warnings"}});
        getReport(w);
        QCOMPARE(servers->lastRequest(Server::Gopher), QByteArray("0/Severe/Tornado_Warnings\n"));
        QCOMPARE(w.paneText(), "Tornado Warnings\r\n" + TestServers::fixture(QStringLiteral("gopher/0/Severe/Tornado_Warnings")));
        expectIdle(w);
    }

    // An IPv6 address in brackets, with or without a scheme, reaches a
    // server on ::1.
    void bracketedAddressesReachIPv6_data()
    {
        QTest::addColumn<QString>("link"); // PORT: the server's port
        QTest::addColumn<int>("linkType");
        QTest::addColumn<QByteArray>("request");

        // The type character after the first slash is dropped and the rest, leading slash
        // included, goes out: "/0/Severe/x" sends "/Severe/x".
        QTest::newRow("no scheme, gopher") << "[::1]:PORT/0/Severe/x" << 1 << QByteArray("/Severe/x\n");
        // Link type 3 with no scheme is an HTTP text request.
        QTest::newRow("no scheme, http") << "[::1]:PORT/maps/x.txt" << 3 << QByteArray("GET /maps/x.txt\n");
        // The gopher scheme uses the gopher exchange even with HTTP link type 3, and %09 is
        // decoded to a tab.
        QTest::newRow("gopher address") << "gopher://[::1]:PORT/0/x%09y" << 3 << QByteArray("/x\ty\n");
    }
    void bracketedAddressesReachIPv6()
    {
        QFETCH(QString, link);
        QFETCH(int, linkType);
        QFETCH(QByteArray, request);

        FaultServer server;
        server.setReply("Reply over IPv6\r\n");
        // Skipped, not failed, where ::1 cannot be bound.
        if (!server.start(QHostAddress(QHostAddress::LocalHostIPv6)))
            QSKIP("no IPv6 loopback on this machine");

        MainWindow &w = start();
        writeCustomReport(QStringLiteral("Six"), withPort(link, server.port()), linkType);
        pickCustomReport(w, 0);
        getReport(w);
        // Exactly one request, and it arrived over IPv6.
        QCOMPARE(server.requestsSeen(), QList<QByteArray>{request});
        QCOMPARE(w.paneText(), QByteArray("Six\r\nReply over IPv6\r\n"));
        QCOMPARE(w.statusText(), QStringLiteral("Six"));
        expectIdle(w);
    }

    void failedConnectionLeavesNothingForTheNextRequest()
    {
        quint16 deadPort = 0;
        {
            // The probe is closed at the end of this block.
            QTcpServer probe; // a port that nothing listens on any more
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            deadPort = probe.serverPort();
        }

        MainWindow &w = start();
        writeCustomReports(QStringLiteral("[skyvane]\r\nTitle1=Dead image\r\nLink1=127.0.0.1:%1/Ix\r\nLinkType1= 2\r\n")
                               .arg(deadPort)
                               .toLatin1());
        pickCustomReport(w, 0);
        getReport(w);
        // The error text depends on the system, so only its prefix is checked, and it is printed
        // on failure.
        QVERIFY2(w.statusText().startsWith(QStringLiteral("Connect Error: ")), qPrintable(w.statusText()));
        QCOMPARE(harness->prompter.texts(ScriptedPrompter::Box::Critical), QStringList{w.statusText()});
        // The image file is expected to read as "<missing>", so no Custom.gif was left by the
        // failed connect.
        QCOMPARE(readBytes(harness->programFolder() + QStringLiteral("/Custom.gif")), QByteArray("<missing>"));
        expectIdle(w);

        choose(w, 1, {{"Report(2)", "Tornado Warnings"}});
        getReport(w);
        QCOMPARE(servers->lastRequest(Server::Gopher), QByteArray("0/Severe/Tornado_Warnings\n"));
        QCOMPARE(w.paneText(), "Tornado Warnings\r\n" + TestServers::fixture(QStringLiteral("gopher/0/Severe/Tornado_Warnings")));
        // Neither the failed image request nor the text report started a viewer.
        QVERIFY(harness->launcher.starts.isEmpty());
        expectIdle(w);
    }

    void cancelReportTogglesAndCancelStopsARunningRequest()
    {
        FaultServer silent;
        // The server sends part of a reply and never closes, so the request stays running until it
        // is cancelled.
        silent.setBehaviour(FaultServer::Behaviour::NeverClose);
        silent.setReply("partial reply");
        QVERIFY(silent.start());

        MainWindow &w = start();
        writeCustomReports(QStringLiteral("[skyvane]\r\nTitle1=Slow\r\nLink1=127.0.0.1:%1/slow\r\nLinkType1= 3\r\n")
                               .arg(silent.port())
                               .toLatin1());
        pickCustomReport(w, 0);
        // Cancel Report starts a request when none runs.
        QTest::keyClick(&w, Qt::Key_R, Qt::ControlModifier);
        // While the request runs, Get Report turns into Cancel.
        QVERIFY(w.transfer().busy());
        QCOMPARE(w.findChild<QPushButton *>(QStringLiteral("GetReport"))->text(), QStringLiteral("&Cancel"));
        QTRY_COMPARE(silent.lastRequest(), QByteArray("GET /slow\n"));
        // The progress panel appears while the reply is unfinished.
        QTRY_VERIFY(w.findChild<QWidget *>(QStringLiteral("Progress"))->isVisible());
        // Get Report cancels it; nothing of it is delivered.
        QTest::keyClick(&w, Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(w.statusText(), QStringLiteral("Report Reguest Cancelled"));
        // The partial reply is thrown away; only the header line stays in the pane.
        QCOMPARE(w.paneText(), QByteArray("Slow\r\n"));
        QVERIFY(!w.findChild<QWidget *>(QStringLiteral("Progress"))->isVisible());
        expectIdle(w);
    }

    // A reply whose bytes and close are read in one go is delivered before
    // the progress panel would be shown: the panel stays hidden, and the
    // status bar is not laid out for it.
    void replyReadInOneGoShowsNoProgressPanel()
    {
        LoopbackListener loopback;
        QVERIFY(loopback.listening());
        // A raw descriptor, so the thread can accept without Qt.
        const int listener = loopback.fd;
        // Answers only when told, so that the window is not reading meanwhile.
        std::atomic<bool> requestIn{false};
        std::promise<void> answer;
        // The thread reads the request up to its LF, reports it in and then blocks until told to
        // answer.
        std::thread server([listener, &requestIn, told = answer.get_future()] {
            const int connection = ::accept(listener, nullptr, nullptr);
            char byte = 0;
            while (connection >= 0 && ::read(connection, &byte, 1) == 1 && byte != '\n') {
            }
            requestIn = true;
            told.wait();
            const QByteArray reply("Reply\r\n");
            if (connection >= 0 && ::write(connection, reply.constData(), size_t(reply.size())) < 0)
                qWarning("the reply was not sent");
            ::close(connection);
        });
        // On an early failed check, this ends a pending accept, releases the thread and joins it,
        // so it is not left running.
        auto stopServer = qScopeGuard([&] {
            ::shutdown(listener, SHUT_RDWR); // ends an accept still waiting
            // Releases a thread that is waiting to answer.
            answer.set_value();
            server.join();
        });

        MainWindow &w = start();
        writeCustomReports(QStringLiteral("[skyvane]\r\nTitle1=Quick\r\nLink1=127.0.0.1:%1/quick\r\nLinkType1= 3\r\n")
                               .arg(loopback.port)
                               .toLatin1());
        pickCustomReport(w, 0);
        auto *progress = w.findChild<QWidget *>(QStringLiteral("Progress"));
        ShowCounter counter;
        progress->installEventFilter(&counter);
        QSignalSpy ended(&w.transfer(), &ReportTransfer::requestEnded);
        w.findChild<QPushButton *>(QStringLiteral("GetReport"))->click();
        QTRY_VERIFY(requestIn);
        // The normal path below releases and joins the thread itself, and setting the promise a
        // second time would throw.
        stopServer.dismiss();
        answer.set_value();
        server.join(); // the reply and the close wait in the socket together
        // The listener is no longer needed once the only connection was served.
        loopback.close();

        QVERIFY(ended.count() == 1 || ended.wait(20000));
        // Runs any events still queued, such as a delayed show of the panel, before the counter is
        // read.
        QCoreApplication::processEvents();
        QCOMPARE(w.paneText(), QByteArray("Quick\r\nReply\r\n"));
        // The panel was never shown, not merely hidden again.
        QCOMPARE(counter.shows, 0);
        QVERIFY(!progress->isVisible());
        expectIdle(w);
    }
};

QTEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
