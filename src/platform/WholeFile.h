#pragma once

#include <QByteArray>
#include <QString>
#include <initializer_list>

namespace skyvane {

// Puts a file in place whole or not at all. The bytes go to a new file in
// the same folder, which is flushed to the disk and then renamed over the
// name: a failure at any step (a full disk, a size limit, a folder that
// cannot be written) leaves the old file exactly as it was. A symbolic link
// at the name is itself replaced; its target is never opened. An existing
// regular file keeps its permission bits; a new one gets the usual 0666
// less the umask, or 0600 for a file that may hold a password.
//
// Answers an empty text on success, otherwise the system's reason
// ("No space left on device").
enum class NewFile { Usual, OwnerOnly };
QString replaceWholeFile(const QString &path, std::initializer_list<QByteArrayView> pieces,
                         NewFile newFile = NewFile::Usual);

inline QString replaceWholeFile(const QString &path, QByteArrayView bytes, NewFile newFile = NewFile::Usual)
{
    return replaceWholeFile(path, {bytes}, newFile);
}

} // namespace skyvane
