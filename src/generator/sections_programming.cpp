// "Programação Financeira" and "De Caráter Continuado Derivada das PPP", two options of "Despesas".
#include "generator/sections.h"

#include "manual/entrylayout.h"
#include "shell/dataset.h"
#include "shell/entities.h"
#include "shell/error.h"
#include "shell/pathresolver.h"
#include "shell/typednumber.h"

namespace orbqz::sections {

namespace {

const QString kEntities = QStringLiteral("SELECT EMPRESA, NOME, ADM FROM TABEMPRESA");
const QString kEntitiesOne = QStringLiteral(" where empresa = ?");
const QString kEntitiesOrder = QStringLiteral(" ORDER BY EMPRESA ASCENDING");

// One row per programming code of the units (PODER and ORGAO) that hold budget lines of the entity,
// with the year's programmed amounts per month; DISTINCT merges the rows whose sums are equal.
// The entity's units are read once, each once (DISTINCT), and joined: a join with the lines
// themselves would repeat every programming row once per budget line only for DISTINCT to drop the
// repetitions. Each code's sums are read once, grouped, rather than by twelve sub-queries per row;
// a code without programming, or a NULL code, reads NULL months as those sub-queries would.
const QString kProgramming = QStringLiteral(
    "SELECT DISTINCT C.EMPRESA, C.NOME, C.ADM, Z.JANEIRO, Z.FEVEREIRO, Z.MARCO, Z.ABRIL, Z.MAIO, Z.JUNHO, "
    "Z.JULHO, Z.AGOSTO, Z.SETEMBRO, Z.OUTUBRO, Z.NOVEMBRO, Z.DEZEMBRO "
    "FROM CRODES A INNER JOIN TABEMPRESA C ON C.EMPRESA = ? "
    "INNER JOIN (SELECT DISTINCT PODER, ORGAO FROM DESDIS WHERE EMPRESA = ?) B ON B.PODER = A.PODER AND B.ORGAO = A.ORGAO "
    "LEFT JOIN (SELECT CODLO, SUM(VJANEIRO) AS JANEIRO, SUM(VFEVEREIRO) AS FEVEREIRO, SUM(VMARCO) AS MARCO, "
    "SUM(VABRIL) AS ABRIL, SUM(VMAIO) AS MAIO, SUM(VJUNHO) AS JUNHO, SUM(VJULHO) AS JULHO, SUM(VAGOSTO) AS AGOSTO, "
    "SUM(VSETEMBRO) AS SETEMBRO, SUM(VOUTUBRO) AS OUTUBRO, SUM(VNOVEMBRO) AS NOVEMBRO, SUM(VDEZEMBRO) AS DEZEMBRO "
    "FROM CRODES GROUP BY CODLO) Z ON Z.CODLO = A.CODLO");

const int kFirstMonthColumn = 3; // after EMPRESA, NOME and ADM

// The PPP figures as the generator reads them, a file of another module laid out as the PPP entry file.
const QString kPppFiguresFile = QStringLiteral("ORBQZ_PPP2008.FDB");

const char *const kPppFigureNames[manual::kPppYears] = {
    "valor_exercicioanterior", "valor_exercicioatual", "valor_exercicio01", "valor_exercicio02",
    "valor_exercicio03",       "valor_exercicio04",    "valor_exercicio05", "valor_exercicio06",
    "valor_exercicio07",       "valor_exercicio08",    "valor_exercicio09"};

} // namespace

// The whole year, whatever the bimester: one periodicidade per entity in ascending code. With entity 0
// the tipo and conta values end as the last entity's.
void financialProgramming(AccountContext &account)
{
    Statement list(kEntities);
    list.entity(account.run, kEntitiesOne);
    list.add(kEntitiesOrder);
    const std::vector<QVariantList> entities = listRows(account.db, list, 3);
    for (const QVariantList &entity : entities) {
        double totals[12] = {};
        const std::vector<QVariantList> rows = listRows(account.db, Statement(kProgramming, {entity.at(0), entity.at(0)}), kFirstMonthColumn + 12);
        for (const QVariantList &row : rows) {
            for (int m = 0; m < 12; ++m)
                totals[m] += row.at(kFirstMonthColumn + m).isNull() ? 0.0 : row.at(kFirstMonthColumn + m).toDouble();
        }
        account.tipo->value = entity.at(2).toString();
        account.conta->value = entity.at(1).toString();
        TXMLPeriodicidadeType &p = account.addPeriodicidade();
        for (int m = 0; m < 12; ++m)
            p.addFigure(QStringLiteral("valor_mes%1").arg(m + 1), totals[m]);
    }
}

double pppNumber(const QString &text, int entity, const QString &field)
{
    const std::optional<double> value = parseTypedNumber(text);
    if (!value)
        throw Error(QStringLiteral("PPP: o campo %1 da entidade %2 não é um número (\"%3\")").arg(field, QString::number(entity), text));
    return *value;
}

// Eleven yearly figures of one record: the chosen entity's, or with entity 0 the file's first record.
// Without a file they are zeros.
void pppExpenses(AccountContext &account)
{
    const manual::EntryKind kind = manual::EntryKind::Ppp;
    const RunValues &run = account.run;
    double values[manual::kPppYears] = {};
    account.conta->value = QStringLiteral("De Caráter Continuado Derivada das PPP");
    QString path = dataFile(account, kPppFiguresFile);
    // The figures typed in the PPP entry window are in the entry file; without the figures file
    // that is where they are found.
    if (path.isEmpty())
        path = dataFile(account, manual::entryFileName(kind));
    if (!path.isEmpty()) {
        const QStringList fields = manual::entryFieldNames(kind);
        Dataset table;
        loadDataFile(path, fields, table);
        if (!run.allEntities()) {
            table.setFilter(entityFilter(manual::entityFieldName(kind), run.entityCode));
            table.setFiltered(true);
        }
        table.first();
        const int entity = table.isEmpty() ? run.entityCode : int(table.asInt(manual::entityFieldName(kind)));
        for (int i = 0; i < manual::kPppYears; ++i) {
            const QString field = fields.at(i + 1);
            const QString text = table.isEmpty() ? QString() : table.asString(field);
            try {
                values[i] = pppNumber(text, entity, field);
            } catch (const Error &e) {
                throw Error(e.text() + QStringLiteral(" no arquivo ") + path);
            }
            if (!table.isEmpty())
                requireAmount(values[i], path, table.currentStoredRow() + 1, field);
        }
    }
    TXMLPeriodicidadeType &p = account.addPeriodicidade();
    for (int i = 0; i < manual::kPppYears; ++i)
        p.addFigure(QString::fromLatin1(kPppFigureNames[i]), values[i]);
}

} // namespace orbqz::sections
