#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpServer>

namespace skyvane::test {

// A web proxy on 127.0.0.1 for the proxy tests, run by the test's own event
// loop. It answers CONNECT host:port (a tunnel, as for https) and a request
// with a whole URL (GET http://host:port/path, as for http), and logs the
// first line of each. Whatever the host name, it connects to 127.0.0.1 at
// the named port: the tests can name a host that is not this machine's own,
// for which a client asks the proxy (a client goes straight to 127.0.0.1
// and localhost, whatever its proxy settings say).
class ProxyRelay : public QObject {
public:
    ProxyRelay();

    quint16 port() const { return m_server.serverPort(); }
    // The request line of every connection so far ("CONNECT host:443 HTTP/1.1").
    QList<QByteArray> requests() const { return m_requests; }

private:
    void accept();

    QTcpServer m_server;
    QList<QByteArray> m_requests;
};

} // namespace skyvane::test
