#pragma once

#include <QByteArray>
#include <QStringView>

namespace skyvane {

// Text of the weather service as the pane and the saved report hold it:
// 8-bit, one byte a character, lines ended by CR LF (a lone LF or CR ends a
// line too). A character outside Latin-1 becomes the nearest Latin-1 text:
// its letters without their accents ("Ł" L, "ő" o), a ligature its letters,
// a typographic quote or dash the plain one; one that has none becomes "?".
QByteArray reportText(QStringView text);

} // namespace skyvane
