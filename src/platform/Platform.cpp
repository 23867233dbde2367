/*
 * Derives the work, INI and converter paths from the Platform's folders, preferring a user folder
 * when one is set, else the program's folder.
 */
#include "platform/Platform.h"

#include <QDir>
#include <QFileInfo>

namespace skyvane {

QString Platform::workFolder() const
{
    return userDataFolder.isEmpty() ? programFolder : userDataFolder;
}

QString Platform::iniPath() const
{
    const QString folder = userConfigFolder.isEmpty() ? programFolder : userConfigFolder;
    return folder + QLatin1Char('/') + programBaseName + QLatin1String(".ini");
}

QString Platform::converterPath() const
{
    const QString name = converterName();
    const QString beside = QDir(programFolder).filePath(name);
    // With userDataFolder set and no converter beside the executable, the user's copy is taken if
    // present; otherwise the program-folder path is returned even though nothing is there.
    if (userDataFolder.isEmpty() || QFileInfo::exists(beside))
        return beside;
    const QString own = QDir(userDataFolder).filePath(name);
    return QFileInfo::exists(own) ? own : beside;
}

QStringList Platform::converterFolders() const
{
    if (userDataFolder.isEmpty())
        return {programFolder};
    return {userDataFolder, programFolder};
}

} // namespace skyvane
