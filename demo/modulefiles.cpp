/*
 * Builds the synthetic contents of the data-directory files as Datasets and writes them. Every
 * amount comes from fixed bases scaled by growth factors or by an entity's share, with no random
 * draws, so the same year and entity list always give the same files. The consolidated entity 0
 * gets the sum of the other listed entities' shares, so its figures equal their sums up to cent
 * rounding. The table functions only build rows; writeModuleFiles chooses the file names and the
 * writer for each.
 */
#include "demo/modulefiles.h"

#include "shell/datapacket.h"
#include "shell/error.h"
#include "shell/wholefile.h"

#include <cmath>
#include <map>

namespace orbqz::demo {

namespace {

FieldDef floatField(const QString &name)
{
    return FieldDef::of(name, FieldKind::Float);
}

FieldDef intField(const QString &name)
{
    return FieldDef::of(name, FieldKind::Int32);
}

// Rounds to two decimals half away from zero: 1.006 becomes 100.6, then 101, then 1.01.
double cents(double value)
{
    return std::round(value * 100.0) / 100.0;
}

// The module that writes the actuarial projection keeps its amounts as currency fields: "r8"
// with the subtype "Money". The data packet writer gives floats no subtype; it is added here.
void writeWithMoneyFields(const Dataset &table, const QStringList &moneyFields, const QString &path)
{
    // The serialized packet is patched as text, so the pattern must match the writer's attribute
    // order exactly. The closing quote in the pattern keeps "REPASSE" from matching inside
    // "REPASSE_RECEBIDO". A missing match throws instead of writing a file without the subtype.
    QByteArray bytes = dataPacketBytes(table);
    for (const QString &name : moneyFields) {
        const QByteArray plain = "attrname=\"" + name.toUtf8() + "\" fieldtype=\"r8\"";
        if (!bytes.contains(plain))
            throw Error(QStringLiteral("Campo %1 não encontrado ao gravar %2").arg(name, path));
        bytes.replace(plain, plain + " SUBTYPE=\"Money\"");
    }
    writeWholeFile(path, bytes);
}

// Amounts typed for the town hall and the pension institute; the consolidated entity 0 carries the
// sum of the others, as a user who types the consolidated figures would.
double ownShare(int entity)
{
    // Only entities 1, 3 and 5 have own amounts; any other code, including 0, gets 0 here.
    switch (entity) {
    case 1: return 1.0;
    case 3: return 0.35;
    case 5: return 0.2;
    default: return 0.0;
    }
}

// Entity 0 is skipped so the consolidated figure does not count itself. With entities {0, 1, 3, 5}
// the result is 1.0 + 0.35 + 0.2 = 1.55. A code listed twice is counted twice.
double consolidatedShare(const std::vector<int> &entities)
{
    double total = 0;
    for (int e : entities)
        if (e != 0)
            total += ownShare(e);
    return total;
}

double shareOf(int entity, const std::vector<int> &entities)
{
    return entity == 0 ? consolidatedShare(entities) : ownShare(entity);
}

} // namespace

// There are 36 yearly rows, starting at the year before `year`. For row k = 0 they are REPASSE
// 8000000, RECEITA 4500000, DESPESA 10000000 and REPASSE_RECEBIDO 7840000; after that each column
// compounds at its own rate.
Dataset actuarialProjectionTable(int year)
{
    Dataset t({intField(QStringLiteral("ANO")), floatField(QStringLiteral("REPASSE")), floatField(QStringLiteral("RECEITA")),
               floatField(QStringLiteral("DESPESA")), floatField(QStringLiteral("REPASSE_RECEBIDO"))});
    // From the year before the fiscal year on: contributions grow slower than the benefits.
    for (int k = 0; k < 36; ++k) {
        const double repasse = cents(8000000.0 * std::pow(1.035, k));
        const double receita = cents(4500000.0 * std::pow(1.03, k));
        const double despesa = cents(10000000.0 * std::pow(1.045, k));
        // REPASSE_RECEBIDO is 98% of the already rounded REPASSE and is rounded again. The values
        // are listed in the same order as the five fields above.
        t.appendStoredRow({year - 1 + k, repasse, receita, despesa, cents(repasse * 0.98)});
    }
    t.first();
    return t;
}

Dataset fiscalTargetsTable(int year)
{
    Dataset t({intField(QStringLiteral("COD")), FieldDef::string(QStringLiteral("ESP"), 50), floatField(QStringLiteral("VANO1")),
               floatField(QStringLiteral("VANO2")), floatField(QStringLiteral("VPER1")), floatField(QStringLiteral("VANO3")),
               floatField(QStringLiteral("VPER2")), floatField(QStringLiteral("VANO4")), floatField(QStringLiteral("VPER3")),
               floatField(QStringLiteral("VANO5")), floatField(QStringLiteral("VPER4")), floatField(QStringLiteral("VANO6")),
               floatField(QStringLiteral("VPER5")), intField(QStringLiteral("ANO")), FieldDef::string(QStringLiteral("SQL"), 256),
               FieldDef::string(QStringLiteral("TOT"), 256)});
    struct Target {
        int code;
        const char *name;
        double current; // the target of the fiscal year (VANO4)
    };
    // There are sixteen targets, one row each. Negative targets such as code 5 keep their sign
    // through the scaling below.
    static const Target targets[] = {
        {1, "Receita Total", 118500000.00},
        {2, "Receitas Primárias (I)", 112300000.00},
        {3, "Despesa Total", 117900000.00},
        {4, "Despesas Primárias (II)", 109850000.00},
        {5, "Resultado Nominal", -1250000.00},
        {6, "Resultado Primário (III) = (I - II)", 2450000.00},
        {7, "Dívida Pública Consolidada", 21300000.00},
        {8, "Dívida Consolidada Líquida", 15800000.00},
        {9, "Receita Total - Intraorçamentária", 8000000.00},
        {10, "Receitas Primárias - Intraorçamentárias", 8000000.00},
        {11, "Despesa Total - Intraorçamentária", 7900000.00},
        {12, "Despesas Primárias - Intraorçamentárias", 7880000.00},
        {13, "Resultado Nominal - Intraorçamentário", 35000.00},
        {14, "Resultado Primário - Intraorçamentário", 120000.00},
        {15, "Passivos Contingentes", 900000.00},
        {16, "Riscos Fiscais", 450000.00},
    };
    for (const Target &target : targets) {
        const double v = target.current;
        // Two years before, the year before, this year and the two after; shares of the current GDP.
        t.appendStoredRow({target.code, QString::fromUtf8(target.name), cents(v * 0.88), cents(v * 0.94), 0.91, cents(v * 0.97), 0.93, v,
                           0.95, cents(v * 1.04), 0.96, cents(v * 1.08), 0.97, year, QString(), QString()});
    }
    t.first();
    return t;
}

// There is one row per entity, in the given order, with eleven text columns ANO1 to ANO11. Column
// k holds share × (150000 + 25000k), rounded to whole units. Entity 3 gets 61250 for k = 1 and
// 148750 for k = 11. With entities {0, 1, 3, 5}, entity 0 gets 1.55 × 175000 = 271250 for k = 1.
Dataset pppTable(const std::vector<int> &entities)
{
    std::vector<FieldDef> fields = {intField(QStringLiteral("ENTIDADE"))};
    for (int k = 1; k <= 11; ++k)
        fields.push_back(FieldDef::string(QStringLiteral("ANO%1").arg(k), 20));
    Dataset t(fields);
    for (int e : entities) {
        const double share = shareOf(e, entities);
        std::vector<QVariant> row = {e};
        // Whole reais: the generator reads the texts with the locale's decimal separator.
        for (int k = 1; k <= 11; ++k)
            row.push_back(QString::number(qint64(std::llround(share * (150000.0 + 25000.0 * k)))));
        t.appendStoredRow(row);
    }
    t.first();
    return t;
}

Dataset guaranteesTable(const std::vector<int> &entities)
{
    std::vector<FieldDef> fields = {intField(QStringLiteral("Entidade")), FieldDef::string(QStringLiteral("Codigo"), 10),
                                    FieldDef::string(QStringLiteral("Descricao"), 100)};
    for (int k = 1; k <= 6; ++k)
        fields.push_back(floatField(QStringLiteral("Valor%1").arg(k)));
    Dataset t(fields);
    // There are twelve guarantee and counter-guarantee lines, written for every entity even when
    // their amounts are zero.
    static const char *const items[][2] = {
        {"1.11", "Garantia (Externa) - Aval em operações de crédito"},
        {"1.12", "Garantia (Externa) - Fiança em operações de crédito"},
        {"1.13", "Garantia (Externa) - Outras garantias nos termos da LRF"},
        {"1.21", "Garantia (Interna) - Aval em operações de crédito"},
        {"1.22", "Garantia (Interna) - Fiança em operações de crédito"},
        {"1.23", "Garantia (Interna) - Outras garantias nos termos da LRF"},
        {"2.11", "Contragarantias (Externa) - Aval em operações de crédito"},
        {"2.12", "Contragarantias (Externa) - Fiança em operações de crédito"},
        {"2.13", "Contragarantias (Externa) - Outras garantias nos termos da LRF"},
        {"2.21", "Contragarantias (Interna) - Aval em operações de crédito"},
        {"2.22", "Contragarantias (Interna) - Fiança em operações de crédito"},
        {"2.23", "Contragarantias (Interna) - Outras garantias nos termos da LRF"},
    };
    // The town hall guarantees credit of its companies internally, with counter-guarantees.
    static const std::map<QString, double> amounts = {{"1.21", 1000000.00}, {"1.23", 250000.00}, {"2.21", 800000.00}, {"1.11", 120000.00}};
    for (int e : entities) {
        const double share = shareOf(e, entities);
        for (const auto &item : items) {
            const QString code = QString::fromLatin1(item[0]);
            const auto found = amounts.find(code);
            std::vector<QVariant> row = {e, code, QString::fromUtf8(item[1])};
            for (int k = 1; k <= 6; ++k)
                row.push_back(found == amounts.end() ? 0.0 : cents(found->second * share * (1.0 - 0.05 * (k - 1))));
            t.appendStoredRow(row);
        }
    }
    t.first();
    return t;
}

Dataset obligationsTable(const std::vector<int> &entities)
{
    Dataset t({intField(QStringLiteral("Entidade")), FieldDef::string(QStringLiteral("Tipo"), 15),
               FieldDef::string(QStringLiteral("nome"), 50), floatField(QStringLiteral("valor"))});
    static const struct {
        const char *code;
        const char *name;
        double amount;
    } items[] = {
        {"1.10", "Depósitos", 385000.00},
        {"1.21", "Do Exercício", 1250000.00},
        {"1.22", "De Exercícios Anteriores", 430000.00},
        {"1.30", "Outras Obrigações Financeiras", 95000.00},
        {"3.10", "Depósitos (Intra-Orçamentário)", 12000.00},
        {"3.21", "Do Exercício (Intra-Orçamentário)", 210000.00},
        {"3.22", "De Exercícios Anteriores (Intra-Orçamentário)", 0.00},
        {"3.30", "Outras Obrigações Financeiras (Intra-Orçamentário)", 0.00},
    };
    for (int e : entities) {
        const double share = shareOf(e, entities);
        for (const auto &item : items)
            t.appendStoredRow({e, QString::fromLatin1(item.code), QString::fromUtf8(item.name), cents(item.amount * share)});
    }
    t.first();
    return t;
}

// The names are appended directly to `dataDir`, so it must end with a separator. Only the
// actuarial table goes through the Money patch; the others are saved as the dataset writes them.
void writeModuleFiles(const QString &dataDir, int year, const std::vector<int> &entities)
{
    writeWithMoneyFields(actuarialProjectionTable(year), {"REPASSE", "RECEITA", "DESPESA", "REPASSE_RECEBIDO"},
                         dataDir + QStringLiteral("ANX13_RPPSS_P441.XML"));
    fiscalTargetsTable(year).saveToFile(dataDir + QStringLiteral("LDOCOMPARA.XML"));
    const Dataset ppp = pppTable(entities);
    // The same PPP dataset is saved under two names, so both files hold identical rows.
    ppp.saveToFile(dataDir + QStringLiteral("ORBQZ_PPP2008.FDB"));
    ppp.saveToFile(dataDir + QStringLiteral("ORBQZ_PPP2008.xml"));
    guaranteesTable(entities).saveToFile(dataDir + QStringLiteral("ORBQZ_Garantia2008.xml"));
    obligationsTable(entities).saveToFile(dataDir + QStringLiteral("ORBQZ_Obrig2008.xml"));
}

} // namespace orbqz::demo
