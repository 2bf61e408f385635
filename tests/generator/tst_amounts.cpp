// Figures of the manual-entry files that no court file may hold: NaN, infinities and amounts of
// 10^15 or more end the run naming the file, the row and the field, and the older report stays.
#include "generatorfixture.h"

#include <QtTest>

#include <limits>

using namespace orbqz;
using namespace orbqz::testing;
using orbqz::test::TestInstallation;

namespace {

// Written over the report before each failing run; the same bytes must be there afterwards, so a
// failed run must leave the earlier report in place.
const QByteArray kOlder = "older file: must survive\r\n";

// The conta values tie two accounts to manual-entry lines: "1.21" matches the Codigo of the
// guarantee rows and "1.10" the Tipo of the obligation rows.
void saveTemplate(const QString &tabdefDir)
{
    TemplateBuilder t;
    t.cadastro(QStringLiteral("Despesas"))
        .opcao(QStringLiteral("De Caráter Continuado Derivada das PPP"))
        .tipo(QStringLiteral("PPP"))
        .conta(QStringLiteral("PPP"), QStringLiteral("Z"));
    t.cadastro(QStringLiteral("Garantias e Contragarantias")).opcao(QStringLiteral("Garantias")).tipo(QStringLiteral("t")).conta(QStringLiteral("c"), QStringLiteral("1.21"));
    t.cadastro(QStringLiteral("Obrigações Financeiras ")).opcao(QStringLiteral("Obrigações")).tipo(QStringLiteral("t")).conta(QStringLiteral("c"), QStringLiteral("1.10"));
    t.save(tabdefDir);
}

double typed(const QString &text)
{
    if (text == QLatin1String("NaN"))
        return std::numeric_limits<double>::quiet_NaN();
    if (text.endsWith(QLatin1String("INF")))
        return text.startsWith(QLatin1Char('-')) ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    return text.toDouble();
}

// Each file has entity 1's row first and entity 3's second; `bad` replaces one figure of the second.
void writeFiles(const QString &dataDir, const QString &badFile, const QString &bad)
{
    std::vector<FieldDef> g{FieldDef::of("Entidade", FieldKind::Int32), FieldDef::string("Codigo", 10), FieldDef::string("Descricao", 100)};
    // One Float column per bimester, Valor1 to Valor6.
    for (int b = 1; b <= 6; ++b)
        g.push_back(FieldDef::of(QStringLiteral("Valor%1").arg(b), FieldKind::Float));
    Dataset guarantees(g);
    for (int entity : {1, 3}) {
        std::vector<QVariant> row{entity, QStringLiteral("1.21"), QStringLiteral("Aval")};
        for (int b = 1; b <= 6; ++b)
            row.push_back(entity == 3 && b == 4 && badFile == QLatin1String("guarantees") ? typed(bad) : 100.0);
        guarantees.appendStoredRow(row);
    }
    guarantees.saveToFile(dataDir + "ORBQZ_Garantia2008.xml");

    Dataset obligations({FieldDef::of("Entidade", FieldKind::Int32), FieldDef::string("Tipo", 15), FieldDef::string("nome", 50),
                         FieldDef::of("valor", FieldKind::Float)});
    obligations.appendStoredRow({1, QStringLiteral("1.10"), QStringLiteral("Depósitos"), 10.0});
    // The bad figure replaces entity 3's 30.0 in the second row, matching "linha 2" and the field
    // "valor".
    obligations.appendStoredRow({3, QStringLiteral("1.10"), QStringLiteral("Depósitos"),
                                 badFile == QLatin1String("obligations") ? typed(bad) : 30.0});
    obligations.saveToFile(dataDir + "ORBQZ_Obrig2008.xml");

    std::vector<FieldDef> p{FieldDef::of("ENTIDADE", FieldKind::Int32)};
    for (int i = 1; i <= 11; ++i)
        p.push_back(FieldDef::string(QStringLiteral("ANO%1").arg(i), 20));
    Dataset ppp(p);
    for (int entity : {1, 3}) {
        std::vector<QVariant> row{entity};
        for (int i = 1; i <= 11; ++i)
            row.push_back(entity == 3 && i == 3 && badFile == QLatin1String("ppp") ? bad : QStringLiteral("5"));
        ppp.appendStoredRow(row);
    }
    ppp.saveToFile(dataDir + "ORBQZ_PPP2008.FDB");
}

} // namespace

class TestAmounts : public QObject {
    Q_OBJECT
private slots:
    void soundFilesGiveTheirFigures();
    void unwritableFigureEndsTheRun_data();
    void unwritableFigureEndsTheRun();
};

void TestAmounts::soundFilesGiveTheirFigures()
{
    TestInstallation inst;
    QTemporaryDir out;
    saveTemplate(inst.tabdefDir());
    writeFiles(inst.dataDir(), QString(), QString());
    const Run run = generate(inst, out.path(), 3, 4);
    QCOMPARE(run.outcome.kind, Outcome::Kind::Completed);
    // Only entity 3's obligation of 30.0 appears; entity 1's 10.0 is left out.
    QCOMPARE(run.document.account(QStringLiteral("Obrigações"), QStringLiteral("c")).periods,
             QList<QStringList>{QStringList{QStringLiteral("valor_processado=30.00")}});
    QCOMPARE(run.document.account(QStringLiteral("Garantias"), QStringLiteral("c")).periods,
             (QList<QStringList>{QStringList{QStringLiteral("valor_realizado=50.00")}, QStringList{QStringLiteral("valor_realizado=50.00")}}));
}

void TestAmounts::unwritableFigureEndsTheRun_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("bad");
    QTest::addColumn<QStringList>("named");
    // Each list holds texts the error message must contain; the PPP case names a file and a column
    // but no row.
    const QStringList guarantees{QStringLiteral("ORBQZ_Garantia2008.xml"), QStringLiteral("linha 2"), QStringLiteral("Valor4")};
    const QStringList obligations{QStringLiteral("ORBQZ_Obrig2008.xml"), QStringLiteral("linha 2"), QStringLiteral("valor")};
    const QStringList ppp{QStringLiteral("ORBQZ_PPP2008.FDB"), QStringLiteral("ANO3")};
    // Six bad figures for each of three files make eighteen rows; the two cases of exactly plus or
    // minus 10^15 fail as well, since the limit includes 10^15 itself.
    for (const char *bad : {"NaN", "INF", "-INF", "1e300", "1000000000000000", "-1000000000000000"}) {
        QTest::addRow("guarantees %s", bad) << "guarantees" << bad << guarantees;
        QTest::addRow("obligations %s", bad) << "obligations" << bad << obligations;
        QTest::addRow("ppp %s", bad) << "ppp" << bad << ppp;
    }
}

void TestAmounts::unwritableFigureEndsTheRun()
{
    QFETCH(QString, file);
    QFETCH(QString, bad);
    QFETCH(QStringList, named);
    TestInstallation inst;
    QTemporaryDir out;
    saveTemplate(inst.tabdefDir());
    writeFiles(inst.dataDir(), file, bad);
    const QString output = QDir(out.path()).filePath(QStringLiteral("balanxacontas.xml"));
    {
        // The file is closed when the block ends, before generate opens the output directory.
        QFile older(output);
        QVERIFY(older.open(QIODevice::WriteOnly));
        older.write(kOlder);
    }
    const Run run = generate(inst, out.path(), 3, 4);
    QCOMPARE(run.outcome.kind, Outcome::Kind::Failed);
    // The message is printed when the check fails, so a wrong text shows up in the test log.
    QVERIFY2(run.outcome.message.startsWith(QStringLiteral("ERRO: ")), qPrintable(run.outcome.message));
    for (const QString &part : named)
        QVERIFY2(run.outcome.message.contains(part), qPrintable(run.outcome.message));
    // The failed run must leave the older file's bytes untouched.
    QCOMPARE(fileBytes(output), kOlder);
}

// Runs the test class without creating a GUI application.
QTEST_GUILESS_MAIN(TestAmounts)
#include "tst_amounts.moc"
