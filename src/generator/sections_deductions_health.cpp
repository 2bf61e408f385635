// "Deduções", "Projeção Atuarial", "Educação" and "Saúde".
#include "generator/sections.h"

#include "shell/database.h"
#include "shell/dataset.h"
#include "shell/error.h"

#include <QSqlQuery>

#include <utility>

namespace orbqz::sections {

namespace {

const QString kMovimento = QStringLiteral("movimento");
const QString kOrcado = QStringLiteral("orcado");

// Deductions are stored negative; the court wants them positive.
const QString kDeductionsOfPeriod = QStringLiteral(
    "select coalesce(sum(a.orcada_atual),0) * -1 as atualizada, coalesce(sum(a.mes),0) * -1 as realizada "
    "from receita_nivel (?,?) A inner join recdis b on b.ficha = a.ficha where b.balco_orb = ?");
const QString kDeductionsBudget = QStringLiteral(
    "select coalesce(sum(a.orcada_inicial),0) * -1 as atualizada, coalesce(sum(a.mes),0) as realizada "
    "from receita_nivel (?,?) A inner join recdis b on b.ficha = a.ficha where b.balco_orb = ?");
const QString kDeductionsEntity = QStringLiteral(" and b.empresa = ?");

} // namespace

void deductions(AccountContext &account)
{
    const RunValues &run = account.run;
    const QString &code = account.row.contaValue;
    if (account.row.opcaoId == kMovimento) {
        for (const QString &month : {run.firstMonth, run.secondMonth}) {
            Statement s(kDeductionsOfPeriod, {run.monthStart(month), run.monthEnd(month), code});
            s.entity(run, kDeductionsEntity);
            const std::vector<double> f = figures(account.db, s, 2);
            TXMLPeriodicidadeType &p = account.addPeriodicidade();
            p.addFigure(QStringLiteral("valor_atualizado"), f[0]);
            p.addFigure(QStringLiteral("valor_realizado"), f[1]);
        }
    }
    if (account.row.opcaoId == kOrcado) {
        Statement s(kDeductionsBudget, {run.monthStart(QStringLiteral("01")), run.monthEnd(QStringLiteral("12")), code});
        s.entity(run, kDeductionsEntity);
        account.addPeriodicidade().addFigure(QStringLiteral("valor_orcado"), figure(account.db, s));
    }
}

// ---------------------------------------------------------------- actuarial projection

void actuarialProjection(AccountContext &account)
{
    const RunValues &run = account.run;
    double revenue = 0;        // R
    double expense = 0;        // D
    double previousBalance = 0; // S
    int entityTipo = 0;
    if (!run.allEntities()) {
        const Statement lookup(QStringLiteral("SELECT TIPO FROM TABEMPRESA WHERE EMPRESA = ?"), {run.entityCode});
        bool first = true;
        forEachRow(account.db, lookup, [&](const QSqlQuery &entity) {
            if (!std::exchange(first, false))
                return;
            bool ok = false;
            const int tipo = entity.value(0).toString().trimmed().toInt(&ok);
            entityTipo = ok ? tipo : 0;
        });
    }
    account.checkpoint();

    const QString path = dataFile(account, QStringLiteral("ANX13_RPPSS_P441.XML"));
    // Only a social security regime's own entity (TIPO 1) reports the projection.
    if (!run.allEntities() && !path.isEmpty() && entityTipo == 1) {
        Dataset table;
        loadDataFile(path,
                     {QStringLiteral("ANO"), QStringLiteral("REPASSE"), QStringLiteral("RECEITA"),
                      QStringLiteral("DESPESA"), QStringLiteral("REPASSE_RECEBIDO")},
                     table);
        bool ok = false;
        const int year = account.row.contaId.toInt(&ok);
        if (!ok)
            throw Error(QStringLiteral("Projeção Atuarial: o id da conta \"%1\" não é um ano (arquivo %2)")
                            .arg(account.row.contaId, path));
        const QString ano = QStringLiteral("ANO");
        if (table.locate(ano, year)) {
            revenue = table.asFloat(QStringLiteral("RECEITA")) + table.asFloat(QStringLiteral("REPASSE"));
            expense = table.asFloat(QStringLiteral("DESPESA"));
        }
        // The financial balance at the end of the previous year.
        if (table.locate(ano, year - 1)) {
            previousBalance = (table.asFloat(QStringLiteral("REPASSE")) + table.asFloat(QStringLiteral("RECEITA")))
                              - table.asFloat(QStringLiteral("DESPESA"));
        }
    }
    TXMLPeriodicidadeType &p = account.addPeriodicidade();
    p.addFigure(QStringLiteral("valor_receitaprevidenciaria"), revenue);
    p.addFigure(QStringLiteral("valor_despesaprevidenciaria"), expense);
    p.addFigure(QStringLiteral("valor_saldofinanceiroexercant"), previousBalance);
}

// ---------------------------------------------------------------- education and health

namespace {

// The two earmarked sections differ only in their names, their tipo ids and the revenue budget.
struct EarmarkedSection {
    QString expenseTipo;
    QString revenueTipo;
    QString liquidated;
    QString annulled;
    QString budgetedExpense;
    QString realizedRevenue;
    QString cancelledRevenue;
    QString budgetedRevenue;
    bool revenueBudgetFromProcedure; // the initial estimate of the year instead of RECORC
};

const EarmarkedSection &educationSection()
{
    static const EarmarkedSection s{
        QStringLiteral("60"),
        QStringLiteral("56"),
        QStringLiteral("Educação - Despesa Liquidada e Atualizada"),
        QStringLiteral("Educação - Despesa Anulada"),
        QStringLiteral("Educação - Despesa Orçada"),
        QStringLiteral("Educação - Receita Realizada e Atualizada"),
        QStringLiteral("Educação - Receita Cancelada"),
        QStringLiteral("Educação - Receita Orçada"),
        false,
    };
    return s;
}

const EarmarkedSection &healthSection()
{
    static const EarmarkedSection s{
        QStringLiteral("61"),
        QStringLiteral("57"),
        QStringLiteral("Saúde - Despesa Liquidada e Atualizada"),
        QStringLiteral("Saúde - Despesa Anulada "),
        QStringLiteral("Saúde - Despesa Orçada"),
        QStringLiteral("Saúde - Receita Realizada e Atualizada"),
        QStringLiteral("Saúde - Receita Cancelada"),
        QStringLiteral("Saúde - Receita Orçada"),
        true,
    };
    return s;
}

const QString kLineEntity = QStringLiteral(" and b.empresa = ?");

// No COALESCE: a line without alterations makes the whole figure NULL, read as 0.
const QString kUpdatedAppropriation = QStringLiteral(
    "SELECT SUM(A.DOTAC) + SUM(A.ALTDO) AS ATUALIZADO FROM DESPESA_NIVEL(?,?) A "
    "INNER JOIN DESDIS B ON B.FICHA = A.FICHA WHERE B.GRUPO_ORB = ? AND B.COD_ORB = ?");
const QString kLiquidatedPositive = QStringLiteral(
    "SELECT SUM(A.VADEM) AS LIQUIDADO FROM VIEWLIQ A INNER JOIN DESPES Y ON Y.PKEMP = A.PKEMP "
    "INNER JOIN DESDIS B ON B.FICHA = Y.FICHA WHERE EXTRACT(MONTH FROM A.DATAE) = ? "
    "AND EXTRACT(YEAR FROM A.DATAE) = (SELECT MEXER FROM CADCLI) AND A.VADEM > 0 "
    "AND B.GRUPO_ORB = ? AND B.COD_ORB = ?");
const QString kLiquidatedNegative = QStringLiteral(
    "SELECT SUM(A.VADEM) AS LIQUIDADO FROM VIEWLIQ A INNER JOIN DESPES Y ON Y.PKEMP = A.PKEMP "
    "INNER JOIN DESDIS B ON B.FICHA = Y.FICHA WHERE EXTRACT(MONTH FROM A.DATAE) = ? "
    "AND EXTRACT(YEAR FROM A.DATAE) = (SELECT MEXER FROM CADCLI) AND A.VADEM < 0 "
    "AND B.GRUPO_ORB = ? AND B.COD_ORB = ?");
const QString kInitialAppropriation = QStringLiteral(
    "SELECT SUM(DESORC.DOTAC) AS ORCADO FROM DESORC INNER JOIN DESDIS B ON B.FICHA = DESORC.FICHA "
    "WHERE B.GRUPO_ORB = ? AND B.COD_ORB = ?");
const QString kAppropriationEntity = QStringLiteral(" AND DESORC.EMPRESA = ?");
const QString kUpdatedEstimate = QStringLiteral(
    "select coalesce(sum(a.orcada_atual),0) as atualizada from receita_nivel (?,?) A "
    "inner join recdis b on b.ficha = a.ficha WHERE B.GRUPO_ORB = ? AND B.COD_ORB = ?");
const QString kRevenuePositive = QStringLiteral(
    "select coalesce(sum(a.varec),0) as realizada from receit a inner join recdis b on b.ficha = a.ficha "
    "where extract(month from a.dtlan) = ? and extract(year from a.dtlan) = (select mexer from cadcli) "
    "and B.GRUPO_ORB = ? AND B.COD_ORB = ? AND A.VAREC > 0");
const QString kRevenueNegative = QStringLiteral(
    "select coalesce(sum(a.varec),0) as cancelada from receit a inner join recdis b on b.ficha = a.ficha "
    "where extract(month from a.dtlan) = ? and extract(year from a.dtlan) = (select mexer from cadcli) "
    "and B.GRUPO_ORB = ? AND B.COD_ORB = ? AND A.VAREC < 0");
const QString kRevenueBudgetTable = QStringLiteral(
    "SELECT COALESCE(SUM(A.TOTOR),0) AS ORCADA FROM RECORC A INNER JOIN RECDIS B ON B.FICHA = A.FICHA "
    "WHERE B.GRUPO_ORB = ? AND B.COD_ORB = ?");
const QString kRevenueBudgetTableEntity = QStringLiteral(" and a.empresa = ?"); // on RECORC
const QString kInitialEstimate = QStringLiteral(
    "select coalesce(sum(a.orcada_inicial),0) as orcada from receita_nivel (?,?) A "
    "inner join recdis b on b.ficha = a.ficha WHERE B.GRUPO_ORB = ? AND B.COD_ORB = ?");

// A statement over one period (start and end date) for the account's group and code.
Statement periodStatement(const AccountContext &account, const QString &text, const QDate &start, const QDate &end,
                          const QString &entityFragment)
{
    Statement s(text, {start, end, account.row.groupValue(), account.row.contaValue});
    s.entity(account.run, entityFragment);
    return s;
}

// A statement over one month (compared with EXTRACT(MONTH ...)) for the account's group and code.
Statement monthStatement(const AccountContext &account, const QString &text, const QString &month,
                         const QString &entityFragment)
{
    Statement s(text, {monthNumber(month), account.row.groupValue(), account.row.contaValue});
    s.entity(account.run, entityFragment);
    return s;
}

// A statement without period for the account's group and code.
Statement codeStatement(const AccountContext &account, const QString &text, const QString &entityFragment)
{
    Statement s(text, {account.row.groupValue(), account.row.contaValue});
    s.entity(account.run, entityFragment);
    return s;
}

void earmarked(AccountContext &account, const EarmarkedSection &section)
{
    const RunValues &run = account.run;
    const QString &opcao = account.row.opcaoName;
    const QString &tipo = account.row.tipoId;
    Database &db = account.db;
    const QString months[] = {run.firstMonth, run.secondMonth};

    if (opcao == section.liquidated && tipo == section.expenseTipo) {
        for (const QString &month : months) {
            TXMLPeriodicidadeType &p = account.addPeriodicidade();
            p.addFigure(QStringLiteral("valor_atualizado"),
                        figure(db, periodStatement(account, kUpdatedAppropriation, run.monthStart(month),
                                                   run.monthEnd(month), kLineEntity)));
            p.addFigure(QStringLiteral("valor_liquidado"),
                        figure(db, monthStatement(account, kLiquidatedPositive, month, kLineEntity)));
        }
    }
    if (opcao == section.annulled && tipo == section.expenseTipo) {
        for (const QString &month : months) {
            account.addPeriodicidade().addFigure(QStringLiteral("valor_anulado"),
                                                 figure(db, monthStatement(account, kLiquidatedNegative, month, kLineEntity)));
        }
    }
    if (opcao == section.budgetedExpense && tipo == section.expenseTipo) {
        account.addPeriodicidade().addFigure(QStringLiteral("valor_orcado"),
                                             figure(db, codeStatement(account, kInitialAppropriation, kAppropriationEntity)));
    }
    if (opcao == section.realizedRevenue && tipo == section.revenueTipo) {
        for (const QString &month : months) {
            TXMLPeriodicidadeType &p = account.addPeriodicidade();
            p.addFigure(QStringLiteral("valor_atualizado"),
                        figure(db, periodStatement(account, kUpdatedEstimate, run.monthStart(month), run.monthEnd(month),
                                                   kLineEntity)));
            p.addFigure(QStringLiteral("valor_realizado"),
                        figure(db, monthStatement(account, kRevenuePositive, month, kLineEntity)));
        }
    }
    if (opcao == section.cancelledRevenue && tipo == section.revenueTipo) {
        for (const QString &month : months) {
            account.addPeriodicidade().addFigure(QStringLiteral("valor_cancelado"),
                                                 figure(db, monthStatement(account, kRevenueNegative, month, kLineEntity)));
        }
    }
    if (opcao == section.budgetedRevenue && tipo == section.revenueTipo) {
        const double budget = section.revenueBudgetFromProcedure
            ? figure(db, periodStatement(account, kInitialEstimate, run.monthStart(QStringLiteral("01")),
                                         run.monthEnd(QStringLiteral("12")), kLineEntity))
            : figure(db, codeStatement(account, kRevenueBudgetTable, kRevenueBudgetTableEntity));
        account.addPeriodicidade().addFigure(QStringLiteral("valor_orcado"), budget);
    }
}

} // namespace

void education(AccountContext &account)
{
    earmarked(account, educationSection());
}

void health(AccountContext &account)
{
    earmarked(account, healthSection());
}

} // namespace orbqz::sections
