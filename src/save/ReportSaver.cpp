#include "ReportSaver.h"

#include "SaveView.h"
#include "platform/desktop/SaveChooser.h"
#include "platform/files/WholeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace skyvane {

namespace {

constexpr qsizetype longestName = 100;

bool isControl(uchar byte) { return byte < 0x20 || (byte >= 0x7f && byte < 0xa0); }

} // namespace

ReportSaver::ReportSaver(SaveChooser *chooser, SaveView &view) : m_chooser(chooser), m_view(view)
{
    m_writer.setMaxThreadCount(1);
}

ReportSaver::~ReportSaver() { m_writer.waitForDone(); }

QString ReportSaver::defaultFileName(const QByteArray &text)
{
    qsizetype end = 0;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n')
        ++end;
    QByteArray name = text.left(end);
    for (char &byte : name)
        if (byte == '/' || byte == '\\' || isControl(uchar(byte)))
            byte = '_';
    // No hidden file, and nothing that only looks empty; "." and ".." go too.
    name = name.trimmed();
    while (name.startsWith('.') || name.startsWith(' '))
        name.remove(0, 1);
    name.truncate(longestName);
    name = name.trimmed();
    if (name.isEmpty())
        name = "Report";
    return QString::fromLatin1(name) + QStringLiteral(".txt");
}

// The desktop names a documents folder even where there is none (a fresh
// account, a server); a file dialog given a missing folder would open in the
// current one, the program's own.
QString ReportSaver::defaultFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void ReportSaver::save(QWidget *parent, const QList<QByteArray> &pieces)
{
    if (!m_chooser)
        return;
    const QString suggested = QDir(defaultFolder()).filePath(defaultFileName(pieces.value(0)));
    const std::optional<QString> chosen = m_chooser->chooseSaveFile(parent, QStringLiteral("Save Report As"), suggested);
    if (!chosen)
        return;
    const QString path = *chosen;
    const bool existed = QFileInfo::exists(path) || QFileInfo(path).isSymLink();
    m_view.setStatusText(QStringLiteral("Saving report to ") + QDir::toNativeSeparators(path));
    // The pieces are shared with the pane, not copied: the pane never
    // changes them, it only lets them go.
    m_writer.start([this, pieces, path, existed] {
        // The header and the reply as the pane keeps them; a reply that
        // came in pieces, joined here.
        QByteArray rest;
        for (qsizetype i = 1; pieces.size() > 2 && i < pieces.size(); ++i)
            rest += pieces[i];
        const QString problem = replaceWholeFile(path, {pieces.value(0), pieces.size() == 2 ? pieces[1] : rest});
        QMetaObject::invokeMethod(&m_here, [this, path, existed, problem] { tell(path, existed, problem); },
                                  Qt::QueuedConnection);
    });
}

void ReportSaver::tell(const QString &chosen, bool existed, const QString &problem)
{
    const QString path = QDir::toNativeSeparators(chosen);
    if (problem.isEmpty()) {
        m_view.setStatusText(QStringLiteral("Report saved to ") + path);
        return;
    }
    const QString text = QStringLiteral("File Error: ") + problem
        + (existed ? QStringLiteral(" (%1 was left as it was)").arg(path) : QStringLiteral(" (%1 was not written)").arg(path));
    m_view.setStatusText(text);
    m_view.showCritical(text);
}

} // namespace skyvane
