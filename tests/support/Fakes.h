#pragma once

#include "platform/desktop/Launcher.h"
#include "platform/desktop/ProgramEnd.h"
#include "platform/desktop/SaveChooser.h"
#include "platform/desktop/TextPrinter.h"

#include <QByteArray>
#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <optional>

namespace skyvane::test {

// Records what would have been opened or started, in order; answers
// `failure` to every call (empty: success).
class RecordingLauncher : public Launcher {
public:
    struct Call {
        QString kind;    // "open" or "start"
        QString program; // empty for an opened document
        QStringList arguments;
        QString workingDirectory;
        QString document; // empty for a started program
    };
    QList<Call> calls;
    QString failure;

    QString openDocument(const QString &path) override
    {
        calls << Call{QStringLiteral("open"), {}, {}, {}, path};
        return failure;
    }
    QString startProgram(const QString &program, const QStringList &arguments,
                         const QString &workingDirectory) override
    {
        calls << Call{QStringLiteral("start"), program, arguments, workingDirectory, {}};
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

// Answers the file dialog from a script (Cancel when the script is empty)
// and records the file each time suggested.
class ScriptedSaveChooser : public SaveChooser {
public:
    QQueue<std::optional<QString>> answers;
    QStringList suggested;
    QStringList titles;

    std::optional<QString> chooseSaveFile(QWidget *, const QString &title, const QString &suggestedPath) override
    {
        titles.append(title);
        suggested.append(suggestedPath);
        return answers.isEmpty() ? std::nullopt : answers.dequeue();
    }
};

} // namespace skyvane::test
