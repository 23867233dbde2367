#include "ResultDelivery.h"

#include <QFile>
#include <QProcess>

#include <cerrno>
#include <cstring>

namespace skyvane::delivery {

QByteArray trackPaneText(const QByteArray &reply)
{
    const qsizetype lineFeeds = reply.count('\n');
    QByteArray text;
    text.reserve(reply.size() + lineFeeds + 2);
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = reply.indexOf('\n', start);
        if (end < 0)
            break;
        text.append(reply.constData() + start, end - start);
        text.append("\r\n", 2);
        start = end + 1;
    }
    if (start < reply.size()) {
        text.append(reply.constData() + start, reply.size() - start);
        text.append("\r\n", 2);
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
