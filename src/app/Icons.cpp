#include "Icons.h"

// Resources of a static library are registered by hand.
static void initIconResources()
{
    Q_INIT_RESOURCE(icons);
}

namespace skyvane {

QIcon icon(const QString &name)
{
    static const bool registered = (initIconResources(), true);
    Q_UNUSED(registered);
    // The SVG icon engine draws each size when it is first asked for, so
    // start-up pays only for the sizes that are shown.
    return QIcon(QStringLiteral(":/icons/%1.svg").arg(name));
}

} // namespace skyvane
