#include "ResultDelivery.h"

#include "platform/WholeFile.h"

#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <unistd.h>

namespace skyvane::delivery {

QByteArray trackPaneText(const QByteArray &reply)
{
    return trackPaneText(QByteArray(reply));
}

// Each LF becomes CR LF, and an open last line gets CR LF too, so the text
// only grows: the array is extended in place, then the lines are moved up
// to their places from the last to the first, each byte once. A reply held
// by no one else is converted in its own memory, never copied.
QByteArray trackPaneText(QByteArray &&reply)
{
    const qsizetype lineFeeds = reply.count('\n');
    return trackPaneText(std::move(reply), lineFeeds);
}

QByteArray trackPaneText(QByteArray &&reply, qsizetype lineFeeds)
{
    TrackConversion conversion(std::move(reply), lineFeeds);
    conversion.step(std::numeric_limits<qsizetype>::max());
    return conversion.take();
}

TrackConversion::TrackConversion(QByteArray &&reply, qsizetype lineFeeds) : m_text(std::move(reply))
{
    const qsizetype size = m_text.size();
    const bool lastLineOpen = size > 0 && !m_text.endsWith('\n');
    const qsizetype grown = size + lineFeeds + (lastLineOpen ? 2 : 0);
    m_text.reserve(grown); // exactly: resize alone would round the block up
    m_text.resize(grown);
    m_from = size;
    m_to = grown;
    if (lastLineOpen) {
        m_text[--m_to] = '\n';
        m_text[--m_to] = '\r';
    }
    settleWhenInPlace();
}

// Once no LF is left below, the bytes there are already in place.
void TrackConversion::settleWhenInPlace()
{
    if (m_to == m_from)
        m_from = m_to = 0;
}

// Each line (or the part of a long line within the slice) moves up to its
// place, after the CR LF that its LF becomes.
bool TrackConversion::step(qsizetype byteBudget)
{
    if (m_from == 0)
        return true;
    char *const base = m_text.data();
    const qsizetype stop = m_from - std::min(std::max<qsizetype>(byteBudget, 1), m_from);
    while (m_from > stop && m_to > m_from) {
        const char *lineFeed = static_cast<const char *>(::memrchr(base + stop, '\n', size_t(m_from - stop)));
        const qsizetype pieceStart = lineFeed ? lineFeed - base + 1 : stop;
        const qsizetype length = m_from - pieceStart;
        m_to -= length;
        std::memmove(base + m_to, base + pieceStart, size_t(length));
        m_from = pieceStart;
        if (lineFeed) {
            base[--m_to] = '\n';
            base[--m_to] = '\r';
            --m_from;
        }
    }
    settleWhenInPlace();
    return m_from == 0;
}

namespace {

// A file name in the converter's folder that starts with "-" would read as
// an option to most programs; "./" keeps it the same file.
QString asFileArgument(const QString &fileName)
{
    return fileName.startsWith(QLatin1Char('-')) ? QStringLiteral("./") + fileName : fileName;
}

} // namespace

QStringList converterArguments(const QString &fileName, const QString &stormName,
                               const QString &stormYearText)
{
    return {asFileArgument(fileName), asFileArgument(stormName.left(8) + QStringLiteral(".'") + stormYearText)};
}

bool isAutoViewer(const QString &viewerProgram)
{
    return viewerProgram.toUpper() == QLatin1String("AUTO");
}

std::optional<Command> viewerCommand(const QString &viewerProgram, const QString &imagePath)
{
    // The Setup prompt offers such paths unquoted ("/home/u/my viewer/view.sh").
    const QFileInfo whole(viewerProgram);
    if (whole.isFile() && whole.isExecutable())
        return Command{viewerProgram, {imagePath}};

    QStringList words = QProcess::splitCommand(viewerProgram);
    if (words.isEmpty())
        return std::nullopt;
    Command command;
    command.program = words.takeFirst();
    command.arguments = words;
    command.arguments.append(imagePath);
    return command;
}

QString outputFileProblem(const QString &path)
{
    const QFileInfo file(path);
    if (file.isDir() && !file.isSymLink())
        return QString::fromLocal8Bit(std::strerror(EISDIR));
    if (::access(QFile::encodeName(file.absolutePath()).constData(), W_OK | X_OK) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    return {};
}

QString writeWhole(const QString &path, const QByteArray &text)
{
    const QString reason = replaceWholeFile(path, {text, "\r\n"});
    if (reason.isEmpty())
        return {};
    return QStringLiteral("cannot write %1: %2").arg(path, reason);
}

} // namespace skyvane::delivery
