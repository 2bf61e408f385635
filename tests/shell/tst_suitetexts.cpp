#include "shell/database.h"
#include "shell/applyupdates.h"
#include "shell/databasecreation.h"
#include "shell/error.h"
#include "shell/guardedupdate.h"
#include "shell/textcodec.h"
#include "shell/writesession.h"

#include <QTemporaryDir>
#include <QtTest>

#include "support/suiteclient.h"

#include <map>

using namespace orbqz;
using orbqz::test::SuiteClient;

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
    void guardedWrite_data();
    void guardedWrite();
    void guardedWriteOfNoneBytes();

private:
    Database &db(const QString &charset);
    QTemporaryDir m_dir;
    std::map<QString, std::unique_ptr<Database>> m_dbs;
};

namespace {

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
        // Old data carried over from DOS may hold a byte Windows-1252 leaves unassigned.
        if (charset == QLatin1String("NONE"))
            suite.execute(QStringLiteral("INSERT INTO T (K, NOME) VALUES (3, x'418142')"));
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

void TestSuiteTexts::guardedWrite_data()
{
    QTest::addColumn<QString>("charset");
    QTest::addColumn<int>("row");
    for (const char *charset : {"NONE", "WIN1252", "UTF8"}) {
        QTest::newRow(QByteArray(charset) + ": short code in a CHAR") << QString::fromLatin1(charset) << 1;
        QTest::newRow(QByteArray(charset) + ": Windows-1252 signs, NULL code") << QString::fromLatin1(charset) << 2;
    }
}

// The write path of a shared database reads what the data module reads, finds a line by the values
// the data module loaded (padded CHAR, accents, NULL) and writes what the suite then reads.
void TestSuiteTexts::guardedWrite()
{
    QFETCH(QString, charset);
    QFETCH(int, row);
    const QStringList columns{QStringLiteral("ADM"), QStringLiteral("GRUPO"), QStringLiteral("NOME"), QStringLiteral("DESCR"),
                              QStringLiteral("COD")};
    Database &database = db(charset);
    const Dataset loaded = database.select(QStringLiteral("SELECT %1 FROM T WHERE K = ?").arg(columns.join(u',')), {row});
    QVariantList loadedValues;
    for (const QString &column : columns)
        loadedValues << loaded.value(column);

    WriteSession session(database.settings());
    session.begin();
    const std::vector<QVariantList> read = session.select(QStringLiteral("SELECT %1 FROM T WHERE K = ?").arg(columns.join(u',')), {row});
    session.rollback();
    QCOMPARE(int(read.size()), 1);
    QCOMPARE(read.front(), loadedValues);

    const QString written = QStringLiteral("Saúde – “€” %1").arg(row);
    const LineUpdate update{{row}, columns, loadedValues, {QStringLiteral("X"), QStringLiteral("07"), written, written, written}};
    QVERIFY(writeGuarded(session, QStringLiteral("T"), {QStringLiteral("K")}, {update}).empty());

    database.close();
    SuiteClient suite(database.settings().database);
    const QString where = QStringLiteral(" FROM T WHERE K = %1").arg(row);
    QCOMPARE(suite.text(QStringLiteral("SELECT GRUPO") + where), QByteArray("07   "));
    QCOMPARE(suite.text(QStringLiteral("SELECT NOME") + where), encodeWindows1252(written));
    QCOMPARE(suite.text(QStringLiteral("SELECT DESCR") + where), encodeWindows1252(written.leftJustified(30)));
}

// A text of character set NONE keeps the bytes it was read with, the unassigned ones included, and
// one that Windows-1252 cannot hold is refused, not written with question marks.
void TestSuiteTexts::guardedWriteOfNoneBytes()
{
    Database &database = db(QStringLiteral("NONE"));
    const QVariant loaded = database.select(QStringLiteral("SELECT NOME FROM T WHERE K = 3")).value(QStringLiteral("NOME"));
    QCOMPARE(loaded.toString(), QStringLiteral("A\u0081B"));
    WriteSession session(database.settings());
    const LineUpdate update{{3}, {QStringLiteral("NOME")}, {loaded}, {QStringLiteral("A\u0081C")}};
    QVERIFY(writeGuarded(session, QStringLiteral("T"), {QStringLiteral("K")}, {update}).empty());
    const LineUpdate foreign{{3}, {QStringLiteral("NOME")}, {QStringLiteral("A\u0081C")}, {QStringLiteral("東京")}};
    QVERIFY_THROWS_EXCEPTION(DatabaseError, writeGuarded(session, QStringLiteral("T"), {QStringLiteral("K")}, {foreign}));
    database.close();
    SuiteClient suite(database.settings().database);
    QCOMPARE(suite.text(QStringLiteral("SELECT NOME FROM T WHERE K = 3")), QByteArray("A\x81" "C"));
}

QTEST_APPLESS_MAIN(TestSuiteTexts)
#include "tst_suitetexts.moc"
