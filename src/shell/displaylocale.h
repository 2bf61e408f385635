#pragma once
#include <QLocale>

namespace orbqz {

// The locale in which the desktop program shows numbers and dates: the system's, except on a machine
// set to C/POSIX (servers, containers), where the users still read "1.234,56" and "13/12/2026".
QLocale displayLocale(const QLocale &system = QLocale::system());

} // namespace orbqz
