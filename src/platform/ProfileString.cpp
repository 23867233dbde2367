#include "ProfileString.h"
#include "WholeFile.h"

#include <QFile>
#include <QList>

#include <optional>

namespace skyvane {

namespace {

const QByteArray crLf = QByteArrayLiteral("\r\n");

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
        line.end = crLf;
    else if (!line.end.endsWith('\n'))
        line.end += '\n';
}

QByteArray joinLines(const QList<Line> &lines, qsizetype size)
{
    QByteArray bytes;
    bytes.reserve(size);
    for (const Line &line : lines)
        bytes.append(line.text).append(line.end);
    return bytes;
}

// The key of a key line as reading sees it, folded: the text before the
// first "=", blanks around it removed.
QString foldedKey(const QByteArray &text)
{
    return QString::fromLatin1(trimBlanks(text.left(text.indexOf('=')))).toCaseFolded();
}

QByteArray sectionHeader(const QString &section)
{
    return '[' + section.toLatin1() + ']';
}

// One key written into the file's bytes.
QByteArray withKeyWritten(const QByteArray &old, const QString &section, const ProfileWrite &write)
{
    QList<Line> lines = splitLines(old);
    const QByteArray keyLine = write.key.toLatin1() + '=' + oneLine(write.value);
    const SectionSpan span = findSection(lines, section);
    if (span.header < 0) {
        if (!lines.isEmpty())
            endLine(lines.last());
        lines.append({sectionHeader(section), crLf});
        lines.append({keyLine, crLf});
    } else if (const qsizetype at = findKey(lines, span, write.key); at >= 0) {
        Line &line = lines[at];
        line.text = line.text.left(line.text.indexOf('=') + 1) + oneLine(write.value);
        line.end = crLf;
    } else {
        // After the section's last line that is not blank, so blank lines
        // that part it from the next section stay where they are.
        qsizetype last = span.end - 1;
        while (last > span.header && trimBlanks(lines.at(last).text).isEmpty())
            --last;
        endLine(lines[last]);
        lines.insert(last + 1, {keyLine, crLf});
    }
    return joinLines(lines, old.size() + keyLine.size() + section.size() + 8);
}

// Whether SectionEdit gives the bytes of the writes one by one: it does
// when no write can make a section header or split a line, so that the
// file's lines and sections stay where the first write found them.
bool fitsSectionEdit(const QString &section, const QList<ProfileWrite> &writes)
{
    const QByteArray header = sectionHeader(section);
    const auto name = sectionName(header);
    if (header.contains('\n') || !name || !sameName(*name, section))
        return false; // an added header would not read back as the section
    for (const ProfileWrite &write : writes) {
        const QByteArray key = write.key.toLatin1();
        if (key.contains('\n') || trimBlanks(key).startsWith('['))
            return false;
    }
    return true;
}

// Many writes to one section of a file read once: the section's key lines
// are indexed, so each write finds its line at once, and the keys it adds
// are kept in a run of their own behind the section's last line that is
// not blank, which is where one-by-one writes put them, one after another.
class SectionEdit {
public:
    SectionEdit(const QByteArray &old, const QString &section)
        : m_lines(splitLines(old))
    {
        SectionSpan span = findSection(m_lines, section);
        if (span.header < 0) {
            if (!m_lines.isEmpty())
                endLine(m_lines.last());
            m_lines.append({sectionHeader(section), crLf});
            span = {m_lines.size() - 1, m_lines.size()};
        }
        for (qsizetype i = span.header + 1; i < span.end; ++i) {
            if (m_lines.at(i).text.contains('='))
                addKey(m_lines.at(i).text, i);
        }
        m_last = span.end - 1;
        while (m_last > span.header && trimBlanks(m_lines.at(m_last).text).isEmpty())
            --m_last;
    }

    void write(const ProfileWrite &write)
    {
        const QByteArray value = oneLine(write.value);
        if (const auto found = m_keys.constFind(write.key.toCaseFolded()); found != m_keys.constEnd()) {
            Line &line = *found >= 0 ? m_lines[*found] : m_added[~*found];
            line.text.truncate(line.text.indexOf('=') + 1);
            line.text += value;
            line.end = crLf;
            return;
        }
        if (m_added.isEmpty())
            endLine(m_lines[m_last]);
        Line line{write.key.toLatin1() + '=' + value, crLf};
        addKey(line.text, ~m_added.size());
        m_added.append(std::move(line));
    }

    QByteArray bytes() const
    {
        qsizetype size = 0;
        for (const QList<Line> *lines : {&m_lines, &m_added}) {
            for (const Line &line : *lines)
                size += line.text.size() + line.end.size();
        }
        QByteArray bytes;
        bytes.reserve(size);
        for (qsizetype i = 0; i < m_lines.size(); ++i) {
            bytes.append(m_lines.at(i).text).append(m_lines.at(i).end);
            if (i == m_last) {
                for (const Line &line : m_added)
                    bytes.append(line.text).append(line.end);
            }
        }
        return bytes;
    }

private:
    // The first line of a key is the one that counts.
    void addKey(const QByteArray &text, qsizetype at)
    {
        const QString key = foldedKey(text);
        if (!m_keys.contains(key))
            m_keys.insert(key, at);
    }

    QList<Line> m_lines;
    QList<Line> m_added; // behind m_lines[m_last]
    qsizetype m_last;
    QHash<QString, qsizetype> m_keys; // folded key -> index in m_lines, or ~index in m_added
};

// The file's bytes; nothing when it exists but cannot be read.
std::optional<QByteArray> oldBytes(const QString &filePath, QString *reason = nullptr)
{
    QFile file(filePath);
    if (!file.exists())
        return QByteArray();
    if (!file.open(QIODevice::ReadOnly)) {
        if (reason)
            *reason = file.errorString();
        return std::nullopt;
    }
    return file.readAll();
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
    return QString::fromLatin1(value.left(profileValueLimit));
}

bool ProfileSection::isCut(const QString &key) const
{
    const auto found = m_values.constFind(key.toCaseFolded());
    return found != m_values.constEnd() && unquote(trimBlanks(*found)).size() > profileValueLimit;
}

std::optional<QByteArray> ProfileSection::rawValue(const QString &key) const
{
    const auto found = m_values.constFind(key.toCaseFolded());
    if (found == m_values.constEnd())
        return std::nullopt;
    return *found;
}

bool readsBackWhole(const QString &value)
{
    return unquote(trimBlanks(oneLine(value))).size() <= profileValueLimit;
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
    QString reason;
    const std::optional<QByteArray> old = oldBytes(filePath, &reason);
    if (!old)
        return reason; // never replace a file that could not be read
    return replaceWholeFile(filePath, withKeyWritten(*old, section, {key, value}), NewFile::OwnerOnly);
}

bool writeProfileStrings(const QString &filePath, const QString &section, const QList<ProfileWrite> &writes)
{
    return putProfileStrings(filePath, section, writes).isEmpty();
}

QString putProfileStrings(const QString &filePath, const QString &section, const QList<ProfileWrite> &writes)
{
    if (writes.isEmpty())
        return {};
    QString reason;
    const std::optional<QByteArray> old = oldBytes(filePath, &reason);
    if (!old)
        return reason;
    QByteArray bytes;
    if (fitsSectionEdit(section, writes)) {
        SectionEdit edit(*old, section);
        for (const ProfileWrite &write : writes)
            edit.write(write);
        bytes = edit.bytes();
    } else {
        bytes = *old;
        for (const ProfileWrite &write : writes)
            bytes = withKeyWritten(bytes, section, write);
    }
    return replaceWholeFile(filePath, bytes, NewFile::OwnerOnly);
}

} // namespace skyvane
