#pragma once

#include <QByteArray>
#include <zlib.h>

namespace skyvane::test {

// gzip of zeros made of one deflated MiB repeated: a full flush ends each
// MiB on a byte boundary with nothing carried over, so the same bytes stand
// for every MiB after the first. 4 GiB take 4 MB and a moment to make.
class ZeroGzip {
public:
    ZeroGzip()
    {
        z_stream z{};
        deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
        m_first = deflated(z, mebibyte(), Z_FULL_FLUSH);
        m_next = deflated(z, mebibyte(), Z_FULL_FLUSH);
        m_end = deflated(z, QByteArray(), Z_FINISH);
        deflateEnd(&z);
    }

    QByteArray start() const { return QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10) + m_first; }
    const QByteArray &nextMebibyte() const { return m_next; }
    // A whole gzip stream of this many MiB of zeros.
    QByteArray whole(quint32 mebibytes) const
    {
        QByteArray stream = start();
        for (quint32 i = 1; i < mebibytes; ++i)
            stream += m_next;
        return stream + end(mebibytes);
    }

    // The last block and the trailer of a stream of this many MiB.
    QByteArray end(quint32 mebibytes) const
    {
        const QByteArray zeros = mebibyte();
        const uLong one = crc32(0, reinterpret_cast<const Bytef *>(zeros.constData()), uInt(zeros.size()));
        uLong crc = one;
        for (quint32 i = 1; i < mebibytes; ++i)
            crc = crc32_combine(crc, one, zeros.size());
        QByteArray trailer = m_end;
        for (const quint32 word : {quint32(crc), quint32(mebibytes << 20)})
            for (int shift = 0; shift < 32; shift += 8)
                trailer += char((word >> shift) & 0xff);
        return trailer;
    }

private:
    static QByteArray mebibyte() { return QByteArray(1 << 20, '\0'); }

    static QByteArray deflated(z_stream &z, QByteArray in, int flush)
    {
        QByteArray out(64 * 1024, Qt::Uninitialized);
        z.next_in = reinterpret_cast<Bytef *>(in.data());
        z.avail_in = uInt(in.size());
        z.next_out = reinterpret_cast<Bytef *>(out.data());
        z.avail_out = uInt(out.size());
        deflate(&z, flush);
        out.truncate(out.size() - z.avail_out);
        return out;
    }

    QByteArray m_first, m_next, m_end;
};

} // namespace skyvane::test
