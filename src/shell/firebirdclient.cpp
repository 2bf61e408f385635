/*
 * Joins every message fb_interpret reads from the status vector into one text, separated by
 * semicolons.
 */
#include "shell/firebirdclient.h"

namespace orbqz {

QString firebirdStatusText(const ISC_STATUS *status)
{
    QString text;
    char buffer[1024];
    const ISC_STATUS *cursor = status;
    while (fb_interpret(buffer, sizeof buffer, &cursor)) {
        if (!text.isEmpty())
            text += QStringLiteral("; ");
        text += QString::fromLocal8Bit(buffer);
    }
    return text;
}

} // namespace orbqz
