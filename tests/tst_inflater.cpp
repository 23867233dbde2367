// The decoder of compressed web bodies: the three forms a "gzip" or
// "deflate" body comes in, gzip members one after another, input that comes
// a byte at a time, and input that cannot be decoded.
#include "web/module/Inflater.h"

#include <QTest>
#include <zlib.h>

using skyvane::web::Inflater;

namespace {

enum class Form { Gzip, Zlib, Raw };

QByteArray compressed(Form form, const QByteArray &text)
{
    const int windowBits = form == Form::Gzip ? MAX_WBITS + 16 : form == Form::Zlib ? MAX_WBITS : -MAX_WBITS;
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    QByteArray in = text;
    QByteArray out(int(deflateBound(&z, uLong(in.size()))) + 32, Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef *>(in.data());
    z.avail_in = uInt(in.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.truncate(out.size() - z.avail_out);
    deflateEnd(&z);
    return out;
}

const QByteArray report = "TORNADO WARNING\r\nNATIONAL WEATHER SERVICE NORMAN OK\r\n"
                          "TORNADO WARNING\r\nNATIONAL WEATHER SERVICE NORMAN OK\r\n";

// Everything decoded: input appended in pieces of `piece` bytes, pieces of
// at most `most` bytes taken out; or the problem, if one came (a fetch that
// fails delivers nothing).
QByteArray decodeAll(const QByteArray &input, qsizetype piece, qsizetype most)
{
    Inflater inflater;
    QByteArray out;
    for (qsizetype at = 0; at <= input.size(); at += piece) {
        inflater.append(input.mid(at, piece));
        for (;;) {
            const Inflater::Piece got = inflater.decode(most);
            if (!got.problem.isEmpty())
                return got.problem.toLatin1();
            if (got.bytes.size() > most)
                return "piece too large";
            if (got.bytes.isEmpty())
                break;
            out += got.bytes;
        }
    }
    return out;
}

} // namespace

class InflaterTest : public QObject {
    Q_OBJECT
private slots:
    void decodes_data();
    void decodes();
};

void InflaterTest::decodes_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<qsizetype>("piece");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray gzip = compressed(Form::Gzip, report);
    const qsizetype whole = 1 << 20;
    QTest::newRow("gzip") << gzip << whole << report;
    QTest::newRow("gzip a byte at a time") << gzip << qsizetype(1) << report;
    QTest::newRow("two gzip members") << gzip + compressed(Form::Gzip, "second\r\n") << whole << report + "second\r\n";
    QTest::newRow("zlib, as deflate is meant") << compressed(Form::Zlib, report) << whole << report;
    QTest::newRow("raw deflate, as some servers send deflate") << compressed(Form::Raw, report) << qsizetype(3)
                                                               << report;
    QTest::newRow("empty body") << QByteArray() << whole << QByteArray();

    QByteArray damaged = gzip;
    damaged[12] = char(damaged[12] ^ 0x40);
    QTest::newRow("damaged gzip") << damaged << whole << QByteArray("Decompression failed: incorrect data check");
    QTest::newRow("bytes after a zlib stream")
        << compressed(Form::Zlib, "abc") + "junk" << whole
        << QByteArray("Decompression failed: data follows the end of the compressed body");
    QTest::newRow("bytes after a gzip member")
        << compressed(Form::Gzip, "abc") + "junk" << whole << QByteArray("Decompression failed: incorrect header check");
}

void InflaterTest::decodes()
{
    QFETCH(QByteArray, input);
    QFETCH(qsizetype, piece);
    QFETCH(QByteArray, expected);
    QCOMPARE(decodeAll(input, piece, 1 << 20), expected);
    // Pieces never hold more than asked for.
    QCOMPARE(decodeAll(input, piece, 7), expected);
}

QTEST_MAIN(InflaterTest)
#include "tst_inflater.moc"
