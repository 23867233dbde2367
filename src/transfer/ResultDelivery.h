#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace skyvane {

// Pieces of the delivery of a finished reply, kept free of any state so the
// exact byte rules can be checked on their own.
namespace delivery {

// The pane text of a track reply: every LF ends a line (a CR before it
// stays), text after the last LF is a last line, and each line is followed
// by CR LF. An empty reply gives no lines. Linear in the reply's size; a
// reply handed over as the only holder of its bytes is converted in place.
QByteArray trackPaneText(const QByteArray &reply);
QByteArray trackPaneText(QByteArray &&reply);
// The same, for a reply whose LFs have been counted as it came in.
QByteArray trackPaneText(QByteArray &&reply, qsizetype lineFeeds);

// The same conversion made a slice at a time, from the reply's end to its
// start, in the reply's own memory, so that a huge reply never holds up the
// window for long. The pane text is whole only once step() says so.
class TrackConversion {
public:
    TrackConversion(QByteArray &&reply, qsizetype lineFeeds);
    // Moves up to about byteBudget more bytes; true when the text is whole.
    bool step(qsizetype byteBudget);
    // The pane text, once whole.
    QByteArray take() { return std::move(m_text); }

private:
    void settleWhenInPlace();

    QByteArray m_text;
    qsizetype m_from = 0; // the reply's bytes before this are not yet in place
    qsizetype m_to = 0;   // where the bytes in place start
};

// The converter's two arguments, each passed on as one literal argument:
// the track file name, and the first 8 characters of the storm name + ".'"
// + the storm year ("Fran.dat", "Fran.'96"); a name that starts with "-"
// is given as "./-rf.dat", so that it never reads as an option.
QStringList converterArguments(const QString &fileName, const QString &stormName,
                               const QString &stormYearText);

// "AUTO" in any case, exactly (a blank around it makes it a command).
bool isAutoViewer(const QString &viewerProgram);

struct Command {
    QString program;
    QStringList arguments;
};

// The viewer setting, with the image file as its last argument. A setting
// that names an executable file as a whole is that program, blanks and all;
// any other is read as a user types a command line (quotes around a path
// with blanks). nullopt when the setting names no program.
std::optional<Command> viewerCommand(const QString &viewerProgram, const QString &imagePath);

// Why no output file can be put at path, or an empty text: a folder in the
// way, or a folder that cannot be written.
QString outputFileProblem(const QString &path);

// Puts text followed by CR LF in place as the file at path, whole or not at
// all, never through a link at the name. Answers an empty text when the
// file was written whole, or why not, with the system's reason ("No space
// left on device").
QString writeWhole(const QString &path, const QByteArray &text);

} // namespace delivery
} // namespace skyvane
