// "Despesas por Função/Subfunção": the section builds its own tipo ("Função") and conta
// ("SubFunção") elements, one pair per function and subfunction found in the database.
#include "generator/sections_budget.h"

#include "shell/database.h"

namespace orbqz::sections {

namespace {

const QString kRealised = QStringLiteral("Despesa por Função/Subfunção - Realizado");
const QString kAnnulled = QStringLiteral("Despesa por Função/Subfunção - Anulada");
const QString kBudgeted = QStringLiteral("Despesa por Função/Subfunção - Orçado "); // the blank is part of the name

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

// The entity filter inside the sub-queries (alias D) and on the outer budget line (alias B).
const QString kInnerEntity = QStringLiteral(" and D.empresa = ?");
const QString kOuterEntity = QStringLiteral(" and B.empresa = ?");

// Positive commitments and liquidations of the month; appropriation plus alterations as the
// procedure reports them for the month.
const QString kRealisedHead = QStringLiteral(
    "SELECT B.FUNCAO,B.SUBFUNCAO, COALESCE(SUM(A.DOTAC) + SUM(A.ALTDO),0) AS DOTACAO,"
    "(SELECT COALESCE(SUM(DESPES.VADEM),0) FROM DESPES INNER JOIN DESDIS D ON D.FICHA = DESPES.FICHA "
    "WHERE D.FUNCAO = B.FUNCAO AND D.SUBFUNCAO = B.SUBFUNCAO AND DESPES.VADEM > 0 "
    "AND EXTRACT(MONTH FROM DESPES.DATAE) = ? AND EXTRACT(YEAR FROM DESPES.DATAE) = (SELECT MEXER FROM CADCLI)");
const QString kRealisedMiddle = QStringLiteral(
    " ) AS EMPENHADO, (SELECT COALESCE(SUM(VIEWLIQ.VADEM),0) FROM VIEWLIQ INNER JOIN DESPES Y ON Y.PKEMP = VIEWLIQ.PKEMP "
    "INNER JOIN DESDIS D ON D.FICHA = Y.FICHA WHERE D.FUNCAO = B.FUNCAO AND D.SUBFUNCAO = B.SUBFUNCAO "
    "AND VIEWLIQ.VADEM > 0 AND EXTRACT(MONTH FROM VIEWLIQ.DATAE) = ? "
    "AND EXTRACT(YEAR FROM VIEWLIQ.DATAE) = (SELECT MEXER FROM CADCLI)");
// Annulments are negative entries; both sub-queries turn them positive.
const QString kAnnulledHead = QStringLiteral(
    "SELECT B.FUNCAO,B.SUBFUNCAO, "
    "(SELECT COALESCE(SUM(DESPES.VADEM),0) * -1 FROM DESPES INNER JOIN DESDIS D ON D.FICHA = DESPES.FICHA "
    "WHERE D.FUNCAO = B.FUNCAO AND D.SUBFUNCAO = B.SUBFUNCAO AND DESPES.VADEM < 0 "
    "AND EXTRACT(MONTH FROM DESPES.DATAE) = ? AND EXTRACT(YEAR FROM DESPES.DATAE) = (SELECT MEXER FROM CADCLI)");
const QString kAnnulledMiddle = QStringLiteral(
    " ) AS EMPENHADO, (SELECT COALESCE(SUM(VIEWLIQ.VADEM),0) * -1 FROM VIEWLIQ INNER JOIN DESPES Y ON Y.PKEMP = VIEWLIQ.PKEMP "
    "INNER JOIN DESDIS D ON D.FICHA = Y.FICHA WHERE D.FUNCAO = B.FUNCAO AND D.SUBFUNCAO = B.SUBFUNCAO "
    "AND VIEWLIQ.VADEM < 0 AND EXTRACT(MONTH FROM VIEWLIQ.DATAE) = ? "
    "AND EXTRACT(YEAR FROM VIEWLIQ.DATAE) = (SELECT MEXER FROM CADCLI)");
const QString kPairTail = QStringLiteral(
    " ) AS LIQUIDADO FROM DESPESA_NIVEL(?,?) A INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
    "WHERE B.FUNCAO = ? AND B.SUBFUNCAO = ?");
const QString kPairGroup = QStringLiteral(" GROUP BY B.FUNCAO, B.SUBFUNCAO ORDER BY 2,3");

// The year's initial appropriation of the pair; no period.
const QString kBudgetedFigure = QStringLiteral(
    "SELECT COALESCE(SUM(DOTAC),0) AS DOTACAO FROM DESORC WHERE FUNCAO = ? AND SUBFUNCAO = ?");
const QString kBudgetedFigureEntity = QStringLiteral(" AND DESORC.empresa = ?");

enum class View { Realised, Annulled, Budgeted };

// A listed code as the text compared with: a NULL code compares as an empty text.
QString codeText(const QVariant &value)
{
    const QString text = value.toString();
    return text.isNull() ? QStringLiteral("") : text;
}

// The month's statement of a pair: commitments and liquidations of the month (sub-queries) for the
// budget lines that the procedure returns for the month.
Statement pairMonthStatement(const AccountContext &account, View view, const QString &month, const QString &funcao,
                             const QString &subfuncao)
{
    const RunValues &run = account.run;
    const int monthNo = monthNumber(month);
    Statement s(view == View::Realised ? kRealisedHead : kAnnulledHead, {monthNo});
    s.entity(run, kInnerEntity);
    s.add(view == View::Realised ? kRealisedMiddle : kAnnulledMiddle, {monthNo});
    s.entity(run, kInnerEntity);
    s.add(kPairTail, {run.monthStart(month), run.monthEnd(month), funcao, subfuncao});
    s.entity(run, kOuterEntity);
    s.add(kPairGroup);
    return s;
}

void pairFigures(AccountContext &account, View view, const QString &funcao, const QString &subfuncao)
{
    const RunValues &run = account.run;
    if (view == View::Budgeted) {
        Statement s(kBudgetedFigure, {funcao, subfuncao});
        s.entity(run, kBudgetedFigureEntity);
        account.addPeriodicidade().addFigure(QStringLiteral("valor_orcado"), figure(account.db, s));
        return;
    }
    for (const QString &month : {run.firstMonth, run.secondMonth}) {
        const Statement s = pairMonthStatement(account, view, month, funcao, subfuncao);
        TXMLPeriodicidadeType &p = account.addPeriodicidade();
        if (view == View::Realised) {
            const std::vector<double> f = namedFigures(
                account.db, s, {QStringLiteral("DOTACAO"), QStringLiteral("EMPENHADO"), QStringLiteral("LIQUIDADO")});
            p.addFigure(QStringLiteral("valor_atualizado"), f[0]);
            p.addFigure(QStringLiteral("valor_empenhado"), f[1]);
            p.addFigure(QStringLiteral("valor_liquidado"), f[2]);
        } else {
            const std::vector<double> f =
                namedFigures(account.db, s, {QStringLiteral("EMPENHADO"), QStringLiteral("LIQUIDADO")});
            p.addFigure(QStringLiteral("valor_anuladoempenhado"), f[0]);
            p.addFigure(QStringLiteral("valor_anuladoliquidado"), f[1]);
        }
    }
}

// The first pair renames and fills the current tipo and conta; each further pair appends a new tipo
// holding one conta. The pair filled last stays the current one.
void pairLoop(AccountContext &account, View view)
{
    Statement list(view == View::Budgeted ? kAppropriationPairs : kLinePairs);
    list.entity(account.run, view == View::Budgeted ? kAppropriationPairsEntity : kLinePairsEntity);
    list.add(kPairsOrder);
    const std::vector<QVariantList> pairs =
        listRows(account.db, list, {QStringLiteral("FUNCAO"), QStringLiteral("SUBFUNCAO"), QStringLiteral("TIPO")});
    const QString tipoId = view == View::Annulled ? QStringLiteral("1") : QStringLiteral("0");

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

void expenseByFunction(AccountContext &account)
{
    const QString &opcao = account.row.opcaoName;
    if (opcao == kRealised) {
        pairLoop(account, View::Realised);
        account.checkpoint();
    }
    if (opcao == kAnnulled) {
        pairLoop(account, View::Annulled);
        account.checkpoint();
    }
    if (opcao == kBudgeted)
        pairLoop(account, View::Budgeted);
}

} // namespace orbqz::sections
