// "Deduções", "Projeção Atuarial", "Educação" and "Saúde" against small real databases.
#include "section_harness.h"

#include "shell/error.h"

#include <QDate>
#include <QFile>
#include <QtTest>

using namespace orbqz;
using namespace orbqz::test;

// Each private slot is one QtTest case. A slot ending in _data fills a table of rows, and QtTest
// runs the slot of the same name once per row, which reads its row through QFETCH.
class TestDeductionsHealth : public QObject {
    Q_OBJECT

private slots:
    void deductions_data();
    void deductions();
    void actuarialProjection_data();
    void actuarialProjection();
    void actuarialProjectionWithoutFile();
    void actuarialIdThatIsNoYearEndsTheRun();
    void actuarialFileLackingAFieldEndsTheRun();
    void earmarked_data();
    void earmarked();
    void periodicidadeCarriesTheTemplateProperties();
    void cancelRequestStopsBeforeTheActuarialProjection();
};

// ---------------------------------------------------------------- deductions

// Two revenue-deduction lines of the same court account, one per entity. Deductions are stored
// negative; the estimate is re-estimated in February.
static void addDeductions(Database &db, int year)
{
    // Fichas 1 and 2 share this court code. Ficha 3 uses another, so its -7777 must never reach
    // any total.
    const QString code = QStringLiteral("9.1.1.1.2.00.00");
    insertRow(db, QStringLiteral("RECDIS"), {{"FICHA", 1}, {"BALCO_ORB", code}, {"EMPRESA", 1}});
    // Entity 1's initial estimate is stored as -1000 and expected as 1000, so the section turns
    // the sign.
    insertRow(db, QStringLiteral("RECORC"), {{"FICHA", 1}, {"TOTOR", -1000}, {"EMPRESA", 1}});
    // A February re-estimate of -200. January's updated value stays 1000 and February's becomes
    // 1000 + 200 = 1200.
    insertRow(db, QStringLiteral("RECALT"), {{"FICHA", 1}, {"DTLAN", QDate(year, 2, 10)}, {"VALOR", -200}});
    // Entity 1's January and February collections are expected as realized 50 and 30 in their own
    // months, not added up.
    insertRow(db, QStringLiteral("RECEIT"), {{"FICHA", 1}, {"DTLAN", QDate(year, 1, 15)}, {"VAREC", -50}});
    insertRow(db, QStringLiteral("RECEIT"), {{"FICHA", 1}, {"DTLAN", QDate(year, 2, 20)}, {"VAREC", -30}});
    insertRow(db, QStringLiteral("RECDIS"), {{"FICHA", 2}, {"BALCO_ORB", code}, {"EMPRESA", 2}});
    insertRow(db, QStringLiteral("RECORC"), {{"FICHA", 2}, {"TOTOR", -500}, {"EMPRESA", 2}});
    // Entity 2 adds 500 to the estimate and 10 to January's collection, and only when all entities
    // are asked for.
    insertRow(db, QStringLiteral("RECEIT"), {{"FICHA", 2}, {"DTLAN", QDate(year, 1, 5)}, {"VAREC", -10}});
    // Another court account: never counted.
    insertRow(db, QStringLiteral("RECDIS"), {{"FICHA", 3}, {"BALCO_ORB", QStringLiteral("9.1.1.1.3.00.00")}, {"EMPRESA", 1}});
    insertRow(db, QStringLiteral("RECORC"), {{"FICHA", 3}, {"TOTOR", -7777}, {"EMPRESA", 1}});
}

void TestDeductionsHealth::deductions_data()
{
    // opcaoId goes into the account's id field. An entity of 0 asks for all entities.
    QTest::addColumn<QString>("opcaoId");
    QTest::addColumn<int>("entity");
    QTest::addColumn<QStringList>("expected");

    // Bimester 1 yields one line per month. January has updated 1000 and realized 50. February has
    // updated 1000 + 200 = 1200 and realized 30.
    QTest::newRow("month by month, positive") << "movimento" << 1
        << QStringList{"valor_atualizado=1000.00 valor_realizado=50.00", "valor_atualizado=1200.00 valor_realizado=30.00"};
    // With entity 2 added, January has updated 1000 + 500 = 1500 and realized 50 + 10 = 60.
    // February has 1500 + 200 = 1700, with only entity 1's 30 realized.
    QTest::newRow("month by month, all entities") << "movimento" << 0
        << QStringList{"valor_atualizado=1500.00 valor_realizado=60.00", "valor_atualizado=1700.00 valor_realizado=30.00"};
    // The initial estimate gives a single line with no monthly split: 1000 for entity 1, and 1000
    // + 500 for all entities.
    QTest::newRow("initial estimate of the year") << "orcado" << 1 << QStringList{"valor_orcado=1000.00"};
    QTest::newRow("initial estimate, all entities") << "orcado" << 0 << QStringList{"valor_orcado=1500.00"};
    // Only the exact ids movimento and orcado produce output. Any other id, even one differing
    // only in case, leaves the list empty rather than writing zeros.
    QTest::newRow("any other id writes nothing") << "realizado" << 1 << QStringList{};
    QTest::newRow("the id is compared with case") << "Movimento" << 1 << QStringList{};
}

void TestDeductionsHealth::deductions()
{
    QFETCH(QString, opcaoId);
    QFETCH(int, entity);
    QFETCH(QStringList, expected);
    // Each row builds its own installation, so rows share no database state.
    TestInstallation installation;
    addDeductions(installation.db(), installation.year());
    SectionHarness harness(installation);
    // The name says "movimento" but only the id decides.
    const Account account{"Deduções", "movimento", opcaoId, "", "", "9.1.1.1.2.00.00", "1"};
    // run takes the account, the bimester and the entity, and returns the written figures as text,
    // one string per output line.
    QCOMPARE(harness.run(account, 1, entity), expected);
}

// ---------------------------------------------------------------- actuarial projection

static void writeActuarialFile(const QString &path, const QList<QList<double>> &rows)
{
    // Five fields in this order. REPASSE_RECEBIDO is always written as 0 here.
    Dataset table({FieldDef::of("ANO", FieldKind::Int32), FieldDef::of("REPASSE", FieldKind::Float),
                   FieldDef::of("RECEITA", FieldKind::Float), FieldDef::of("DESPESA", FieldKind::Float),
                   FieldDef::of("REPASSE_RECEBIDO", FieldKind::Float)});
    for (const QList<double> &r : rows)
        table.appendStoredRow({int(r[0]), r[1], r[2], r[3], 0.0});
    table.saveToFile(path);
}

static void addEntities(Database &db)
{
    // Entity 1 with TIPO 1 gets projected figures. Entity 2 with TIPO 2 gets zeros, like an entity
    // with no row at all.
    insertRow(db, QStringLiteral("TABEMPRESA"), {{"EMPRESA", 1}, {"TIPO", "1"}});
    insertRow(db, QStringLiteral("TABEMPRESA"), {{"EMPRESA", 2}, {"TIPO", "2"}});
}

void TestDeductionsHealth::actuarialProjection_data()
{
    // contaId names the year. For 2024, receita is 2024's REPASSE + RECEITA = 10 + 20 = 30 and
    // despesa is 5. The previous-year balance is 2023's 100 + 200 - 50 = 250.
    QTest::addColumn<QString>("contaId");
    QTest::addColumn<int>("entity");
    QTest::addColumn<QStringList>("expected");

    // Rows: 2023 (transfers 100, revenue 200, expense 50) and 2024 (10, 20, 5).
    QTest::newRow("year and previous year") << "2024" << 1
        << QStringList{"valor_receitaprevidenciaria=30.00 valor_despesaprevidenciaria=5.00 valor_saldofinanceiroexercant=250.00"};
    // There is no 2022 row, so for 2023 the figures are 100 + 200 = 300 and 50, with a zero
    // balance.
    QTest::newRow("previous year missing") << "2023" << 1
        << QStringList{"valor_receitaprevidenciaria=300.00 valor_despesaprevidenciaria=50.00 valor_saldofinanceiroexercant=0.00"};
    // For 2025 only the 2024 row exists. Revenue and expense are zero, and the balance is 10 + 20
    // - 5 = 25.
    QTest::newRow("only the previous year present") << "2025" << 1
        << QStringList{"valor_receitaprevidenciaria=0.00 valor_despesaprevidenciaria=0.00 valor_saldofinanceiroexercant=25.00"};
    // Entity 0, an entity with TIPO 2 and an unregistered entity all still produce the line, with
    // every figure at 0.00.
    QTest::newRow("all entities: zeros though the file exists") << "2024" << 0
        << QStringList{"valor_receitaprevidenciaria=0.00 valor_despesaprevidenciaria=0.00 valor_saldofinanceiroexercant=0.00"};
    QTest::newRow("entity whose TIPO is not 1") << "2024" << 2
        << QStringList{"valor_receitaprevidenciaria=0.00 valor_despesaprevidenciaria=0.00 valor_saldofinanceiroexercant=0.00"};
    QTest::newRow("entity not registered") << "2024" << 9
        << QStringList{"valor_receitaprevidenciaria=0.00 valor_despesaprevidenciaria=0.00 valor_saldofinanceiroexercant=0.00"};
}

void TestDeductionsHealth::actuarialProjection()
{
    QFETCH(QString, contaId);
    QFETCH(int, entity);
    QFETCH(QStringList, expected);
    TestInstallation installation;
    addEntities(installation.db());
    // Written in another case than the court's name: found all the same.
    writeActuarialFile(installation.dataDir() + "anx13_rppss_p441.xml", {{2023, 100, 200, 50}, {2024, 10, 20, 5}});
    SectionHarness harness(installation);
    // Run for bimester 3. The projection still yields one line.
    QCOMPARE(harness.run({"Projeção Atuarial", "Projeção", "", "", "", "1", contaId}, 3, entity), expected);
}

void TestDeductionsHealth::actuarialProjectionWithoutFile()
{
    TestInstallation installation;
    addEntities(installation.db());
    SectionHarness harness(installation);
    // With no file the figures are zeros, not an error.
    QCOMPARE(harness.run({"Projeção Atuarial", "Projeção", "", "", "", "1", "2024"}, 1, 1),
             QStringList{"valor_receitaprevidenciaria=0.00 valor_despesaprevidenciaria=0.00 valor_saldofinanceiroexercant=0.00"});
}

void TestDeductionsHealth::actuarialIdThatIsNoYearEndsTheRun()
{
    TestInstallation installation;
    addEntities(installation.db());
    // The file exists, this time named in upper case, so the failure can only come from the id.
    writeActuarialFile(installation.dataDir() + "ANX13_RPPSS_P441.XML", {{2024, 10, 20, 5}});
    SectionHarness harness(installation);
    try {
        harness.run({"Projeção Atuarial", "Projeção", "", "", "", "1", "ano"}, 1, 1);
        QFAIL("an id that is no year was accepted");
    } catch (const Error &e) {
        // The error text must quote the id that could not be read as a year.
        QVERIFY2(e.text().contains("ano"), qPrintable(e.text()));
    }
}

void TestDeductionsHealth::actuarialFileLackingAFieldEndsTheRun()
{
    TestInstallation installation;
    addEntities(installation.db());
    const QString path = installation.dataDir() + "ANX13_RPPSS_P441.XML";
    // This packet lacks DESPESA and REPASSE_RECEBIDO. The run must stop with an Error whose text
    // names both the file's path and DESPESA.
    Dataset table({FieldDef::of("ANO", FieldKind::Int32), FieldDef::of("REPASSE", FieldKind::Float),
                   FieldDef::of("RECEITA", FieldKind::Float)});
    table.appendStoredRow({2024, 1.0, 2.0});
    table.saveToFile(path);
    SectionHarness harness(installation);
    try {
        harness.run({"Projeção Atuarial", "Projeção", "", "", "", "1", "2024"}, 1, 1);
        QFAIL("a file without DESPESA was accepted");
    } catch (const Error &e) {
        QVERIFY2(e.text().contains(path) && e.text().contains("DESPESA"), qPrintable(e.text()));
    }
}

// ---------------------------------------------------------------- education and health

// One expense line and one revenue line of the court group "E1", account "1.1", of entity 1, and a
// second revenue line whose budget row names entity 1 while the line belongs to entity 2.
static void addEarmarkedLines(Database &db, int year)
{
    // Appropriation of 1000 for ficha 10 of entity 1, grouped E1 with code 1.1.
    insertRow(db, QStringLiteral("DESDIS"), {{"FICHA", 10}, {"GRUPO_ORB", "E1"}, {"COD_ORB", "1.1"}, {"EMPRESA", 1}, {"DOTAC", 1000}});
    insertRow(db, QStringLiteral("DESORC"), {{"FICHA", 10}, {"DOTAC", 1000}, {"EMPRESA", 1}});
    insertRow(db, QStringLiteral("CADDECRETO"), {{"DECRETO", "D1"}, {"DTLAN", QDate(year, 1, 10)}});
    // Decree D1, dated January 10, adds 200, so the updated appropriation is 1200 in both months.
    insertRow(db, QStringLiteral("DESALD"), {{"FICHA", 10}, {"DECRETO", "D1"}, {"VALOR", 200}});
    // Commitment 100 ties the liquidations below to ficha 10.
    insertRow(db, QStringLiteral("DESPES"), {{"PKEMP", 100}, {"FICHA", 10}, {"DATAE", QDateTime(QDate(year, 1, 3), QTime())}, {"VADEM", 400}});
    // The 300 in January and the 70 in February count as liquidated. The -40 in February is
    // reported as annulled and stays negative. The previous year's 999 is never counted.
    insertRow(db, QStringLiteral("DESLIQ"), {{"PKEMP", 100}, {"VALOR", 300}, {"DATAE", QDate(year, 1, 15)}});
    insertRow(db, QStringLiteral("DESLIQ"), {{"PKEMP", 100}, {"VALOR", -40}, {"DATAE", QDate(year, 2, 3)}});
    insertRow(db, QStringLiteral("DESLIQ"), {{"PKEMP", 100}, {"VALOR", 70}, {"DATAE", QDate(year, 2, 29)}});
    insertRow(db, QStringLiteral("DESLIQ"), {{"PKEMP", 100}, {"VALOR", 999}, {"DATAE", QDate(year - 1, 1, 15)}});

    insertRow(db, QStringLiteral("RECDIS"), {{"FICHA", 20}, {"GRUPO_ORB", "E1"}, {"COD_ORB", "1.1"}, {"EMPRESA", 1}});
    // Revenue ficha 20 has an estimate of 5000, re-estimated by 500 on February 1. It is therefore
    // updated 5000 in January and 5500 in February.
    insertRow(db, QStringLiteral("RECORC"), {{"FICHA", 20}, {"TOTOR", 5000}, {"EMPRESA", 1}});
    insertRow(db, QStringLiteral("RECALT"), {{"FICHA", 20}, {"DTLAN", QDate(year, 2, 1)}, {"VALOR", 500}});
    // The 800 in January and the 50 in February are realized. The -100 in January is reported as
    // cancelled and keeps its sign.
    insertRow(db, QStringLiteral("RECEIT"), {{"FICHA", 20}, {"DTLAN", QDate(year, 1, 10)}, {"VAREC", 800}});
    insertRow(db, QStringLiteral("RECEIT"), {{"FICHA", 20}, {"DTLAN", QDate(year, 1, 20)}, {"VAREC", -100}});
    insertRow(db, QStringLiteral("RECEIT"), {{"FICHA", 20}, {"DTLAN", QDate(year, 2, 5)}, {"VAREC", 50}});
    // Ficha 21 belongs to entity 2 in RECDIS, but its RECORC row names entity 1. This mismatch is
    // what tells the education and health revenue budgets apart.
    insertRow(db, QStringLiteral("RECDIS"), {{"FICHA", 21}, {"GRUPO_ORB", "E1"}, {"COD_ORB", "1.1"}, {"EMPRESA", 2}});
    insertRow(db, QStringLiteral("RECORC"), {{"FICHA", 21}, {"TOTOR", 700}, {"EMPRESA", 1}});
}

void TestDeductionsHealth::earmarked_data()
{
    // cadastro and opcao must match the section's names exactly, and tipoId must match the kind of
    // line: 60 for education expense, 56 for education revenue, 61 and 57 for health.
    QTest::addColumn<QString>("cadastro");
    QTest::addColumn<QString>("opcao");
    QTest::addColumn<QString>("tipoId");
    QTest::addColumn<QStringList>("expected");

    // These expected lines serve both education and health, which read the same E1 / 1.1 lines.
    const QStringList liquidated{"valor_atualizado=1200.00 valor_liquidado=300.00",
                                 "valor_atualizado=1200.00 valor_liquidado=70.00"};
    const QStringList annulled{"valor_anulado=0.00", "valor_anulado=-40.00"};
    const QStringList realized{"valor_atualizado=5000.00 valor_realizado=800.00",
                               "valor_atualizado=5500.00 valor_realizado=50.00"};
    const QStringList cancelled{"valor_cancelado=-100.00", "valor_cancelado=0.00"};

    QTest::newRow("education liquidated") << "Educação" << "Educação - Despesa Liquidada e Atualizada" << "60" << liquidated;
    QTest::newRow("education annulled, negative") << "Educação" << "Educação - Despesa Anulada" << "60" << annulled;
    QTest::newRow("education appropriation") << "Educação" << "Educação - Despesa Orçada" << "60" << QStringList{"valor_orcado=1000.00"};
    QTest::newRow("education revenue") << "Educação" << "Educação - Receita Realizada e Atualizada" << "56" << realized;
    QTest::newRow("education cancelled, negative") << "Educação" << "Educação - Receita Cancelada" << "56" << cancelled;
    // The budget table, restricted on its own EMPRESA: both budget rows name entity 1.
    QTest::newRow("education revenue budget from RECORC") << "Educação" << "Educação - Receita Orçada" << "56"
                                                           << QStringList{"valor_orcado=5700.00"};
    // A tipo id of the other kind yields an empty list, not zeros.
    QTest::newRow("education expense under tipo 61") << "Educação" << "Educação - Despesa Liquidada e Atualizada" << "61" << QStringList{};
    QTest::newRow("education revenue under tipo 60") << "Educação" << "Educação - Receita Cancelada" << "60" << QStringList{};

    // Health reuses the same expected lines, under tipo 61 for expense and 57 for revenue.
    QTest::newRow("health liquidated") << "Saúde" << "Saúde - Despesa Liquidada e Atualizada" << "61" << liquidated;
    // The health annulled option matches only with its trailing blank. The same name without it
    // writes nothing.
    QTest::newRow("health annulled, name with its blank") << "Saúde" << "Saúde - Despesa Anulada " << "61" << annulled;
    QTest::newRow("health annulled without the blank") << "Saúde" << "Saúde - Despesa Anulada" << "61" << QStringList{};
    QTest::newRow("health appropriation") << "Saúde" << "Saúde - Despesa Orçada" << "61" << QStringList{"valor_orcado=1000.00"};
    QTest::newRow("health revenue") << "Saúde" << "Saúde - Receita Realizada e Atualizada" << "57" << realized;
    QTest::newRow("health cancelled, negative") << "Saúde" << "Saúde - Receita Cancelada" << "57" << cancelled;
    // The initial estimate of the year's revenue lines of entity 1 only.
    QTest::newRow("health revenue budget from the estimate") << "Saúde" << "Saúde - Receita Orçada" << "57"
                                                             << QStringList{"valor_orcado=5000.00"};
    // A wrong tipo, or an education option name under the health section, yields nothing.
    QTest::newRow("health expense under tipo 60") << "Saúde" << "Saúde - Despesa Liquidada e Atualizada" << "60" << QStringList{};
    QTest::newRow("education name under health") << "Saúde" << "Educação - Despesa Orçada" << "60" << QStringList{};
}

void TestDeductionsHealth::earmarked()
{
    QFETCH(QString, cadastro);
    QFETCH(QString, opcao);
    QFETCH(QString, tipoId);
    QFETCH(QStringList, expected);
    TestInstallation installation;
    addEarmarkedLines(installation.db(), installation.year());
    SectionHarness harness(installation);
    // The group is passed as " E1 " with blanks and still matches the lines' E1. Every row runs
    // bimester 1 for entity 1.
    QCOMPARE(harness.run({cadastro, opcao, "", tipoId, " E1 ", "1.1", "1"}, 1, 1), expected);
}

void TestDeductionsHealth::periodicidadeCarriesTheTemplateProperties()
{
    TestInstallation installation;
    addDeductions(installation.db(), installation.year());
    SectionHarness harness(installation);
    // The fourth argument, 13, is expected on every periodicidade item. Bimester 1 gives two
    // items, one per month. Here the option name is empty and the id alone selects movimento.
    harness.run({"Deduções", "", "movimento", "", "", "9.1.1.1.2.00.00", "1"}, 1, 1, 13);
    QCOMPARE(harness.conta().periodicidade.count(), 2);
    QCOMPARE(harness.conta().periodicidade.item(0).properties, 13);
    QCOMPARE(harness.conta().periodicidade.item(1).properties, 13);
}

void TestDeductionsHealth::cancelRequestStopsBeforeTheActuarialProjection()
{
    TestInstallation installation;
    SectionHarness harness(installation);
    // The flag is raised before run, with no data and no file prepared. The run must throw
    // RunCancelled before adding any item and leave the flag cleared.
    harness.cancelFlag() = true;
    QVERIFY_THROWS_EXCEPTION(RunCancelled, harness.run({"Projeção Atuarial", "", "", "", "", "1", "2024"}, 1, 0));
    QCOMPARE(harness.conta().periodicidade.count(), 0);
    QVERIFY(!harness.cancelFlag());
}

// Runs the cases under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestDeductionsHealth)
#include "tst_deductions_health.moc"
