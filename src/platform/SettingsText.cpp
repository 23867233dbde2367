/*
 * Turns section names, key names and values into the bytes the settings file holds, and reads
 * values back from such bytes. Writing goes through name() and value(). Reading goes through
 * readValue(): withoutComment() cuts off an unquoted comment, texts() splits and unescapes what is
 * left, and untyped() undoes the "@" forms. trailingComment() uses the same comment scan, so a
 * rewrite keeps what follows the old value. No state is shared; each call works only on its
 * argument.
 */
#include "SettingsText.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>

namespace skyvane::settingstext {

namespace {

// Indexed by a value from 0 to 15, so name() writes its hex in capitals: a space becomes "%20".
const char hexDigits[] = "0123456789ABCDEF";

bool isHexDigit(char16_t c)
{
    // Takes a char16_t so value() can test any character without cutting it to a byte; only ASCII
    // digits and the letters a to f in either case count.
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The -1 ends the digit loop in texts(), which also uses this for octal by checking the digit
// against the base.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The writing side: the letter that follows a backslash, or 0 when the character is written as it
// is.
char escapeFor(char16_t c)
{
    switch (c) {
    case '\a': return 'a';
    case '\b': return 'b';
    case '\f': return 'f';
    case '\n': return 'n';
    case '\r': return 'r';
    case '\t': return 't';
    case '\v': return 'v';
    case '"': return '"';
    case '\\': return '\\';
    default: return 0;
    }
}

// The reading side, which also takes "?" and "'" although the writer never escapes them; 0 sends
// texts() on to try the \x and octal forms.
char escaped(char c)
{
    switch (c) {
    case 'a': return '\a';
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    case 'v': return '\v';
    case '"': case '?': case '\'': case '\\': return c;
    default: return 0;
    }
}

// An unquoted ";" starts a comment that runs to the end of the line; a
// backslash takes the next byte with it.
QByteArrayView withoutComment(QByteArrayView raw)
{
    bool inQuotes = false;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char c = raw.at(i);
        // The skipped byte means an escaped quote or ";" neither toggles quoting nor starts a
        // comment, so in a\;b ; c only "a\;b " is kept.
        if (c == '\\')
            ++i;
        else if (c == '"')
            inQuotes = !inQuotes;
        else if (c == ';' && !inQuotes)
            return raw.first(i);
    }
    return raw;
}

// Blanks after the last quoted or escaped character are no part of a text.
void chopTrailingBlanks(QString &text, qsizetype limit)
{
    // Blanks before limit came from quotes or escapes and stay: an unquoted a\t followed by two
    // spaces keeps "a" and the tab.
    while (text.size() > limit && (text.back() == u' ' || text.back() == u'\t'))
        text.chop(1);
}

// The comma-separated texts of a value, unescaped and unquoted.
QStringList texts(QByteArrayView raw)
{
    QStringList result;
    QString text;
    QStringDecoder fromUtf8(QStringDecoder::Utf8);
    bool inQuotes = false;
    bool quoted = false;
    qsizetype keep = 0; // text up to here keeps its trailing blanks
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < raw.size() && (raw.at(i) == ' ' || raw.at(i) == '\t'))
            ++i;
        keep = text.size();
    };
    skipBlanks();
    while (i < raw.size()) {
        const char c = raw.at(i);
        // A backslash as the last byte stands for nothing.
        if (c == '\\') {
            if (++i >= raw.size())
                break;
            const char code = raw.at(i++);
            if (const char plain = escaped(code)) {
                text += QLatin1Char(plain);
            } else if (code == 'x' || (code >= '0' && code <= '7')) {
                // For octal the code is already the first digit, so "\101" is 65; "\x41" is 0x41.
                // The loop takes digits as long as they last, and the number wraps at 16 bits.
                const int base = code == 'x' ? 16 : 8;
                char16_t number = code == 'x' ? 0 : char16_t(code - '0');
                bool digits = code != 'x';
                for (int digit; i < raw.size() && (digit = hexValue(raw.at(i))) >= 0 && digit < base; ++i) {
                    number = char16_t(number * base + digit);
                    digits = true;
                }
                if (digits) // "\x" without a digit stands for nothing
                    text += QChar(number);
            }
            keep = text.size();
        } else if (c == '"') {
            ++i;
            quoted = true;
            // After a closing quote the blanks are skipped, so "a" followed by spaces and a comma
            // reads as a.
            inQuotes = !inQuotes;
            if (!inQuotes)
                skipBlanks();
        } else if (c == ',' && !inQuotes) {
            if (!quoted)
                chopTrailingBlanks(text, keep);
            result << text;
            text.clear();
            quoted = false;
            ++i;
            skipBlanks();
        } else {
            // The run stops only at ASCII bytes, so a UTF-8 sequence is never cut in two; a comma
            // inside quotes starts its own run and stays in the text.
            qsizetype end = i + 1;
            while (end < raw.size() && raw.at(end) != '\\' && raw.at(end) != '"' && raw.at(end) != ',')
                ++end;
            text += fromUtf8(raw.sliced(i, end - i));
            i = end;
        }
    }
    if (!quoted)
        chopTrailingBlanks(text, keep);
    // The last text is always added, so an empty value is one empty text.
    result << text;
    return result;
}

// What a text that starts with "@" stands for: a few typed forms.
QString untyped(const QString &text)
{
    // Undoes the doubling in value(): "@@x" reads as "@x".
    if (text.startsWith(QLatin1String("@@")))
        return text.mid(1);
    if (text == QLatin1String("@Invalid()"))
        return {};
    // "@String(abc)" reads as abc; any other text that starts with "@" is kept as it is.
    for (const QLatin1String form : {QLatin1String("@ByteArray("), QLatin1String("@String(")}) {
        if (text.startsWith(form) && text.endsWith(u')'))
            return text.mid(form.size(), text.size() - form.size() - 1);
    }
    return text;
}

} // namespace

QByteArray name(const QString &name)
{
    QByteArray result;
    for (const QChar qc : name) {
        const char16_t c = qc.unicode();
        if (c == '/') {
            result += '\\';
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'
                   || c == '-' || c == '.') {
            result += char(c);
        } else if (c <= 0xff) {
            result += '%';
            result += hexDigits[c / 16];
            result += hexDigits[c % 16];
        } else {
            // Each UTF-16 unit as "%U" and four digits: U+20AC becomes "%U20AC".
            result += "%U";
            for (int shift = 12; shift >= 0; shift -= 4)
                result += hexDigits[(c >> shift) & 0xf];
        }
    }
    return result;
}

QByteArray value(const QString &text)
{
    // The doubled "@" keeps untyped() from taking the text for a typed form.
    const QString plain = text.startsWith(u'@') ? u'@' + text : text;
    QByteArray result;
    QStringEncoder toUtf8(QStringEncoder::Utf8);
    bool needsQuotes = false;
    bool escapeNextIfDigit = false; // "\x1" followed by "2" would read as one number
    for (const QChar qc : plain) {
        const char16_t c = qc.unicode();
        if (c == ';' || c == ',' || c == '=')
            needsQuotes = true;
        // The reader takes every digit that follows, so a following hex digit is escaped too; the
        // flag stays set, so 0x01 then "12" becomes \x1\x31\x32.
        if (escapeNextIfDigit && isHexDigit(c)) {
            result += "\\x" + QByteArray::number(c, 16);
            continue;
        }
        escapeNextIfDigit = false;
        if (c == 0) {
            result += "\\0";
            escapeNextIfDigit = true;
        } else if (const char code = escapeFor(c)) {
            result += '\\';
            result += code;
        } else if (c <= 0x1f || c == 0x7f) {
            // Control characters never stand in the file as they are.
            result += "\\x" + QByteArray::number(c, 16);
            escapeNextIfDigit = true;
        } else {
            result += toUtf8(QStringView(&qc, 1));
        }
    }
    // A tab is already escaped here, so only a space at either end counts; " x" is written in
    // quotes, as is "a,b".
    if (needsQuotes || (!result.isEmpty() && (result.front() == ' ' || result.back() == ' ')))
        result = '"' + result + '"';
    return result;
}

QString readValue(QByteArrayView raw)
{
    const QStringList all = texts(withoutComment(raw));
    // Several texts read as empty: a, b gives "".
    return all.size() == 1 ? untyped(all.first()) : QString();
}

QByteArray trailingComment(QByteArrayView raw)
{
    // Where the ";" stands; the full size means there is no comment. Stepping back over blanks
    // keeps their spacing: in 5, two spaces and ; n, it starts at 1.
    qsizetype start = withoutComment(raw).size();
    if (start == raw.size())
        return {};
    while (start > 0 && (raw.at(start - 1) == ' ' || raw.at(start - 1) == '\t'))
        --start;
    return raw.sliced(start).toByteArray();
}

} // namespace skyvane::settingstext
