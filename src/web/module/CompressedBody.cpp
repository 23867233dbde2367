#include "CompressedBody.h"

#include <QNetworkReply>
#include <utility>

namespace skyvane::web {

CompressedBody::CompressedBody(Received received, Ended ended)
    : m_received(std::move(received)), m_ended(std::move(ended))
{
    m_worker.setMaxThreadCount(1);
}

CompressedBody::~CompressedBody()
{
    stop();
    m_worker.waitForDone(); // no step posts to this object any more
}

void CompressedBody::start(QNetworkReply *reply)
{
    stop();
    m_reply = reply;
    m_inflater = std::make_shared<Inflater>();
    step();
}

void CompressedBody::moreArrived()
{
    step();
}

void CompressedBody::replyEnded()
{
    m_replyEnded = true;
    step();
}

void CompressedBody::stop()
{
    ++m_run;
    m_reply = nullptr;
    m_inflater.reset(); // a step still running keeps it until it is done
    m_stepping = false;
    m_drained = true;
    m_wantsInput = true;
    m_replyEnded = false;
}

// One slice decoded on the worker. Input is read only while the inflater
// runs low, so the compressed bytes wait in the reply rather than here.
void CompressedBody::step()
{
    if (m_stepping || !m_reply)
        return;
    const bool more = m_reply->bytesAvailable() > 0;
    if (m_drained && !more) {
        if (m_replyEnded) {
            stop();
            m_ended({});
        }
        return;
    }
    const QByteArray input = (m_wantsInput || m_drained) && more ? m_reply->read(sliceBytes) : QByteArray();
    m_stepping = true;
    m_worker.start([this, run = m_run, inflater = m_inflater, input] {
        inflater->append(input);
        const Inflater::Piece piece = inflater->decode(sliceBytes);
        QMetaObject::invokeMethod(this, [this, run, piece] { onStep(run, piece); }, Qt::QueuedConnection);
    });
}

void CompressedBody::onStep(int run, const Inflater::Piece &piece)
{
    if (run != m_run)
        return; // stopped meanwhile
    m_stepping = false;
    if (!piece.problem.isEmpty()) {
        stop();
        m_ended(piece.problem);
        return;
    }
    m_wantsInput = piece.wantsInput;
    m_drained = piece.bytes.isEmpty();
    // The next slice is decoded while this one is passed on; an empty one
    // may end the body here, with nothing left to pass on.
    step();
    if (run == m_run && !piece.bytes.isEmpty())
        m_received(piece.bytes);
}

} // namespace skyvane::web
