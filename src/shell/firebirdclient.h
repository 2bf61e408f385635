#pragma once
// Direct use of the Firebird client library, for what the Qt driver cannot do (creating a database,
// database-level settings).
#include <QString>

#include <ibase.h>

namespace orbqz {

// The client library's text for a failed call's status vector.
QString firebirdStatusText(const ISC_STATUS *status);

} // namespace orbqz
