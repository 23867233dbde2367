#pragma once

#include "platform/Launcher.h"
#include "platform/ProgramEnd.h"
#include "platform/TextPrinter.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace skyvane::test {

// Records what would have been started; answers `failure` (empty: success).
class RecordingLauncher : public Launcher {
public:
    struct Start {
        QString program; // empty for an opened document
        QStringList arguments;
        QString workingDirectory;
        QString document;
    };
    QList<Start> starts;
    QString failure;

    QString openDocument(const QString &path) override
    {
        starts.append({QString(), {}, QString(), path});
        return failure;
    }
    QString startProgram(const QString &program, const QStringList &arguments,
                         const QString &workingDirectory) override
    {
        starts.append({program, arguments, workingDirectory, QString()});
        return failure;
    }
};

class RecordingPrinter : public TextPrinter {
public:
    QList<QByteArray> printed;
    QString failure;

    QString print(const QByteArray &text) override
    {
        if (failure.isEmpty())
            printed.append(text);
        return failure;
    }
};

// Records that the program would have ended at once, and carries on.
class RecordingProgramEnd : public ProgramEnd {
public:
    QList<int> ends;
    void endNow(int exitCode) override { ends.append(exitCode); }
};

} // namespace skyvane::test
