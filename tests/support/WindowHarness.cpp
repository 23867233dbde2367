/*
 * Builds a MainWindow on a Platform whose prompts, save choices, launching, printing, clock and
 * program end are the harness's own fakes, with settings under the given root. The setters write
 * the settings file before start(), so the new window reads them. close() and start() may be
 * repeated to restart on the same settings.
 */
#include "WindowHarness.h"
#include "platform/ProfileString.h"

#include <QDir>
#include <QFile>

namespace skyvane::test {

WindowHarness::WindowHarness(const QString &settingsRoot, QDate today)
    : clock(today), m_settingsRoot(settingsRoot)
{
    // The store lives in the user's configuration folder.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settingsRoot));
    // The platform holds pointers to these members, so the window must not outlive the harness.
    platform.prompter = &prompter;
    platform.saveChooser = &saveChooser;
    platform.launcher = &launcher;
    platform.printer = &printer;
    platform.clock = &clock;
    platform.programEnd = &programEnd;
    platform.programFolder = m_programFolder.path();
    platform.programBaseName = QStringLiteral("skyvane");
}

// m_window is the last member, so it is destroyed before the fakes the window points to.
WindowHarness::~WindowHarness() = default;

void WindowHarness::setServers(const QString &gopher, const QString &track)
{
    // The Skyvane folder may not exist yet, so it is made before the settings file is written into
    // it.
    QDir().mkpath(m_settingsRoot + QStringLiteral("/Skyvane"));
    writeProfileString(settingsFile(), QStringLiteral("Servers"), QStringLiteral("Gopher"), gopher);
    writeProfileString(settingsFile(), QStringLiteral("Servers"), QStringLiteral("Track"), track);
}

void WindowHarness::setWeatherService(const QUrl &address)
{
    // As in setServers, the folder is made first; the URL is stored in its string form.
    QDir().mkpath(m_settingsRoot + QStringLiteral("/Skyvane"));
    writeProfileString(settingsFile(), QStringLiteral("Servers"), QStringLiteral("Weather"), address.toString());
}

MainWindow &WindowHarness::start()
{
    // Replaces any earlier window, destroying it without closing it first.
    m_window = std::make_unique<MainWindow>(platform);
    m_window->startUp();
    return *m_window;
}

void WindowHarness::close()
{
    if (m_window)
        m_window->close();
    // With no window, both steps do nothing.
    m_window.reset();
}

QString WindowHarness::settingsFile() const
{
    // Must stay inside the folder the setters create.
    return m_settingsRoot + QStringLiteral("/Skyvane/Drovak.ini");
}

} // namespace skyvane::test
