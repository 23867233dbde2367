#include "app/MainWindow.h"
#include "platform/Clock.h"
#include "platform/Launcher.h"
#include "platform/Platform.h"
#include "platform/ProgramEnd.h"
#include "platform/Prompter.h"
#include "platform/TextPrinter.h"

#include <QApplication>
#include <QFileInfo>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Skyvane"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Skyvane"));

    skyvane::QtPrompter prompter;
    skyvane::DesktopLauncher launcher;
    skyvane::SystemPrinter printer;
    skyvane::SystemClock clock;
    skyvane::ProcessEnd programEnd;

    skyvane::Platform platform;
    platform.prompter = &prompter;
    platform.launcher = &launcher;
    platform.printer = &printer;
    platform.clock = &clock;
    platform.programEnd = &programEnd;
    platform.programFolder = QApplication::applicationDirPath();
    platform.programBaseName = QFileInfo(QApplication::applicationFilePath()).completeBaseName();

    skyvane::MainWindow window(platform);
    if (!window.startUp())
        return 1;
    return app.exec();
}
