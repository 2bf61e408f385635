/*
 * Wraps one named Qt SQL connection on the QIBASE driver. open() registers and opens it, and every
 * statement goes through prepared() or prepare(), which prepare it in its adapted form; run() then
 * binds positional parameters and executes. An epoch counter moves on whenever an explicit
 * transaction starts or ends, and prepared() uses it to tell which cached statements belong to the
 * current transaction; outside one, statements are prepared again on each use and released once
 * read. select(), selectInto() and scalar() turn results into Datasets or a number, and close()
 * rolls back an open transaction before removing the connection.
 */
#include "shell/database.h"

#include "shell/error.h"
#include "shell/suitetexts.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <QAtomicInt>

#include "shell/firebirdclient.h"

namespace orbqz {

// ---------------------------------------------------------------- connection

static QString newConnectionName()
{
    // Shared by every Database object; the atomic add gives each one a distinct name even when
    // objects are built on several threads. fetchAndAddRelaxed returns the value before the add,
    // so the first name is orbqz-db-1.
    static QAtomicInt counter;
    return QStringLiteral("orbqz-db-%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

// The name is chosen here but registered with Qt only by open().
Database::Database(ConnectionSettings settings) : m_settings(std::move(settings)), m_connectionName(newConnectionName())
{
}

Database::~Database()
{
    // close() returns early when the name was never registered, so destroying an object that never
    // opened only clears its caches.
    close();
}

QSqlDatabase Database::connection() const
{
    // The false argument tells Qt not to open the connection on lookup; callers that need it open
    // check isOpen() first.
    return QSqlDatabase::database(m_connectionName, false);
}

bool Database::isOpen() const
{
    // contains() comes first so that a name not yet registered reads as closed without being
    // looked up.
    return QSqlDatabase::contains(m_connectionName) && connection().isOpen();
}

void Database::open()
{
    if (isOpen())
        return;
    // A connection still registered but closed is reused, with its settings written again below;
    // otherwise a new one is registered under this object's name.
    QSqlDatabase db = QSqlDatabase::contains(m_connectionName) ? connection()
                                                                : QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_connectionName);
    // Qt returns an invalid connection when the QIBASE driver plugin cannot be loaded.
    if (!db.isValid())
        throw DatabaseError(QStringLiteral("Driver do Firebird (QIBASE) não disponível: não foi possível conectar à base %1")
                                .arg(m_settings.database));
    db.setDatabaseName(m_settings.database);
    db.setUserName(m_settings.user);
    db.setPassword(m_settings.password);
    // The driver always talks UTF-8 with the server, which converts to and from the database's own
    // character set (WIN1252 for the suite): accented texts are stored as the suite stores them.
    if (!m_settings.role.isEmpty())
        db.setConnectOptions(QStringLiteral("ISC_DPB_SQL_ROLE_NAME=") + m_settings.role);
    if (!db.open()) {
        // The server's text is taken before the connection is dropped, and every occurrence of the
        // password in it is masked so the message can be shown or logged.
        QString reason = serverText(db.lastError());
        if (!m_settings.password.isEmpty())
            reason.replace(m_settings.password, QStringLiteral("****"));
        // The local copy is reset before removeDatabase() because Qt requires that no QSqlDatabase
        // object for the name is still alive when it is removed.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        throw DatabaseError(QStringLiteral("Não foi possível conectar à base de dados %1").arg(m_settings.database), reason, QString());
    }
    // The driver hands out the attachment handle for calls of the client library.
    const QVariant handle = db.driver()->handle();
    // Only a handle of the expected type is kept; otherwise m_handle stays 0 and
    // cancelRunningStatement() does nothing.
    if (handle.metaType() == QMetaType::fromType<isc_db_handle>())
        m_handle = *static_cast<const isc_db_handle *>(handle.constData());
}

// m_handle is an atomic unsigned int; this check stops the build if the client library's handle
// type is anything else.
static_assert(std::is_same_v<isc_db_handle, unsigned int>, "the attachment handle is kept as an unsigned int");

void Database::cancelRunningStatement()
{
    // Read once from the atomic, so a close() on another thread that stores 0 meanwhile does not
    // change the value used below.
    isc_db_handle handle = m_handle.load();
    // 0 means closed, or that the driver gave no handle of the expected type.
    if (handle == 0)
        return;
    ISC_STATUS_ARRAY status{};
    // "Nothing to cancel" is an answer, not a failure.
    fb_cancel_operation(status, &handle, fb_cancel_raise);
}

void Database::close()
{
    // The handle is cleared first so that a cancel from another thread no longer reaches this
    // attachment; the cached queries are destroyed before the connection they were built on is
    // closed, and the adapted texts are worked out again on the next prepare.
    m_handle = 0;
    m_statements.clear();
    m_adaptedTexts.clear();
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    {
        // Scoped so that this copy is destroyed before removeDatabase(), as Qt requires.
        QSqlDatabase db = connection();
        // An explicit transaction still open at close is rolled back, never committed.
        if (m_inTransaction)
            db.rollback();
        m_inTransaction = false;
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

QString serverText(const QSqlError &error)
{
    // The server's message is preferred; when it is empty the driver's own text is used.
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.text().trimmed() : text;
}

DatabaseError databaseError(const QString &action, const QSqlError &error, const QString &statement)
{
    // simplified() folds the statement's line breaks and runs of spaces into single spaces so the
    // message stays on one line; the full statement is passed on unchanged.
    const QString what = statement.isEmpty() ? action : QStringLiteral("%1 [%2]").arg(action, statement.simplified());
    return DatabaseError(what, serverText(error), statement);
}

void Database::finishQueries()
{
    // Each cached query is told no more rows will be fetched, so none is left mid-fetch when the
    // transaction boundary comes.
    for (auto &entry : m_statements)
        entry.second.query->finish();
}

// Statements prepared in the transaction that ends must be prepared again before their next use.
void Database::endTransactionBookkeeping()
{
    // Every cached Statement now carries an older epoch, so prepared() prepares it again; m_epoch
    // starts at 1, so a new entry's epoch 0 never matches either.
    ++m_epoch;
}

// Outside an explicit transaction a statement's own transaction stays open until the statement is
// released: release it once its rows are read, so that no old snapshot lingers on the server.
void Database::releaseStatement(const QString &sql)
{
    // Inside an explicit transaction the statement stays cached for reuse until the transaction
    // ends; erasing it destroys its QSqlQuery.
    if (!m_inTransaction)
        m_statements.erase(sql);
}

void Database::startTransaction()
{
    if (m_inTransaction)
        return;
    // Queries are finished before the driver begins the transaction, and the epoch moves on
    // afterwards so that statements prepared under their own transactions are not reused inside
    // this one.
    finishQueries();
    QSqlDatabase db = connection();
    if (!db.transaction())
        throw databaseError(QStringLiteral("Erro ao iniciar a transação"), db.lastError());
    m_inTransaction = true;
    endTransactionBookkeeping();
}

void Database::commit()
{
    if (!m_inTransaction)
        return;
    finishQueries();
    QSqlDatabase db = connection();
    // The epoch moves on whether or not the commit succeeds, so no statement from this transaction
    // is reused; on failure m_inTransaction stays true, so a following rollback() still reaches
    // the driver.
    const bool committed = db.commit();
    endTransactionBookkeeping();
    if (!committed)
        throw databaseError(QStringLiteral("Erro ao confirmar a transação"), db.lastError());
    m_inTransaction = false;
}

void Database::rollback()
{
    if (!m_inTransaction)
        return;
    finishQueries();
    QSqlDatabase db = connection();
    // The flag is cleared before the driver call, so even a failed rollback leaves this object
    // outside the transaction.
    m_inTransaction = false;
    const bool rolledBack = db.rollback();
    endTransactionBookkeeping();
    if (!rolledBack)
        throw databaseError(QStringLiteral("Erro ao desfazer a transação"), db.lastError());
}

QSqlQuery &Database::prepared(const QString &sql)
{
    if (!isOpen())
        throw DatabaseError(QStringLiteral("Base de dados não conectada: %1").arg(m_settings.database));
    // operator[] creates an empty entry for a text not seen before; a failed preparation erases it
    // again.
    Statement &entry = m_statements[sql];
    // Reused only inside an explicit transaction and only when prepared in this same one (matching
    // epoch); outside a transaction every call prepares again.
    if (entry.query && m_inTransaction && entry.epoch == m_epoch)
        return *entry.query;
    // The QSqlQuery object is kept across preparations and only its prepared text is renewed, so
    // forward-only reading and double precision for numbers are set just once.
    if (!entry.query) {
        entry.query = std::make_unique<QSqlQuery>(connection());
        entry.query->setForwardOnly(true);
        entry.query->setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    }
    // Preparing again also ends the statement's own earlier transaction.
    if (!prepareAdapted(*entry.query, sql)) {
        // Copied before erase() destroys the query that holds the error.
        const QSqlError error = entry.query->lastError();
        m_statements.erase(sql);
        throw databaseError(QStringLiteral("Erro ao preparar o comando"), error, sql);
    }
    entry.epoch = m_epoch;
    // Counted once per successful call; a text whose adapted form differs is counted once more in
    // prepareAdapted, so its first preparation adds 2.
    ++m_stats.statementsPrepared;
    return *entry.query;
}

bool Database::prepareAdapted(QSqlQuery &query, const QString &sql)
{
    // A text seen before is prepared at once in the form recorded for it, without working out the
    // adaptation again.
    const auto known = m_adaptedTexts.find(sql);
    if (known != m_adaptedTexts.end())
        return query.prepare(known->second);
    // The plain text is prepared first because adaptedText reads the prepared query to decide what
    // to prepare instead.
    if (!query.prepare(sql))
        return false;
    const QString adapted = adaptedText(query, sql);
    // Unchanged text: the preparation just done is kept and no second one is needed.
    if (adapted == sql) {
        m_adaptedTexts.emplace(sql, sql);
        return true;
    }
    // The adapted form costs a second preparation, counted here; the caller counts the first.
    ++m_stats.statementsPrepared;
    if (query.prepare(adapted)) {
        m_adaptedTexts.emplace(sql, adapted);
        return true;
    }
    // A form the casts do not fit (the parameters of an EXECUTE BLOCK take no expression): the
    // statement runs as written.
    m_adaptedTexts.emplace(sql, sql);
    // The cache records the plain text, so later calls skip the adaptation that did not prepare.
    return query.prepare(sql);
}

void Database::prepare(QSqlQuery &query, const QString &sql)
{
    if (!isOpen())
        throw DatabaseError(QStringLiteral("Base de dados não conectada: %1").arg(m_settings.database));
    // Throws when not open, like prepared(), but the caller's query is not cached here.
    if (!prepareAdapted(query, sql))
        throw databaseError(QStringLiteral("Erro ao preparar o comando"), query.lastError(), sql);
}

QSqlQuery &Database::run(const QString &sql, const QVariantList &params)
{
    QSqlQuery &query = prepared(sql);
    // The cached query object is shared by every use of this text, so the rows of its previous
    // execution are dropped first.
    query.finish();
    // Values bind by position, in list order, to the statement's placeholders.
    for (int i = 0; i < params.size(); ++i)
        query.bindValue(i, params.at(i));
    if (!query.exec())
        throw databaseError(QStringLiteral("Erro ao executar o comando"), query.lastError(), sql);
    // Only successful executions are counted.
    ++m_stats.statementsExecuted;
    return query;
}

void Database::execute(const QString &sql, const QVariantList &params)
{
    // The result is closed before releaseStatement() may destroy the query outside a transaction.
    run(sql, params).finish();
    releaseStatement(sql);
}

// Maps the Qt type the driver reports for a column onto the Dataset's field kinds: each unsigned
// type shares the kind of the signed type of its width, and any type not listed here is read as
// String.
static FieldKind kindOf(const QSqlField &field)
{
    switch (field.metaType().id()) {
    case QMetaType::Short:
    case QMetaType::UShort:
        return FieldKind::Int16;
    case QMetaType::Int:
    case QMetaType::UInt:
        return FieldKind::Int32;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return FieldKind::Int64;
    case QMetaType::Double:
    case QMetaType::Float:
        return FieldKind::Float;
    case QMetaType::Bool:
        return FieldKind::Boolean;
    case QMetaType::QDate:
        return FieldKind::Date;
    case QMetaType::QTime:
        return FieldKind::Time;
    case QMetaType::QDateTime:
        return FieldKind::DateTime;
    case QMetaType::QByteArray:
        return FieldKind::Blob;
    default:
        return FieldKind::String;
    }
}

Dataset Database::select(const QString &sql, const QVariantList &params)
{
    QSqlQuery &query = run(sql, params);
    const QSqlRecord record = query.record();
    std::vector<FieldDef> fields;
    fields.reserve(record.count());
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField f = record.field(i);
        FieldDef def = FieldDef::of(f.name(), kindOf(f));
        // A string column takes the driver's length, or 20 when it reports none (0 or -1).
        if (def.kind == FieldKind::String)
            def.size = f.length() > 0 ? f.length() : 20;
        // The result does not tell text blobs from binary ones, so every blob is marked Binary.
        if (def.kind == FieldKind::Blob)
            def.blobSubtype = QStringLiteral("Binary");
        fields.push_back(std::move(def));
    }
    Dataset result(std::move(fields));
    const int columns = record.count();
    qint64 rows = 0;
    while (query.next()) {
        std::vector<QVariant> values;
        values.reserve(columns);
        for (int i = 0; i < columns; ++i)
            values.push_back(readValue(query, i));
        result.appendStoredRow(std::move(values));
        ++rows;
    }
    // A row that fails to come ends next() like the last row does: only the error tells them apart.
    const QSqlError fetchError = query.lastError();
    // The statement is released and the rows counted before any error is thrown.
    query.finish();
    releaseStatement(sql);
    m_stats.rowsFetched += rows;
    if (fetchError.isValid())
        throw databaseError(QStringLiteral("Erro ao ler o resultado do comando"), fetchError, sql);
    // The caller receives the Dataset already on its first row.
    result.first();
    return result;
}

void Database::selectInto(Dataset &target, const QString &sql, const QVariantList &params)
{
    // A statement of its own rather than the connection's cached one: a whole table is read once per
    // open, and a fresh statement always reads what the database holds now.
    QSqlQuery query(connection());
    query.setForwardOnly(true);
    query.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    // The same adaptation as the cached statements; throws when the connection is not open.
    prepare(query, sql);
    for (int i = 0; i < params.size(); ++i)
        query.bindValue(i, params.at(i));
    if (!query.exec())
        throw databaseError(QStringLiteral("Erro ao executar o comando"), query.lastError(), sql);

    const std::vector<FieldDef> &fields = target.fields();
    const QSqlRecord record = query.record();
    // sourceOf gives each table field its column in the result, -1 for lookup fields, which get no
    // value; QSqlRecord::indexOf matches names without regard to case.
    std::vector<int> sourceOf(fields.size(), -1);
    for (size_t f = 0; f < fields.size(); ++f) {
        if (fields[f].lookup)
            continue;
        sourceOf[f] = record.indexOf(fields[f].name);
        if (sourceOf[f] < 0)
            throw Error(QStringLiteral("Campo %1 não encontrado no resultado de [%2]").arg(fields[f].name, sql.simplified()));
    }
    // Rows go into a separate Dataset with the same fields, so a failure while reading leaves
    // target untouched; only the final replaceContent() changes it.
    Dataset loaded(fields);
    qint64 rows = 0;
    while (query.next()) {
        // The table converts each value to its field's kind (only those not already of it).
        std::vector<QVariant> values(fields.size());
        for (size_t f = 0; f < fields.size(); ++f) {
            if (sourceOf[f] >= 0)
                values[f] = readValue(query, sourceOf[f]);
        }
        loaded.appendStoredRow(std::move(values));
        ++rows;
    }
    // As in select(), only the error tells a failed fetch from the end of the rows; the local
    // query ends with this call either way.
    if (query.lastError().isValid())
        throw databaseError(QStringLiteral("Erro ao ler o resultado do comando"), query.lastError(), sql);
    m_stats.rowsFetched += rows;
    target.replaceContent(std::move(loaded));
}

double Database::scalar(const QString &sql, const QVariantList &params)
{
    QSqlQuery &query = run(sql, params);
    double value = 0;
    if (query.next()) {
        ++m_stats.rowsFetched;
        value = query.value(0).isNull() ? 0.0 : query.value(0).toDouble();
    }
    const QSqlError fetchError = query.lastError();
    query.finish();
    // Released even when the fetch failed, so no statement outside a transaction keeps its
    // snapshot.
    releaseStatement(sql);
    if (fetchError.isValid())
        throw databaseError(QStringLiteral("Erro ao ler o resultado do comando"), fetchError, sql);
    return value;
}

} // namespace orbqz
