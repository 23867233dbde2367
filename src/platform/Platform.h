#pragma once

#include <QString>
#include <QStringList>

namespace skyvane {

class Clock;
class Launcher;
class ProgramEnd;
class Prompter;
class SaveChooser;
class TextPrinter;
class WebFetch;

// What the program asks of the machine and of the person at it. The
// program's own services are built on these; tests put in their own.
struct Platform {
    Prompter *prompter = nullptr;
    SaveChooser *saveChooser = nullptr;
    Launcher *launcher = nullptr;
    TextPrinter *printer = nullptr;
    Clock *clock = nullptr;
    ProgramEnd *programEnd = nullptr;
    WebFetch *web = nullptr; // http:// and https:// links; none: such a report fails
    QString programFolder;   // the folder of the executable
    QString programBaseName; // the executable's file name without extension
    QString settingsApplication = QStringLiteral("Drovak");

    // Where the program writes when its own folder is read-only, decided
    // once at start-up (ProgramPlaces). Empty: the program's folder.
    QString userConfigFolder; // holds the INI file
    QString userDataFolder;   // output files, the current directory

    // The current directory: output files are written there by bare name,
    // and the viewer and the converter start there.
    QString workFolder() const;
    // The INI file of custom reports, named after the executable.
    QString iniPath() const;
    // The converter: the one in the program's folder, else the one in the
    // user's data folder; the program's folder names it when neither exists.
    QString converterPath() const;
    // The folders where the converter is looked for, the one a user may
    // write to first.
    QStringList converterFolders() const;
    static QString converterName() { return QStringLiteral("dataconv.exe"); }
};

} // namespace skyvane
