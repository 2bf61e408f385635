#pragma once

namespace orbqz {

class Database;

// Before the next action after a failure: when the connection's attachment no longer answers because
// the connection was lost (the server stopped, the network went away), the connection is closed and
// opened again. Returns true when it was reopened, false when it was fine (a closed one is opened).
// Throws DatabaseError with failure() ConnectionLost, saying so, when it cannot be reopened.
bool reopenIfLost(Database &db);

} // namespace orbqz
