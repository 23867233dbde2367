#include "ProfileString.h"
#include "WholeFile.h"

#include <QFile>
#include <QList>

#include <optional>

namespace skyvane {

namespace {

const QByteArray CrLf = QByteArrayLiteral("\r\n");

// One line of the file: its text without the line end, and the line end
// exactly as found ("\r\n", "\n", or empty on a last line without one).
struct Line {
    QByteArray text;
    QByteArray end;
};

QList<Line> splitLines(const QByteArray &bytes)
{
    QList<Line> lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype lf = bytes.indexOf('\n', start);
        const qsizetype stop = lf < 0 ? bytes.size() : lf;
        qsizetype textEnd = stop;
        if (textEnd > start && bytes.at(textEnd - 1) == '\r')
            --textEnd;
        const qsizetype next = lf < 0 ? bytes.size() : lf + 1;
        lines.append({bytes.mid(start, textEnd - start), bytes.mid(textEnd, next - textEnd)});
        start = next;
    }
    return lines;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

QByteArray trimBlanks(const QByteArray &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && isBlank(text.at(first)))
        ++first;
    while (last > first && isBlank(text.at(last - 1)))
        --last;
    return text.mid(first, last - first);
}

bool sameName(const QByteArray &fileName, const QString &name)
{
    // The same folding as ProfileSection's keys, so reader and writer agree.
    return QString::fromLatin1(fileName).toCaseFolded() == name.toCaseFolded();
}

// The name of a section header line ("[name]", blanks allowed around).
std::optional<QByteArray> sectionName(const QByteArray &text)
{
    const QByteArray trimmed = trimBlanks(text);
    if (!trimmed.startsWith('['))
        return std::nullopt;
    const qsizetype close = trimmed.indexOf(']');
    if (close < 0)
        return std::nullopt;
    return trimBlanks(trimmed.mid(1, close - 1));
}

// Whether a line is a key line of the given name.
bool isKeyLine(const QByteArray &text, const QString &key)
{
    const qsizetype equals = text.indexOf('=');
    return equals >= 0 && sameName(trimBlanks(text.left(equals)), key);
}

// Where the first section of the given name lies: its header line and
// the line after its last line.
struct SectionSpan {
    qsizetype header = -1;
    qsizetype end = -1;
};

SectionSpan findSection(const QList<Line> &lines, const QString &section)
{
    SectionSpan span;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto name = sectionName(lines.at(i).text);
        if (!name)
            continue;
        if (span.header >= 0) {
            span.end = i;
            return span;
        }
        if (sameName(*name, section))
            span.header = i;
    }
    if (span.header >= 0)
        span.end = lines.size();
    return span;
}

qsizetype findKey(const QList<Line> &lines, const SectionSpan &span, const QString &key)
{
    for (qsizetype i = span.header + 1; i < span.end; ++i) {
        if (isKeyLine(lines.at(i).text, key))
            return i;
    }
    return -1;
}

QByteArray unquote(const QByteArray &value)
{
    if (value.size() >= 2) {
        const char first = value.front();
        if ((first == '"' || first == '\'') && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

// A value must stay on its key line.
QByteArray oneLine(const QString &value)
{
    QByteArray bytes = value.toLatin1();
    bytes.replace('\r', ' ');
    bytes.replace('\n', ' ');
    return bytes;
}

// A line that is followed by another must end with a line feed: only LF
// ends a line on reading, so a last line ending in a lone CR would take
// the next line in.
void endLine(Line &line)
{
    if (line.end.isEmpty())
        line.end = CrLf;
    else if (!line.end.endsWith('\n'))
        line.end += '\n';
}

} // namespace

ProfileSection::ProfileSection(const QString &filePath, const QString &section)
{
    QFile file(filePath);
    if (file.open(QIODevice::ReadOnly))
        read(file.readAll(), section);
}

ProfileSection ProfileSection::fromBytes(const QByteArray &fileBytes, const QString &section)
{
    ProfileSection found;
    found.read(fileBytes, section);
    return found;
}

void ProfileSection::read(const QByteArray &bytes, const QString &section)
{
    // The lines as splitLines() and findSection() see them, walked once
    // without copies: the first section of the name, up to the next header.
    bool inSection = false;
    for (qsizetype start = 0; start < bytes.size();) {
        const qsizetype lf = bytes.indexOf('\n', start);
        qsizetype stop = lf < 0 ? bytes.size() : lf;
        if (stop > start && bytes.at(stop - 1) == '\r')
            --stop;
        const QByteArrayView text(bytes.constData() + start, stop - start);
        start = lf < 0 ? bytes.size() : lf + 1;

        if (const QByteArrayView trimmed = text.trimmed(); trimmed.startsWith('[')) {
            if (const auto name = sectionName(text.toByteArray())) {
                if (inSection)
                    break;
                inSection = sameName(*name, section);
                continue;
            }
        }
        const qsizetype equals = text.indexOf('=');
        if (!inSection || equals < 0)
            continue;
        // The first key line of a name is the one that counts.
        QByteArrayView key = text.first(equals);
        while (!key.isEmpty() && isBlank(key.front()))
            key = key.sliced(1);
        while (!key.isEmpty() && isBlank(key.back()))
            key.chop(1);
        const QString name = QString::fromLatin1(key).toCaseFolded();
        if (!m_values.contains(name))
            m_values.insert(name, text.sliced(equals + 1).toByteArray());
    }
}

QString ProfileSection::value(const QString &key, const QString &defaultValue) const
{
    const auto found = m_values.constFind(key.toCaseFolded());
    if (found == m_values.constEnd())
        return defaultValue;
    const QByteArray value = unquote(trimBlanks(*found));
    return QString::fromLatin1(value.left(ProfileValueLimit));
}

std::optional<QByteArray> ProfileSection::rawValue(const QString &key) const
{
    const auto found = m_values.constFind(key.toCaseFolded());
    if (found == m_values.constEnd())
        return std::nullopt;
    return *found;
}

QString readProfileString(const QString &filePath, const QString &section, const QString &key,
                          const QString &defaultValue)
{
    return ProfileSection(filePath, section).value(key, defaultValue);
}

bool writeProfileString(const QString &filePath, const QString &section, const QString &key,
                        const QString &value)
{
    return putProfileString(filePath, section, key, value).isEmpty();
}

QString putProfileString(const QString &filePath, const QString &section, const QString &key,
                         const QString &value)
{
    QByteArray old;
    {
        QFile file(filePath);
        if (file.exists()) {
            if (!file.open(QIODevice::ReadOnly))
                return file.errorString(); // never replace a file that could not be read
            old = file.readAll();
        }
    }

    QList<Line> lines = splitLines(old);
    const QByteArray keyLine = key.toLatin1() + '=' + oneLine(value);
    const SectionSpan span = findSection(lines, section);
    if (span.header < 0) {
        if (!lines.isEmpty())
            endLine(lines.last());
        lines.append({'[' + section.toLatin1() + ']', CrLf});
        lines.append({keyLine, CrLf});
    } else if (const qsizetype at = findKey(lines, span, key); at >= 0) {
        Line &line = lines[at];
        line.text = line.text.left(line.text.indexOf('=') + 1) + oneLine(value);
        line.end = CrLf;
    } else {
        // After the section's last line that is not blank, so blank lines
        // that part it from the next section stay where they are.
        qsizetype last = span.end - 1;
        while (last > span.header && trimBlanks(lines.at(last).text).isEmpty())
            --last;
        endLine(lines[last]);
        lines.insert(last + 1, {keyLine, CrLf});
    }

    QByteArray bytes;
    for (const Line &line : std::as_const(lines))
        bytes += line.text + line.end;

    return replaceWholeFile(filePath, bytes);
}

} // namespace skyvane
