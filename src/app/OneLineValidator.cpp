/*
 * Trims the input to its first line and always returns Acceptable, so extra lines are cut rather
 * than refused.
 */
#include "OneLineValidator.h"

#include "reports/OneLine.h"

namespace skyvane {

QValidator::State OneLineValidator::validate(QString &input, int &pos) const
{
    const QString line = firstLine(input);
    if (line.size() != input.size()) {
        input = line;
        // Keeps the cursor from lying past the end of the cut text.
        pos = std::min(pos, int(line.size()));
    }
    return Acceptable;
}

} // namespace skyvane
