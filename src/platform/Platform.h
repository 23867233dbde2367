#pragma once

#include <QString>

namespace skyvane {

class Clock;
class Launcher;
class ProgramEnd;
class Prompter;
class TextPrinter;

// What the program asks of the machine and of the person at it. The
// program's own services are built on these; tests put in their own.
struct Platform {
    Prompter *prompter = nullptr;
    Launcher *launcher = nullptr;
    TextPrinter *printer = nullptr;
    Clock *clock = nullptr;
    ProgramEnd *programEnd = nullptr;
    QString programFolder;   // the folder of the executable
    QString programBaseName; // the executable's file name without extension
    QString settingsApplication = QStringLiteral("Drovak");
};

} // namespace skyvane
