#pragma once
#include <QByteArray>
#include <QString>

#include <ibase.h>

namespace orbqz::test {

// The suite's own client: an embedded connection in Windows-1252 whose texts are bytes, to write
// rows as the suite writes them and read what it would read. One transaction, committed at the end.
class SuiteClient {
public:
    explicit SuiteClient(const QString &file);
    ~SuiteClient();
    SuiteClient(const SuiteClient &) = delete;
    SuiteClient &operator=(const SuiteClient &) = delete;

    void execute(const QString &sql);
    // The one text of a one-row query, as the bytes the client receives.
    QByteArray text(const QString &sql);

private:
    void check();
    ISC_STATUS_ARRAY m_status{};
    isc_db_handle m_db = 0;
    isc_tr_handle m_tr = 0;
};

} // namespace orbqz::test
