/*
 * Runs write work on a Firebird database through its C client API. begin() attaches when needed
 * and opens a read-committed, waiting transaction with a lock timeout. execute() and select()
 * prepare each SQL text once per connection, bind the parameters in run(), and return the count of
 * changed rows or the fetched rows; commit() or rollback() then ends the work. Prepared statements
 * are cached in m_statements by their text and are dropped with the connection. Every server
 * failure passes through fail(), which throws DatabaseError and, when the connection is lost,
 * detaches so the next begin() attaches again.
 */
#include "shell/writesession.h"

#include "shell/firebirdclient.h"
#include "shell/firebirdfailure.h"
#include "shell/textcodec.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>
#include <cstring>

namespace orbqz {

namespace {

// SQL dialect passed to prepare and execute.
constexpr int kDialect = 3;
// Character set ids as they appear in the low byte of a text column's subtype.
constexpr int kCharsetNone = 0;
constexpr int kCharsetOctets = 1;
constexpr int kCharsetUtf8 = 4;
// Upper bound for both the configured and the constructed lock wait.
constexpr int kMaxLockWaitSeconds = 3600;
// The server ends a lock wait when its clock, counted in whole seconds, reaches the set time: up to
// a second before the set time has passed here.
constexpr std::chrono::milliseconds kWaitMargin{1000};

bool failed(const ISC_STATUS *status)
{
    // A status vector holds an error when its first entry is 1 and its second entry is not zero.
    return status[0] == 1 && status[1] != 0;
}

// One parameter or column as the server describes it.
struct Described {
    short type = 0; // SQL_TEXT, SQL_VARYING, ... without the null flag
    short scale = 0;
    short subtype = 0; // a text's character set in the low byte
    short length = 0;  // in bytes
    int charset() const { return subtype & 0xFF; }
    bool isText() const { return type == SQL_TEXT || type == SQL_VARYING; }
};

// An XSQLDA with room for `count` variables.
class Sqlda {
public:
    explicit Sqlda(int count = 1) { resize(count); }
    void resize(int count)
    {
        // The buffer is zero-filled and always has room for at least one variable, even when count
        // is 0.
        m_storage.assign(XSQLDA_LENGTH(std::max(count, 1)), 0);
        da()->version = SQLDA_VERSION1;
        da()->sqln = short(std::max(count, 1));
    }
    XSQLDA *da() { return reinterpret_cast<XSQLDA *>(m_storage.data()); }

private:
    std::vector<char> m_storage;
};

// Describes the inputs or outputs of a prepared statement into `sqlda`, growing it as needed.
bool describe(ISC_STATUS *status, isc_stmt_handle *statement, Sqlda &sqlda, bool inputs, std::vector<Described> &out)
{
    // The first describe may report more variables (sqld) than there is room for (sqln). The
    // buffer then grows to sqld, and the second pass describes again into it.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (inputs)
            isc_dsql_describe_bind(status, statement, SQLDA_VERSION1, sqlda.da());
        else
            isc_dsql_describe(status, statement, SQLDA_VERSION1, sqlda.da());
        if (failed(status))
            return false;
        if (sqlda.da()->sqld > sqlda.da()->sqln) {
            sqlda.resize(sqlda.da()->sqld);
            continue;
        }
        out.clear();
        for (int i = 0; i < sqlda.da()->sqld; ++i) {
            const XSQLVAR &v = sqlda.da()->sqlvar[i];
            // The low bit of sqltype is the null flag, so it is cleared here; the Described list
            // keeps only the plain type.
            out.push_back({short(v.sqltype & ~1), v.sqlscale, v.sqlsubtype, v.sqllen});
        }
        return true;
    }
    return true;
}

// Windows-1252 bytes of a text bound to a NONE column. The five bytes Windows-1252 leaves unassigned
// come back from a read as U+0081, U+008D, U+008F, U+0090 and U+009D, and go back as those bytes, so
// that old data carried over from DOS is located and kept unchanged.
QByteArray noneColumnBytes(const QString &text, bool *lossless)
{
    QByteArray bytes = encodeWindows1252(text, lossless);
    // The special walk below is needed only when the encoding lost characters but kept one byte
    // per character.
    if (*lossless || bytes.size() != text.size())
        return bytes;
    *lossless = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        // These five code points are written back as the raw byte with the same value.
        if (u == 0x81 || u == 0x8D || u == 0x8F || u == 0x90 || u == 0x9D)
            bytes[i] = char(u);
        else if (bytes.at(i) == '?' && u != u'?')
            *lossless = false;
    }
    return bytes;
}

// Days from the client library's epoch (17 November 1858) to `date`.
ISC_DATE iscDate(const QDate &date)
{
    // The Julian day of the epoch is 2400001. For example, 1 January 2000 (Julian day 2451545)
    // becomes 51544.
    return ISC_DATE(date.toJulianDay() - 2400001);
}

QDate fromIscDate(ISC_DATE days)
{
    return QDate::fromJulianDay(qint64(days) + 2400001);
}

ISC_TIME iscTime(const QTime &time)
{
    // For example, 13:30 is 48,600,000 ms, which becomes 486,000,000.
    return ISC_TIME(time.msecsSinceStartOfDay()) * 10; // in tenths of a millisecond
}

QTime fromIscTime(ISC_TIME time)
{
    // Dividing by 10 drops the tenths of a millisecond.
    return QTime::fromMSecsSinceStartOfDay(int(time / 10));
}

template <typename T> QByteArray rawBytes(T value)
{
    return QByteArray(reinterpret_cast<const char *>(&value), sizeof value);
}

template <typename T> T fromRaw(const char *data)
{
    T value;
    std::memcpy(&value, data, sizeof value);
    return value;
}

// A scaled integer as the data module reads it: a number with decimals is a double.
QVariant scaled(qint64 value, short scale)
{
    if (scale >= 0)
        return value;
    // For example, 12345 with a scale of -2 reads as 123.45.
    return double(value) / std::pow(10.0, -scale);
}

} // namespace

// A prepared statement with its description and the buffers its rows are fetched into.
struct WriteSession::Statement {
    // Holds the client handle; 0 means no statement is allocated.
    isc_stmt_handle handle = 0;
    bool isSelect = false;
    QString sql;
    std::vector<Described> inputs;
    std::vector<Described> outputs;
    Sqlda in;
    Sqlda out;
    // These buffers live in the statement so that the pointers placed in the XSQLVARs stay valid
    // through isc_dsql_execute.
    std::vector<QByteArray> inData; // the values bound for the current execution
    std::vector<short> inNull;
    // Fetch buffers: the out XSQLVARs point into these, and outNull receives each column's null
    // indicator.
    std::vector<QByteArray> outData;
    std::vector<short> outNull;
};

std::chrono::seconds WriteSession::lockWaitFrom(const Config &config)
{
    bool ok = false;
    // For example, " 30 " gives 30 seconds. "0", "5000" or a value that is not a number fall back
    // to kDefaultLockWait.
    const int seconds = config.value(QStringLiteral("DB_EsperaBloqueio")).trimmed().toInt(&ok);
    if (!ok || seconds < 1 || seconds > kMaxLockWaitSeconds)
        return kDefaultLockWait;
    return std::chrono::seconds(seconds);
}

WriteSession::WriteSession(ConnectionSettings settings, std::chrono::seconds lockWait)
    : m_settings(std::move(settings)), m_lockWait(std::clamp<qint64>(lockWait.count(), 1, kMaxLockWaitSeconds))
{
}

WriteSession::~WriteSession()
{
    detach();
}

void WriteSession::attach()
{
    // The parameter buffer is a version byte, then items. Each item is an item byte, a one-byte
    // length, and at most 255 bytes of value.
    QByteArray dpb(1, char(isc_dpb_version1));
    const auto add = [&dpb](char item, const QByteArray &value) {
        dpb += item;
        dpb += char(std::min<qsizetype>(value.size(), 255));
        dpb += value.left(255);
    };
    add(isc_dpb_user_name, m_settings.user.toUtf8());
    // An empty password or role is left out of the buffer rather than sent empty.
    if (!m_settings.password.isEmpty())
        add(isc_dpb_password, m_settings.password.toUtf8());
    if (!m_settings.role.isEmpty())
        add(isc_dpb_sql_role_name, m_settings.role.toUtf8());
    // The connection always asks for UTF8, which run() and select() rely on for texts in columns
    // that are not NONE.
    add(isc_dpb_lc_ctype, QByteArrayLiteral("UTF8"));
    const QByteArray name = m_settings.database.toLocal8Bit();
    ISC_STATUS_ARRAY status{};
    isc_attach_database(status, 0, name.constData(), &m_attachment, short(dpb.size()), dpb.constData());
    if (failed(status)) {
        m_attachment = 0;
        const DatabaseFailure failure = failureOf(status);
        QString reason = firebirdStatusText(status);
        // The password is masked in the server's text before that text reaches the error.
        if (!m_settings.password.isEmpty())
            reason.replace(m_settings.password, QStringLiteral("****"));
        // m_lost is set by fail() when the connection went away, so the message tells a failed
        // reconnect apart from a first connect.
        const QString what = m_lost ? QStringLiteral("A conexão com o servidor de banco de dados foi perdida e não foi possível "
                                                     "restabelecê-la (%1)")
                                          .arg(m_settings.database)
                                    : QStringLiteral("Não foi possível conectar à base de dados %1").arg(m_settings.database);
        throw DatabaseError(what, reason, QString(), failure);
    }
    m_lost = false;
    // Publishes the handle to cancel(), which reads m_cancelHandle with load().
    m_cancelHandle = m_attachment;
}

void WriteSession::detach() noexcept
{
    // Rollback comes first, while the attachment still exists. Statements are freed before the
    // detach, and the cancel handle is cleared before the handle it copies is released.
    rollback();
    dropStatements();
    m_cancelHandle = 0;
    if (m_attachment) {
        ISC_STATUS_ARRAY status{};
        isc_detach_database(status, &m_attachment);
        m_attachment = 0; // a connection already gone leaves nothing to detach
    }
}

void WriteSession::dropStatements() noexcept
{
    // Each statement is freed with its own status. A failure is ignored, so one bad handle does
    // not stop the others from being freed.
    for (auto &entry : m_statements) {
        ISC_STATUS_ARRAY status{};
        if (entry.second->handle)
            isc_dsql_free_statement(status, &entry.second->handle, DSQL_drop);
    }
    m_statements.clear();
}

void WriteSession::cancel()
{
    m_cancelRequested = true;
    // The handle is copied out of the atomic, and the copy is what is passed to the client
    // library.
    isc_db_handle handle = m_cancelHandle.load();
    if (handle == 0)
        return;
    ISC_STATUS_ARRAY status{};
    // With no statement running there is nothing to cancel; the request stays for the next one.
    fb_cancel_operation(status, &handle, fb_cancel_raise);
}

void WriteSession::throwIfCancelled(const QString &sql) const
{
    // m_cancelRequested is checked before each begin(), execute() and select(), so a request made
    // between statements stops the next one.
    if (m_cancelRequested)
        throw DatabaseError(QStringLiteral("Gravação cancelada"), QStringLiteral("cancelada a pedido do usuário"), sql,
                            DatabaseFailure::Cancelled);
}

void WriteSession::fail(const QString &action, const ISC_STATUS *status, QString sql, std::chrono::steady_clock::duration waited)
{
    DatabaseFailure failure = failureOf(status);
    // A conflict that took nearly the whole lock wait is reported as a timeout. For example, with
    // a 10 s wait and the 1 s margin, a conflict after 9.2 s becomes LockTimeout, while one after
    // 2 s stays UpdateConflict.
    if (failure == DatabaseFailure::UpdateConflict && waited >= m_lockWait - kWaitMargin)
        failure = DatabaseFailure::LockTimeout;
    const QString reason = firebirdStatusText(status);
    if (failure == DatabaseFailure::ConnectionLost) {
        // The transaction and the statements went with the connection; the next begin() attaches again.
        m_lost = true;
        // The handle is cleared first, so detach()'s rollback() does not call the server about a
        // transaction that is already gone.
        m_transaction = 0;
        detach();
    }
    // The SQL is added to the message with its whitespace collapsed; the full text goes separately
    // into the error.
    const QString what = sql.isEmpty() ? action : QStringLiteral("%1 [%2]").arg(action, sql.simplified());
    throw DatabaseError(what, reason, sql, failure);
}

void WriteSession::begin()
{
    // A second begin() while a transaction is open does nothing, so callers may call it freely.
    if (m_transaction)
        return;
    throwIfCancelled(QString());
    if (!m_attachment)
        attach();
    // The lock timeout is the last item of the transaction buffer: a length of 4, then the seconds
    // from the low byte up. For example, 300 s is written as 0x2C, 0x01, 0, 0.
    const ISC_LONG seconds = ISC_LONG(m_lockWait.count());
    const char tpb[] = {isc_tpb_version3,
                        isc_tpb_write,
                        isc_tpb_read_committed,
                        isc_tpb_rec_version,
                        isc_tpb_wait,
                        isc_tpb_lock_timeout,
                        4,
                        char(seconds & 0xFF),
                        char((seconds >> 8) & 0xFF),
                        char((seconds >> 16) & 0xFF),
                        char((seconds >> 24) & 0xFF)};
    ISC_STATUS_ARRAY status{};
    isc_start_transaction(status, &m_transaction, 1, &m_attachment, short(sizeof tpb), tpb);
    if (failed(status)) {
        m_transaction = 0;
        fail(QStringLiteral("Erro ao iniciar a transação de gravação"), status, QString());
    }
}

void WriteSession::commit()
{
    if (!m_transaction)
        return;
    ISC_STATUS_ARRAY status{};
    isc_commit_transaction(status, &m_transaction);
    // fail() throws before the handle is cleared. A transaction whose commit failed therefore
    // stays open for rollback(), unless the failure was a lost connection.
    if (failed(status))
        fail(QStringLiteral("Erro ao confirmar a gravação"), status, QString());
    m_transaction = 0;
}

void WriteSession::rollback() noexcept
{
    if (!m_transaction)
        return;
    ISC_STATUS_ARRAY status{};
    isc_rollback_transaction(status, &m_transaction);
    // Refused or not, the server ends a transaction whose connection is gone.
    m_transaction = 0;
}

WriteSession::Statement &WriteSession::prepared(const QString &sql)
{
    // Statements are prepared inside the open transaction, so execute() and select() need begin()
    // first.
    if (!m_transaction)
        throw DatabaseError(QStringLiteral("Gravação sem transação iniciada [%1]").arg(sql.simplified()));
    // operator[] creates an empty slot for a new text. Every failure path below erases it, so no
    // empty slot stays in the cache.
    auto &slot = m_statements[sql];
    if (slot)
        return *slot;
    auto statement = std::make_unique<Statement>();
    statement->sql = sql;
    ISC_STATUS_ARRAY status{};
    isc_dsql_allocate_statement(status, &m_attachment, &statement->handle);
    if (failed(status)) {
        m_statements.erase(sql);
        fail(QStringLiteral("Erro ao preparar o comando"), status, sql);
    }
    const QByteArray text = sql.toUtf8();
    isc_dsql_prepare(status, &m_transaction, &statement->handle, 0, text.constData(), kDialect, nullptr);
    // Each step runs only if the steps before it succeeded. A single check afterwards then frees
    // the half-made statement and reports the first error.
    if (!failed(status))
        describe(status, &statement->handle, statement->in, true, statement->inputs);
    if (!failed(status))
        describe(status, &statement->handle, statement->out, false, statement->outputs);
    char typeItem = isc_info_sql_stmt_type;
    char info[16] = {};
    if (!failed(status))
        isc_dsql_sql_info(status, &statement->handle, 1, &typeItem, sizeof info, info);
    if (failed(status)) {
        ISC_STATUS_ARRAY ignored{};
        isc_dsql_free_statement(ignored, &statement->handle, DSQL_drop);
        m_statements.erase(sql);
        fail(QStringLiteral("Erro ao preparar o comando"), status, sql);
    }
    // The reply is an item byte, a two-byte length, then the value. isSelect stays false when the
    // item is missing.
    if (info[0] == isc_info_sql_stmt_type) {
        const int length = isc_vax_integer(info + 1, 2);
        const int type = isc_vax_integer(info + 3, short(length));
        statement->isSelect = type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd;
    }
    // Rows come in the types described; texts in full, so that a CHAR keeps its width.
    XSQLDA *out = statement->out.da();
    statement->outData.resize(statement->outputs.size());
    statement->outNull.assign(statement->outputs.size(), 0);
    for (std::size_t i = 0; i < statement->outputs.size(); ++i) {
        XSQLVAR &v = out->sqlvar[i];
        // Each column gets its described length, plus 2 bytes for a VARYING's length prefix.
        statement->outData[i] = QByteArray(v.sqllen + (statement->outputs[i].type == SQL_VARYING ? 2 : 0), '\0');
        v.sqldata = statement->outData[i].data();
        v.sqlind = &statement->outNull[i];
        // Setting the null flag on every column makes the server fill outNull for every column.
        v.sqltype = short(statement->outputs[i].type | 1);
    }
    slot = std::move(statement);
    return *slot;
}

// Binds `params` in the form that keeps them exact: numbers as 64-bit integers or doubles, dates
// and times as the client library's, texts in the character set of the value they stand for
// (Windows-1252 bytes for a NONE column, UTF-8 for any other), and lets the server convert each to
// the column's type, as it checks lengths and ranges.
void WriteSession::run(Statement &statement, const QVariantList &params)
{
    const QString &sql = statement.sql;
    // The count of values must match the count of placeholders exactly, or nothing is bound.
    if (params.size() != qsizetype(statement.inputs.size()))
        throw DatabaseError(QStringLiteral("Erro ao executar o comando [%1]").arg(sql.simplified()),
                            QStringLiteral("%1 valor(es) para %2 parâmetro(s)").arg(params.size()).arg(statement.inputs.size()),
                            sql);
    XSQLDA *in = statement.in.da();
    statement.inData.assign(params.size(), QByteArray());
    statement.inNull.assign(params.size(), 0);
    for (qsizetype i = 0; i < params.size(); ++i) {
        const QVariant &value = params.at(i);
        const Described &param = statement.inputs[std::size_t(i)];
        XSQLVAR &v = in->sqlvar[i];
        QByteArray &data = statement.inData[std::size_t(i)];
        // Scale and subtype are cleared for each value, since the same XSQLVARs are reused from
        // the previous execution.
        v.sqlscale = 0;
        v.sqlsubtype = 0;
        if (value.isNull()) {
            // A null takes the column's own description, with an indicator of -1 and a zeroed
            // buffer of the column's size.
            v.sqltype = short(param.type | 1);
            v.sqlscale = param.scale;
            v.sqlsubtype = param.subtype;
            v.sqllen = param.length;
            data = QByteArray(param.length + (param.type == SQL_VARYING ? 2 : 0), '\0');
            statement.inNull[std::size_t(i)] = -1;
        } else {
            switch (value.metaType().id()) {
            case QMetaType::Bool:
                // A bool goes to a BOOLEAN column as a boolean and to any other column as the
                // integer 1 or 0.
                if (param.type == SQL_BOOLEAN) {
                    v.sqltype = SQL_BOOLEAN + 1;
                    data = rawBytes<FB_BOOLEAN>(value.toBool() ? FB_TRUE : FB_FALSE);
                } else {
                    v.sqltype = SQL_INT64 + 1;
                    data = rawBytes<ISC_INT64>(value.toBool() ? 1 : 0);
                }
                break;
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Long:
            case QMetaType::LongLong:
                v.sqltype = SQL_INT64 + 1;
                data = rawBytes<ISC_INT64>(value.toLongLong());
                break;
            case QMetaType::Float:
            case QMetaType::Double:
                v.sqltype = SQL_DOUBLE + 1;
                data = rawBytes<double>(value.toDouble());
                break;
            case QMetaType::QDate:
                v.sqltype = SQL_TYPE_DATE + 1;
                data = rawBytes<ISC_DATE>(iscDate(value.toDate()));
                break;
            case QMetaType::QTime:
                v.sqltype = SQL_TYPE_TIME + 1;
                data = rawBytes<ISC_TIME>(iscTime(value.toTime()));
                break;
            case QMetaType::QDateTime: {
                const QDateTime stamp = value.toDateTime();
                v.sqltype = SQL_TIMESTAMP + 1;
                data = rawBytes<ISC_TIMESTAMP>({iscDate(stamp.date()), iscTime(stamp.time())});
                break;
            }
            // Types not listed above, a qulonglong for one, are bound as their text.
            default: {
                QByteArray bytes;
                int charset = kCharsetUtf8;
                if (value.metaType().id() == QMetaType::QByteArray) {
                    bytes = value.toByteArray();
                    // Bytes go as NONE to a NONE text column and as OCTETS anywhere else.
                    charset = param.isText() && param.charset() == kCharsetNone ? kCharsetNone : kCharsetOctets;
                } else if (param.isText() && param.charset() == kCharsetNone) {
                    bool lossless = true;
                    bytes = noneColumnBytes(value.toString(), &lossless);
                    charset = kCharsetNone;
                    if (!lossless)
                        throw DatabaseError(QStringLiteral("Erro ao executar o comando [%1]").arg(sql.simplified()),
                                            QStringLiteral("o texto \"%1\" tem caracteres que a coluna (Windows-1252) não guarda")
                                                .arg(value.toString()),
                                            sql);
                } else {
                    bytes = value.toString().toUtf8();
                }
                // Texts longer than 32765 bytes are refused before binding.
                if (bytes.size() > 32765)
                    throw DatabaseError(QStringLiteral("Erro ao executar o comando [%1]").arg(sql.simplified()),
                                        QStringLiteral("texto longo demais (%1 bytes)").arg(bytes.size()), sql);
                v.sqltype = SQL_VARYING + 1;
                v.sqlsubtype = short(charset);
                // A VARYING is a two-byte length followed by the bytes. sqllen holds only the
                // length of the bytes, so it is left as it is below.
                data = rawBytes<short>(short(bytes.size())) + bytes;
                v.sqllen = short(bytes.size());
                break;
            }
            }
            // Fixed types take their buffer's size as their length; for example, an INT64 takes 8.
            if (v.sqltype != SQL_VARYING + 1)
                v.sqllen = short(data.size());
        }
        v.sqldata = data.data();
        v.sqlind = &statement.inNull[std::size_t(i)];
    }

    ISC_STATUS_ARRAY status{};
    // The time spent executing lets fail() tell a lock timeout from a quick conflict.
    const auto started = std::chrono::steady_clock::now();
    isc_dsql_execute(status, &m_transaction, &statement.handle, kDialect, statement.inputs.empty() ? nullptr : in);
    if (failed(status))
        fail(QStringLiteral("Erro ao gravar"), status, sql, std::chrono::steady_clock::now() - started);
}

qint64 WriteSession::execute(const QString &sql, const QVariantList &params)
{
    throwIfCancelled(sql);
    Statement &statement = prepared(sql);
    run(statement, params);
    ISC_STATUS_ARRAY status{};
    // A select run through execute() has its cursor closed, so the cached statement can run again.
    if (statement.isSelect)
        isc_dsql_free_statement(status, &statement.handle, DSQL_close);
    const char item = isc_info_sql_records;
    char info[64] = {};
    isc_dsql_sql_info(status, &statement.handle, 1, &item, sizeof info, info);
    if (failed(status))
        fail(QStringLiteral("Erro ao gravar"), status, sql);
    qint64 rows = 0;
    if (info[0] == isc_info_sql_records) {
        // The records cluster starts with an item byte and a two-byte length. After them come
        // entries, each a kind byte, a two-byte length and a value.
        const char *p = info + 3;
        const char *end = info + sizeof info;
        while (p + 3 <= end && *p != isc_info_end) {
            const char kind = *p++;
            const short length = short(isc_vax_integer(p, 2));
            p += 2;
            // An entry that would run past the buffer stops the parsing rather than reading beyond
            // it.
            if (p + length > end)
                break;
            const ISC_LONG count = isc_vax_integer(p, length);
            p += length;
            // Only inserted, updated and deleted rows are summed; selected counts are skipped.
            if (kind == isc_info_req_insert_count || kind == isc_info_req_update_count || kind == isc_info_req_delete_count)
                rows += count;
        }
    }
    return rows;
}

std::vector<QVariantList> WriteSession::select(const QString &sql, const QVariantList &params)
{
    throwIfCancelled(sql);
    Statement &statement = prepared(sql);
    // BLOB and ARRAY columns are refused before the statement runs.
    for (const Described &column : statement.outputs)
        if (column.type == SQL_BLOB || column.type == SQL_ARRAY)
            throw DatabaseError(QStringLiteral("Erro ao ler [%1]").arg(sql.simplified()),
                                QStringLiteral("colunas BLOB não são lidas na gravação"), sql);
    run(statement, params);
    std::vector<QVariantList> rows;
    XSQLDA *out = statement.out.da();
    for (;;) {
        ISC_STATUS_ARRAY status{};
        const ISC_STATUS fetched = isc_dsql_fetch(status, &statement.handle, SQLDA_VERSION1, out);
        // A fetch result of 100 ends the loop.
        if (fetched == 100)
            break;
        if (failed(status)) {
            ISC_STATUS_ARRAY ignored{};
            // The cursor is closed before fail() throws, so the cached statement can run again.
            isc_dsql_free_statement(ignored, &statement.handle, DSQL_close);
            fail(QStringLiteral("Erro ao ler"), status, sql);
        }
        QVariantList row;
        row.reserve(qsizetype(statement.outputs.size()));
        for (std::size_t c = 0; c < statement.outputs.size(); ++c) {
            const Described &d = statement.outputs[c];
            // A negative indicator marks a null column, which becomes an invalid QVariant.
            if (statement.outNull[c] < 0) {
                row.append(QVariant());
                continue;
            }
            const char *data = statement.outData[c].constData();
            switch (d.type) {
            case SQL_TEXT:
            case SQL_VARYING: {
                // A VARYING takes its length from its two-byte prefix; a CHAR takes the full
                // described length.
                const QByteArray bytes = d.type == SQL_VARYING ? QByteArray(data + 2, fromRaw<short>(data)) : QByteArray(data, d.length);
                if (d.charset() == kCharsetOctets) {
                    row.append(bytes);
                } else if (d.charset() == kCharsetNone) {
                    row.append(decodeWindows1252(bytes));
                } else {
                    QString text = QString::fromUtf8(bytes);
                    // A CHAR(n) arrives padded to n times the bytes of a character: n characters it is.
                    if (d.type == SQL_TEXT) {
                        // The server sends a CHAR with bytes for the widest character. For
                        // example, a UTF8 CHAR(10) arrives as 40 bytes, and 40 / 4 keeps 10
                        // characters. Character set 3 counts three bytes per character, and any
                        // other set counts one.
                        const int perCharacter = d.charset() == kCharsetUtf8 ? 4 : d.charset() == 3 ? 3 : 1;
                        text.truncate(std::max(1, d.length / perCharacter));
                    }
                    row.append(text);
                }
                break;
            }
            case SQL_SHORT: row.append(scaled(fromRaw<short>(data), d.scale)); break;
            // A LONG without decimals becomes an int; with a negative scale it becomes a double
            // through scaled().
            case SQL_LONG: row.append(d.scale < 0 ? scaled(fromRaw<ISC_LONG>(data), d.scale) : QVariant(int(fromRaw<ISC_LONG>(data)))); break;
            case SQL_INT64: row.append(scaled(fromRaw<ISC_INT64>(data), d.scale)); break;
            case SQL_FLOAT: row.append(double(fromRaw<float>(data))); break;
            case SQL_DOUBLE:
            case SQL_D_FLOAT: row.append(fromRaw<double>(data)); break;
            case SQL_TYPE_DATE: row.append(fromIscDate(fromRaw<ISC_DATE>(data))); break;
            case SQL_TYPE_TIME: row.append(fromIscTime(fromRaw<ISC_TIME>(data))); break;
            case SQL_TIMESTAMP: {
                const auto stamp = fromRaw<ISC_TIMESTAMP>(data);
                row.append(QDateTime(fromIscDate(stamp.timestamp_date), fromIscTime(stamp.timestamp_time)));
                break;
            }
            case SQL_BOOLEAN: row.append(fromRaw<FB_BOOLEAN>(data) != FB_FALSE); break;
            default: row.append(QVariant()); break;
            }
        }
        rows.push_back(std::move(row));
    }
    ISC_STATUS_ARRAY status{};
    // The cursor is closed and the prepared statement stays in the cache for the next call.
    isc_dsql_free_statement(status, &statement.handle, DSQL_close);
    return rows;
}

} // namespace orbqz
