#pragma once

#include <QByteArray>
#include <QFont>
#include <QString>

class QPrinter;

namespace skyvane {

// The document name of a printed report: its header line, the text up to the
// first line end, read as Latin-1.
QString documentName(const QByteArray &text);

// Prints the bytes as the pane shows them (Latin-1, each of CR LF, CR and LF
// ending a line) in the pane's face, as one document on `printer`, with
// nothing else on the page. Answers an empty text or why printing failed.
QString printText(QPrinter &printer, const QByteArray &text, const QFont &font);

} // namespace skyvane
