#include "ProgramPlaces.h"

#include "Platform.h"
#include "WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace skyvane {

namespace {

const QString folderName = QStringLiteral("Skyvane");

QString userFolder(QStandardPaths::StandardLocation location)
{
    return QStandardPaths::writableLocation(location) + QLatin1Char('/') + folderName;
}

// Whole or not at all: a copy cut short leaves no file, so the next start
// tries again. The user's own copy is readable by the user only, as every
// INI file the program makes.
bool copyWhole(const QString &from, const QString &to)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError)
        return false;
    return replaceWholeFile(to, bytes, NewFile::OwnerOnly).isEmpty();
}

} // namespace

void ProgramPlaces::decide(Platform &platform, const QString &programFolder, const QString &programBaseName,
                           const QStringList &sharedFolders)
{
    platform.programFolder = programFolder;
    platform.programBaseName = programBaseName;
    platform.userConfigFolder.clear();
    platform.userDataFolder.clear();
    if (QFileInfo(programFolder).isWritable())
        return;

    platform.userConfigFolder = userFolder(QStandardPaths::GenericConfigLocation);
    platform.userDataFolder = userFolder(QStandardPaths::GenericDataLocation);
    // A folder that cannot be made shows up where it is used: start-up
    // cannot change to the data folder, and the INI file keeps nothing.
    QDir().mkpath(platform.userConfigFolder);
    QDir().mkpath(platform.userDataFolder);
    seedIniFile(platform, sharedFolders);
}

void ProgramPlaces::seedIniFile(const Platform &platform, const QStringList &sharedFolders)
{
    const QString target = platform.iniPath();
    if (QFileInfo::exists(target))
        return;
    const QString name = platform.programBaseName + QLatin1String(".ini");
    QStringList folders{platform.programFolder};
    folders += sharedFolders;
    for (const QString &folder : std::as_const(folders)) {
        const QString source = QDir(folder).filePath(name);
        if (QFileInfo(source).isFile()) {
            copyWhole(source, target);
            return;
        }
    }
}

} // namespace skyvane
