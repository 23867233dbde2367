#pragma once

#include "platform/GradualRelease.h"
#include "platform/Platform.h"
#include "reports/Request.h"
#include "transfer/ResultDelivery.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>

class QWidget;

namespace skyvane {

class IPPort;
class Launcher;
class ProgramEnd;
class Prompter;
class ServiceFetch;
class TransferView;
struct ServiceAsk;

// One report from Get Report to delivery: the request state, the name of
// the output file of the running request, the exchange over the connection component
// and what is done with the reply when the server closes the connection.
// Everything runs on the window's event thread; the request text is sent
// from the connection-result handler, so nothing waits in a nested loop.
// A track reply is converted over several turns of the event loop; the
// request runs, and can be cancelled, until it is delivered. An http:// or
// https:// link is fetched by the web fetch instead of the connection
// component; its body takes the same way into Buffer and on to delivery.
// So does the text of a report asked of the weather service, whose answers
// count against the reply limit as they come.
class ReportTransfer : public QObject {
    Q_OBJECT
public:
    // Runs the request builder for the window's present choices. It may
    // throw std::exception; that ends the program through the failure path.
    using BuildRequest = std::function<Request()>;

    static constexpr qint64 DefaultReplyLimit = qint64(512) * 1024 * 1024;

    ReportTransfer(TransferView &view, IPPort &port, const Platform &platform,
                   BuildRequest buildRequest, QObject *parent = nullptr);
    ~ReportTransfer() override;

    // Get Report, Cancel Report and the button: starts a request when none
    // runs, cancels the running one otherwise.
    void toggle();

    // Options > Setup, and the image delivery when no viewer is set.
    void runSetup();

    // For the shutdown sequence: a track reply being converted is dropped.
    // The output file is only ever written whole at delivery, so no file is
    // open and an old one stays as it was.
    void closeOutputFile();

    QString viewerProgram() const { return m_viewerProgram; }
    void setViewerProgram(const QString &viewer) { m_viewerProgram = viewer; }

    // Owner of the Setup input box.
    void setDialogParent(QWidget *parent) { m_dialogParent = parent; }

    // A reply that grows beyond this many bytes is stopped as a cancel is.
    void setReplyLimit(qint64 bytes) { m_replyLimit = bytes; }
    qint64 replyLimit() const { return m_replyLimit; }

    bool busy() const { return m_phase != Phase::Idle; }
    bool trackText() const { return m_trackText; }
    bool stormFile() const { return m_stormFile; }
    bool imageFile() const { return m_imageFile; }
    bool customRequest() const { return m_customRequest; }
    const QByteArray &buffer() const { return m_buffer; }
    QString fileName() const { return m_fileName; }

signals:
    // Every end of a request: delivery, failure, cancel, refusal.
    void requestEnded();

private:
    enum class Phase { Idle, Connecting, Receiving, Converting };

    void start();
    void cancel(const QString &statusText);
    void failRequestBuilding(const QString &description);
    bool applyRequest(const Request &request);
    void connectAndSend(const Request &request);
    void fetchWeb(const QUrl &url);
    void releaseBuffer();
    void askService(const ServiceAsk &ask);
    void onAnswerReceived(qint64 bytes);
    void onWebFinished(const QString &problem);

    void onConnectionResult(int status, const QString &description);
    void onDataArrived(const QByteArray &text);
    void stopForMemory(qint64 received);
    void appendToBuffer(const QByteArray &text);
    void reserveBuffer(qsizetype needed);
    void onDisconnected(int status, const QString &description);

    void deliverText();
    void continueTrackConversion();
    void deliverTrack(const QByteArray &text);
    void startConverter();
    void endDelivery(const QString &description);
    void deliverImage();
    void openViewer(const QString &imagePath);

    void clearDeliveryFlags();
    void endBusyState();
    void tellProblem(const QString &problem);

    TransferView &m_view;
    IPPort &m_port;
    ServiceFetch *m_web; // over the platform's web fetch; null without one
    Prompter *m_prompter;
    Launcher *m_launcher;
    ProgramEnd *m_programEnd;
    const Platform m_places; // where the output files go and the converter is looked for
    QString m_programFolder; // the current directory: the program's folder or the user's data folder
    BuildRequest m_buildRequest;
    QWidget *m_dialogParent = nullptr;
    qint64 m_replyLimit = DefaultReplyLimit;

    Phase m_phase = Phase::Idle;
    bool m_trackText = false;
    bool m_stormFile = false;
    bool m_imageFile = false;
    bool m_customRequest = false;
    QByteArray m_buffer;
    GradualRelease m_release; // of the replies before
    qsizetype m_lineFeeds = 0; // in Buffer, counted as a track reply comes in
    std::optional<delivery::TrackConversion> m_conversion; // holds the reply meanwhile
    QTimer m_conversionStep;
    QString m_closeDescription; // how the connection of the reply being converted ended
    QByteArray m_requestText;
    QString m_fileName;
    QString m_stormName;
    QString m_stormYearText;
    QString m_viewerProgram;
    QString m_outputPath; // FileName in the program's folder
};

} // namespace skyvane
