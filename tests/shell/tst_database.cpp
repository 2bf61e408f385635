/*
 * Every test except the text-reader one gets a fresh embedded database file under one temporary
 * folder: init() creates and fills table DESPES, and cleanup() drops the connection object.
 * loadCommitments() reads DESPES and merges the change log, so the edits a test makes afterwards
 * are what applyUpdates sends. The test then reads the table again through another select to see
 * what reached it. applyUpdates returns the number of refused rows and reports each refusal's text
 * through an optional callback. Transactions are started, committed or rolled back around it by
 * the test itself where that matters.
 */
#include "shell/database.h"
#include "shell/applyupdates.h"
#include "shell/databasecreation.h"
#include "shell/error.h"
#include "shell/sqltext.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace orbqz;

// Applying a dataset's change log to a real embedded database, transactions, the connection's
// error text, and the server mode through a Firebird server started for the test.
class TestDatabase : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void accentedTextRoundTrips();
    void rowLocatedByKeyChangesOnlyThatRow();
    void rowLocatedByAllOriginalValuesWhenNoKey();
    void lookupAndReadOnlyColumnsAreNeverWritten();
    void refusedRowIsCountedAndKeepsItsEdit();
    void rolledBackTransactionLeavesTableUnchanged();
    void insertedAndDeletedRowsAreApplied();
    void failedConnectionNamesDatabaseNotPassword();
    void serverModeOpensThroughAServer();
    void quotedTextsAndCommentsAreOnePiece_data();
    void quotedTextsAndCommentsAreOnePiece();

private:
    Dataset loadCommitments();
    // A single temporary folder holds every case's database file; initTestCase checks that the
    // folder was created.
    QTemporaryDir m_dir;
    QString m_file;
    std::unique_ptr<Database> m_db;
    // Numbers the database files, so the cases get case1.fdb, case2.fdb and so on, and none
    // reopens an earlier file.
    int m_case = 0;
};

void TestDatabase::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TestDatabase::init()
{
    if (QTest::currentTestFunction() == QLatin1String("quotedTextsAndCommentsAreOnePiece"))
        return; // reads texts only
    m_file = m_dir.filePath(QStringLiteral("case%1.fdb").arg(++m_case));
    ConnectionSettings settings;
    settings.database = m_file;
    createDatabase(settings);
    m_db = std::make_unique<Database>(settings);
    m_db->open();
    // Rows 1 and 3 hold NULL in GRUPO_ORB and COD_ORB, and row 3 also has a NULL NOME. The CHECK
    // on COD_ORB refuses the value 'REFUSED', which refusedRowIsCountedAndKeepsItsEdit relies on.
    runScript(*m_db, QStringLiteral(
                         "CREATE TABLE DESPES (PKEMP INTEGER NOT NULL PRIMARY KEY, FICHA INTEGER, NOME VARCHAR(40),"
                         " VADEM NUMERIC(15,2), GRUPO_ORB VARCHAR(5), COD_ORB VARCHAR(18) CHECK (COD_ORB <> 'REFUSED'));"
                         "INSERT INTO DESPES VALUES (1, 10, 'Água', 1234.56, NULL, NULL);"
                         "INSERT INTO DESPES VALUES (2, 10, 'Luz', 0.10, '01', '1100300');"
                         "INSERT INTO DESPES VALUES (3, 11, NULL, 99.99, NULL, NULL);"));
}

void TestDatabase::cleanup()
{
    // Drops this case's Database before the next init() opens another file.
    m_db.reset();
}

Dataset TestDatabase::loadCommitments()
{
    Dataset data = m_db->select(QStringLiteral("SELECT PKEMP, FICHA, NOME, VADEM, GRUPO_ORB, COD_ORB FROM DESPES ORDER BY PKEMP"));
    // The rows as read are merged, so the tests can expect no pending changes until they edit
    // something.
    data.mergeChangeLog();
    return data;
}

void TestDatabase::accentedTextRoundTrips()
{
    const QString name = QStringLiteral("Educação Básica – ÀÉÎÕÜ ç");
    // The name is cut to 25 characters and its dash replaced the same way on both sides. The
    // comparison then covers the accented letters that remain.
    m_db->execute(QStringLiteral("UPDATE DESPES SET NOME = ? WHERE PKEMP = ?"), {name.left(25).replace(QChar(0x2013), '-'), 3});
    const Dataset data = m_db->select(QStringLiteral("SELECT NOME FROM DESPES WHERE PKEMP = ?"), {3});
    QCOMPARE(data.asString("NOME"), name.left(25).replace(QChar(0x2013), '-'));
}

void TestDatabase::rowLocatedByKeyChangesOnlyThatRow()
{
    Dataset data = loadCommitments();
    // With PKEMP marked as key, applyUpdates finds the edited row by its key value alone.
    data.fieldDef("PKEMP").key = true;
    QVERIFY(data.locate("PKEMP", 2));
    data.setValue("GRUPO_ORB", "10");
    data.post();
    QVERIFY(data.hasPendingChanges());
    // Returns 0 because no row was refused; the pending change is then gone.
    QCOMPARE(applyUpdates(*m_db, data, "DESPES"), 0);
    QVERIFY(!data.hasPendingChanges());
    const Dataset after = loadCommitments();
    // Rows 1 and 3, at stored indexes 0 and 2, still hold NULL, so only the located row changed.
    QCOMPARE(after.storedValue(0, after.fieldIndex("GRUPO_ORB")), QVariant());
    QCOMPARE(after.storedValue(1, after.fieldIndex("GRUPO_ORB")).toString(), QString("10"));
    QCOMPARE(after.storedValue(2, after.fieldIndex("GRUPO_ORB")), QVariant());
}

void TestDatabase::rowLocatedByAllOriginalValuesWhenNoKey()
{
    // Without a key the row is found by every value read, NULLs and scaled amounts included.
    Dataset data = loadCommitments();
    // Row 3 has a NULL NOME and both rows have NULL codes. Finding them by every original value
    // must therefore match NULLs and the NUMERIC(15,2) amount as read.
    QVERIFY(data.locate("PKEMP", 3));
    data.setValue("COD_ORB", "6.00");
    data.post();
    QVERIFY(data.locate("PKEMP", 1));
    data.setValue("COD_ORB", "7.00");
    data.post();
    QCOMPARE(applyUpdates(*m_db, data, "DESPES"), 0);
    const Dataset after = m_db->select(QStringLiteral("SELECT COUNT(*) AS N FROM DESPES WHERE COD_ORB IN ('6.00', '7.00')"));
    // Both edited rows must have been found and updated.
    QCOMPARE(after.asInt("N"), 2);
}

void TestDatabase::lookupAndReadOnlyColumnsAreNeverWritten()
{
    Dataset data = loadCommitments();
    data.fieldDef("PKEMP").key = true;
    // FICHA is marked as a lookup and NOME is excluded from writing back. Their edits stay in the
    // dataset, and only GRUPO_ORB reaches the table.
    data.fieldDef("FICHA").lookup = true;
    data.fieldDef("NOME").writeBack = false;
    QVERIFY(data.locate("PKEMP", 1));
    data.setValue("FICHA", 999);
    data.setValue("NOME", "changed");
    data.setValue("GRUPO_ORB", "01");
    data.post();
    QCOMPARE(applyUpdates(*m_db, data, "DESPES"), 0);
    const Dataset after = m_db->select(QStringLiteral("SELECT FICHA, NOME, GRUPO_ORB FROM DESPES WHERE PKEMP = 1"));
    QCOMPARE(after.asInt("FICHA"), 10);
    QCOMPARE(after.asString("NOME"), QString("Água"));
    QCOMPARE(after.asString("GRUPO_ORB"), QString("01"));
}

void TestDatabase::refusedRowIsCountedAndKeepsItsEdit()
{
    Dataset data = loadCommitments();
    data.fieldDef("PKEMP").key = true;
    QVERIFY(data.locate("PKEMP", 1));
    data.setValue("COD_ORB", "REFUSED");
    data.post();
    QVERIFY(data.locate("PKEMP", 2));
    data.setValue("COD_ORB", "2100000");
    data.post();
    QStringList errors;
    // An explicit transaction lets the accepted row be committed even though the other row was
    // refused inside the same call.
    m_db->startTransaction();
    // The callback receives each refused row's error text, and the return value counts those rows:
    // here 1, for the CHECK violation.
    QCOMPARE(applyUpdates(*m_db, data, "DESPES", [&](const QString &text) { errors << text; }), 1);
    m_db->commit();
    QCOMPARE(errors.size(), 1);
    QVERIFY(errors.first().contains("CHECK", Qt::CaseInsensitive) || errors.first().contains("validation", Qt::CaseInsensitive));
    // The refused edit stays pending and Modified in the dataset, so it is not lost.
    QVERIFY(data.hasPendingChanges());
    QVERIFY(data.locate("PKEMP", 1));
    QCOMPARE(data.asString("COD_ORB"), QString("REFUSED"));
    QCOMPARE(data.rowStatus(), Dataset::RowStatus::Modified);
    const Dataset after = loadCommitments();
    // In the table, row 1 keeps its NULL code while row 2 got the accepted value.
    QCOMPARE(after.storedValue(0, after.fieldIndex("COD_ORB")), QVariant());
    QCOMPARE(after.storedValue(1, after.fieldIndex("COD_ORB")).toString(), QString("2100000"));
}

void TestDatabase::rolledBackTransactionLeavesTableUnchanged()
{
    Dataset data = loadCommitments();
    data.fieldDef("PKEMP").key = true;
    for (data.first(); !data.eof(); data.next()) {
        data.setValue("GRUPO_ORB", "99");
        data.post();
    }
    // All three updates run inside the transaction, and the rollback must discard every one of
    // them.
    m_db->startTransaction();
    QCOMPARE(applyUpdates(*m_db, data, "DESPES"), 0);
    m_db->rollback();
    const Dataset after = m_db->select(QStringLiteral("SELECT COUNT(*) AS N FROM DESPES WHERE GRUPO_ORB = '99'"));
    QCOMPARE(after.asInt("N"), 0);
}

void TestDatabase::insertedAndDeletedRowsAreApplied()
{
    Dataset data = loadCommitments();
    data.fieldDef("PKEMP").key = true;
    QVERIFY(data.locate("PKEMP", 3));
    // Row 3 is deleted and row 4 appended in the same change log, so one call must apply a delete
    // and an insert.
    data.deleteRow();
    data.append();
    data.setValue("PKEMP", 4);
    data.setValue("NOME", "Nova");
    data.post();
    QCOMPARE(applyUpdates(*m_db, data, "DESPES"), 0);
    // LIST over an ordered subquery gives the keys as one comma-separated text: the deleted 3 is
    // gone and the new 4 is present.
    const Dataset after = m_db->select(QStringLiteral("SELECT LIST(PKEMP) AS KEYS FROM (SELECT PKEMP FROM DESPES ORDER BY PKEMP)"));
    QCOMPARE(after.asString("KEYS"), QString("1,2,4"));
}

void TestDatabase::failedConnectionNamesDatabaseNotPassword()
{
    ConnectionSettings settings;
    // Neither the folder nor the file exists, so open() must throw. The test then checks what the
    // error text reveals.
    settings.database = m_dir.filePath("missing/ZEPHO2012.FDB");
    settings.password = QStringLiteral("s3cr3t-word");
    Database db(settings);
    try {
        db.open();
        QFAIL("opened a missing database");
    } catch (const DatabaseError &e) {
        QVERIFY2(e.text().contains(settings.database), qPrintable(e.text()));
        QVERIFY(!e.text().contains(settings.password));
    }
}

static QString sysdbaPassword()
{
    // Returns an empty string when the file cannot be read or has no ISC_PASSWORD line, and the
    // server test then skips.
    QFile f(QStringLiteral("/etc/firebird/3.0/SYSDBA.password"));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    const auto lines = QString::fromLatin1(f.readAll()).split('\n');
    // mid(13) skips the 13 characters of "ISC_PASSWORD=", then quotes and blanks are removed:
    // ISC_PASSWORD="abc" gives abc.
    for (const QString &line : lines)
        if (line.startsWith("ISC_PASSWORD="))
            return line.mid(13).remove('"').trimmed();
    return QString();
}

// A port nobody listens on now: bound to port 0, read back, released.
static int freeLocalPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = -1;
    // Binding to port 0 lets the system choose a port, and getsockname reads back which one. If
    // either call fails, -1 is returned and the caller's port check fails.
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

void TestDatabase::serverModeOpensThroughAServer()
{
    const QString password = sysdbaPassword();
    if (!QFile::exists("/usr/sbin/firebird") || password.isEmpty())
        QSKIP("no Firebird server installed");
    m_db.reset(); // the server needs the file to itself
    const int port = freeLocalPort();
    QVERIFY(port > 0);
    QProcess server;
    server.start("/usr/sbin/firebird", {"-p", QString::number(port)});
    QVERIFY(server.waitForStarted());
    ConnectionSettings settings;
    // For example, port 40000 and file /tmp/x/case9.fdb give "localhost/40000:/tmp/x/case9.fdb",
    // which isServer() must recognise.
    settings.database = QStringLiteral("localhost/%1:%2").arg(port).arg(m_file);
    settings.password = password;
    QVERIFY(settings.isServer());
    Database db(settings);
    // Up to 50 tries, 100 ms apart (about five seconds), while the started server begins to accept
    // connections. Each failed try throws and is waited out.
    for (int attempt = 0; attempt < 50 && !db.isOpen(); ++attempt) {
        try {
            db.open();
        } catch (const DatabaseError &) {
            QTest::qWait(100);
        }
    }
    QVERIFY(db.isOpen());
    QCOMPARE(db.select(QStringLiteral("SELECT NOME FROM DESPES WHERE PKEMP = 1")).asString("NOME"), QString("Água"));
    db.close();
    // The server is asked to stop and given up to five seconds to finish.
    server.terminate();
    server.waitForFinished(5000);
}

// The one reader of statement texts that the marks of bound values and the statements of a script
// rely on: where a quoted text or a comment ends, whatever it holds.
void TestDatabase::quotedTextsAndCommentsAreOnePiece_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("at");
    // at is where the reader is asked to start, and end is the index just past the piece.
    QTest::addColumn<int>("end"); // -1: no piece starts there
    QTest::addColumn<bool>("comment");
    // The quote at index 4 opens six characters, 'a?;b', so the text ends at 10, mark and
    // semicolon included.
    QTest::newRow("quoted text with a mark and a semicolon") << "X = 'a?;b' AND Y" << 4 << 10 << false;
    // Reading from 0, 'it' ends at 4: the doubled quote does not keep this one text open.
    QTest::newRow("doubled quote: the first text ends at once") << "'it''s'" << 0 << 4 << false;
    QTest::newRow("double-quoted name") << "\"A;B\" = ?" << 0 << 5 << false;
    QTest::newRow("unclosed quote runs to the end") << "X = 'a?" << 4 << 7 << false;
    // "-- a ? ;" is eight characters, so the comment ends at 8 and the line break is not part of
    // it.
    QTest::newRow("line comment stops before its line break") << "-- a ? ;\nX" << 0 << 8 << true;
    QTest::newRow("line comment on the last line") << "X -- ?" << 2 << 6 << true;
    QTest::newRow("block comment over lines") << "/* ?\n; */X" << 0 << 9 << true;
    QTest::newRow("unclosed block comment") << "/* ? ;" << 0 << 6 << true;
    QTest::newRow("a lone dash is code") << "A - ?" << 2 << -1 << false;
    QTest::newRow("a lone slash is code") << "A / ?" << 2 << -1 << false;
}

void TestDatabase::quotedTextsAndCommentsAreOnePiece()
{
    QFETCH(QString, sql);
    QFETCH(int, at);
    QFETCH(int, end);
    QFETCH(bool, comment);
    // Nothing is returned when no quoted text or comment starts at the given index.
    const std::optional<SqlPiece> piece = quotedTextOrCommentAt(sql, at);
    QCOMPARE(piece.has_value(), end >= 0);
    if (piece) {
        QCOMPARE(piece->end, qsizetype(end));
        QCOMPARE(piece->comment, comment);
    }
}

QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
