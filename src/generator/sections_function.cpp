// "Despesas por Função/Subfunção": the section builds its own tipo ("Função") and conta
// ("SubFunção") elements, one pair per function and subfunction found in the database.
#include "generator/sections.h"
#include "generator/templatenames.h"

namespace orbqz::sections {

using namespace templatenames;

namespace {

// Budget lines outside the extra-budget ones; TIPO "1" marks the modality 91 lines.
const QString kLinePairs = QStringLiteral(
    "SELECT DISTINCT FUNCAO,SUBFUNCAO, CASE WHEN MODALIDADE = '91' THEN '1' ELSE '0' END AS TIPO "
    "FROM DESDIS WHERE EXTRA = 'N'");
const QString kLinePairsEntity = QStringLiteral(" and DESDIS.empresa = ?");
// The appropriation table, without the extra-budget condition.
const QString kAppropriationPairs = QStringLiteral(
    "SELECT DISTINCT FUNCAO,SUBFUNCAO, CASE WHEN MODALIDADE = '91' THEN '1' ELSE '0' END AS TIPO FROM DESORC");
const QString kAppropriationPairsEntity = QStringLiteral(" WHERE DESORC.empresa = ?");
const QString kPairsOrder = QStringLiteral(" ORDER BY 1,2 ASCENDING");

// Commitments and liquidations of the calendar month by pair: the positive entries, and the
// negative ones (annulments) turned positive.
const MovementView kPairCommitments{Movement::Commitments, LineKey::FunctionPair, MonthRule::Calendar};
const MovementView kPairLiquidations{Movement::Liquidations, LineKey::FunctionPair, MonthRule::Calendar};

// The year's initial appropriation by pair; no period.
const QString kBudgeted = QStringLiteral(
    "SELECT FUNCAO, SUBFUNCAO, COALESCE(SUM(DOTAC),0) FROM DESORC WHERE FUNCAO IS NOT NULL AND SUBFUNCAO IS NOT NULL");
const QString kBudgetedEntity = QStringLiteral(" AND DESORC.empresa = ?");
const QString kBudgetedGroup = QStringLiteral(" GROUP BY FUNCAO, SUBFUNCAO");

// A listed code as the text compared with: a NULL code compares as an empty text.
QString codeText(const QVariant &value)
{
    const QString text = value.toString();
    return text.isNull() ? QStringLiteral("") : text;
}

double ofMonth(AccountContext &account, const MovementView &view, PairView pairView, const QString &funcao,
               const QString &subfuncao, const QString &month)
{
    const SignedSums sums = movementOf(account, view, month, {funcao, subfuncao});
    return amount(pairView == PairView::Realised ? sums.positive : -sums.negative);
}

void groupedPairFigures(AccountContext &account, PairView view, const QString &funcao, const QString &subfuncao)
{
    const RunValues &run = account.run;
    if (view == PairView::Budgeted) {
        Statement s(kBudgeted);
        s.entity(run, kBudgetedEntity);
        s.add(kBudgetedGroup);
        account.addPeriodicidade().addFigure(QStringLiteral("valor_orcado"),
                                             account.grouped.of(account.db, s, 2, 1, {funcao, subfuncao}).front());
        return;
    }
    for (const QString &month : {run.firstMonth, run.secondMonth}) {
        // The budget lines that the procedure reports for the month: a pair without any has no
        // figures that month, whatever was committed on it.
        const ProcedureSums lines = procedureOf(account, LineProcedure::Expense, LineKey::FunctionPair,
                                                run.monthStart(month), run.monthEnd(month), {funcao, subfuncao});
        const bool reported = lines.rows > 0;
        const double committed = reported ? ofMonth(account, kPairCommitments, view, funcao, subfuncao, month) : 0.0;
        const double liquidated = reported ? ofMonth(account, kPairLiquidations, view, funcao, subfuncao, month) : 0.0;
        TXMLPeriodicidadeType &p = account.addPeriodicidade();
        if (view == PairView::Realised) {
            p.addFigure(QStringLiteral("valor_atualizado"), lines.sumOfSums(0, 1));
            p.addFigure(QStringLiteral("valor_empenhado"), committed);
            p.addFigure(QStringLiteral("valor_liquidado"), liquidated);
        } else {
            p.addFigure(QStringLiteral("valor_anuladoempenhado"), committed);
            p.addFigure(QStringLiteral("valor_anuladoliquidado"), liquidated);
        }
    }
}

// The first pair renames and fills the current tipo and conta; each further pair appends a new tipo
// holding one conta. The pair filled last stays the current one.
void pairLoop(AccountContext &account, PairView view, PairFigures pairFigures)
{
    Statement list(view == PairView::Budgeted ? kAppropriationPairs : kLinePairs);
    list.entity(account.run, view == PairView::Budgeted ? kAppropriationPairsEntity : kLinePairsEntity);
    list.add(kPairsOrder);
    const std::vector<QVariantList> pairs = listRows(account.db, list, 3);
    const QString tipoId = view == PairView::Annulled ? QStringLiteral("1") : QStringLiteral("0");

    ProgressObserver &progress = account.progress;
    const int count = int(pairs.size());
    for (int level : {3, 4}) {
        progress.setRange(level, count);
        progress.setValue(level, 0);
    }
    for (int i = 0; i < count; ++i) {
        account.checkpoint();
        const QString funcao = codeText(pairs[std::size_t(i)].at(0));
        const QString subfuncao = codeText(pairs[std::size_t(i)].at(1));
        progress.setLabel(3, QStringLiteral("Função: ") + funcao);
        progress.setLabel(4, QStringLiteral("SubFunção: ") + subfuncao);
        progress.breathe();

        TXMLTipoType *tipo = i == 0 ? account.tipo : &account.opcao.tipo.add();
        tipo->name = QStringLiteral("Função");
        tipo->value = funcao;
        tipo->id = tipoId;
        TXMLContaType *conta = i == 0 ? account.conta : &tipo->conta.add();
        conta->name = QStringLiteral("SubFunção");
        conta->value = subfuncao;
        // A CHAR result comes padded to its byte length; the court reads "0" or "1".
        conta->id = codeText(pairs[std::size_t(i)].at(2)).trimmed();
        account.tipo = tipo;
        account.conta = conta;

        pairFigures(account, view, funcao, subfuncao);

        progress.breathe();
        progress.advance(3);
        progress.advance(4);
    }
}

} // namespace

void expenseByFunctionWith(AccountContext &account, PairFigures pairFigures)
{
    const QString &opcao = account.row.opcaoName;
    if (opcao == option::functionRealised)
        pairLoop(account, PairView::Realised, pairFigures);
    if (opcao == option::functionAnnulled)
        pairLoop(account, PairView::Annulled, pairFigures);
    if (opcao == option::functionBudgeted)
        pairLoop(account, PairView::Budgeted, pairFigures);
}

void expenseByFunction(AccountContext &account)
{
    expenseByFunctionWith(account, groupedPairFigures);
}

} // namespace orbqz::sections
