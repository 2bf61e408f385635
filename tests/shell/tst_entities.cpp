/*
 * Tests the entity helpers. entityEntry formats a code and a name as a padded entry, and
 * entityOfEntry reads the leading code back, or gives -1 when there is none. The round-trip cases
 * check that formatting and parsing agree. listEntities and entityExists read the TABEMPRESA rows
 * of a TestInstallation database.
 */
#include "shell/entities.h"
#include "support/testinstallation.h"

#include <QtTest>

using namespace orbqz;
using orbqz::test::TestInstallation;

class TestEntities : public QObject {
    Q_OBJECT

private slots:
    void entryRoundTrip_data();
    void entryRoundTrip();
    void codeOfEntry_data();
    void codeOfEntry();
    void listAndExistence();
};

void TestEntities::entryRoundTrip_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("entry");
    // Codes are padded to four digits and wider codes are kept whole. The name is copied verbatim,
    // so a dash or %1 in it does not disturb parsing, which reads only the leading number.
    QTest::newRow("consolidated") << 0 << "CONSOLIDADO" << "0000 - CONSOLIDADO";
    QTest::newRow("one digit, accents") << 3 << "Câmara Municipal" << "0003 - Câmara Municipal";
    QTest::newRow("five digits") << 12345 << "ENTIDADE" << "12345 - ENTIDADE";
    QTest::newRow("name with a dash") << 7 << "FUNDO - SAÚDE" << "0007 - FUNDO - SAÚDE";
    QTest::newRow("name with a percent") << 8 << "FUNDO %1" << "0008 - FUNDO %1";
}

void TestEntities::entryRoundTrip()
{
    QFETCH(int, code);
    QFETCH(QString, name);
    QFETCH(QString, entry);
    QCOMPARE(entityEntry(code, name), entry);
    QCOMPARE(entityOfEntry(entry), code);
}

void TestEntities::codeOfEntry_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("code");
    // Only a non-negative number at the start counts. Surrounding spaces are skipped, and the " -
    // name" part may be missing.
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("no number") << "CONSOLIDADO - 0001" << -1;
    QTest::newRow("negative") << "-001 - X" << -1;
    QTest::newRow("number alone") << "0042" << 42;
    QTest::newRow("spaces around") << " 0042  - X" << 42;
}

void TestEntities::codeOfEntry()
{
    QFETCH(QString, entry);
    QFETCH(int, code);
    QCOMPARE(entityOfEntry(entry), code);
}

void TestEntities::listAndExistence()
{
    // Each test builds its own installation, so the table starts empty.
    TestInstallation install;
    Database &db = install.db();
    // A fresh installation has no entity rows.
    QVERIFY(listEntities(db).isEmpty());
    QVERIFY(!entityExists(db, 1));
    // Code 2 is inserted before code 1 so the listing order can be told apart from code order.
    db.execute(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (?, ?)"), {2, QStringLiteral("Câmara Municipal")});
    db.execute(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (?, ?)"), {1, QStringLiteral("PREFEITURA")});
    const QList<Entity> entities = listEntities(db);
    QCOMPARE(entities.size(), 2);
    QCOMPARE(entities.at(0).code, 2); // table order, not code order
    QCOMPARE(entities.at(0).name, QStringLiteral("Câmara Municipal"));
    QCOMPARE(entities.at(1).code, 1);
    QVERIFY(entityExists(db, 1));
    QVERIFY(entityExists(db, 2));
    QVERIFY(!entityExists(db, 3));
    QVERIFY(!entityExists(db, 0)); // the consolidated municipality is no row
}

QTEST_MAIN(TestEntities)
#include "tst_entities.moc"
