#pragma once

#include <QString>

class QWidget;

namespace skyvane {

class Prompter;

// The input box that sets the image viewer: "AUTO", a command, or (before
// the first answer) nothing.
class SetupPrompt {
public:
    static QString promptText();
    static QString title();
    static QString defaultViewer();
    // What a screen reader calls the answer box.
    static QString boxName();

    // Asks for the viewer, offering the present one (the MSPAINT path when
    // there is none yet). An empty answer or Cancel keeps what was offered,
    // so the result is never empty.
    static QString run(Prompter &prompter, QWidget *parent, const QString &viewerProgram);
};

} // namespace skyvane
