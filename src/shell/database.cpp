#include "shell/database.h"

#include "shell/error.h"
#include "shell/pathresolver.h"
#include "shell/textcodec.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <QAtomicInt>

#include "shell/firebirdclient.h"

namespace orbqz {

// ---------------------------------------------------------------- settings

ConnectionSettings ConnectionSettings::fromConfig(const Config &config)
{
    const QString missing = config.missingKeyMessage();
    if (!missing.isEmpty())
        throw Error(missing);
    ConnectionSettings s;
    const PathResolver resolver(config);
    const QString file = resolver.resolve(QStringLiteral("B")) + QStringLiteral("ZEPHO")
                         + config.value(QStringLiteral("Ano")) + QStringLiteral(".FDB");
    // A server path is the server's business; a local one must be a path this system opens.
    s.database = resolver.serverMode() ? file : nativePath(file);
    s.user = config.value(QStringLiteral("DB_Usuario"), s.user);
    s.password = config.value(QStringLiteral("DB_Senha"));
    s.charset = config.value(QStringLiteral("DB_Charset"), s.charset);
    s.role = config.value(QStringLiteral("DB_Role"));
    const QByteArray envUser = qgetenv("ORBQZ_DB_USER");
    const QByteArray envPassword = qgetenv("ORBQZ_DB_PASSWORD");
    if (!envUser.isEmpty())
        s.user = QString::fromLocal8Bit(envUser);
    if (!envPassword.isEmpty())
        s.password = QString::fromLocal8Bit(envPassword);
    return s;
}

ConnectionSettings ConnectionSettings::withDatabase(const QString &otherDatabase) const
{
    ConnectionSettings s = *this;
    s.database = otherDatabase;
    return s;
}

bool ConnectionSettings::isServer() const
{
    // "C:\x" is a drive letter, not a host; a host name is longer than one character.
    const int colon = database.indexOf(QLatin1Char(':'));
    return colon > 1;
}

// ---------------------------------------------------------------- connection

static QString newConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("orbqz-db-%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

Database::Database(ConnectionSettings settings) : m_settings(std::move(settings)), m_connectionName(newConnectionName())
{
}

Database::~Database()
{
    close();
}

QSqlDatabase Database::connection() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

bool Database::isOpen() const
{
    return QSqlDatabase::contains(m_connectionName) && connection().isOpen();
}

void Database::open()
{
    if (isOpen())
        return;
    QSqlDatabase db = QSqlDatabase::contains(m_connectionName) ? connection()
                                                                : QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_connectionName);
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
        QString reason = serverText(db.lastError());
        if (!m_settings.password.isEmpty())
            reason.replace(m_settings.password, QStringLiteral("****"));
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        throw DatabaseError(QStringLiteral("Não foi possível conectar à base de dados %1").arg(m_settings.database), reason, QString());
    }
    // The driver hands out the attachment handle for calls of the client library.
    const QVariant handle = db.driver()->handle();
    if (handle.metaType() == QMetaType::fromType<isc_db_handle>())
        m_handle = *static_cast<const isc_db_handle *>(handle.constData());
}

static_assert(std::is_same_v<isc_db_handle, unsigned int>, "the attachment handle is kept as an unsigned int");

void Database::cancelRunningStatement()
{
    isc_db_handle handle = m_handle.load();
    if (handle == 0)
        return;
    ISC_STATUS_ARRAY status{};
    // "Nothing to cancel" is an answer, not a failure.
    fb_cancel_operation(status, &handle, fb_cancel_raise);
}

void Database::close()
{
    m_handle = 0;
    m_statements.clear();
    m_adaptedTexts.clear();
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    {
        QSqlDatabase db = connection();
        if (m_inTransaction)
            db.rollback();
        m_inTransaction = false;
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

QString serverText(const QSqlError &error)
{
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.text().trimmed() : text;
}

DatabaseError databaseError(const QString &action, const QSqlError &error, const QString &statement)
{
    const QString what = statement.isEmpty() ? action : QStringLiteral("%1 [%2]").arg(action, statement.simplified());
    return DatabaseError(what, serverText(error), statement);
}

void Database::finishQueries()
{
    for (auto &entry : m_statements)
        entry.second.query->finish();
}

// Statements prepared in the transaction that ends must be prepared again before their next use.
void Database::endTransactionBookkeeping()
{
    ++m_epoch;
}

// Outside an explicit transaction a statement's own transaction stays open until the statement is
// released: release it once its rows are read, so that no old snapshot lingers on the server.
void Database::releaseStatement(const QString &sql)
{
    if (!m_inTransaction)
        m_statements.erase(sql);
}

void Database::startTransaction()
{
    if (m_inTransaction)
        return;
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
    Statement &entry = m_statements[sql];
    if (entry.query && m_inTransaction && entry.epoch == m_epoch)
        return *entry.query;
    if (!entry.query) {
        entry.query = std::make_unique<QSqlQuery>(connection());
        entry.query->setForwardOnly(true);
        entry.query->setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    }
    // Preparing again also ends the statement's own earlier transaction.
    if (!prepareAdapted(*entry.query, sql)) {
        const QSqlError error = entry.query->lastError();
        m_statements.erase(sql);
        throw databaseError(QStringLiteral("Erro ao preparar o comando"), error, sql);
    }
    entry.epoch = m_epoch;
    ++m_stats.statementsPrepared;
    return *entry.query;
}

// ---------------------------------------------------------------- texts as the suite's client sees them
//
// Qt's driver always talks UTF-8 with the server and decodes every text as UTF-8. Two kinds of
// column come back other than the suite's own client shows them: a CHAR(n) arrives padded to n
// times the bytes of a UTF-8 character ("I   " for a CHAR(1)), and a column of character set NONE
// arrives as its raw bytes (Windows-1252 in the suite's databases), which are no UTF-8. So each
// statement is described once after its first preparation, and when it reads or binds such a
// column it is prepared again in a form that lets the server do the work:
// - a selected CHAR(n) becomes VARCHAR(n) (its blanks kept: exactly n characters);
// - a selected NONE text is taken as ISO-8859-1, which the server converts without loss, and
//   readValue() reads the bytes 0x80 to 0x9F as Windows-1252;
// - a value bound to a NONE text is converted by the server to Windows-1252 bytes, so that what we
//   write is stored as the suite stores it.
// Selected columns are rewritten through a derived table over the statement as written, so its
// own text (ORDER BY included) stays as it is. Statements that need none of it are prepared once.

namespace {

struct Described {
    short type = 0;    // SQL_TEXT, SQL_VARYING, ... without the null flag
    int charset = 0;   // of a text
    int length = 0;    // in bytes
    QString alias;
};

std::vector<Described> describe(isc_stmt_handle statement, bool inputs)
{
    std::vector<Described> result;
    std::vector<char> storage(XSQLDA_LENGTH(1));
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto *da = reinterpret_cast<XSQLDA *>(storage.data());
        da->version = SQLDA_VERSION1;
        da->sqln = short((storage.size() - sizeof(XSQLDA)) / sizeof(XSQLVAR) + 1);
        ISC_STATUS_ARRAY status{};
        if (inputs)
            isc_dsql_describe_bind(status, &statement, SQLDA_VERSION1, da);
        else
            isc_dsql_describe(status, &statement, SQLDA_VERSION1, da);
        if (status[0] == 1 && status[1])
            return {};
        if (da->sqld > da->sqln) {
            storage.assign(XSQLDA_LENGTH(da->sqld), 0);
            continue;
        }
        for (int i = 0; i < da->sqld; ++i) {
            const XSQLVAR &v = da->sqlvar[i];
            result.push_back({short(v.sqltype & ~1), v.sqlsubtype & 0xFF, v.sqllen,
                              QString::fromUtf8(v.aliasname, v.aliasname_length)});
        }
        return result;
    }
    return result;
}

constexpr int kCharsetNone = 0;
constexpr int kCharsetOctets = 1;

bool isText(const Described &d) { return d.type == SQL_TEXT || d.type == SQL_VARYING; }

int charactersOf(const Described &d)
{
    // The connection is UTF-8: texts of every other character set are described in it.
    const int bytesPerCharacter = d.charset == 4 ? 4 : d.charset == 3 ? 3 : 1;
    return std::max(1, d.length / bytesPerCharacter);
}

// Where the "?" of a statement text stand, outside quotes and comments.
std::vector<qsizetype> placeholders(const QString &sql)
{
    std::vector<qsizetype> at;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (c == u'\'' || c == u'"') {
            const qsizetype end = sql.indexOf(c, i + 1); // a doubled quote reopens at once
            i = end < 0 ? n : end;
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            const qsizetype end = sql.indexOf(u'\n', i);
            i = end < 0 ? n : end;
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 1;
        } else if (c == u'?') {
            at.push_back(i);
        }
    }
    return at;
}

QString quotedName(QString name)
{
    return u'"' + name.replace(u'"', QLatin1String("\"\"")) + u'"';
}

// The text to prepare for `sql` on this connection, from the description of `sql` prepared on `query`.
QString adaptedText(const QSqlQuery &query, const QString &sql)
{
    const QVariant handle = query.result() ? query.result()->handle() : QVariant();
    if (handle.metaType() != QMetaType::fromType<isc_stmt_handle>())
        return sql;
    const isc_stmt_handle statement = *static_cast<const isc_stmt_handle *>(handle.constData());

    QString text = sql;
    const std::vector<Described> inputs = describe(statement, true);
    const std::vector<qsizetype> marks = placeholders(sql);
    if (marks.size() == inputs.size()) {
        for (qsizetype i = qsizetype(inputs.size()) - 1; i >= 0; --i) {
            const Described &in = inputs[std::size_t(i)];
            if (isText(in) && in.charset == kCharsetNone)
                text.replace(marks[std::size_t(i)], 1,
                             QStringLiteral("CAST(? AS VARCHAR(%1) CHARACTER SET WIN1252)").arg(charactersOf(in)));
        }
    }

    if (!query.isSelect())
        return text;
    const std::vector<Described> outputs = describe(statement, false);
    QStringList columns, items;
    bool rewrite = false;
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const Described &out = outputs[i];
        const QString column = QStringLiteral("ORBQZ_T.C%1").arg(i + 1);
        columns << QStringLiteral("C%1").arg(i + 1);
        QString item = column;
        if (isText(out) && out.charset == kCharsetNone) {
            item = QStringLiteral("CAST(%1 AS VARCHAR(%2) CHARACTER SET ISO8859_1)").arg(column).arg(out.length);
            rewrite = true;
        } else if (out.type == SQL_TEXT && out.charset != kCharsetOctets) {
            item = QStringLiteral("CAST(%1 AS VARCHAR(%2) CHARACTER SET UTF8)").arg(column).arg(charactersOf(out));
            rewrite = true;
        }
        items << item + QStringLiteral(" AS ") + quotedName(out.alias);
    }
    if (!rewrite)
        return text;
    return QStringLiteral("SELECT %1 FROM (%2) ORBQZ_T (%3)").arg(items.join(QStringLiteral(", ")), text, columns.join(u','));
}

} // namespace

bool Database::prepareAdapted(QSqlQuery &query, const QString &sql)
{
    const auto known = m_adaptedTexts.find(sql);
    if (known != m_adaptedTexts.end())
        return query.prepare(known->second);
    if (!query.prepare(sql))
        return false;
    const QString adapted = adaptedText(query, sql);
    if (adapted == sql) {
        m_adaptedTexts.emplace(sql, sql);
        return true;
    }
    ++m_stats.statementsPrepared;
    if (query.prepare(adapted)) {
        m_adaptedTexts.emplace(sql, adapted);
        return true;
    }
    // A form the casts do not fit (the parameters of an EXECUTE BLOCK take no expression): the
    // statement as written still runs as it always did.
    m_adaptedTexts.emplace(sql, sql);
    return query.prepare(sql);
}

void Database::prepare(QSqlQuery &query, const QString &sql)
{
    if (!isOpen())
        throw DatabaseError(QStringLiteral("Base de dados não conectada: %1").arg(m_settings.database));
    if (!prepareAdapted(query, sql))
        throw databaseError(QStringLiteral("Erro ao preparar o comando"), query.lastError(), sql);
}

QVariant readValue(const QSqlQuery &query, int column)
{
    QVariant value = query.value(column);
    if (value.metaType().id() == QMetaType::QString) {
        QString text = value.toString();
        if (latin1ControlsToWindows1252(text))
            return text;
    }
    return value;
}

QSqlQuery &Database::run(const QString &sql, const QVariantList &params)
{
    QSqlQuery &query = prepared(sql);
    query.finish();
    for (int i = 0; i < params.size(); ++i)
        query.bindValue(i, params.at(i));
    if (!query.exec())
        throw databaseError(QStringLiteral("Erro ao executar o comando"), query.lastError(), sql);
    ++m_stats.statementsExecuted;
    return query;
}

void Database::execute(const QString &sql, const QVariantList &params)
{
    run(sql, params).finish();
    releaseStatement(sql);
}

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
        if (def.kind == FieldKind::String)
            def.size = f.length() > 0 ? f.length() : 20;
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
    query.finish();
    releaseStatement(sql);
    m_stats.rowsFetched += rows;
    if (fetchError.isValid())
        throw databaseError(QStringLiteral("Erro ao ler o resultado do comando"), fetchError, sql);
    result.first();
    return result;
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
    releaseStatement(sql);
    if (fetchError.isValid())
        throw databaseError(QStringLiteral("Erro ao ler o resultado do comando"), fetchError, sql);
    return value;
}

void QueryDataset::open(const QVariantList &params)
{
    // The rows change; filter, order and settings made on this dataset stay.
    replaceContent(m_db->select(m_sql, params));
    m_open = true;
}

// ---------------------------------------------------------------- apply updates

static bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b;
}

int applyUpdates(Database &db, Dataset &data, const QString &table,
                 const std::function<void(const QString &serverText)> &onRowError)
{
    const auto &fields = data.fields();
    std::vector<int> keys;
    std::vector<int> locators; // used to find a row when no key is named
    for (int i = 0; i < int(fields.size()); ++i) {
        const FieldDef &f = fields[i];
        if (f.lookup || f.kind == FieldKind::Nested)
            continue;
        if (f.key)
            keys.push_back(i);
        if (f.kind != FieldKind::Blob)
            locators.push_back(i);
    }
    const std::vector<int> &where = keys.empty() ? locators : keys;

    // Appends "col = ?" (or "col IS NULL") for the row's original values.
    auto whereClause = [&](int row, QVariantList &params) {
        QStringList parts;
        for (int f : where) {
            const QVariant original = data.storedOriginalValue(row, f);
            if (original.isNull()) {
                parts << fields[f].name + QStringLiteral(" IS NULL");
            } else {
                parts << fields[f].name + QStringLiteral(" = ?");
                params << original;
            }
        }
        return parts.join(QStringLiteral(" AND "));
    };

    int refused = 0;
    for (int row = 0; row < data.storedRowCount(); ++row) {
        const Dataset::RowStatus status = data.storedRowStatus(row);
        if (status == Dataset::RowStatus::Unmodified)
            continue;
        QString sql;
        QVariantList params;
        if (status == Dataset::RowStatus::Modified) {
            QStringList sets;
            for (int f = 0; f < int(fields.size()); ++f) {
                const FieldDef &def = fields[f];
                if (def.lookup || !def.writeBack || def.kind == FieldKind::Nested)
                    continue;
                if (sameValue(data.storedValue(row, f), data.storedOriginalValue(row, f)))
                    continue;
                sets << def.name + QStringLiteral(" = ?");
                params << data.storedValue(row, f);
            }
            if (sets.isEmpty()) {
                data.acceptStoredRow(row);
                continue;
            }
            sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, sets.join(QStringLiteral(", ")), whereClause(row, params));
        } else if (status == Dataset::RowStatus::Inserted) {
            QStringList columns, marks;
            for (int f = 0; f < int(fields.size()); ++f) {
                const FieldDef &def = fields[f];
                if (def.lookup || def.kind == FieldKind::Nested || data.storedValue(row, f).isNull())
                    continue;
                columns << def.name;
                marks << QStringLiteral("?");
                params << data.storedValue(row, f);
            }
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        } else {
            sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, whereClause(row, params));
        }
        QString failure;
        try {
            QSqlQuery &query = db.run(sql, params);
            if (status != Dataset::RowStatus::Inserted && query.numRowsAffected() == 0)
                failure = QStringLiteral("Record not found or changed by another user");
            query.finish();
            db.releaseStatement(sql);
        } catch (const DatabaseError &e) {
            failure = e.text();
        }
        if (failure.isEmpty()) {
            data.acceptStoredRow(row);
        } else {
            ++refused;
            if (onRowError)
                onRowError(failure);
        }
    }
    return refused;
}

// ---------------------------------------------------------------- creation and scripts

QString firebirdStatusText(const ISC_STATUS *status)
{
    QString text;
    char buffer[1024];
    const ISC_STATUS *cursor = status;
    while (fb_interpret(buffer, sizeof buffer, &cursor)) {
        if (!text.isEmpty())
            text += QStringLiteral("; ");
        text += QString::fromLocal8Bit(buffer);
    }
    return text;
}

void createDatabase(const ConnectionSettings &settings)
{
    auto quoted = [](QString s) { return QLatin1Char('\'') + s.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); };
    const QString sql = QStringLiteral("CREATE DATABASE %1 USER %2 PASSWORD %3 PAGE_SIZE 8192 DEFAULT CHARACTER SET %4")
                            .arg(quoted(settings.database), quoted(settings.user),
                                 quoted(settings.password.isEmpty() ? QStringLiteral("x") : settings.password), settings.charset);
    const QByteArray statement = sql.toLocal8Bit();
    ISC_STATUS_ARRAY status{};
    isc_db_handle handle = 0;
    isc_tr_handle transaction = 0;
    if (isc_dsql_execute_immediate(status, &handle, &transaction, 0, statement.constData(), 3, nullptr)) {
        throw DatabaseError(QStringLiteral("Não foi possível criar a base de dados %1").arg(settings.database), firebirdStatusText(status),
                            QString());
    }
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
            terminator = s.mid(8).trimmed().section(QLatin1Char(' '), 0, 0);
            return;
        }
        statements << s;
    };
    while (i < n) {
        const QChar c = script.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int end = script.indexOf(c, i + 1);
            const int stop = end < 0 ? n : end + 1;
            current += script.mid(i, stop - i);
            i = stop;
        } else if (c == QLatin1Char('-') && i + 1 < n && script.at(i + 1) == QLatin1Char('-')) {
            const int end = script.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? n : end;
        } else if (c == QLatin1Char('/') && i + 1 < n && script.at(i + 1) == QLatin1Char('*')) {
            const int end = script.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (script.mid(i, terminator.size()) == terminator) {
            // "SET TERM ^ ;" ends with the old terminator: the new one is read by flush().
            flush();
            i += terminator.size();
        } else {
            current += c;
            ++i;
        }
    }
    flush();
    return statements;
}

void runScript(Database &db, const QString &script)
{
    const QStringList statements = splitScript(script);
    for (const QString &statement : statements) {
        QSqlQuery query(db.connection());
        if (!query.exec(statement)) {
            // A procedure's text is long: the message shows its start.
            throw DatabaseError(QStringLiteral("Erro no comando [%1]").arg(statement.left(200).simplified()),
                                serverText(query.lastError()), statement);
        }
    }
}

} // namespace orbqz
