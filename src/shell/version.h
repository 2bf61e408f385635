#pragma once
#include <QString>

namespace orbqz {

// The program's version as four numbers, whatever the build gave ("8.1" reads "8.1.0.0").
QString fileVersion();

} // namespace orbqz
