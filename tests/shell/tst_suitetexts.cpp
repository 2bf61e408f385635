#include "shell/database.h"
#include "shell/applyupdates.h"
#include "shell/databasecreation.h"
#include "shell/error.h"
#include "shell/textcodec.h"

#include <QTemporaryDir>
#include <QtTest>

#include "shell/firebirdclient.h"

#include <map>

using namespace orbqz;

// Texts read and written through the data module over databases of character set NONE, WIN1252 and
// UTF8, with CHAR and VARCHAR columns, against what the suite's own client (a Windows-1252 client)
// stores and reads.
class TestSuiteTexts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void read_data();
    void read();
    void writeBack_data();
    void writeBack();

private:
    Database &db(const QString &charset);
    QTemporaryDir m_dir;
    std::map<QString, std::unique_ptr<Database>> m_dbs;
};

namespace {

// The suite's client: a connection in Windows-1252, texts as bytes.
class SuiteClient {
public:
    explicit SuiteClient(const QString &file)
    {
        const QByteArray dpb = QByteArray("\x01") + char(isc_dpb_user_name) + char(6) + "SYSDBA" + char(isc_dpb_lc_ctype)
                               + char(7) + "WIN1252";
        const QByteArray name = file.toLocal8Bit();
        isc_attach_database(m_status, 0, name.constData(), &m_db, short(dpb.size()), dpb.constData());
        check();
        isc_start_transaction(m_status, &m_tr, 1, &m_db, 0, nullptr);
        check();
    }
    ~SuiteClient()
    {
        isc_commit_transaction(m_status, &m_tr);
        isc_detach_database(m_status, &m_db);
    }
    void execute(const QString &sql)
    {
        const QByteArray bytes = encodeWindows1252(sql);
        isc_dsql_execute_immediate(m_status, &m_db, &m_tr, 0, bytes.constData(), 3, nullptr);
        check();
    }
    // The one text of a one-row query, as the bytes the client receives.
    QByteArray text(const QString &sql)
    {
        XSQLDA out{};
        out.version = SQLDA_VERSION1;
        out.sqln = 1;
        out.sqld = 1;
        char data[2 + 400];
        short indicator = 0;
        out.sqlvar[0].sqltype = SQL_VARYING + 1;
        out.sqlvar[0].sqllen = 400;
        out.sqlvar[0].sqldata = data;
        out.sqlvar[0].sqlind = &indicator;
        const QByteArray bytes = encodeWindows1252(sql);
        isc_dsql_exec_immed2(m_status, &m_db, &m_tr, 0, bytes.constData(), 3, nullptr, &out);
        check();
        return QByteArray(data + 2, *reinterpret_cast<short *>(data));
    }

private:
    void check()
    {
        if (m_status[0] == 1 && m_status[1])
            throw DatabaseError(firebirdStatusText(m_status));
    }
    ISC_STATUS_ARRAY m_status{};
    isc_db_handle m_db = 0;
    isc_tr_handle m_tr = 0;
};

const QString kName = QStringLiteral("Programação Financeira");
const QString kWindowsOnly = QStringLiteral("Obra – 1ª etapa € “A”"); // en dash, euro sign, quotes: 0x80 to 0x9F

} // namespace

void TestSuiteTexts::initTestCase()
{
    QVERIFY(m_dir.isValid());
    for (const QString &charset : {QStringLiteral("NONE"), QStringLiteral("WIN1252"), QStringLiteral("UTF8")}) {
        ConnectionSettings settings;
        settings.database = m_dir.filePath(charset + QStringLiteral(".fdb"));
        settings.charset = charset;
        createDatabase(settings);
        {
            auto database = std::make_unique<Database>(settings);
            database->open();
            runScript(*database, QStringLiteral("CREATE TABLE T (K INTEGER NOT NULL, ADM CHAR(1), GRUPO CHAR(5), NOME VARCHAR(40),"
                                                " DESCR CHAR(30), COD VARCHAR(18));"));
            m_dbs[charset] = std::move(database);
        }
        // The rows as the suite writes them; the data module's connection is closed meanwhile.
        m_dbs[charset]->close();
        SuiteClient suite(settings.database);
        suite.execute(QStringLiteral("INSERT INTO T VALUES (1, 'I', '016', '%1', '%1', '1.1.2')").arg(kName));
        suite.execute(QStringLiteral("INSERT INTO T VALUES (2, 'D', '01234', '%1', '%1', NULL)").arg(kWindowsOnly));
    }
}

void TestSuiteTexts::cleanupTestCase()
{
    m_dbs.clear();
}

Database &TestSuiteTexts::db(const QString &charset)
{
    Database &database = *m_dbs.at(charset);
    database.open();
    return database;
}

void TestSuiteTexts::read_data()
{
    QTest::addColumn<QString>("charset");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("expected");
    for (const QString charset : {"NONE", "WIN1252", "UTF8"}) {
        const QByteArray c = charset.toLatin1();
        QTest::newRow(c + ": one-character code") << charset << 1 << "ADM" << "I";
        QTest::newRow(c + ": short code in a CHAR keeps its blanks") << charset << 1 << "GRUPO" << "016  ";
        QTest::newRow(c + ": code filling its CHAR") << charset << 2 << "GRUPO" << "01234";
        QTest::newRow(c + ": accented name") << charset << 1 << "NOME" << kName;
        QTest::newRow(c + ": accented CHAR, declared width") << charset << 1 << "DESCR" << kName.leftJustified(30);
        QTest::newRow(c + ": Windows-1252 signs") << charset << 2 << "NOME" << kWindowsOnly;
        QTest::newRow(c + ": Windows-1252 signs in a CHAR") << charset << 2 << "DESCR" << kWindowsOnly.leftJustified(30);
        QTest::newRow(c + ": plain code") << charset << 1 << "COD" << "1.1.2";
    }
}

// Through the statement cache, a dataset and a statement with a bound text alike.
void TestSuiteTexts::read()
{
    QFETCH(QString, charset);
    QFETCH(int, row);
    QFETCH(QString, column);
    QFETCH(QString, expected);
    Database &database = db(charset);
    const Dataset data = database.select(QStringLiteral("SELECT * FROM T WHERE K = ?"), {row});
    QCOMPARE(data.asString(column), expected);
    const Dataset found = database.select(QStringLiteral("SELECT K FROM T WHERE %1 = ?").arg(column), {expected});
    QCOMPARE(found.recordCount(), 1);
    QCOMPARE(found.asInt(QStringLiteral("K")), row);
}

void TestSuiteTexts::writeBack_data()
{
    QTest::addColumn<QString>("charset");
    for (const char *charset : {"NONE", "WIN1252", "UTF8"})
        QTest::newRow(charset) << QString::fromLatin1(charset);
}

// Rows located by every value read (accented and padded texts included) and written back are what the
// suite then reads, accents included.
void TestSuiteTexts::writeBack()
{
    QFETCH(QString, charset);
    Database &database = db(charset);
    Dataset data = database.select(QStringLiteral("SELECT * FROM T ORDER BY K"));
    data.mergeChangeLog();
    const QString written = QStringLiteral("Educação – Saúde “€”");
    for (int k = 1; k <= 2; ++k) {
        QVERIFY(data.locate(QStringLiteral("K"), k));
        data.edit();
        data.setValue(QStringLiteral("NOME"), written);
        data.setValue(QStringLiteral("DESCR"), written);
        data.setValue(QStringLiteral("GRUPO"), QStringLiteral("07"));
        data.post();
    }
    QStringList refused;
    QCOMPARE(applyUpdates(database, data, QStringLiteral("T"), [&](const QString &text) { refused << text; }), 0);
    QVERIFY2(refused.isEmpty(), qPrintable(refused.join(u'\n')));

    database.close();
    SuiteClient suite(m_dir.filePath(charset + QStringLiteral(".fdb")));
    for (int k = 1; k <= 2; ++k) {
        QCOMPARE(suite.text(QStringLiteral("SELECT NOME FROM T WHERE K = %1").arg(k)), encodeWindows1252(written));
        QCOMPARE(suite.text(QStringLiteral("SELECT DESCR FROM T WHERE K = %1").arg(k)), encodeWindows1252(written.leftJustified(30)));
        QCOMPARE(suite.text(QStringLiteral("SELECT GRUPO FROM T WHERE K = %1").arg(k)), QByteArray("07   "));
    }
}

QTEST_APPLESS_MAIN(TestSuiteTexts)
#include "tst_suitetexts.moc"
