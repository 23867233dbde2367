#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace skyvane::test {

// A file's bytes, or "<missing>" when it cannot be read, so a comparison
// with any expected content fails readably.
inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Creates or replaces a file with exactly these bytes.
inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace skyvane::test
