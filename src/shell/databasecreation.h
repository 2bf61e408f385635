#pragma once
#include <QString>

namespace orbqz {

class Database;
struct ConnectionSettings;

// Creates an empty database (page size 8192, default character set of the settings) through the
// client library; the program needs no external tool for it. Throws DatabaseError.
void createDatabase(const ConnectionSettings &settings);
// Runs a script of statements separated by ";" (a "SET TERM x ;" line switches the terminator, as
// the suite's scripts do for procedures), each committed in turn. Throws DatabaseError naming the statement.
void runScript(Database &db, const QString &script);

} // namespace orbqz
