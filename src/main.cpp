#include "app/Fonts.h"
#include "app/MainWindow.h"
#include "platform/Clock.h"
#include "platform/files/FileSizeLimit.h"
#include "platform/desktop/Launcher.h"
#include "platform/Platform.h"
#include "platform/desktop/ProgramEnd.h"
#include "platform/files/ProgramPlaces.h"
#include "platform/desktop/Prompter.h"
#include "platform/desktop/SaveChooser.h"
#include "platform/desktop/TextPrinter.h"
#include "web/ModuleWebFetch.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// The modules (printing, the web) stand beside the program in a build
// folder, and in the program's own library folder once installed.
QString modulePath(const QString &programFolder, const QString &name)
{
    const QString beside = QDir(programFolder).filePath(name);
    if (QFileInfo::exists(beside))
        return beside;
    return QDir(programFolder).filePath(QStringLiteral(SKYVANE_MODULES_FROM_PROGRAM "/") + name);
}

} // namespace

int main(int argc, char *argv[])
{
    skyvane::treatFileSizeLimitAsWriteError();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Skyvane"));
    // The desktop names the program "Skyvane" through its entry. No display
    // name: on X11 Qt would append it to every caption ("Weather
    // Information — Skyvane"), and the captions are the program's own.
    QGuiApplication::setDesktopFileName(QStringLiteral(SKYVANE_DESKTOP_ID));

    skyvane::QtPrompter prompter;
    skyvane::QtSaveChooser saveChooser;
    skyvane::DesktopLauncher launcher;
    const QString programFolder = QApplication::applicationDirPath();
    skyvane::SystemPrinter printer(modulePath(programFolder, skyvane::SystemPrinter::moduleFileName()),
                                   skyvane::outputFont());
    skyvane::ModuleWebFetch web(modulePath(programFolder, skyvane::ModuleWebFetch::moduleFileName()));
    skyvane::SystemClock clock;
    skyvane::ProcessEnd programEnd;

    skyvane::Platform platform;
    platform.prompter = &prompter;
    platform.saveChooser = &saveChooser;
    platform.launcher = &launcher;
    platform.printer = &printer;
    platform.clock = &clock;
    platform.programEnd = &programEnd;
    platform.web = &web;
    // The installed data folder, found from the program's own place first
    // so that an unpacked or relocated copy finds its own.
    const QStringList sharedFolders{QDir(programFolder).filePath(QStringLiteral(SKYVANE_DATA_FROM_PROGRAM)),
                                    QStringLiteral(SKYVANE_DATA_FOLDER)};
    skyvane::ProgramPlaces::decide(platform, programFolder,
                                   QFileInfo(QApplication::applicationFilePath()).completeBaseName(), sharedFolders);

    skyvane::MainWindow window(platform);
    if (!window.startUp())
        return 1;
    return app.exec();
}
