#include "ResultDelivery.h"

#include <QFile>
#include <QProcess>
#include <cstring>

#include <cerrno>
#include <cstring>

namespace skyvane::delivery {

QByteArray trackPaneText(const QByteArray &reply)
{
    // Sized once and filled in place: a track reply can hold millions of lines.
    const qsizetype lineFeeds = reply.count('\n');
    const bool lastLineOpen = !reply.isEmpty() && !reply.endsWith('\n');
    QByteArray text(reply.size() + lineFeeds + (lastLineOpen ? 2 : 0), Qt::Uninitialized);
    const char *from = reply.constData();
    const char *const end = from + reply.size();
    char *to = text.data();
    while (from < end) {
        const char *lineFeed = static_cast<const char *>(std::memchr(from, '\n', size_t(end - from)));
        const char *lineEnd = lineFeed ? lineFeed : end;
        std::memcpy(to, from, size_t(lineEnd - from));
        to += lineEnd - from;
        *to++ = '\r';
        *to++ = '\n';
        from = lineEnd + 1;
    }
    return text;
}

QStringList converterArguments(const QString &fileName, const QString &stormName,
                               const QString &stormYearText)
{
    return {fileName, stormName.left(8) + QStringLiteral(".'") + stormYearText};
}

bool isAutoViewer(const QString &viewerProgram)
{
    return viewerProgram.toUpper() == QLatin1String("AUTO");
}

std::optional<Command> viewerCommand(const QString &viewerProgram, const QString &imagePath)
{
    QStringList words = QProcess::splitCommand(viewerProgram);
    if (words.isEmpty())
        return std::nullopt;
    Command command;
    command.program = words.takeFirst();
    command.arguments = words;
    command.arguments.append(imagePath);
    return command;
}

QString writeAndClose(QFile &file, const QByteArray &text)
{
    QString problem;
    errno = 0;
    if (!file.isOpen()) {
        problem = QStringLiteral("%1 is not open").arg(file.fileName());
    } else if (file.write(text) != text.size() || file.write("\r\n", 2) != 2 || !file.flush()) {
        // The system's own reason: Qt says "Unknown error" for a full disk.
        const int cause = errno;
        const QString reason = cause ? QString::fromLocal8Bit(std::strerror(cause)) : file.errorString();
        problem = QStringLiteral("cannot write %1: %2").arg(file.fileName(), reason);
    }
    file.close();
    return problem;
}

} // namespace skyvane::delivery
