// The demo's bulk inserts declare each value with the type of its column as the database defines
// it: a value is stored exactly as a plain INSERT would store it, whatever the column's type.
#include "support/testinstallation.h"

#include "demo/batchinsert.h"
#include "shell/database.h"
#include "shell/error.h"

#include <QDate>
#include <QtTest>

using namespace orbqz;
using orbqz::test::TestInstallation;

class TestBatchInsert : public QObject {
    Q_OBJECT
private slots:
    // Each row inserts a value into one column type and compares how the column stores it.
    void valuesAreStoredAsTheColumnDefinesThem_data();
    void valuesAreStoredAsTheColumnDefinesThem();
    void partialAndFullBlocksWriteEveryRow();
    void refusedRowNamesTableAndServerReason();
};

void TestBatchInsert::valuesAreStoredAsTheColumnDefinesThem_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("stored"); // CAST(column AS VARCHAR(40)) as read back

    // NUMERIC(15,4) keeps all four decimals of 1.2345.
    QTest::newRow("four decimals") << "N4" << QVariant(1.2345) << "1.2345";
    // CHAR(5) pads "ab" with three spaces.
    QTest::newRow("fixed width text") << "C5" << QVariant(QStringLiteral("ab")) << "ab   ";
    // A date stored in a TIMESTAMP column reads back at midnight.
    QTest::newRow("date into timestamp") << "TS" << QVariant(QDate(2024, 2, 29)) << "2024-02-29 00:00:00.0000";
    // "Ação" is four characters and is padded with one space to five, so the width counts
    // characters, not UTF-8 bytes.
    QTest::newRow("accented text") << "C5" << QVariant(QStringLiteral("Ação")) << "Ação ";
    // 9000000000 exceeds the 32-bit range, so BIGINT must receive it whole.
    QTest::newRow("long integer") << "BIG" << QVariant(qint64(9000000000LL)) << "9000000000";
}

void TestBatchInsert::valuesAreStoredAsTheColumnDefinesThem()
{
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    QFETCH(QString, stored);
    TestInstallation installation;
    Database &db = installation.db();
    db.execute(QStringLiteral("CREATE TABLE TIPOS (ID INTEGER, N4 NUMERIC(15,4), C5 CHAR(5), TS TIMESTAMP, "
                              "BIG BIGINT)"));
    db.startTransaction();
    // Only ID and the column under test are listed, so the other columns stay NULL.
    demo::BatchInserter out(db, QStringLiteral("TIPOS"), {QStringLiteral("ID"), column});
    out.add({1, value});
    // flush() writes whatever add() has queued, and rowsWritten must then count the one row.
    out.flush();
    db.commit();
    QCOMPARE(out.rowsWritten(), qint64(1));
    const Dataset row = db.select(QStringLiteral("SELECT CAST(%1 AS VARCHAR(40)) AS V FROM TIPOS WHERE ID = 1").arg(column));
    QCOMPARE(row.asString(QStringLiteral("V")), stored);
}

void TestBatchInsert::partialAndFullBlocksWriteEveryRow()
{
    TestInstallation installation;
    Database &db = installation.db();
    db.startTransaction();
    // Block size 3: seven rows make two full blocks and one partial block holding the last row.
    demo::BatchInserter out(db, QStringLiteral("TABFUNCAO"), {QStringLiteral("FUNCAO"), QStringLiteral("NOME")}, 3);
    for (int i = 1; i <= 7; ++i)
        out.add({QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Função %1").arg(i)});
    out.flush();
    db.commit();
    QCOMPARE(out.rowsWritten(), qint64(7));
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM TABFUNCAO")), 7.0);
    QCOMPARE(db.select(QStringLiteral("SELECT NOME FROM TABFUNCAO WHERE FUNCAO = '07'")).asString(QStringLiteral("NOME")),
             QStringLiteral("Função 7"));
}

void TestBatchInsert::refusedRowNamesTableAndServerReason()
{
    TestInstallation installation;
    Database &db = installation.db();
    db.startTransaction();
    demo::BatchInserter out(db, QStringLiteral("TABFUNCAO"), {QStringLiteral("FUNCAO"), QStringLiteral("NOME")});
    // "toolong" is longer than the FUNCAO column allows, so the server refuses the block.
    out.add({QStringLiteral("toolong"), QStringLiteral("Função")});
    try {
        out.flush();
        QFAIL("a code longer than its column was accepted");
    } catch (const DatabaseError &e) {
        // The block's long text stays out of the message; the server's reason is all of its end.
        QVERIFY2(e.text().startsWith(QStringLiteral("Erro ao gravar na tabela TABFUNCAO: ")), qPrintable(e.text()));
        // The message starts with the table name and ends with the server's own reason, which must
        // not be empty.
        QVERIFY2(!e.serverText().isEmpty() && e.text().endsWith(e.serverText()), qPrintable(e.text()));
        QVERIFY2(!e.text().contains(QLatin1String("EXECUTE BLOCK")), qPrintable(e.text()));
        // The generated statement is still kept on the error, separately from the message text.
        QVERIFY(e.statement().startsWith(QLatin1String("EXECUTE BLOCK")));
    }
    // The refused block leaves the transaction open, so it is rolled back.
    db.rollback();
}

QTEST_GUILESS_MAIN(TestBatchInsert)
#include "tst_batchinsert.moc"
