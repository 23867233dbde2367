#pragma once

#include <QTest>

// A test that needs what not every machine gives (root to mount a file
// system, a tool of another package) skips where it is missing; under CI
// (CI set and not empty) every such thing is installed and allowed, so
// missing it fails the test, as the test servers' scripts do.
#define SKYVANE_REQUIRE_CAPABILITY(available, what)                                              \
    do {                                                                                         \
        if (!(available)) {                                                                      \
            if (!qEnvironmentVariableIsEmpty("CI"))                                              \
                QFAIL(qPrintable(QStringLiteral("missing under CI: ") + QStringLiteral(what)));  \
            QSKIP(what);                                                                         \
        }                                                                                        \
    } while (false)
