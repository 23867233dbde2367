#pragma once

#include <QString>
#include <QStringList>

namespace skyvane {

struct Platform;

// Decides once, at start-up, where the program writes. A program folder
// the user may write to keeps everything: the INI file beside the
// executable, the output files and the converter's working directory in
// that folder. A read-only one (an installed program) sends the INI file
// to the user's configuration folder and the output files to the user's
// data folder, both "Skyvane"; a first INI file there is copied from a
// read-only one beside the program or in one of sharedFolders.
class ProgramPlaces {
public:
    // programFolder: the executable's folder; programBaseName: its file
    // name without extension (the INI file's name).
    static void decide(Platform &platform, const QString &programFolder, const QString &programBaseName,
                       const QStringList &sharedFolders);

private:
    static void seedIniFile(const Platform &platform, const QStringList &sharedFolders);
};

} // namespace skyvane
