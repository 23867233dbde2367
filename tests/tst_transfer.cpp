/*
 * Drives the report transfer end to end. Each Rig wires a ReportTransfer to recording fakes of the
 * window, launcher, program end and prompter, to a real IPPort connection, and to a loopback
 * FaultServer whose behaviour each test picks. A test sets rig.next, calls toggle once to start a
 * request and waits for requestEnded; a second toggle while busy cancels. The assertions read the
 * view's ordered call log, the pane bytes, the status text, the files in the temporary program
 * folder and the launcher's calls. Some cases run under a file-size or memory limit so that writes
 * or allocations fail.
 */
#include "DiskFaults.h"
#include "FaultServer.h"
#include "Files.h"
#include "LoopbackListener.h"
#include "MemoryLimit.h"
#include "platform/IPPort.h"
#include "platform/Launcher.h"
#include "platform/Platform.h"
#include "platform/ProgramEnd.h"
#include "platform/Prompter.h"
#include "transfer/ReportTransfer.h"
#include "transfer/ResultDelivery.h"
#include "transfer/TransferView.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <stdexcept>
#include <thread>
#include <utility>

using namespace skyvane;
using skyvane::test::FaultServer;
using Behaviour = FaultServer::Behaviour;

namespace {

// The main window as the transfer sees it: records every call in order and
// keeps the pane's bytes.
class RecordingView : public TransferView {
public:
    // Every call as a short tag in order ("busy", "pane", "status:…", "critical:…", "caret",
    // "focus …", "idle"), so tests can compare the order across different kinds of calls.
    QStringList log;
    QByteArray pane;
    // Counts setPaneText calls; for example, a text reply sets the pane twice, first the header
    // alone and then the header with the reply.
    int paneSets = 0;
    bool busy = false;
    QString status;
    QStringList criticals;
    // Every value passed to showProgress: byte counts while a reply arrives, and nullopt when the
    // panel is cleared.
    QList<std::optional<qint64>> progress;

    void setBusy(bool on) override
    {
        busy = on;
        log << (on ? QStringLiteral("busy") : QStringLiteral("idle"));
    }
    void setStatusText(const QString &text) override
    {
        status = text;
        log << QStringLiteral("status:") + text;
    }
    void showCritical(const QString &text) override
    {
        criticals << text;
        log << QStringLiteral("critical:") + text;
    }
    QByteArray paneText() const override { return pane; }
    void setPaneText(const QByteArray &text) override
    {
        pane = text;
        ++paneSets;
        log << QStringLiteral("pane");
    }
    void placeCaretAfterFirstCharacter() override { log << QStringLiteral("caret"); }
    void focusChoice(ChoiceBox box) override
    {
        // int(box) indexes this array, so each box value must be 0 to 3, and this order must match
        // the ChoiceBox values.
        static const char *const names[] = {"HurricaneName", "StormYear", "State", "City"};
        log << QStringLiteral("focus ") + QLatin1String(names[int(box)]);
    }
    void showProgress(std::optional<qint64> bytes) override { progress << bytes; }
};

class RecordingLauncher : public Launcher {
public:
    struct Call {
        QString kind; // "open" or "start"
        QString program;
        QStringList arguments;
        QString workingDirectory;
    };
    // Each launch in the order it was made, recorded whether or not it is answered with a failure.
    QList<Call> calls;
    // Tests set this to make every launch answer with that text, which the transfer then reports
    // in the status bar.
    QString failure; // answered to every call

    QString openDocument(const QString &path) override
    {
        calls << Call{QStringLiteral("open"), path, {}, {}};
        return failure;
    }
    QString startProgram(const QString &program, const QStringList &arguments,
                         const QString &workingDirectory) override
    {
        calls << Call{QStringLiteral("start"), program, arguments, workingDirectory};
        return failure;
    }
};

class RecordingEnd : public ProgramEnd {
public:
    // Each exit code the transfer asked for; nothing really ends, so tests can inspect the state
    // afterwards.
    QList<int> codes;
    void endNow(int exitCode) override { codes << exitCode; }
};

class InputPrompter : public Prompter {
public:
    // Returned from every input prompt; it is nullopt unless a test sets an answer.
    std::optional<QString> answer;
    // The last argument of each input call; in the Setup case it is the viewer path offered to the
    // user.
    QStringList offered;
    void message(QWidget *, Kind, const QString &, const QString &) override {}
    bool question(QWidget *, const QString &, const QString &) override { return false; }
    std::optional<QString> input(QWidget *, const QString &, const QString &, const QString &a) override
    {
        offered << a;
        return answer;
    }
};

// One transfer wired to a real connection component and a real loopback
// server, with the program's folder in a temporary directory.
struct Rig {
    QTemporaryDir folder;
    RecordingView view;
    RecordingLauncher launcher;
    RecordingEnd end;
    InputPrompter prompter;
    FaultServer server;
    IPPort port;
    // build reads next each time it is called, so a test can set next, or replace build
    // altogether, right before calling toggle.
    Request next;
    // The lambda captures this, so a Rig must stay where it was built and is never copied or
    // moved.
    std::function<Request()> build = [this] { return next; };
    std::unique_ptr<ReportTransfer> transfer;
    std::unique_ptr<QSignalSpy> ended;

    // userDataFolder: where the outputs go when the program's folder is
    // read-only (empty: the program's folder).
    explicit Rig(const QString &programFolder = {}, const QString &userDataFolder = {})
    {
        Platform platform;
        platform.prompter = &prompter;
        platform.launcher = &launcher;
        platform.programEnd = &end;
        platform.programFolder = programFolder.isEmpty() ? folder.path() : programFolder;
        platform.userDataFolder = userDataFolder;
        // The transfer gets a builder that calls build at each request, so a test's later
        // replacement of build, such as a throwing one, takes effect.
        transfer = std::make_unique<ReportTransfer>(view, port, platform, [this] { return build(); });
        // The spy is made right after the transfer, so it counts every requestEnded from the first
        // request on.
        ended = std::make_unique<QSignalSpy>(transfer.get(), &ReportTransfer::requestEnded);
        server.start();
    }

    QString path(const QString &fileName) const { return QDir(folder.path()).absoluteFilePath(fileName); }

    Request text(const QByteArray &requestText, const QString &label = QStringLiteral("Tornado Warnings"))
    {
        Request request;
        request.headerLine = label;
        request.statusText = label;
        // Every request goes to this loopback server unless a test changes endpoint.port
        // afterwards.
        request.endpoint = Endpoint{QStringLiteral("127.0.0.1"), server.port()};
        request.requestText = requestText;
        return request;
    }

    Request image()
    {
        Request request = text("/maps/radar", QStringLiteral("Radar"));
        request.imageFile = true;
        request.customRequest = true;
        request.fileName = QStringLiteral("Custom.gif");
        return request;
    }

    Request storm(const QString &name, const QString &year, const QString &fileName)
    {
        // For example, name "Fran" and year "96" give "GET /maps/hurricane/1996/FRAN/track.dat"
        // with the header "Track-Data for STORM for Fran".
        Request request = text("GET /maps/hurricane/19" + year.toLatin1() + "/" + name.toUpper().toLatin1()
                                   + "/track.dat",
                               QStringLiteral("Track-Data for STORM for ") + name);
        request.stormFile = true;
        request.fileName = fileName;
        request.stormName = name;
        request.stormYearText = year;
        return request;
    }

    // A request of the given kind: "text", or one whose reply is written to
    // a file, "image" (Custom.gif) or "storm" (a track to convert).
    Request ofKind(const QString &kind)
    {
        if (kind == QLatin1String("text"))
            return text("0/x");
        if (kind == QLatin1String("image"))
            return image();
        // Any kind other than "text" or "image" gives a storm request for Fran, saved as Fran.dat.
        return storm(QStringLiteral("Fran"), QStringLiteral("96"), QStringLiteral("Fran.dat"));
    }

    // Starts a request and lets events run until it has ended (a refused
    // or failed one ends before toggle returns).
    bool run(const Request &request)
    {
        next = request;
        transfer->toggle();
        // The result is false only when the request is still busy and requestEnded does not come
        // within 20 s.
        return !transfer->busy() || ended->wait(20000);
    }

    bool idleAndClear() const
    {
        // Both the transfer and the view must be idle, and none of the last request's kind flags
        // may still be set.
        return !transfer->busy() && !view.busy && !transfer->trackText() && !transfer->stormFile()
            && !transfer->imageFile() && !transfer->customRequest();
    }
};

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

quint16 closedPort()
{
    QTcpServer probe;
    // Port 0 makes the system pick a free local port, which is read before the probe closes at the
    // end of the scope.
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort(); // nobody listens there once probe is gone
}

} // namespace

class TransferTest : public QObject {
    Q_OBJECT
private slots:
    void sendsRequestTextAndOneLineFeed_data();
    void sendsRequestTextAndOneLineFeed();
    void textReplyShownByteForByte_data();
    void textReplyShownByteForByte();
    void cancelWhileConnectingSendsNothing();
    void cancelWhileReceivingDeliversNothing_data();
    void cancelWhileReceivingDeliversNothing();
    void connectErrorEndsRequestAndLeavesNothingBehind();
    void disconnectErrorAfterReply_data();
    void disconnectErrorAfterReply();
    void trackReplyShownAsLines();
    void stormTrackSavedAndConverted_data();
    void stormTrackSavedAndConverted();
    void largeTrackDeliveredWholeOrNotAtAll_data();
    void largeTrackDeliveredWholeOrNotAtAll();
    void imageSavedAndViewed_data();
    void imageSavedAndViewed();
    void deliveryProblemsToldInStatusBar_data();
    void deliveryProblemsToldInStatusBar();
    void missingConverterNamesEveryPlaceLooked();
    void outputFileCutShortLeavesTheOldOne_data();
    void outputFileCutShortLeavesTheOldOne();
    void outputFilesNeverFollowLinks_data();
    void outputFilesNeverFollowLinks();
    void refusedRequestLeavesWindowIdle();
    void getDataFailureEndsProgram_data();
    void getDataFailureEndsProgram();
    void oversizedReplyIsStopped_data();
    void oversizedReplyIsStopped();
    void replyBeyondTheMemoryAvailableEndsOnlyTheRequest();
};

void TransferTest::sendsRequestTextAndOneLineFeed_data()
{
    QTest::addColumn<QByteArray>("requestText");
    QTest::newRow("selector") << QByteArray("0/Severe/Tornado_Warnings");
    QTest::newRow("empty asks for the top menu") << QByteArray();
    QTest::newRow("blanks and 8-bit") << QByteArray("0/Hurricane Advisories and Images/\xc9ric_advisory");
}

void TransferTest::sendsRequestTextAndOneLineFeed()
{
    QFETCH(QByteArray, requestText);
    Rig rig;
    rig.server.setBehaviour(Behaviour::Echo);
    QVERIFY(rig.run(rig.text(requestText)));

    // Exactly one request must arrive: the text plus one LF, so an empty request text sends a lone
    // "\n".
    QCOMPARE(rig.server.requestsSeen(), QList<QByteArray>{requestText + '\n'});
    // Echo sends the request back, so the pane shows the header and CR LF followed by the echoed
    // bytes unchanged.
    QCOMPARE(rig.view.pane, "Tornado Warnings\r\n" + requestText + '\n');
}

void TransferTest::textReplyShownByteForByte_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("pieceSize"); // 0: in one write

    QByteArray high;
    for (int byte = 0x80; byte <= 0xff; ++byte)
        high += char(byte);
    QTest::newRow("LF line ends") << QByteArray("line one\nline two\n") << 0;
    QTest::newRow("CR LF line ends") << QByteArray("line one\r\nline two\r\n") << 0;
    // The explicit length of 2 keeps the NUL; a plain literal would end at it.
    QTest::newRow("8-bit and NUL") << high + QByteArray("\0x", 2) << 0;
    QTest::newRow("empty reply") << QByteArray() << 0;
    QTest::newRow("many small pieces") << QByteArray("0123456789abcdefghij\nklmnopqrstuvwxyz\n") << 3;
}

void TransferTest::textReplyShownByteForByte()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, pieceSize);
    Rig rig;
    rig.server.setReply(reply);
    if (pieceSize > 0) {
        rig.server.setBehaviour(Behaviour::TinyPieces);
        rig.server.setPieceSize(pieceSize);
    } else if (reply.isEmpty()) {
        // An empty reply is played with the EmptyReply behaviour instead of sending no bytes under
        // the default one.
        rig.server.setBehaviour(Behaviour::EmptyReply);
    }
    QVERIFY(rig.run(rig.text("0/Severe/Tornado_Warnings")));

    QCOMPARE(rig.view.pane, "Tornado Warnings\r\n" + reply);
    QCOMPARE(rig.view.paneSets, 2); // the header line, then header and reply once
    // The log starts "busy", "pane", so searching from index 2 finds the second pane set. After
    // it, only the caret and idle calls may follow.
    QCOMPARE(rig.view.log.mid(rig.view.log.indexOf(QStringLiteral("pane"), 2)),
             (QStringList{QStringLiteral("pane"), QStringLiteral("caret"), QStringLiteral("idle")}));
    QCOMPARE(rig.view.status, QStringLiteral("Tornado Warnings"));
    QVERIFY(rig.view.criticals.isEmpty());
    QVERIFY(rig.idleAndClear());

    // The progress panel counts up to the whole reply, then is cleared.
    QVERIFY(!rig.view.progress.isEmpty());
    QCOMPARE(rig.view.progress.last(), std::nullopt);
    qint64 shown = 0;
    // Every value but the last must be a count strictly above the one before; for an empty reply
    // only the final nullopt exists, and shown stays 0, matching a size of 0.
    for (const auto &bytes : rig.view.progress.mid(0, rig.view.progress.size() - 1)) {
        QVERIFY(bytes && *bytes > shown);
        shown = *bytes;
    }
    QCOMPARE(shown, reply.size());
}

void TransferTest::cancelWhileConnectingSendsNothing()
{
    Rig rig;
    rig.server.setReply("second reply");
    rig.next = rig.text("first");
    rig.transfer->toggle();
    QVERIFY(rig.view.busy);
    // The second toggle comes before any event runs, so the cancel happens while the connection is
    // still being made.
    rig.transfer->toggle();
    QCOMPARE(rig.view.status, QStringLiteral("Report Reguest Cancelled"));
    QVERIFY(rig.idleAndClear());

    // A whole exchange of another client lets the events of the cancelled
    // connection, if it were still alive, run meanwhile.
    QTcpSocket probe;
    // A full probe exchange lets any event of the cancelled connection run; afterwards the log
    // must hold only "probe\n", which proves "first" was never sent.
    probe.connectToHost(QHostAddress::LocalHost, rig.server.port());
    QVERIFY(probe.waitForConnected(20000));
    probe.write("probe\n");
    QTRY_COMPARE(probe.state(), QAbstractSocket::UnconnectedState);
    QTRY_COMPARE(rig.server.openConnections(), 0);
    QCOMPARE(rig.server.requestsSeen().join(), QByteArray("probe\n"));
    QVERIFY(rig.idleAndClear());

    // The same transfer then serves a new request normally after the cancel.
    QVERIFY(rig.run(rig.text("second", QStringLiteral("Second"))));
    QTRY_COMPARE(rig.server.openConnections(), 0);
    QCOMPARE(rig.server.requestsSeen().join(), QByteArray("probe\nsecond\n"));
    QCOMPARE(rig.view.pane, QByteArray("Second\r\nsecond reply"));
}

void TransferTest::cancelWhileReceivingDeliversNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("text") << QStringLiteral("text");
    QTest::newRow("image") << QStringLiteral("image");
    QTest::newRow("storm track") << QStringLiteral("storm");
}

void TransferTest::cancelWhileReceivingDeliversNothing()
{
    QFETCH(QString, kind);
    Rig rig;
    rig.server.setBehaviour(Behaviour::NeverClose);
    rig.server.setReply("part of a reply\n");
    const Request request = rig.ofKind(kind);
    const QByteArray old("the last report's bytes\r\n");
    if (!request.fileName.isEmpty())
        QVERIFY(test::writeBytes(rig.path(request.fileName), old));
    rig.next = request;
    rig.transfer->toggle();
    // QTRY_COMPARE waits until the partial reply is held in the transfer's buffer, which proves
    // data arrived before the cancel.
    QTRY_COMPARE(rig.transfer->buffer(), QByteArray("part of a reply\n"));
    QCOMPARE(rig.view.pane, request.headerLine.toLatin1() + "\r\n"); // nothing shown while it comes in

    rig.transfer->toggle();
    QCOMPARE(rig.view.status, QStringLiteral("Report Reguest Cancelled"));
    QVERIFY(rig.idleAndClear());
    QCOMPARE(rig.view.progress.last(), std::nullopt);
    QTRY_COMPARE(rig.server.openConnections(), 0);

    QCOMPARE(rig.view.pane, request.headerLine.toLatin1() + "\r\n");
    // A cancelled request emits requestEnded exactly once.
    QCOMPARE(rig.ended->count(), 1);
    QVERIFY(rig.launcher.calls.isEmpty());
    // Only a whole reply is ever written: the last report's file stays.
    if (!request.fileName.isEmpty())
        QCOMPARE(fileBytes(rig.path(request.fileName)), old);
}

void TransferTest::connectErrorEndsRequestAndLeavesNothingBehind()
{
    Rig rig;
    Request image = rig.image();
    // A port nobody listens on forces a connect error for an image request.
    image.endpoint.port = closedPort();
    QVERIFY(rig.run(image));

    QVERIFY2(rig.view.status.startsWith(QStringLiteral("Connect Error: ")), qPrintable(rig.view.status));
    QVERIFY(rig.view.status.size() > QStringLiteral("Connect Error: ").size());
    QCOMPARE(rig.view.criticals, QStringList{rig.view.status});
    // The box comes before the window leaves its busy state.
    QVERIFY(rig.view.log.indexOf(QStringLiteral("critical:") + rig.view.status)
            < rig.view.log.lastIndexOf(QStringLiteral("idle")));
    QVERIFY(rig.idleAndClear());
    QCOMPARE(rig.view.pane, QByteArray("Radar\r\n"));
    // A failed connect creates no image file.
    QCOMPARE(fileBytes(rig.path(QStringLiteral("Custom.gif"))), QByteArray("<missing>"));

    // The next built-in report goes to its own server and is shown as text.
    rig.server.setReply("fresh reply");
    QVERIFY(rig.run(rig.text("0/Severe/Tornado_Warnings")));
    QCOMPARE(rig.view.pane, QByteArray("Tornado Warnings\r\nfresh reply"));
    // The buffer holds only this reply, so nothing from the failed request remains.
    QCOMPARE(rig.transfer->buffer(), QByteArray("fresh reply"));
    QVERIFY(rig.launcher.calls.isEmpty());
    // Still exactly one box, so the second request raised none.
    QCOMPARE(rig.view.criticals.size(), 1);
}

void TransferTest::disconnectErrorAfterReply_data()
{
    QTest::addColumn<bool>("image");
    QTest::newRow("text reply: reply, then the message") << false;
    QTest::newRow("image reply: no message") << true;
}

void TransferTest::disconnectErrorAfterReply()
{
    QFETCH(bool, image);
    Rig rig;
    // AUTO lets the image case hand the file to the launcher after the cut reply.
    rig.transfer->setViewerProgram(QStringLiteral("AUTO"));
    rig.server.setBehaviour(Behaviour::ResetMidReply);
    // ResetMidReply with "abcdef" delivers "abc" before the reset, as the expectations below show:
    // the image file gets "abc" plus CR LF and its viewer still starts, while a text reply shows
    // "abc" and then an error.
    rig.server.setReply("abcdef");
    QVERIFY(rig.run(image ? rig.image() : rig.text("0/x")));
    QVERIFY(rig.idleAndClear());

    if (image) {
        QVERIFY(rig.view.criticals.isEmpty());
        QCOMPARE(fileBytes(rig.path(QStringLiteral("Custom.gif"))), QByteArray("abc\r\n"));
        QCOMPARE(rig.launcher.calls.size(), 1);
        return;
    }
    QCOMPARE(rig.view.pane, QByteArray("Tornado Warnings\r\nabc"));
    QVERIFY2(rig.view.status.startsWith(QStringLiteral("Disconnect Error: ")), qPrintable(rig.view.status));
    // The last five calls put the partial reply on screen and go idle before the Disconnect Error
    // appears in the status bar and in a box.
    const QStringList tail = rig.view.log.mid(rig.view.log.size() - 5);
    QCOMPARE(tail, (QStringList{QStringLiteral("pane"), QStringLiteral("caret"), QStringLiteral("idle"),
                                QStringLiteral("status:") + rig.view.status,
                                QStringLiteral("critical:") + rig.view.status}));
}

void TransferTest::trackReplyShownAsLines()
{
    Rig rig;
    rig.server.setReply("a\r\nb");
    Request request = rig.text("GET /maps/hurricane/1996/FRAN/track.dat", QStringLiteral("Track-Data for Fran"));
    request.trackText = true;
    QVERIFY(rig.run(request));

    // The track text "a\r\nb" shows as "a\r\r\nb\r\n": the LF gets a CR in front of it even after
    // an existing CR, CR LF ends the last line, and no header line is shown.
    QCOMPARE(rig.view.pane, QByteArray("a\r\r\nb\r\n")); // the header line goes
    QVERIFY(rig.idleAndClear());
    QVERIFY(rig.launcher.calls.isEmpty());
    // Track text shown in the pane writes no file to the folder.
    QCOMPARE(QDir(rig.folder.path()).entryList(QDir::Files), QStringList());
}

void TransferTest::stormTrackSavedAndConverted_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QStringList>("arguments"); // the converter's

    // The converter gets the saved file and the name followed by .' and the year, for example
    // "Fran.dat" and "Fran.'96".
    QTest::newRow("Fran") << "Fran" << "96" << "Fran.dat" << QStringList{"Fran.dat", "Fran.'96"};
    // The name is cut to its first 8 characters, so Christabel becomes Christab.
    QTest::newRow("long name cut to 8") << "Christabel" << "96" << "Christab.dat"
                                        << QStringList{"Christab.dat", "Christab.'96"};
    // Quotes, semicolons, $() and backticks reach the converter as literal argument text inside
    // single arguments.
    QTest::newRow("shell characters stay literal")
        << "A b\"c';&|$`x" << "9 6;$(id)|`x`" << "A b\"c';&.dat"
        << QStringList{"A b\"c';&.dat", "A b\"c';&.'9 6;$(id)|`x`"};
    // Read as files, never as options.
    QTest::newRow("name starting with -") << "-rf" << "96" << "-rf.dat" << QStringList{"./-rf.dat", "./-rf.'96"};
    // Only a leading dash gets "./" in front; a dash inside "Ab-c" or at the start of the year
    // "-1" stays unchanged.
    QTest::newRow("- inside a name") << "Ab-c" << "-1" << "Ab-c.dat" << QStringList{"Ab-c.dat", "Ab-c.'-1"};
}

void TransferTest::stormTrackSavedAndConverted()
{
    QFETCH(QString, name);
    QFETCH(QString, year);
    QFETCH(QString, fileName);
    QFETCH(QStringList, arguments);
    Rig rig;
    rig.server.setReply("a\nb\n");
    QVERIFY(rig.run(rig.storm(name, year, fileName)));

    QCOMPARE(rig.view.pane, QByteArray("a\r\nb\r\n"));
    // The file holds the pane's converted bytes plus one more CR LF.
    QCOMPARE(fileBytes(rig.path(fileName)), QByteArray("a\r\nb\r\n\r\n"));
    QCOMPARE(rig.launcher.calls.size(), 1);
    const RecordingLauncher::Call call = rig.launcher.calls.first();
    QCOMPARE(call.kind, QStringLiteral("start"));
    // The converter is dataconv.exe in the program folder, started with that folder as its working
    // directory.
    QCOMPARE(call.program, rig.path(QStringLiteral("dataconv.exe")));
    QCOMPARE(call.arguments, arguments);
    QCOMPARE(call.workingDirectory, QDir(rig.folder.path()).absolutePath());
    QVERIFY(rig.idleAndClear());
    QVERIFY(rig.view.criticals.isEmpty());
}

void TransferTest::largeTrackDeliveredWholeOrNotAtAll_data()
{
    QTest::addColumn<QString>("interruption");
    QTest::newRow("delivered once converted") << QString();
    QTest::newRow("cancelled while converting") << QStringLiteral("cancel");
    QTest::newRow("window closed while converting") << QStringLiteral("close");
}

// A track reply of many MB is converted over several turns of the event
// loop: meanwhile the request runs, nothing of it is shown, saved or
// started, and a cancel or the window's close leaves nothing of it behind.
void TransferTest::largeTrackDeliveredWholeOrNotAtAll()
{
    QFETCH(QString, interruption);
    Rig rig;
    QByteArray reply;
    // 400000 lines of a number plus 27 bytes give 13,088,890 bytes, enough for the conversion to
    // take several turns of the event loop.
    for (int i = 0; i < 400000; ++i)
        reply += QByteArray::number(i) + " 25.1N 80.2W 105 KT 948 MB\n";
    rig.server.setReply(reply);
    const Request request = rig.storm(QStringLiteral("Fran"), QStringLiteral("96"), QStringLiteral("Fran.dat"));
    const QByteArray header = request.headerLine.toLatin1() + "\r\n";
    const QString trackFile = rig.path(QStringLiteral("Fran.dat"));

    // Runs after the transfer's own handler of the closed connection.
    bool seenClose = false;
    // This slot is connected after the transfer's own slot for the same signal, so it runs after
    // the transfer has handled the close, while the conversion is still under way.
    QObject::connect(&rig.port, &IPPort::disconnected, &rig.port, [&] {
        // std::exchange marks the close as seen and returns the old value, so only the first
        // disconnect is checked; the follow-up request in the cancel case disconnects again.
        if (std::exchange(seenClose, true))
            return; // the next request's
        QVERIFY(rig.transfer->busy());
        QVERIFY(rig.view.busy);
        QCOMPARE(rig.view.pane, header);
        QCOMPARE(fileBytes(trackFile), QByteArray("<missing>"));
        QVERIFY(rig.launcher.calls.isEmpty());
        QCOMPARE(rig.ended->count(), 0);
        // The cancel or close is issued in the middle of the conversion, the case this row is
        // meant to cover.
        if (interruption == QLatin1String("cancel"))
            rig.transfer->toggle();
        else if (interruption == QLatin1String("close"))
            rig.transfer->closeOutputFile();
    });
    rig.next = request;
    rig.transfer->toggle();
    QTRY_VERIFY_WITH_TIMEOUT(!rig.transfer->busy(), 20000);
    QVERIFY(seenClose);

    if (interruption.isEmpty()) {
        // The expected pane is computed by delivery::trackPaneText, and the file must hold that
        // text plus CR LF.
        const QByteArray pane = delivery::trackPaneText(reply);
        QCOMPARE(rig.view.pane, pane);
        QCOMPARE(fileBytes(trackFile), pane + "\r\n");
        QCOMPARE(rig.launcher.calls.size(), 1);
        QVERIFY(rig.view.criticals.isEmpty());
        QVERIFY(rig.idleAndClear());
        QCOMPARE(rig.ended->count(), 1);
        return;
    }
    // Waiting lets any queued slice of the dropped conversion run, so the checks below would catch
    // it.
    QTest::qWait(50); // no slice of the dropped conversion comes after
    QCOMPARE(rig.view.pane, header);
    QCOMPARE(fileBytes(trackFile), QByteArray("<missing>"));
    QVERIFY(rig.launcher.calls.isEmpty());
    QVERIFY(rig.view.criticals.isEmpty());
    // After a close, the program is expected to end, so no status or next request is checked.
    if (interruption == QLatin1String("close"))
        return; // the program ends
    QCOMPARE(rig.view.status, QStringLiteral("Report Reguest Cancelled"));
    QVERIFY(rig.idleAndClear());
    QCOMPARE(rig.ended->count(), 1);

    rig.server.setReply("next");
    QVERIFY(rig.run(rig.text("0/x")));
    QCOMPARE(rig.view.pane, QByteArray("Tornado Warnings\r\nnext"));
}

void TransferTest::imageSavedAndViewed_data()
{
    QTest::addColumn<QString>("viewer");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("kind"); // "open", "start" or "setup"
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments"); // the image's path follows

    // 14 bytes including NUL, 0xff, LF and CR, which an image must keep unchanged; only CR LF is
    // added after them.
    const QByteArray gif("GIF89a\x01\0\x01\0\x80\xff\n\r", 14);
    // AUTO in any letter case opens the file as a document instead of starting a named program.
    QTest::newRow("AUTO") << "AUTO" << gif << "open" << "" << QStringList();
    QTest::newRow("auto") << "auto" << gif << "open" << "" << QStringList();
    QTest::newRow("Auto") << "Auto" << gif << "open" << "" << QStringList();
    QTest::newRow("empty reply") << "AUTO" << QByteArray() << "open" << "" << QStringList();
    // " AUTO" with a leading blank is not the keyword, so it runs a program named AUTO.
    QTest::newRow("leading blank makes a command") << " AUTO" << gif << "start" << "AUTO" << QStringList();
    // The quoted path, blanks included, becomes the program, the rest becomes its arguments, and
    // the image path is appended last.
    QTest::newRow("quoted path with blanks")
        << "\"/opt/My Viewer/view gif\" -full" << gif << "start" << "/opt/My Viewer/view gif"
        << QStringList{"-full"};
    QTest::newRow("quoted Windows path") << "\"C:\\Program Files\\Accessories\\MSPAINT.EXE\"" << gif << "start"
                                         << "C:\\Program Files\\Accessories\\MSPAINT.EXE" << QStringList();
    // An empty viewer setting prompts for one instead of opening the image.
    QTest::newRow("no viewer runs Setup") << "" << gif << "setup" << "" << QStringList();
}

void TransferTest::imageSavedAndViewed()
{
    QFETCH(QString, viewer);
    QFETCH(QByteArray, reply);
    QFETCH(QString, kind);
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    Rig rig;
    rig.transfer->setViewerProgram(viewer);
    // The answer is used only in the Setup row, where it becomes the new viewer program.
    rig.prompter.answer = QStringLiteral("xv");
    rig.server.setReply(reply);
    if (reply.isEmpty())
        rig.server.setBehaviour(Behaviour::EmptyReply);
    QVERIFY(rig.run(rig.image()));

    const QString image = rig.path(QStringLiteral("Custom.gif"));
    // The image file holds the reply plus CR LF, which is just "\r\n" for the empty reply.
    QCOMPARE(fileBytes(image), reply + "\r\n");
    QCOMPARE(rig.view.pane, QByteArray("Radar\r\n"));
    QCOMPARE(rig.view.status, QStringLiteral("Radar"));
    QVERIFY(rig.view.criticals.isEmpty());
    QVERIFY(rig.idleAndClear());
    QCOMPARE(rig.view.progress.last(), std::nullopt);

    if (kind == QLatin1String("setup")) {
        QVERIFY(rig.launcher.calls.isEmpty()); // not opened this time
        // The default offered in the prompt is the quoted Windows path's program.
        QCOMPARE(rig.prompter.offered, QStringList{"C:\\Program Files\\Accessories\\MSPAINT.EXE"});
        QCOMPARE(rig.transfer->viewerProgram(), QStringLiteral("xv"));
        return;
    }
    QVERIFY(rig.prompter.offered.isEmpty());
    QCOMPARE(rig.launcher.calls.size(), 1);
    const RecordingLauncher::Call call = rig.launcher.calls.first();
    QCOMPARE(call.kind, kind);
    if (kind == QLatin1String("open")) {
        QCOMPARE(call.program, image);
    } else {
        QCOMPARE(call.program, program);
        // arguments << image appends the image path after the parsed arguments.
        QCOMPARE(call.arguments, arguments << image);
        QCOMPARE(call.workingDirectory, QDir(rig.folder.path()).absolutePath());
    }
}

void TransferTest::deliveryProblemsToldInStatusBar_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("viewer");
    QTest::addColumn<QString>("statusStart");
    QTest::addColumn<QStringList>("advice"); // what the status text must also say

    QTest::newRow("viewer command") << "image" << "/no/such/viewer" << "Viewer Error: " << QStringList();
    QTest::newRow("viewer AUTO") << "image" << "AUTO" << "Viewer Error: no program opens "
                                 << QStringList{"install xdg-utils", "choose a viewer in Options > Setup"};
    // A setting of blanks counts as a command and fails to launch, instead of prompting as an
    // empty setting does.
    QTest::newRow("viewer setting of blanks") << "image" << "   " << "Viewer Error: " << QStringList();
    // A storm track with no converter in the program folder fails before any launch.
    QTest::newRow("converter") << "storm" << "" << "Converter Error: no dataconv.exe in " << QStringList();
}

void TransferTest::deliveryProblemsToldInStatusBar()
{
    QFETCH(QString, kind);
    QFETCH(QString, viewer);
    QFETCH(QString, statusStart);
    QFETCH(QStringList, advice);

    Rig rig;
    rig.launcher.failure = QStringLiteral("no program opens it");
    rig.transfer->setViewerProgram(viewer);
    // The reply size is 100000 bytes.
    rig.server.setReply(QByteArray(100000, 'x'));
    QVERIFY(rig.run(rig.ofKind(kind)));

    QVERIFY2(rig.view.status.startsWith(statusStart), qPrintable(rig.view.status));
    for (const QString &words : std::as_const(advice))
        QVERIFY2(rig.view.status.contains(words), qPrintable(rig.view.status));
    QVERIFY(rig.idleAndClear());
    // A delivery problem neither ends the program nor opens a box.
    QVERIFY(rig.end.codes.isEmpty());
    QVERIFY(rig.view.criticals.isEmpty());

    // The window is ready for the next request.
    rig.server.setReply("next");
    QVERIFY(rig.run(rig.text("0/x")));
    QCOMPARE(rig.view.pane, QByteArray("Tornado Warnings\r\nnext"));
}

// A converter that is nowhere: the text names every folder where it is
// looked for, the one the user may write to first. One that is there but
// will not start keeps the system's reason.
void TransferTest::missingConverterNamesEveryPlaceLooked()
{
    QTemporaryDir home;
    const QString program = home.filePath(QStringLiteral("bin"));
    const QString data = home.filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(program) && QDir().mkpath(data));
    // The program folder and the user data folder are separate, which lets the message name both.
    Rig rig(program, data);
    rig.launcher.failure = QStringLiteral("cannot start it: execv: No such file or directory");
    rig.server.setReply("a\n");
    QVERIFY(rig.run(rig.storm(QStringLiteral("Fran"), QStringLiteral("96"), QStringLiteral("Fran.dat"))));
    // The data folder, which the user may write to, is named first, then the program folder.
    QCOMPARE(rig.view.status, QStringLiteral("Converter Error: no dataconv.exe in %1 or %2: put it in one of these folders")
                                  .arg(data, program));
    // With a data folder given, the track file is saved there, not in the program folder.
    QCOMPARE(fileBytes(QDir(data).filePath(QStringLiteral("Fran.dat"))), QByteArray("a\r\n\r\n"));

    // Put in the data folder while the program runs: found and started.
    QVERIFY(test::writeBytes(QDir(data).filePath(QStringLiteral("dataconv.exe")), "#!/bin/sh\n"));
    // Once the converter is found, the launcher's own failure text becomes the status text after
    // "Converter Error: ".
    rig.launcher.failure = QStringLiteral("cannot start it: execv: Permission denied");
    QVERIFY(rig.run(rig.storm(QStringLiteral("Fran"), QStringLiteral("96"), QStringLiteral("Fran.dat"))));
    QCOMPARE(rig.launcher.calls.last().program, QDir(data).filePath(QStringLiteral("dataconv.exe")));
    QCOMPARE(rig.view.status, QStringLiteral("Converter Error: cannot start it: execv: Permission denied"));
}

// The two kinds of request whose reply is written to a file.
static void addOutputFileKinds()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("image") << QStringLiteral("image");
    QTest::newRow("storm track") << QStringLiteral("storm");
}

void TransferTest::outputFileCutShortLeavesTheOldOne_data()
{
    addOutputFileKinds();
}

// A file-size limit cuts the write short, as a full disk does: the last
// report's file stays as it was, nothing is handed to a viewer or converter,
// the status bar gives the system's reason, and the next request works.
void TransferTest::outputFileCutShortLeavesTheOldOne()
{
    QFETCH(QString, kind);
    // A 4096-byte limit under a 100000-byte reply makes the write fail. Failures return false with
    // a warning because QVERIFY returns without a value, which cannot work inside a lambda that
    // returns bool.
    QVERIFY(test::withFileSizeLimit(4096, [&] {
        Rig rig;
        rig.transfer->setViewerProgram(QStringLiteral("AUTO"));
        rig.server.setReply(QByteArray(100000, 'x'));
        const Request request = rig.ofKind(kind);
        const QString file = rig.path(request.fileName);
        const QByteArray old("the last report's bytes\r\n");
        if (!test::writeBytes(file, old) || !rig.run(request))
            return false;
        const QString expected = QStringLiteral("File Error: cannot write %1: File too large").arg(file);
        // Each of these must hold: the system's reason in the status text, the old bytes kept, no
        // launch, an idle and clear window, no box and no program end.
        if (rig.view.status != expected || fileBytes(file) != old || !rig.launcher.calls.isEmpty()
            || !rig.idleAndClear() || !rig.view.criticals.isEmpty() || !rig.end.codes.isEmpty()) {
            qWarning("status \"%s\", %lld starts", qPrintable(rig.view.status), qlonglong(rig.launcher.calls.size()));
            return false;
        }
        rig.server.setReply("next");
        return rig.run(rig.text("0/x")) && rig.view.pane == "Tornado Warnings\r\nnext"
            && QDir(rig.folder.path()).entryList(QDir::Files | QDir::Hidden).size() == 1;
    }));
}

void TransferTest::outputFilesNeverFollowLinks_data()
{
    addOutputFileKinds();
}

// A link at the output file's name is replaced by the file; whatever it
// pointed at is never written.
void TransferTest::outputFilesNeverFollowLinks()
{
    QFETCH(QString, kind);
    QTemporaryDir home;
    const QString photo = home.filePath(QStringLiteral("photo.jpg"));
    const QByteArray photoBytes("\xff\xd8\xff\xe0 a photo");
    QVERIFY(test::writeBytes(photo, photoBytes));

    Rig rig;
    rig.transfer->setViewerProgram(QStringLiteral("AUTO"));
    rig.server.setReply("GIF89a\nreply\n");
    const Request request = rig.ofKind(kind);
    const QString file = rig.path(request.fileName);
    // The output file's name is made a link to a file outside the program folder.
    QVERIFY(QFile::link(photo, file));
    QVERIFY(rig.run(request));

    QCOMPARE(fileBytes(photo), photoBytes);
    QVERIFY(!QFileInfo(file).isSymLink());
    // An image is stored as received plus CR LF, while a storm track has its LF turned into CR LF:
    // "GIF89a\nreply\n" becomes "GIF89a\r\nreply\r\n\r\n".
    const QByteArray written = kind == QLatin1String("image") ? QByteArray("GIF89a\nreply\n\r\n")
                                                              : QByteArray("GIF89a\r\nreply\r\n\r\n");
    QCOMPARE(fileBytes(file), written);
    QCOMPARE(rig.launcher.calls.size(), 1);
    // The status is the request's own text, so replacing the link raised no error.
    QCOMPARE(rig.view.status, request.statusText);
}

void TransferTest::refusedRequestLeavesWindowIdle()
{
    Rig rig;
    Request refused = rig.text("GET /whatever", QStringLiteral("Track-Data"));
    refused.refused = true;
    refused.refusal = QStringLiteral("Must Enter Hurricane Name!");
    QVERIFY(rig.run(refused));

    QCOMPARE(rig.view.pane, QByteArray("Track-Data\r\n"));
    // The refusal appears in the status bar and in a box, then focus moves to the hurricane name
    // box before the window goes idle.
    QCOMPARE(rig.view.log,
             (QStringList{"busy", "pane", "status:Track-Data", "status:Must Enter Hurricane Name!",
                          "critical:Must Enter Hurricane Name!", "focus HurricaneName", "idle"}));
    QVERIFY(rig.idleAndClear());
    // A refused request never connects to the server.
    QCOMPARE(rig.server.connectionCount(), 0);
}

void TransferTest::getDataFailureEndsProgram_data()
{
    QTest::addColumn<bool>("builderThrows");
    QTest::addColumn<QString>("description");
    QTest::newRow("output file cannot be created") << false << "Custom.gif";
    QTest::newRow("request builder fails") << true << "custom report 3 is not in the list";
}

void TransferTest::getDataFailureEndsProgram()
{
    QFETCH(bool, builderThrows);
    QFETCH(QString, description);
    Rig rig;
    if (builderThrows)
        rig.build = [&] () -> Request { throw std::runtime_error(description.toStdString()); };
    else
        QVERIFY(QDir(rig.folder.path()).mkdir(QStringLiteral("Custom.gif"))); // a folder is in the way
    QVERIFY(rig.run(rig.image()));

    QCOMPARE(rig.end.codes.size(), 1);
    QVERIFY2(rig.view.status.startsWith(QStringLiteral("GetData Error: ")), qPrintable(rig.view.status));
    QVERIFY2(rig.view.status.contains(description), qPrintable(rig.view.status));
    QCOMPARE(rig.view.criticals, QStringList{rig.view.status});
    // Unlike a connect error, the window goes idle before the box appears.
    QVERIFY(rig.view.log.indexOf(QStringLiteral("idle")) < rig.view.log.indexOf("critical:" + rig.view.status));
    // No connection is left open when the program is asked to end.
    QVERIFY(!rig.port.connected());
}

void TransferTest::oversizedReplyIsStopped_data()
{
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<qsizetype>("replySize");
    QTest::addColumn<QString>("status"); // empty: delivered

    // 5000 bytes in 700-byte pieces under a 1000-byte limit stop with a status that names the
    // limit; a limit of 1 << 20 is shown as "1 MiB".
    QTest::newRow("beyond a byte limit") << qint64(1000) << qsizetype(5000)
                                         << "Report too large: stopped after 1000 bytes";
    QTest::newRow("beyond a MiB limit") << qint64(1 << 20) << qsizetype((1 << 20) + 1)
                                        << "Report too large: stopped after 1 MiB";
    // A reply exactly as large as the limit is delivered whole.
    QTest::newRow("exactly at the limit") << qint64(1000) << qsizetype(1000) << "";
}

void TransferTest::oversizedReplyIsStopped()
{
    QFETCH(qint64, limit);
    QFETCH(qsizetype, replySize);
    QFETCH(QString, status);
    Rig rig;
    // The default limit is 512 MiB.
    QCOMPARE(rig.transfer->replyLimit(), qint64(512) * 1024 * 1024);
    rig.transfer->setReplyLimit(limit);
    rig.server.setBehaviour(Behaviour::TinyPieces);
    rig.server.setPieceSize(700);
    rig.server.setReply(QByteArray(replySize, 'r'));
    QVERIFY(rig.run(rig.text("0/x")));

    QVERIFY(rig.idleAndClear());
    QVERIFY(rig.view.criticals.isEmpty());
    QCOMPARE(rig.view.progress.last(), std::nullopt);
    if (status.isEmpty()) {
        QCOMPARE(rig.view.pane, "Tornado Warnings\r\n" + QByteArray(replySize, 'r'));
        return;
    }
    QCOMPARE(rig.view.status, status);
    QCOMPARE(rig.view.pane, QByteArray("Tornado Warnings\r\n"));
    // Once the reply is stopped, the connection is closed from the transfer's side.
    QTRY_COMPARE(rig.server.openConnections(), 0);
    QCOMPARE(rig.ended->count(), 1);
}

// Under a memory limit (ulimit -v) a reply that needs more memory than is
// left ends its request with a status text; the program lives on and the
// next request works. Played in a child process by a server on a thread of
// the test, so that the reply's bytes are not counted against the child.
void TransferTest::replyBeyondTheMemoryAvailableEndsOnlyTheRequest()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the address sanitizer reserves more address space than any limit leaves");
#endif
    test::LoopbackListener listener;
    QVERIFY(listener.listening());
    // The server accepts two connections and reads each request up to its LF; the first gets 400
    // MiB in 1 MiB blocks until a send falls short, the second gets "next".
    std::thread server([&listener] {
        const QByteArray block(1 << 20, 'x');
        for (int connection = 0; connection < 2; ++connection) {
            const int client = ::accept(listener.fd, nullptr, nullptr);
            if (client < 0)
                return;
            char c = 0;
            while (::recv(client, &c, 1, 0) == 1 && c != '\n') {
            }
            if (connection == 0) {
                for (int mebibyte = 0; mebibyte < 400; ++mebibyte) {
                    // MSG_NOSIGNAL makes a send to a closed peer return an error instead of
                    // raising SIGPIPE, which would kill the test.
                    if (::send(client, block.constData(), size_t(block.size()), MSG_NOSIGNAL) != block.size())
                        break;
                }
            } else {
                ::send(client, "next", 4, MSG_NOSIGNAL);
            }
            ::close(client);
        }
    });
    // The 300 MiB headroom is smaller than the 400 MiB reply, so holding the reply must run out of
    // memory.
    const bool lived = test::withMemoryHeadroom(rlim_t(300) << 20, [&listener] {
        Rig rig;
        Request big = rig.text("0/big");
        big.endpoint.port = listener.port;
        if (!rig.run(big))
            return false;
        const QString stopped = QStringLiteral("Report too large for the memory available: stopped after ");
        // After the stop, the buffer must be empty and the pane must show only the header.
        if (!rig.view.status.startsWith(stopped) || !rig.idleAndClear() || rig.view.pane != "Tornado Warnings\r\n"
            || !rig.transfer->buffer().isEmpty()) {
            qWarning("status \"%s\"", qPrintable(rig.view.status));
            return false;
        }
        Request next = rig.text("0/next");
        next.endpoint.port = listener.port;
        return rig.run(next) && rig.view.pane == "Tornado Warnings\r\nnext";
    });
    ::shutdown(listener.fd, SHUT_RDWR); // a server still waiting for a connection stops
    // The join follows the shutdown, which ends an accept that is still waiting if the second
    // connection never came.
    server.join();
    QVERIFY(lived);
}

QTEST_MAIN(TransferTest)
#include "tst_transfer.moc"
