#pragma once

#include <QString>
#include <QStringView>

namespace skyvane {

// The numeric value of a text: the decimal number with which it begins.
// Blanks are ignored, a leading sign is allowed, a fraction after "." is
// read; a text that begins with no number gives 0.
double numericValue(QStringView text);

// To the nearest whole number, a half to the even neighbour (2.5 -> 2).
qint64 roundHalfEven(double value);

// A number as a value written into the INI file: one blank before a number
// of zero or more (" 0", " 2"), a minus sign before a negative one ("-1").
QString numberText(qint64 value);

} // namespace skyvane
