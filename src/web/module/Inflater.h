#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

namespace skyvane::web {

// A body sent with Content-Encoding gzip or deflate, decoded a piece at a
// time. A piece never holds more than asked for, so no input, however far
// it inflates, makes one call do more than a piece's worth of work. The
// form is told by the first bytes: a gzip member (several follow one
// another), a zlib stream, or else raw deflate, as some servers send for
// "deflate". Not for more than one thread at a time.
class Inflater {
public:
    Inflater();
    ~Inflater();
    Inflater(const Inflater &) = delete;
    Inflater &operator=(const Inflater &) = delete;

    void append(const QByteArray &compressed);

    struct Piece {
        QByteArray bytes; // empty: nothing more comes out without more input
        bool wantsInput = false; // little input is left: append more with the next call
        QString problem;  // the input cannot be decoded; nothing more comes
    };
    Piece decode(qsizetype maxBytes);

    // Below this much input left, a piece asks for more.
    static constexpr qsizetype inputLowWater = 256 * 1024;

private:
    bool startStream();

    struct Stream;
    std::unique_ptr<Stream> m_stream;
    QByteArray m_input; // appended, not yet decoded
    qsizetype m_inputUsed = 0;
    bool m_started = false;
    bool m_streamEnded = false; // a gzip member or the zlib stream has ended
    bool m_gzip = false;
    QString m_problem;
};

} // namespace skyvane::web
