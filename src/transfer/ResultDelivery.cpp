#include "ResultDelivery.h"

#include <QFile>
#include <QProcess>
#include <cstring>

#include <cerrno>
#include <cstring>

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
    QByteArray text = std::move(reply);
    const qsizetype size = text.size();
    const bool lastLineOpen = size > 0 && !text.endsWith('\n');
    const qsizetype grown = size + lineFeeds + (lastLineOpen ? 2 : 0);
    text.reserve(grown); // exactly: resize alone would round the block up
    text.resize(grown);
    char *const base = text.data();
    char *to = base + grown;
    if (lastLineOpen) {
        *--to = '\n';
        *--to = '\r';
    }
    for (qsizetype from = size; from > 0;) {
        const char *lineFeed = static_cast<const char *>(::memrchr(base, '\n', size_t(from)));
        const qsizetype lineStart = lineFeed ? lineFeed - base + 1 : 0;
        const qsizetype length = from - lineStart;
        to -= length;
        std::memmove(to, base + lineStart, size_t(length));
        if (!lineFeed)
            break;
        *--to = '\n';
        *--to = '\r';
        from = lineStart - 1;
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
