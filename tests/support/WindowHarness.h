#pragma once

#include "Fakes.h"
#include "ScriptedPrompter.h"
#include "app/MainWindow.h"
#include "platform/Clock.h"
#include "platform/Platform.h"

#include <QDate>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>

namespace skyvane::test {

// A main window on the machine's real pieces (sockets, files, settings store
// in a temporary location) with scripted people and outside programs.
class WindowHarness {
public:
    // settingsRoot: where the per-user store lives; the program's own
    // folder is a fresh temporary folder.
    explicit WindowHarness(const QString &settingsRoot, QDate today = QDate(2024, 8, 1));
    ~WindowHarness();

    // Points the built-in servers elsewhere ("host:port"), as a user does
    // in the settings store; read by the next start.
    void setServers(const QString &gopher, const QString &track);
    // Points the weather service's address elsewhere ([Servers] Weather).
    void setWeatherService(const QUrl &address);
    // Builds the window and runs its start-up sequence.
    MainWindow &start();
    // Closes the window the way a user does and forgets it.
    void close();

    MainWindow *window() const { return m_window.get(); }
    QString programFolder() const { return m_programFolder.path(); }
    QString settingsFile() const;

    Platform platform;
    ScriptedPrompter prompter;
    ScriptedSaveChooser saveChooser;
    RecordingLauncher launcher;
    RecordingPrinter printer;
    FixedClock clock;
    RecordingProgramEnd programEnd;

private:
    QString m_settingsRoot;
    QTemporaryDir m_programFolder;
    std::unique_ptr<MainWindow> m_window;
};

} // namespace skyvane::test
