#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QThreadPool>

class QWidget;

namespace skyvane {

class SaveChooser;
class SaveView;

// Save Report As: suggests a file named after the report's header line in
// the user's documents folder, lets the person pick the file, and writes
// the pane's bytes to it exactly as they were received. The write is whole
// or not at all: on a failure (a full disk) the old file stays as it was,
// and the status text and a critical box say so. The bytes are written off
// the window's thread (hundreds of megabytes take seconds), one save after
// the other; the status text tells when the file is there.
class ReportSaver {
public:
    ReportSaver(SaveChooser *chooser, SaveView &view);
    // Waits for the saves still being written.
    ~ReportSaver();

    // pieces: the pane's bytes, in the pieces it keeps them in.
    void save(QWidget *parent, const QList<QByteArray> &pieces);

    // A file name made from the header line (the text up to the first line
    // end): no "/", no control bytes, not hidden, not "." or "..", at most
    // a hundred characters, ending in ".txt"; "Report.txt" when nothing is left.
    static QString defaultFileName(const QByteArray &text);
    // The user's documents folder, or the home folder where there is none.
    static QString defaultFolder();

private:
    void tell(const QString &path, bool existed, const QString &problem);

    SaveChooser *m_chooser;
    SaveView &m_view;
    QObject m_here;       // where a written save is told, on the window's thread
    QThreadPool m_writer; // one thread: saves are written in turn
};

} // namespace skyvane
