#pragma once

#include <QString>
#include <QStringList>

namespace skyvane {

// Starting outside programs. Nothing goes through a shell: a program gets
// its arguments as a list. Each call answers an empty text on success or a
// readable reason why nothing started.
class Launcher {
public:
    virtual ~Launcher() = default;
    // Opens a document with the desktop's program for its type.
    virtual QString openDocument(const QString &path) = 0;
    virtual QString startProgram(const QString &program, const QStringList &arguments,
                                 const QString &workingDirectory) = 0;
};

class DesktopLauncher : public Launcher {
public:
    QString openDocument(const QString &path) override;
    QString startProgram(const QString &program, const QStringList &arguments,
                         const QString &workingDirectory) override;
};

} // namespace skyvane
