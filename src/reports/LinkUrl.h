#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QUrl>

namespace skyvane {

// What a custom link's scheme says about how it is fetched.
enum class LinkScheme {
    None,   // no scheme: host[:port]/path, split by the link rule
    Gopher, // gopher://
    Web,    // http:// or https://
};

// A link that begins with "gopher://", "http://" or "https://", in any
// capitals, is an address (RFC 3986); any other link has no scheme.
LinkScheme linkScheme(QStringView link);

// The link type that a link's scheme makes of the chosen one: the same half
// (text or image) of the protocol the scheme names, https counting as HTTP.
// A link without a scheme, or a type outside 1 to 4, keeps the type.
int linkTypeForScheme(LinkScheme scheme, int linkType);

// A gopher:// address read as RFC 4266 has it: gopher://host[:port]/Tselector,
// where T is the item type. A query ("?...") belongs to the selector, a
// fragment ("#...") is not sent.
struct GopherUrl {
    bool valid = false; // false when the address cannot be read or names no host
    QString host;       // without brackets, as the connection takes it
    qint64 port = 70;
    // Percent-decoded byte for byte; every other character stands for its
    // own 8-bit byte, as in a link without a scheme. Empty for
    // gopher://host and gopher://host/ (the server's menu).
    QByteArray selector;
};
GopherUrl readGopherUrl(const QString &link);

// An http:// or https:// address as QUrl reads it (tolerantly, as typed or
// pasted into a browser). Invalid when QUrl finds it so or it names no host.
QUrl readWebUrl(const QString &link);

} // namespace skyvane
