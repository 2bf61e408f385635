/*
 * Opens an embedded attachment to a database file as SYSDBA with WIN1252 as the connection
 * character set, and starts its single transaction in the constructor. SQL text is encoded to
 * Windows-1252 before it is sent, and check() turns a failing status after each call into a
 * DatabaseError. The destructor commits and detaches.
 */
#include "support/suiteclient.h"

#include "shell/error.h"
#include "shell/firebirdclient.h"
#include "shell/textcodec.h"

namespace orbqz::test {

SuiteClient::SuiteClient(const QString &file)
{
    // The leading byte is the block version. Each item is a tag, a one-byte length and the value:
    // 6 for SYSDBA, 7 for WIN1252.
    const QByteArray dpb = QByteArray("\x01") + char(isc_dpb_user_name) + char(6) + "SYSDBA" + char(isc_dpb_lc_ctype)
                           + char(7) + "WIN1252";
    const QByteArray name = file.toLocal8Bit();
    isc_attach_database(m_status, 0, name.constData(), &m_db, short(dpb.size()), dpb.constData());
    check();
    isc_start_transaction(m_status, &m_tr, 1, &m_db, 0, nullptr);
    check();
}

SuiteClient::~SuiteClient()
{
    isc_commit_transaction(m_status, &m_tr);
    isc_detach_database(m_status, &m_db);
}

void SuiteClient::execute(const QString &sql)
{
    const QByteArray bytes = encodeWindows1252(sql);
    isc_dsql_execute_immediate(m_status, &m_db, &m_tr, 0, bytes.constData(), 3, nullptr);
    check();
}

QByteArray SuiteClient::text(const QString &sql)
{
    XSQLDA out{};
    out.version = SQLDA_VERSION1;
    out.sqln = 1;
    out.sqld = 1;
    char data[2 + 400];
    short indicator = 0;
    // The +1 marks the column nullable, so the engine fills indicator. The buffer is a two-byte
    // length followed by up to 400 bytes.
    out.sqlvar[0].sqltype = SQL_VARYING + 1;
    out.sqlvar[0].sqllen = 400;
    out.sqlvar[0].sqldata = data;
    out.sqlvar[0].sqlind = &indicator;
    const QByteArray bytes = encodeWindows1252(sql);
    isc_dsql_exec_immed2(m_status, &m_db, &m_tr, 0, bytes.constData(), 3, nullptr, &out);
    check();
    // The first two bytes hold the actual length; "abc" comes back as 3 followed by those three
    // bytes.
    return QByteArray(data + 2, *reinterpret_cast<short *>(data));
}

void SuiteClient::check()
{
    // In a status vector, element 0 set to 1 and a non-zero element 1 mean the call failed.
    if (m_status[0] == 1 && m_status[1])
        throw DatabaseError(firebirdStatusText(m_status));
}

} // namespace orbqz::test
