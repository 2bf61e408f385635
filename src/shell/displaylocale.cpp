/*
 * Shows numbers and dates in the system locale, or Brazilian Portuguese when the system locale is
 * C.
 */
#include "shell/displaylocale.h"

namespace orbqz {

QLocale displayLocale(const QLocale &system)
{
    if (system.language() == QLocale::C)
        return QLocale(QLocale::Portuguese, QLocale::Brazil);
    return system;
}

} // namespace orbqz
