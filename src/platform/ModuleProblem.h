#pragma once

#include <QFileInfo>
#include <QString>

namespace skyvane {

// Why a module of the program (printing, the web) is not there to use, told
// as what a user can do about it rather than as the loader's message with
// its library paths. The module's file comes with the program's package; the
// Qt library the module links comes in a package of its own, and a module
// file that is there but does not load lacks that library or is broken.
// Header-only: the web part links nothing but Qt Core.
inline QString moduleLoadProblem(const QString &support, const QString &moduleFile, const QString &libraryPackage)
{
    if (!QFileInfo::exists(moduleFile))
        return support + QStringLiteral(" is missing: reinstall the skyvane package");
    return support + QStringLiteral(" could not be loaded: install the %1 package, or reinstall skyvane").arg(libraryPackage);
}

// A module that loaded without the entry the program calls.
inline QString moduleDamagedProblem(const QString &support)
{
    return support + QStringLiteral(" is damaged: reinstall the skyvane package");
}

} // namespace skyvane
