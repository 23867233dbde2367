#include "ReportTransfer.h"

#include "ResultDelivery.h"
#include "SetupPrompt.h"
#include "TransferView.h"
#include "platform/network/IPPort.h"
#include "platform/desktop/Launcher.h"
#include "platform/Platform.h"
#include "platform/desktop/ProgramEnd.h"
#include "nws/ServiceFetch.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <new>
#include <stdexcept>
#include <utility>

namespace skyvane {

namespace {

const QLatin1String okDescription("OK");

// Bytes of a track reply converted per turn of the event loop: a few
// milliseconds of work.
constexpr qsizetype conversionStep = 4 * 1024 * 1024;

QString sizeText(qint64 bytes)
{
    constexpr qint64 mebibyte = 1024 * 1024;
    if (bytes % mebibyte == 0)
        return QStringLiteral("%1 MiB").arg(bytes / mebibyte);
    return QStringLiteral("%1 bytes").arg(bytes);
}

} // namespace

ReportTransfer::ReportTransfer(TransferView &view, IPPort &port, const Platform &platform,
                               BuildRequest buildRequest, QObject *parent)
    : QObject(parent),
      m_view(view),
      m_port(port),
      m_web(platform.web ? new ServiceFetch(*platform.web, this) : nullptr),
      m_prompter(platform.prompter),
      m_launcher(platform.launcher),
      m_programEnd(platform.programEnd),
      m_places(platform),
      m_programFolder(QDir(platform.workFolder()).absolutePath()),
      m_buildRequest(std::move(buildRequest))
{
    connect(&m_port, &IPPort::connectionResult, this, &ReportTransfer::onConnectionResult);
    connect(&m_port, &IPPort::dataArrived, this, &ReportTransfer::onDataArrived);
    connect(&m_port, &IPPort::disconnected, this, &ReportTransfer::onDisconnected);
    if (m_web) {
        connect(m_web, &WebFetch::bytesArrived, this, &ReportTransfer::onDataArrived);
        connect(m_web, &WebFetch::finished, this, &ReportTransfer::onWebFinished);
        connect(m_web, &ServiceFetch::answerReceived, this, &ReportTransfer::onAnswerReceived);
    }
    m_conversionStep.setInterval(0);
    connect(&m_conversionStep, &QTimer::timeout, this, &ReportTransfer::continueTrackConversion);
}

ReportTransfer::~ReportTransfer() = default;

void ReportTransfer::toggle()
{
    if (busy())
        cancel(QStringLiteral("Report Reguest Cancelled"));
    else
        start();
}

void ReportTransfer::runSetup()
{
    m_viewerProgram = SetupPrompt::run(*m_prompter, m_dialogParent, m_viewerProgram);
}

void ReportTransfer::closeOutputFile()
{
    // A track reply still being converted is not delivered any more.
    if (m_phase == Phase::Converting) {
        m_conversionStep.stop();
        m_conversion.reset();
        m_phase = Phase::Idle;
    }
}

void ReportTransfer::start()
{
    m_phase = Phase::Connecting;
    m_view.setBusy(true);
    try {
        const Request request = m_buildRequest();
        if (applyRequest(request)) {
            if (request.service)
                askService(*request.service);
            else if (request.webUrl.isEmpty())
                connectAndSend(request);
            else
                fetchWeb(request.webUrl);
        }
    } catch (const std::exception &failure) {
        failRequestBuilding(QString::fromUtf8(failure.what()));
    }
}

// Does what the builder decided: header line, status text, flags and the
// output file. False when the request was refused and has ended.
bool ReportTransfer::applyRequest(const Request &request)
{
    m_view.setPaneText(request.headerLine.toLatin1() + "\r\n");
    m_view.setStatusText(request.statusText);

    if (request.refused) {
        m_view.setStatusText(request.refusal);
        m_view.showCritical(request.refusal);
        m_view.focusChoice(request.refusedBox);
        m_phase = Phase::Idle;
        m_view.setBusy(false);
        emit requestEnded();
        return false;
    }

    m_trackText = request.trackText;
    m_stormFile = request.stormFile;
    m_imageFile = request.imageFile;
    m_customRequest = request.customRequest;
    if (request.stormFile) {
        m_stormName = request.stormName;
        m_stormYearText = request.stormYearText;
    }
    if (!request.fileName.isEmpty()) {
        m_fileName = request.fileName;
        m_outputPath = QDir(m_programFolder).absoluteFilePath(m_fileName);
        // The file is written whole at delivery; a place where it can never
        // be made ends the request now.
        const QString problem = delivery::outputFileProblem(m_outputPath);
        if (!problem.isEmpty())
            throw std::runtime_error(
                QStringLiteral("cannot create %1: %2").arg(m_outputPath, problem).toStdString());
    }
    return true;
}

// The request text goes out from the connection-result handler, and only
// while this request is still connecting: a request cancelled or failed in
// the meantime has closed its connection, so its text is never sent.
void ReportTransfer::connectAndSend(const Request &request)
{
    m_port.setConnected(false);
    m_port.setRemoteHost(request.endpoint.host);
    m_port.setRemotePort(request.endpoint.port);
    m_requestText = request.requestText;
    m_port.setConnected(true);
}

// The fetch makes its own connection: the reply's bytes may come at once.
void ReportTransfer::fetchWeb(const QUrl &url)
{
    m_port.setConnected(false);
    releaseBuffer();
    m_lineFeeds = 0;
    m_phase = Phase::Receiving;
    if (m_web)
        m_web->start(url);
    else
        onWebFinished(QStringLiteral("Connect Error: no web support"));
}

// The same way for a report of the weather service: its text comes whole
// at the end, as a web fetch's body does.
void ReportTransfer::askService(const ServiceAsk &ask)
{
    m_port.setConnected(false);
    releaseBuffer();
    m_lineFeeds = 0;
    m_phase = Phase::Receiving;
    if (m_web)
        m_web->ask(ask);
    else
        onWebFinished(QStringLiteral("Connect Error: no web support"));
}

// The service's answers grow as a reply does, and are stopped as one is.
void ReportTransfer::onAnswerReceived(qint64 bytes)
{
    if (m_phase != Phase::Receiving)
        return;
    if (bytes > m_replyLimit) {
        cancel(QStringLiteral("Report too large: stopped after %1").arg(sizeText(m_replyLimit)));
        return;
    }
    m_view.showProgress(bytes);
}

// A fetch that failed delivers nothing and writes no output file: its box
// is modal and comes before the window leaves its busy state, as for a
// failed connection.
void ReportTransfer::onWebFinished(const QString &problem)
{
    if (m_phase != Phase::Receiving)
        return;
    if (problem.isEmpty()) {
        onDisconnected(0, okDescription);
        return;
    }
    m_view.setStatusText(problem);
    m_view.showCritical(problem);
    endBusyState();
    clearDeliveryFlags();
    emit requestEnded();
}

// Buffer is emptied for the next reply; the last one's memory (hundreds of
// megabytes, once the pane has let it go too) is given back in steps.
void ReportTransfer::releaseBuffer() { m_release.add(std::exchange(m_buffer, QByteArray())); }

void ReportTransfer::onConnectionResult(int, const QString &description)
{
    releaseBuffer();
    m_lineFeeds = 0;
    if (m_phase != Phase::Connecting)
        return;

    if (description == okDescription) {
        m_phase = Phase::Receiving;
        try {
            m_port.setDataToSend(m_requestText + '\n');
        } catch (const std::exception &failure) {
            failRequestBuilding(QString::fromUtf8(failure.what()));
        }
        return;
    }

    // The box is modal and comes before the window leaves its busy state.
    const QString text = QStringLiteral("Connect Error: ") + description;
    m_view.setStatusText(text);
    m_view.showCritical(text);
    endBusyState();
    clearDeliveryFlags();
    emit requestEnded();
}

void ReportTransfer::onDataArrived(const QByteArray &text)
{
    if (m_phase != Phase::Receiving)
        return;
    try {
        appendToBuffer(text);
    } catch (const std::bad_alloc &) {
        stopForMemory(m_buffer.size() + text.size());
        return;
    }
    if (m_buffer.size() > m_replyLimit) {
        cancel(QStringLiteral("Report too large: stopped after %1").arg(sizeText(m_replyLimit)));
        releaseBuffer(); // nothing reads it any more
        return;
    }
    m_view.showProgress(m_buffer.size());
}

// The first piece is kept as it came, shared rather than copied: a small
// reply, which comes in one piece, is never copied nor given a block of its
// own. A longer one gets room for the largest reply allowed at its second
// piece: only the pages written take memory, and no growth ever moves the
// bytes received so far. Growing by realloc() moves no bytes only while the
// block is mapped on its own; a block the allocator found in a free stretch
// of its heap (left, say, by the index of the last big reply) would be
// copied, tens of MB at a time.
void ReportTransfer::appendToBuffer(const QByteArray &text)
{
    if (m_buffer.isEmpty()) {
        m_buffer = text;
    } else {
        const qsizetype needed = m_buffer.size() + text.size();
        if (needed > m_buffer.capacity())
            reserveBuffer(needed);
        m_buffer.append(text);
    }
    // Counted while the piece is fresh in the cache, not over the whole
    // reply at delivery.
    if (m_trackText || m_stormFile)
        m_lineFeeds += text.count('\n');
}

// A system that counts reserved memory strictly may refuse room for the
// whole limit at once: Buffer then grows by doubling. When that is refused
// too, std::bad_alloc reaches the caller.
void ReportTransfer::reserveBuffer(qsizetype needed)
{
    try {
        m_buffer.reserve(std::max(needed, m_replyLimit + 1));
    } catch (const std::bad_alloc &) {
        m_buffer.reserve(std::max(needed, 2 * m_buffer.capacity()));
    }
}

// Memory ran out while the reply came in or was being delivered: the
// request ends as a cancel does, and its memory is given back so that the
// next request has it.
void ReportTransfer::stopForMemory(qint64 received)
{
    m_buffer = QByteArray();
    m_conversion.reset();
    cancel(QStringLiteral("Report too large for the memory available: stopped after %1 MiB")
               .arg(received / (1024 * 1024)));
}

void ReportTransfer::onDisconnected(int, const QString &description)
{
    if (m_phase != Phase::Receiving)
        return;
    const qint64 received = m_buffer.size();
    try {
        // The reply is complete: give back what its growth reserved before
        // the delivery makes its own copies of it.
        m_buffer.squeeze();

        if (m_imageFile) {
            // Ends the request by itself, and never reports the description.
            deliverImage();
            return;
        }
        if (m_trackText || m_stormFile) {
            // Nothing reads Buffer after delivery: the pane text is made in
            // its memory, so the reply is never held twice.
            m_phase = Phase::Converting;
            m_closeDescription = description;
            m_conversion.emplace(std::exchange(m_buffer, {}), m_lineFeeds);
            continueTrackConversion();
            return;
        }
        deliverText();
    } catch (const std::bad_alloc &) {
        stopForMemory(received);
        return;
    }
    endDelivery(description);
}

// The request ends here: the window leaves its busy state, then a failed
// close of the connection is told.
void ReportTransfer::endDelivery(const QString &description)
{
    endBusyState();
    clearDeliveryFlags();
    if (description != okDescription) {
        const QString text = QStringLiteral("Disconnect Error: ") + description;
        m_view.setStatusText(text);
        m_view.showCritical(text);
    }
    emit requestEnded();
}

void ReportTransfer::deliverText()
{
    // The pane shares the reply's bytes with Buffer rather than copying them.
    m_view.appendPaneText(m_buffer);
    m_view.placeCaretAfterFirstCharacter();
}

// One slice of the conversion per turn; the pane, the file and the
// converter get the text only when it is whole.
void ReportTransfer::continueTrackConversion()
{
    if (!m_conversion->step(conversionStep)) {
        if (!m_conversionStep.isActive())
            m_conversionStep.start();
        return;
    }
    m_conversionStep.stop();
    const QByteArray text = m_conversion->take();
    m_conversion.reset();
    try {
        deliverTrack(text);
    } catch (const std::bad_alloc &) {
        stopForMemory(text.size());
        return;
    }
    endDelivery(std::exchange(m_closeDescription, {}));
}

void ReportTransfer::deliverTrack(const QByteArray &text)
{
    m_view.setPaneText(text);
    m_trackText = false;

    if (m_stormFile) {
        const QString written = delivery::writeWhole(m_outputPath, text);
        // A file that is not whole is never handed on.
        if (!written.isEmpty())
            tellProblem(QStringLiteral("File Error: ") + written);
        else
            startConverter();
    }
    m_stormFile = false;
}

// Started without a shell: the storm name and year reach the converter as
// one literal argument, whatever they contain. It is looked for now, so one
// put in place while the program runs is found.
void ReportTransfer::startConverter()
{
    const QString converter = QFileInfo(m_places.converterPath()).absoluteFilePath();
    const QString problem = m_launcher->startProgram(
        converter, delivery::converterArguments(m_fileName, m_stormName, m_stormYearText), m_programFolder);
    if (problem.isEmpty())
        return;
    // Where it was looked for, and so where to put it, beats the system's
    // reason for a missing file.
    const QStringList folders = m_places.converterFolders();
    const QString missing = folders.size() > 1
        ? QStringLiteral("no %1 in %2: put it in one of these folders")
              .arg(m_places.converterName(), folders.join(QStringLiteral(" or ")))
        : QStringLiteral("no %1 in %2: put it there").arg(m_places.converterName(), folders.value(0));
    tellProblem(QStringLiteral("Converter Error: ") + (QFileInfo::exists(converter) ? problem : missing));
}

void ReportTransfer::deliverImage()
{
    const QString written = delivery::writeWhole(m_outputPath, m_buffer);
    if (!written.isEmpty())
        tellProblem(QStringLiteral("File Error: ") + written); // a cut image is not shown
    else
        openViewer(m_outputPath);

    m_imageFile = false;
    endBusyState();
    clearDeliveryFlags();
    emit requestEnded();
}

void ReportTransfer::openViewer(const QString &imagePath)
{
    if (delivery::isAutoViewer(m_viewerProgram)) {
        const QString problem = m_launcher->openDocument(imagePath);
        if (!problem.isEmpty())
            tellProblem(QStringLiteral("Viewer Error: ") + problem
                        + QStringLiteral(": install xdg-utils, or choose a viewer in Options > Setup"));
    } else if (!m_viewerProgram.isEmpty()) {
        const auto command = delivery::viewerCommand(m_viewerProgram, imagePath);
        const QString problem = command
            ? m_launcher->startProgram(command->program, command->arguments, m_programFolder)
            : QStringLiteral("no program in the viewer setting \"%1\"").arg(m_viewerProgram);
        if (!problem.isEmpty())
            tellProblem(QStringLiteral("Viewer Error: ") + problem);
    } else {
        // The image is not opened this time.
        runSetup();
    }
}

void ReportTransfer::cancel(const QString &statusText)
{
    m_phase = Phase::Idle;
    m_conversionStep.stop();
    m_conversion.reset();
    m_customRequest = false;
    m_port.setConnected(false);
    if (m_web)
        m_web->cancel();
    // Nothing has been written: an old output file stays as it was.
    clearDeliveryFlags();
    m_view.setBusy(false);
    m_view.setStatusText(statusText);
    m_view.showProgress(std::nullopt);
    emit requestEnded();
}

// The program ends here without the shutdown sequence, so the selections
// are not saved.
void ReportTransfer::failRequestBuilding(const QString &description)
{
    m_view.setBusy(false);
    const QString text = QStringLiteral("GetData Error: ") + description;
    m_view.setStatusText(text);
    m_view.showCritical(text);
    m_port.setConnected(false);
    if (m_web)
        m_web->cancel();
    m_phase = Phase::Idle;
    m_customRequest = false;
    clearDeliveryFlags();
    m_view.showProgress(std::nullopt);
    m_programEnd->endNow(1);
}

void ReportTransfer::clearDeliveryFlags()
{
    m_trackText = false;
    m_stormFile = false;
    m_imageFile = false;
}

void ReportTransfer::endBusyState()
{
    m_phase = Phase::Idle;
    m_customRequest = false;
    m_view.setBusy(false);
    m_view.showProgress(std::nullopt);
}

void ReportTransfer::tellProblem(const QString &problem)
{
    m_view.setStatusText(problem);
}

} // namespace skyvane
