#pragma once

#include "Inflater.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <functional>
#include <memory>

class QNetworkReply;

namespace skyvane::web {

// The compressed body of a reply, decoded on a worker thread a slice at a
// time while the event thread only reads the compressed bytes and passes
// the slices on. However far a body inflates, the window stays free, and
// whoever takes the slices can stop the fetch at the first one too many.
// One slice is decoded ahead while the last is passed on, no more, so the
// memory it holds stays bounded.
class CompressedBody : public QObject {
public:
    // Each decoded slice, in order. Told from the event loop.
    using Received = std::function<void(const QByteArray &slice)>;
    // The body is over: problem is empty when it was decoded whole, else
    // why it could not be ("Decompression failed: ...").
    using Ended = std::function<void(const QString &problem)>;

    // Bytes of a slice, and of compressed input read at a time.
    static constexpr qsizetype sliceBytes = 1024 * 1024;

    CompressedBody(Received received, Ended ended);
    ~CompressedBody() override;

    // Decodes the body of reply as it arrives; reply outlives stop().
    void start(QNetworkReply *reply);
    // The reply has more bytes.
    void moreArrived();
    // The reply has all its bytes.
    void replyEnded();
    // Nothing more is read from the reply or told.
    void stop();

private:
    void step();
    void onStep(int run, const Inflater::Piece &piece);

    Received m_received;
    Ended m_ended;
    QNetworkReply *m_reply = nullptr;
    std::shared_ptr<Inflater> m_inflater; // with the worker while a step runs
    bool m_stepping = false;
    bool m_drained = true;    // nothing more comes out without more input
    bool m_wantsInput = true; // the inflater is low on input
    bool m_replyEnded = false;
    int m_run = 0; // counts starts and stops
    QThreadPool m_worker; // last: its thread has ended before the rest goes
};

} // namespace skyvane::web
