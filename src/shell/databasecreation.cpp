/*
 * Creates databases through the client library and runs SQL scripts on an open Database.
 * createDatabase builds one CREATE DATABASE statement and executes it with no attachment, then
 * detaches from the database the call attached to; runScript splits a script into statements with
 * splitScript and executes each on its own query, stopping at the first failure.
 */
#include "shell/databasecreation.h"

#include "shell/connectionsettings.h"
#include "shell/database.h"
#include "shell/error.h"
#include "shell/firebirdclient.h"
#include "shell/sqltext.h"

#include <QSqlQuery>
#include <QStringList>

namespace orbqz {

void createDatabase(const ConnectionSettings &settings)
{
    // Each quote inside a value is doubled: a'b becomes 'a''b'.
    auto quoted = [](QString s) { return QLatin1Char('\'') + s.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); };
    // The character set goes in unquoted, as an identifier; the other three values are quoted
    // strings.
    const QString sql = QStringLiteral("CREATE DATABASE %1 USER %2 PASSWORD %3 PAGE_SIZE 8192 DEFAULT CHARACTER SET %4")
                            .arg(quoted(settings.database), quoted(settings.user),
                                 quoted(settings.password.isEmpty() ? QStringLiteral("x") : settings.password), settings.charset);
    const QByteArray statement = sql.toLocal8Bit();
    ISC_STATUS_ARRAY status{};
    isc_db_handle handle = 0;
    isc_tr_handle transaction = 0;
    // With both handles 0 the client library executes the statement as a database creation and
    // fills handle with the new attachment; 3 is the SQL dialect.
    if (isc_dsql_execute_immediate(status, &handle, &transaction, 0, statement.constData(), 3, nullptr)) {
        throw DatabaseError(QStringLiteral("Não foi possível criar a base de dados %1").arg(settings.database), firebirdStatusText(status),
                            QString());
    }
    // The new database is left empty; the status of the detach is not checked.
    isc_detach_database(status, &handle);
}

// Splits a script into statements, honouring quotes, comments and "SET TERM".
static QStringList splitScript(const QString &script)
{
    QStringList statements;
    QString terminator = QStringLiteral(";");
    QString current;
    int i = 0;
    const int n = script.size();
    auto flush = [&]() {
        const QString s = current.trimmed();
        current.clear();
        if (s.isEmpty())
            return;
        if (s.startsWith(QLatin1String("SET TERM"), Qt::CaseInsensitive)) {
            // The first word after "SET TERM" becomes the terminator and the statement itself is
            // not kept: "SET TERM ^" gives "^", and later "SET TERM ;" gives ";" back.
            terminator = s.mid(8).trimmed().section(QLatin1Char(' '), 0, 0);
            return;
        }
        statements << s;
    };
    while (i < n) {
        // Quoted texts and comments are taken whole, so a terminator inside them does not split
        // the statement; quoted text is kept, comments are dropped.
        if (const std::optional<SqlPiece> piece = quotedTextOrCommentAt(script, i)) {
            if (!piece->comment)
                current += script.mid(i, piece->end - i);
            i = int(piece->end);
        } else if (script.mid(i, terminator.size()) == terminator) {
            // "SET TERM ^ ;" ends with the old terminator: the new one is read by flush().
            flush();
            i += terminator.size();
        } else {
            current += script.at(i);
            ++i;
        }
    }
    // A last statement without a terminator is still kept; one made only of spaces is dropped.
    flush();
    return statements;
}

void runScript(Database &db, const QString &script)
{
    const QStringList statements = splitScript(script);
    for (const QString &statement : statements) {
        QSqlQuery query(db.connection());
        // The first failing statement stops the script; those run before it are not undone here.
        if (!query.exec(statement)) {
            // A procedure's text is long: the message shows its start.
            throw DatabaseError(QStringLiteral("Erro no comando [%1]").arg(statement.left(200).simplified()),
                                serverText(query.lastError()), statement);
        }
    }
}

} // namespace orbqz
