/*
 * Reads the entities from TABEMPRESA and converts between an entity code and its list-entry or
 * filter text.
 */
#include "shell/entities.h"

#include "shell/database.h"

namespace orbqz {

QList<Entity> listEntities(Database &db)
{
    Dataset rows = db.select(QStringLiteral("SELECT * FROM TABEMPRESA"));
    QList<Entity> entities;
    for (rows.first(); !rows.eof(); rows.next())
        entities.append({int(rows.asInt(QStringLiteral("EMPRESA"))), rows.asString(QStringLiteral("NOME"))});
    return entities;
}

QString entityEntry(int code, const QString &name)
{
    // The code is zero-padded to four digits, so code 7 gives "0007 - name"; a wider code keeps
    // all its digits.
    return QStringLiteral("%1 - %2").arg(code, 4, 10, QLatin1Char('0')).arg(name);
}

int entityOfEntry(const QString &entry)
{
    bool ok = false;
    // Without " - " the whole entry is parsed, so "0042" gives 42.
    const int code = entry.section(QStringLiteral(" - "), 0, 0).trimmed().toInt(&ok);
    return ok && code >= 0 ? code : -1;
}

bool entityExists(Database &db, int code)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM TABEMPRESA WHERE EMPRESA = ?"), {code}) > 0;
}

QString entityFilter(const QString &field, int code)
{
    return QStringLiteral("%1 = '%2'").arg(field, QString::number(code));
}

} // namespace orbqz
