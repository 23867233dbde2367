#include "LinkUrl.h"

namespace skyvane {

namespace {

const QLatin1String gopherScheme("gopher://");
const QLatin1String httpScheme("http://");
const QLatin1String httpsScheme("https://");

constexpr int gopherPort = 70;

// Where the authority (host and port) of an address ends: at the first "/",
// "?" or "#" after the scheme, or at its end.
qsizetype authorityEnd(QStringView link, qsizetype schemeLength)
{
    for (qsizetype i = schemeLength; i < link.size(); ++i) {
        const QChar c = link.at(i);
        if (c == u'/' || c == u'?' || c == u'#')
            return i;
    }
    return link.size();
}

// A character typed as itself after the host stands for its own 8-bit byte,
// as everywhere in a link, where QUrl would write it as UTF-8: it is given
// to QUrl as that byte's escape.
QString escapeEightBit(const QString &link, qsizetype from)
{
    QString escaped = link.left(from);
    for (qsizetype i = from; i < link.size(); ++i) {
        const char16_t c = link.at(i).unicode();
        if (c >= 0x80 && c <= 0xff)
            escaped += QLatin1Char('%') + QString::number(c, 16).toUpper();
        else
            escaped += link.at(i);
    }
    return escaped;
}

} // namespace

LinkScheme linkScheme(QStringView link)
{
    if (link.startsWith(gopherScheme, Qt::CaseInsensitive))
        return LinkScheme::Gopher;
    if (link.startsWith(httpScheme, Qt::CaseInsensitive) || link.startsWith(httpsScheme, Qt::CaseInsensitive))
        return LinkScheme::Web;
    return LinkScheme::None;
}

int linkTypeForScheme(LinkScheme scheme, int linkType)
{
    // 1 Gopher Text, 2 Gopher Image, 3 HTTP Text, 4 HTTP Image.
    if (scheme == LinkScheme::None || linkType < 1 || linkType > 4)
        return linkType;
    const int image = (linkType - 1) % 2;
    return (scheme == LinkScheme::Gopher ? 1 : 3) + image;
}

GopherUrl readGopherUrl(const QString &link)
{
    const QUrl url(escapeEightBit(link, authorityEnd(link, gopherScheme.size())), QUrl::TolerantMode);
    GopherUrl gopher;
    // The encoded host is the look-up form of a name (IDNA); an IPv6 zone
    // ("%25eth0") is the only escape it can hold.
    gopher.host = QUrl::fromPercentEncoding(url.host(QUrl::FullyEncoded).toLatin1());
    if (!url.isValid() || gopher.host.isEmpty())
        return gopher;
    gopher.valid = true;
    gopher.port = url.port(gopherPort);

    QString path = url.path(QUrl::FullyEncoded);
    if (url.hasQuery())
        path += QLatin1Char('?') + url.query(QUrl::FullyEncoded);
    // The "/" after the host and the item type are not part of the selector.
    gopher.selector = QByteArray::fromPercentEncoding(path.toLatin1()).mid(2);
    return gopher;
}

QUrl readWebUrl(const QString &link)
{
    const QUrl url(link, QUrl::TolerantMode);
    if (!url.isValid() || url.host().isEmpty())
        return {};
    return url;
}

} // namespace skyvane
