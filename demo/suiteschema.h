#pragma once
#include "shell/config.h"
#include "shell/database.h"

#include <QString>

namespace orbqz {

// The DDL of the accounting-database stand-in, compiled into the program. The scripts run in this
// order; the demo loads its rows after Tables and before Keys so that indexes are built once.
enum class SuiteScript { Tables, Keys, Code };

QString suiteScriptText(SuiteScript which);
void runSuiteScript(Database &db, SuiteScript which);

// The settings row of a new database (CADCLI): the fiscal year and the client's identification.
struct SuiteClient {
    QString name = QStringLiteral("PREFEITURA MUNICIPAL");
    QString address;
    QString district;
    QString city;
    QString state;
    QString postalCode;
    QString taxNumber = QStringLiteral("00.000.000/0000-00");
    QString phone;
};
void insertCadcliRow(Database &db, int fiscalYear, const SuiteClient &client = SuiteClient());

// Switches the synchronous writes of a database (its header flag) on or off. With them off the
// engine leaves flushing to the operating system: a database is built many times faster, and a
// crash of the machine may damage it.
void setForcedWrites(const ConnectionSettings &settings, bool on);

// Creates the database named by the settings (the file must not exist), runs the whole DDL and
// writes the one CADCLI row with MEXER = the fiscal year. Every other table is empty. These are
// demonstration and test databases: they are created with synchronous writes off.
// Throws DatabaseError.
void createEmptySuiteDatabase(const ConnectionSettings &settings, int fiscalYear);
// The same for the database of a configuration ("B" + "ZEPHO" + Ano + ".FDB", the year from Ano).
// Throws Error when Ano is not a year.
void createEmptySuiteDatabase(const Config &config);

} // namespace orbqz
