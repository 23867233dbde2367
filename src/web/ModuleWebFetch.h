#pragma once

#include "web/WebEntry.h"
#include "web/WebFetch.h"

#include <QLibrary>
#include <QThread>
#include <memory>

namespace skyvane {

// Fetches through the web module, loaded on the first start() off the event
// thread (with Qt Network, the TLS library and the certificates to trust:
// a few hundred milliseconds); that first fetch starts once it is in.
class ModuleWebFetch : public WebFetch, private web::Receiver {
    Q_OBJECT
public:
    // The web module's file name; it is installed beside the print module.
    static QString moduleFileName();

    explicit ModuleWebFetch(const QString &modulePath, QObject *parent = nullptr);
    ~ModuleWebFetch() override;

    void start(const QUrl &url) override;
    void start(const QUrl &url, const QByteArray &accept) override;
    void cancel() override;

private:
    void load();
    void onLoaded();
    void received(const QByteArray &bytes) override;
    void ended(const QString &problem) override;

    QString m_modulePath;
    QLibrary m_module;
    std::unique_ptr<QThread> m_loading;
    QString m_loadProblem; // written by m_loading
    web::CreateSession m_create = nullptr; // written by m_loading
    std::unique_ptr<web::Session> m_session;
    QUrl m_waiting; // to be fetched once the module is in
    QByteArray m_waitingAccept;
};

} // namespace skyvane
