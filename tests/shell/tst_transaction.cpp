// The transaction scope of runs and saves, and the database error every failed statement becomes.
#include "shell/database.h"
#include "shell/databasecreation.h"
#include "shell/error.h"
#include "shell/transaction.h"

#include <QTemporaryDir>
#include <QtTest>

#include <stdexcept>

using namespace orbqz;

// Each test function gets its own freshly created database through init(), so rows inserted by one
// case never reach the next.
class TestTransaction : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void scopeEndsAsItIsLeft_data();
    void scopeEndsAsItIsLeft();
    void scopeInsideAnotherTransactionLeavesItsEndToIt();
    void failedStatementCarriesStatementAndServerText();

private:
    // Counts the rows of T through the current connection. Cases use it after their transactions
    // end, to see what was kept.
    int rows() { return int(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM T"))); }
    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
    // A counter that gives every init() a new file name: case1.fdb, case2.fdb, and so on, all
    // inside m_dir.
    int m_case = 0;
};

void TestTransaction::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TestTransaction::init()
{
    ConnectionSettings settings;
    settings.database = m_dir.filePath(QStringLiteral("case%1.fdb").arg(++m_case));
    createDatabase(settings);
    m_db = std::make_unique<Database>(settings);
    m_db->open();
    runScript(*m_db, QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY);"));
}

void TestTransaction::cleanup()
{
    // Destroys this case's Database before the next init() builds another over a new file.
    m_db.reset();
}

// These are the four ways a scope can be left. Return leaves the block without committing, rolling
// back or throwing.
enum class Exit { Commit, Rollback, Error, Return };
Q_DECLARE_METATYPE(Exit)

void TestTransaction::scopeEndsAsItIsLeft_data()
{
    QTest::addColumn<Exit>("exit");
    QTest::addColumn<int>("kept");
    QTest::newRow("committed") << Exit::Commit << 1;
    QTest::newRow("rolled back") << Exit::Rollback << 0;
    QTest::newRow("left by an error") << Exit::Error << 0;
    // Only the commit case keeps the row. The error and plain-return cases both expect 0, so an
    // unended scope undoes its work when it is destroyed.
    QTest::newRow("left without ending it") << Exit::Return << 0;
}

void TestTransaction::scopeEndsAsItIsLeft()
{
    QFETCH(Exit, exit);
    QFETCH(int, kept);
    // Only the runtime_error thrown for Exit::Error is caught. It unwinds through the scope's
    // destructor just as a normal exit does.
    try {
        TransactionScope transaction(*m_db);
        QVERIFY(m_db->inTransaction());
        m_db->execute(QStringLiteral("INSERT INTO T (ID) VALUES (1)"));
        if (exit == Exit::Commit)
            transaction.commit();
        else if (exit == Exit::Rollback)
            transaction.rollback();
        else if (exit == Exit::Error)
            throw std::runtime_error("stop");
    } catch (const std::runtime_error &) {
    }
    // The scope is gone here in all four cases, so no transaction may remain open.
    QVERIFY(!m_db->inTransaction());
    QCOMPARE(rows(), kept);
}

void TestTransaction::scopeInsideAnotherTransactionLeavesItsEndToIt()
{
    // The outer transaction is started directly, not through a scope. This makes the scopes below
    // nested ones.
    m_db->startTransaction();
    {
        TransactionScope inner(*m_db);
        m_db->execute(QStringLiteral("INSERT INTO T (ID) VALUES (1)"));
        // A nested scope's commit must leave the outer transaction open; the check after the block
        // confirms it.
        inner.commit();
    }
    QVERIFY(m_db->inTransaction());
    {
        TransactionScope inner(*m_db);
        m_db->execute(QStringLiteral("INSERT INTO T (ID) VALUES (2)"));
    }
    QVERIFY(m_db->inTransaction());
    m_db->commit();
    QCOMPARE(rows(), 2);
}

void TestTransaction::failedStatementCarriesStatementAndServerText()
{
    // The newline and the space before VALUES let the check below show that the error text
    // collapses them, while statement() keeps them as written.
    const QString sql = QStringLiteral("INSERT INTO T (ID)\n VALUES (?)");
    m_db->execute(sql, {1});
    try {
        // A second insert of ID 1 breaks the primary key, so execute must throw DatabaseError.
        m_db->execute(sql, {1});
        QFAIL("a duplicate key was accepted");
    } catch (const DatabaseError &e) {
        QCOMPARE(e.statement(), sql);
        QVERIFY2(e.serverText().contains(QLatin1String("PRIMARY")), qPrintable(e.serverText()));
        QCOMPARE(e.text(), QStringLiteral("Erro ao executar o comando [INSERT INTO T (ID) VALUES (?)]: ") + e.serverText());
    }
}

QTEST_GUILESS_MAIN(TestTransaction)
#include "tst_transaction.moc"
