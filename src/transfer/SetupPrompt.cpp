/*
 * Supplies the texts of the viewer setup box and runs it through a Prompter, which fills the box
 * with the present setting (or the MSPAINT default when there is none) and hands back whatever was
 * entered, unless it is empty or the box is cancelled.
 */
#include "SetupPrompt.h"

#include "platform/desktop/Prompter.h"

namespace skyvane {

// The default path is shown inside quotes because it contains blanks, and a setting that does not
// name an executable file as a whole is split as a typed command line.
QString SetupPrompt::promptText()
{
    // The line breaks are CR LF, then LF CR twice: the box lays the prompt
    // out by exactly these.
    return QStringLiteral("If you can double click on a .gif file in Explorer and view it, "
                          "enter the word \"AUTO\" without the quotes, and this program "
                          "should view gifs ok.  If not, ")
        + QStringLiteral("\r\n") + QStringLiteral("Enter the fully qualified path to your gif viewer.")
        + QStringLiteral("\n\r")
        + QStringLiteral("If you are using what came with WIN95, you would enter (including the quotes):")
        + QStringLiteral("\n\r") + QLatin1Char('"') + defaultViewer() + QLatin1Char('"');
}

QString SetupPrompt::title()
{
    return QStringLiteral("Skyvane Setup");
}

QString SetupPrompt::boxName()
{
    return QStringLiteral("Viewer program");
}

QString SetupPrompt::defaultViewer()
{
    return QStringLiteral("C:\\Program Files\\Accessories\\MSPAINT.EXE");
}

QString SetupPrompt::run(Prompter &prompter, QWidget *parent, const QString &viewerProgram)
{
    const QString offered = viewerProgram.isEmpty() ? defaultViewer() : viewerProgram;
    // The box opens already holding offered, so the user can accept it with a single OK.
    const std::optional<QString> answer = prompter.namedInput(parent, title(), promptText(), offered, boxName());
    if (!answer || answer->isEmpty())
        return offered;
    return *answer;
}

} // namespace skyvane
