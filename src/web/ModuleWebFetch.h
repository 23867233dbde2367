#pragma once

#include "web/WebEntry.h"
#include "web/WebFetch.h"

#include <QLibrary>
#include <memory>

namespace skyvane {

// Fetches through the web module, loaded on the first start().
class ModuleWebFetch : public WebFetch, private web::Receiver {
    Q_OBJECT
public:
    // The web module's file name; it is installed beside the print module.
    static QString moduleFileName();

    explicit ModuleWebFetch(const QString &modulePath, QObject *parent = nullptr);
    ~ModuleWebFetch() override;

    void start(const QUrl &url) override;
    void cancel() override;

private:
    QString loadSession();
    void received(const QByteArray &bytes) override;
    void ended(const QString &problem) override;

    QLibrary m_module;
    std::unique_ptr<web::Session> m_session;
    int m_fetch = 0; // counts starts and cancels: a queued failure of an older one is dropped
};

} // namespace skyvane
