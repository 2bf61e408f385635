#pragma once
// The kind of a failed call of the Firebird client library, read from the codes of its status vector.
#include "shell/error.h"

#include <vector>

#include <ibase.h>

namespace orbqz {

// The error codes of a status vector, in the server's order; warnings and arguments left out.
std::vector<ISC_STATUS> errorCodes(const ISC_STATUS *status);

// The kind of failure a status vector reports. The server gives several codes for one failure (a
// conflict on a line comes as "deadlock", "update conflict", "concurrent transaction"), so the most
// telling code wins: a lost connection, then a cancel, a lock time-out, an update conflict, a lock
// conflict, a deadlock.
DatabaseFailure failureOf(const ISC_STATUS *status);

} // namespace orbqz
