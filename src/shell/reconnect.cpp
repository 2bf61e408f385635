/*
 * Detects a lost Firebird attachment by asking the server for one database-info item and, when the
 * answer is a connection-lost failure, closes and reopens the Database.
 */
#include "shell/reconnect.h"

#include "shell/database.h"
#include "shell/firebirdclient.h"
#include "shell/firebirdfailure.h"

#include <QSqlDriver>

namespace orbqz {

// Asks the server a small question on the connection's attachment: a lost connection fails at once.
static bool attachmentLost(const Database &db)
{
    const QSqlDatabase connection = db.connection();
    const QVariant handle = connection.driver() ? connection.driver()->handle() : QVariant();
    // A driver that exposes no Firebird attachment handle is treated as not lost.
    if (handle.metaType() != QMetaType::fromType<isc_db_handle>())
        return false;
    isc_db_handle attachment = *static_cast<const isc_db_handle *>(handle.constData());
    const char item = isc_info_ods_version;
    char answer[32] = {};
    ISC_STATUS_ARRAY status{};
    isc_database_info(status, &attachment, 1, &item, sizeof answer, answer);
    // Only the status vector matters; a failure other than a lost connection counts as not lost.
    return status[0] == 1 && status[1] != 0 && failureOf(status) == DatabaseFailure::ConnectionLost;
}

bool reopenIfLost(Database &db)
{
    if (!db.isOpen()) {
        db.open();
        return false;
    }
    if (!attachmentLost(db))
        return false;
    db.close();
    try {
        db.open();
    } catch (const DatabaseError &e) {
        throw DatabaseError(QStringLiteral("A conexão com o servidor de banco de dados foi perdida e não foi possível "
                                           "restabelecê-la (%1)")
                                .arg(db.settings().database),
                            e.serverText(), QString(), DatabaseFailure::ConnectionLost);
    }
    return true;
}

} // namespace orbqz
