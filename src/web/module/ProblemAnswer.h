#pragma once

#include <QByteArray>
#include <QString>

namespace skyvane::web {

// Errors answered as application/problem+json (RFC 9457), as web APIs
// answer them: a JSON object whose "title" sums the problem up and whose
// "detail" tells this occurrence.

// Whether a Content-Type names that media type (parameters and capitals
// allowed).
bool isProblemType(const QByteArray &contentType);

// The most of such a body that is read.
inline constexpr qsizetype problemBodyLimit = 64 * 1024;

// "Title: detail" on one line, for a status text; either alone when the
// other is missing or repeats `reason` (the HTTP reason phrase); empty when
// the body tells neither. Line breaks and other control characters become
// blanks, and a long text is cut.
QString problemDetails(const QByteArray &body, const QString &reason);

} // namespace skyvane::web
