/*
 * Inflates gzip, zlib or raw deflate with zlib, in pieces of bounded size. append() buffers the
 * compressed bytes. The first decode() that has two bytes picks the format and opens the stream;
 * each later call runs inflate until the piece is full, the input runs out, or an error occurs. A
 * gzip member that ends is followed by a reset for the next member. The first error is kept and
 * returned every time after that.
 */
#include "Inflater.h"

#include <algorithm>
#include <limits>
#include <zlib.h>

namespace skyvane::web {

namespace {

bool isGzip(unsigned char first, unsigned char second)
{
    return first == 0x1f && second == 0x8b;
}

// A zlib header: deflate with a window of at most 32 KiB, and a check that
// makes the two bytes a multiple of 31.
bool isZlib(unsigned char first, unsigned char second)
{
    // For example, 0x78 0x9c passes: the low nibble is 8 (deflate), the high nibble is 7 (a 32 KiB
    // window), and 0x789c = 30876 = 31 × 996.
    return (first & 0x0f) == Z_DEFLATED && (first >> 4) <= 7 && ((first << 8) | second) % 31 == 0;
}

// z_stream counts bytes in uInt, so a single inflate call is given at most this many bytes;
// anything longer is taken over several turns of the loop.
constexpr qsizetype zlibMax = std::numeric_limits<uInt>::max();

} // namespace

struct Inflater::Stream {
    z_stream z{};
    bool initialised = false;
    ~Stream()
    {
        if (initialised)
            inflateEnd(&z);
    }
};

Inflater::Inflater() : m_stream(std::make_unique<Stream>()) {}

Inflater::~Inflater() = default;

void Inflater::append(const QByteArray &compressed)
{
    // Once every earlier byte has been decoded, the new block replaces the buffer rather than
    // being appended, so used bytes are never copied.
    if (m_inputUsed == m_input.size()) {
        m_input = compressed;
        m_inputUsed = 0;
    } else {
        m_input.append(compressed);
    }
}

bool Inflater::startStream()
{
    const auto first = static_cast<unsigned char>(m_input.at(m_inputUsed));
    const auto second = static_cast<unsigned char>(m_input.at(m_inputUsed + 1));
    m_gzip = isGzip(first, second);
    // MAX_WBITS + 16 makes zlib expect a gzip header, MAX_WBITS a zlib header, and a negative
    // value raw deflate with no header.
    const int windowBits = m_gzip ? MAX_WBITS + 16 : isZlib(first, second) ? MAX_WBITS : -MAX_WBITS;
    m_stream->initialised = inflateInit2(&m_stream->z, windowBits) == Z_OK;
    m_started = true;
    return m_stream->initialised;
}

Inflater::Piece Inflater::decode(qsizetype maxBytes)
{
    Piece piece;
    z_stream &z = m_stream->z;
    QByteArray out(maxBytes, Qt::Uninitialized);
    qsizetype produced = 0;
    while (m_problem.isEmpty() && produced < maxBytes) {
        const qsizetype left = m_input.size() - m_inputUsed;
        if (m_started && m_streamEnded) {
            if (left == 0)
                break;
            // Only gzip members may follow one another.
            if (!m_gzip) {
                m_problem = QStringLiteral("Decompression failed: data follows the end of the compressed body");
                break;
            }
            // The reset keeps the gzip window bits, so the next member is read as gzip too.
            inflateReset(&z);
            m_streamEnded = false;
        }
        if (!m_started) {
            if (left < 2)
                break;
            if (!startStream()) {
                m_problem = QStringLiteral("Decompression failed: out of memory");
                break;
            }
        }
        const auto inBefore = uInt(std::min(left, zlibMax));
        const auto outBefore = uInt(std::min(maxBytes - produced, zlibMax));
        z.next_in = reinterpret_cast<Bytef *>(m_input.data() + m_inputUsed);
        z.avail_in = inBefore;
        z.next_out = reinterpret_cast<Bytef *>(out.data() + produced);
        z.avail_out = outBefore;
        const int result = inflate(&z, Z_NO_FLUSH);
        m_inputUsed += inBefore - z.avail_in;
        produced += outBefore - z.avail_out;
        if (result == Z_STREAM_END) {
            m_streamEnded = true;
        } else if (result == Z_BUF_ERROR || (result == Z_OK && z.avail_in == 0)) {
            break; // everything appended so far is used
        } else if (result != Z_OK) {
            m_problem = QStringLiteral("Decompression failed: ")
                + QString::fromLatin1(z.msg ? z.msg : "the compressed body is damaged");
        }
    }
    if (!m_problem.isEmpty()) {
        piece.problem = m_problem;
        return piece;
    }
    out.truncate(produced);
    // For example, if 100 KiB comes out of a 1 MiB request, the buffer shrinks to fit.
    if (produced < maxBytes / 2)
        out.squeeze(); // a short body holds no more room than it needs
    piece.bytes = out;
    // Give back the room of the input used up.
    if (m_inputUsed > 0 && m_inputUsed >= m_input.size() / 2) {
        m_input.remove(0, m_inputUsed);
        m_inputUsed = 0;
    }
    piece.wantsInput = m_input.size() - m_inputUsed < inputLowWater;
    return piece;
}

} // namespace skyvane::web
