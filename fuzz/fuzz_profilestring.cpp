// The INI reader and writer: an input is a key choice, a section choice, a
// value (up to the first 0xff byte) and the file as it was (the rest). One
// write of the key, then:
// - the key reads back as written, after the reading rules (line breaks in
//   the value written as blanks, blanks around and one pair of enclosing
//   quotes removed, at most 1023 characters);
// - every other line keeps its text, so other sections are unchanged: at
//   most one line is replaced (the key line) and at most two are added (the
//   section and the key line).
#include "platform/files/ProfileString.h"

#include <QByteArrayList>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

const char *const keys[] = {"Title1", "link1", "LINKTYPE12", "CurrentIndex", "k"};
const char *const sections[] = {"Skyvane", "other", "a b"};

QByteArray trimBlanks(QByteArray text)
{
    while (!text.isEmpty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove(0, 1);
    while (!text.isEmpty() && (text.back() == ' ' || text.back() == '\t'))
        text.chop(1);
    return text;
}

QByteArray readBack(QByteArray value)
{
    value.replace('\r', ' ').replace('\n', ' ');
    value = trimBlanks(value);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value.left(1023);
}

// The texts of the lines as the reader sees them: LF ends a line, one CR
// before it (or at the very end) is no part of the text.
QByteArrayList lineTexts(const QByteArray &bytes)
{
    QByteArrayList lines = bytes.split('\n');
    if (bytes.endsWith('\n') || bytes.isEmpty())
        lines.removeLast();
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return lines;
}

void fail(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const QString key = QString::fromLatin1(keys[data[0] % std::size(keys)]);
    const QString section = QString::fromLatin1(sections[data[1] % std::size(sections)]);
    const QByteArray rest(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));
    const qsizetype cut = rest.indexOf('\xff');
    const QByteArray value = cut < 0 ? rest : rest.left(cut);
    const QByteArray before = cut < 0 ? QByteArray() : rest.mid(cut + 1);

    // In memory where the machine has it: a file write per input is the cost.
    static const QString path = QStringLiteral("%1/skyvane-fuzz-%2.ini")
                                    .arg(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm")
                                                                                   : QDir::tempPath())
                                    .arg(getpid());
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(before) != before.size())
            fail("cannot prepare the file");
    }
    if (!skyvane::writeProfileString(path, section, key, QString::fromLatin1(value)))
        fail("write failed");

    const QString read = skyvane::readProfileString(path, section, key, QStringLiteral("\x01missing"));
    if (read.toLatin1() != readBack(value))
        fail("the key does not read back as written");

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail("cannot read the file");
    const QByteArrayList old = lineTexts(before);
    const QByteArrayList now = lineTexts(file.readAll());
    qsizetype same = 0;
    while (same < old.size() && same < now.size() && old.at(same) == now.at(same))
        ++same;
    qsizetype tail = 0;
    while (tail < old.size() - same && tail < now.size() - same
           && old.at(old.size() - 1 - tail) == now.at(now.size() - 1 - tail))
        ++tail;
    const qsizetype removed = old.size() - same - tail;
    const qsizetype added = now.size() - same - tail;
    if (removed > 1 || added > 2 || added < removed)
        fail("lines other than the key line changed");
    return 0;
}
