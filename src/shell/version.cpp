/*
 * Pads the build's dotted version to four parts and writes each part again as a plain number.
 */
#include "shell/version.h"

#include <QStringList>

namespace orbqz {

QString fileVersion()
{
    QStringList parts = QStringLiteral(ORBQZ_VERSION).split(QLatin1Char('.'));
    // For example, "8.1" gains two "0" parts to read 8, 1, 0, 0.
    while (parts.size() < 4)
        parts << QStringLiteral("0");
    QStringList numbers;
    for (int i = 0; i < 4; ++i)
        numbers << QString::number(parts.at(i).toInt());
    return numbers.join(QLatin1Char('.'));
}

} // namespace orbqz
