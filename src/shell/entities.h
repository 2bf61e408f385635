#pragma once
#include <QList>
#include <QString>

namespace orbqz {

class Database;

// An entity of the municipality (a row of TABEMPRESA): its code and its name.
struct Entity {
    int code = 0;
    QString name;
};

// Every entity, in the order the table returns them.
QList<Entity> listEntities(Database &db);

// The text of an entity in the windows' lists: the code with at least four digits, " - ", the name.
QString entityEntry(int code, const QString &name);

// The code of a list entry: the number before " - " (four digits, or more above 9999); -1 when the
// entry names none.
int entityOfEntry(const QString &entry);

// The table filter (client dataset syntax) that keeps the rows of one entity: "EMPRESA = '3'", with
// the entity field as the table names it. Every filter of rows by entity is this one, so that the
// windows, the command line and the generator keep the same rows of the same table.
QString entityFilter(const QString &field, int code);

// Whether the table holds an entity of this code.
bool entityExists(Database &db, int code);

} // namespace orbqz
