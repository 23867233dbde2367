/*
 * Hands documents to the desktop's URL handler and starts programs detached with an argument list,
 * turning each failure into a short reason.
 */
#include "Launcher.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

namespace skyvane {

QString DesktopLauncher::openDocument(const QString &path)
{
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        return QStringLiteral("no program opens %1").arg(path);
    return {};
}

QString DesktopLauncher::startProgram(const QString &program, const QStringList &arguments,
                                      const QString &workingDirectory)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingDirectory);
    // The child outlives process; errorString tells why a start failed.
    if (!process.startDetached())
        return QStringLiteral("cannot start %1: %2").arg(program, process.errorString());
    return {};
}

} // namespace skyvane
