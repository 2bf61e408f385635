#pragma once
// What the walker hands a section for one template account, and the statement toolkit every
// section uses: statements joined from fixed fragments with bound values (each text is prepared
// once per connection and executed again with new values), figures read from them, statements
// that read every account's figures at once, and the local files of other modules.
#include "generator/generator.h"
#include "generator/runvalues.h"
#include "generator/uxml.h"
#include "shell/progress.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <array>
#include <functional>
#include <unordered_map>
#include <vector>

class QSqlQuery;

namespace orbqz {

class Database;
class Dataset;

// Thrown at a checkpoint that finds the cancel request set; the walker ends the run as cancelled.
struct RunCancelled {};

// The template rows of the account being computed (names exactly as in the template).
struct TemplateRow {
    QString cadastroName;
    QString opcaoName;
    QString opcaoId;
    QString tipoName;
    QString tipoValue;  // as stored
    QString tipoId;
    QString contaName;
    QString contaValue; // trimmed: the account value
    QString contaId;    // a null id reads as an empty text
    int periodicidadeProperties = 0;
    QString groupValue() const { return tipoValue.trimmed(); }
};

namespace sections {

// A statement text joined from fixed fragments of the program, with the values of its "?" marks in
// order. The same fragments give the same text, so the database layer prepares each text once.
class Statement {
public:
    Statement() = default;
    explicit Statement(const QString &fragment, QVariantList values = {}) { add(fragment, std::move(values)); }
    Statement &add(const QString &fragment, QVariantList values = {});
    // The entity restriction: `fragment` holds one mark for the entity code; nothing for entity 0.
    Statement &entity(const RunValues &run, const QString &fragment);
    // " AND column >= first day AND column < the day after the bimester": redundant beside the
    // statement's own EXTRACT(MONTH/YEAR) conditions against the database's year (the run's), it
    // lets the server read the two months through an index on `column` instead of the whole table.
    Statement &withinBimester(const RunValues &run, const QString &column);

    const QString &text() const { return m_text; }
    const QVariantList &values() const { return m_values; }

private:
    QString m_text;
    QVariantList m_values;
};

// The movements that sections add up, each by its own keys: commitments, liquidations and revenue
// entries of the run's two months, and the payments of one month each.
enum class Movement {
    Commitments,
    Liquidations,
    RevenueEntries,
    FirstMonthPaymentsThroughCommitment, // on the line of their commitment, the first month only
    SecondMonthPaymentsOnOwnLine,        // on their own line, the second month only
};
// How a statement puts a movement in a month: by its calendar month (EXTRACT(MONTH ...)), or from
// the month's first day to its last day compared as timestamps, so that a movement of the last day
// after midnight is outside.
enum class MonthRule { Calendar, FirstToLastDay };
// The budget line's columns a section groups by: BALCO_ORB; GRUPO_ORB and COD_ORB; FUNCAO and
// SUBFUNCAO. A line with a NULL among them belongs to no key.
enum class LineKey { CourtCode, GroupAndCode, FunctionPair };
struct MovementView {
    Movement movement;
    LineKey key;
    MonthRule rule;
    bool appropriatedLinesOnly = false; // only the lines whose DOTAC <> 0
};
// The positive and the negative movements of a key, exact, in cents.
struct SignedSums {
    qint64 positive = 0;
    qint64 negative = 0;
};
// Cents as the amount the database would have given for the same sum.
double amount(qint64 cents);

// The procedures that report every budget line for a period, with their amount columns in order.
enum class LineProcedure {
    Expense, // DESPESA_NIVEL: DOTAC, ALTDO
    Revenue, // RECEITA_NIVEL: ORCADA_ATUAL, ORCADA_INICIAL, MES
};
// A procedure's amount columns added up over the budget lines of a key, in cents, with whether any
// row had a value (an SQL SUM of none is NULL), and the number of the procedure's rows.
struct ProcedureSums {
    std::array<qint64, 3> cents{};
    std::array<bool, 3> any{};
    int rows = 0;
    // COALESCE(SUM(column),0), and the same * -1.
    double sum(int column) const { return amount(cents[std::size_t(column)]); }
    double negatedSum(int column) const { return amount(-cents[std::size_t(column)]); }
    // SUM(a) + SUM(b): NULL, read as 0, when either sum is NULL.
    double sumOfSums(int a, int b) const { return any[std::size_t(a)] && any[std::size_t(b)] ? total(a, b) : 0.0; }
    // COALESCE(SUM(a),0) + COALESCE(SUM(b),0).
    double total(int a, int b) const { return amount(cents[std::size_t(a)] + cents[std::size_t(b)]); }
};

// The run's figures read once and kept for every account: the movements and the procedures' rows
// per budget line, which sections add up by their own keys, and the figures of every key of
// grouped statements, each statement read once per run. A grouped
// statement returns the key columns first, then the figures; a key is matched as the database
// compares texts with "=": trailing blanks do not count, and a NULL (a null text bound, or a NULL
// column) matches nothing.
class GroupedFigures {
public:
    // The figures of `key` (one text per key column); a key without a row reads zeros, as the
    // account's own statement would read COALESCE(SUM(...),0).
    const std::vector<double> &of(Database &db, const Statement &statement, int keyColumns, int figureColumns,
                                  const QStringList &key);
    // The figures of every key that begins with `keyStart`, added up. Exact when the statement's
    // figures are whole numbers (cents).
    std::vector<double> sumOf(Database &db, const Statement &statement, int keyColumns, int figureColumns,
                              const QStringList &keyStart);

    // The movements of `key` over the budget lines of the run's entity in `month` (1..12), or over the
    // whole run from the first month's first day to the second month's last day (`month` 0). Each
    // movement is read once per run, summed by the server per budget line and part of the run.
    SignedSums movement(Database &db, const RunValues &run, const MovementView &view, int month, const QStringList &key);
    // The procedure's sums of `key` over the lines of the run's entity from `start` to `end`, both
    // inclusive: the procedure is called once per period.
    ProcedureSums procedure(Database &db, const RunValues &run, LineProcedure procedure, LineKey lineKey,
                            const QDate &start, const QDate &end, const QStringList &key);

private:
    struct MovementRow {
        int line = 0;
        int month = 0;
        bool lateOnLastDay = false; // on the month's last day, after midnight
        SignedSums sums;
    };
    struct BudgetLine {
        QString keys[3]; // by LineKey
        bool hasKey[3] = {false, false, false}; // false when one of the key's columns is NULL
        bool appropriated = false;
    };
    const std::vector<MovementRow> &movementRows(Database &db, const RunValues &run, Movement movement);
    const QMultiHash<int, BudgetLine> &budgetLines(Database &db, const RunValues &run, bool revenue);

    struct Result {
        QHash<QString, std::vector<double>> rows;
        std::vector<double> zeros;
    };
    const Result &result(Database &db, const Statement &statement, int keyColumns, int figureColumns);
    std::unordered_map<QString, Result> m_results; // by statement text and values
    std::unordered_map<int, std::vector<MovementRow>> m_movementRows;          // by Movement
    std::unordered_map<int, QMultiHash<int, BudgetLine>> m_budgetLines;        // expense 0, revenue 1
    std::unordered_map<QString, QHash<QString, SignedSums>> m_movementSums;    // by view and month
    struct ProcedureRow {
        int line = 0;
        ProcedureSums sums; // of the one row
    };
    std::unordered_map<QString, std::vector<ProcedureRow>> m_procedureRows;   // by procedure and period
    std::unordered_map<QString, QHash<QString, ProcedureSums>> m_procedureSums; // by procedure, key kind and period
};

} // namespace sections

// What a section handler receives for one template account. The function/subfunction handlers add
// their own `tipo` and `conta` elements and leave the last ones as the current ones.
struct AccountContext {
    Database &db;
    const RunValues &run;
    const TemplateRow &row;
    TXMLCadastroType &cadastro;
    TXMLOpcaoType &opcao;
    TXMLTipoType *tipo;
    TXMLContaType *conta;
    ProgressObserver &progress;
    CancelFlag &cancel;
    QString dataDirectory; // native path of the year's data directory (code "D"), with a trailing "/"
    sections::GroupedFigures &grouped; // the run's grouped statements, read at their first use

    // A cancel checkpoint: throws RunCancelled (clearing the request) when the user asked to cancel.
    void checkpoint() const
    {
        if (takeCancelRequest(cancel))
            throw RunCancelled{};
    }
    // Adds a `periodicidade` to the current `conta` with the template's properties.
    TXMLPeriodicidadeType &addPeriodicidade() const
    {
        TXMLPeriodicidadeType &p = conta->periodicidade.add();
        p.properties = row.periodicidadeProperties;
        return p;
    }
};

// The handler of each cadastro of the court's template. The walker offers every account to the
// handler of its cadastro; a cadastro without one is written without figures.
using SectionHandler = void (*)(AccountContext &account);
struct SectionEntry {
    QString cadastro;
    SectionHandler handler;
};
using SectionTable = std::vector<SectionEntry>;

// The program's plan: grouped statements wherever the figures of all accounts can be read at once.
const SectionTable &programSections();
// Offers the account to the handler of its cadastro in `table`.
void dispatchAccount(AccountContext &account, const SectionTable &table);
// buildDocument with the handlers of `plan`, so that another plan can be compared with the program's.
Outcome buildDocumentWith(const SectionTable &plan, Database &db, const PathResolver &paths,
                          const GenerationRequest &request, const RunValues &run, ProgressObserver &progress,
                          CancelFlag &cancel);

namespace sections {

// Runs the statement and hands each row to `onRow`. A row that fails to come (the server refuses
// it, a value does not fit) is a DatabaseError, never an early end of the rows.
void forEachRow(Database &db, const Statement &statement, const std::function<void(const QSqlQuery &)> &onRow);
// The first column of the first row as a number; no row or NULL reads 0.
double figure(Database &db, const Statement &statement);
// The first `columns` columns of the first row; no row or NULL reads 0.
std::vector<double> figures(Database &db, const Statement &statement, int columns);
// Every row of a list query, its first `columns` columns as values (a NULL stays a null QVariant).
std::vector<QVariantList> listRows(Database &db, const Statement &statement, int columns);

// The month ("01".."12") as the number EXTRACT(MONTH ...) compares with.
int monthNumber(const QString &month);
// The template's account and group codes without their dots ("1.2.3" is stored as "123").
QString withoutDots(QString code);

// A file of the year's data directory, found without regard to case; empty when there is none.
QString dataFile(const AccountContext &account, const QString &fileName);
// Loads a data packet and checks that it has every named field (any case). A damaged file or a
// missing field is an Error whose text names the file.
// Numeric fields among `fields` must hold amounts (isAmount) in every row: a NaN, an infinity or a
// figure of 10^15 or more is an Error naming the file, the row (1 = the file's first) and the field.
void loadDataFile(const QString &path, const QStringList &fields, Dataset &table);
void requireAmount(double value, const QString &path, int row, const QString &field);
// A PPP figure's text as a number, by the rule of figures typed by people (parseTypedNumber: a
// decimal comma or point, whatever the machine's locale). Throws Error naming the entity and the
// field when the text is no number (an empty text included).
double pppNumber(const QString &text, int entity, const QString &field);

// The liquidations and the revenue entries of the account's court group and code (GRUPO_ORB,
// COD_ORB) in the calendar month. Several sections share them.
SignedSums liquidationsOfMonth(AccountContext &account, const QString &month);
SignedSums revenueEntriesOfMonth(AccountContext &account, const QString &month);
// The movements of the key in `month` ("01".."12"; empty: the run's whole period).
SignedSums movementOf(AccountContext &account, const MovementView &view, const QString &month, const QStringList &key);
// The procedure's sums of `key` from `start` to `end`.
ProcedureSums procedureOf(AccountContext &account, LineProcedure procedure, LineKey lineKey, const QDate &start,
                          const QDate &end, const QStringList &key);
// The account's key: its code (CourtCode) or its group and code (GroupAndCode).
QStringList accountKey(const AccountContext &account, LineKey key);

// The handlers, one per cadastro of the court's template.
void revenue(AccountContext &account);
void expense(AccountContext &account);
void expenseByFunction(AccountContext &account);
void deductions(AccountContext &account);
void actuarialProjection(AccountContext &account);
void education(AccountContext &account);
void health(AccountContext &account);
void debtRealized(AccountContext &account);
void debtAmortized(AccountContext &account);
void unpaidCommitments(AccountContext &account);
void financialObligations(AccountContext &account);
void cashBalances(AccountContext &account);
// "Disponibilidades" one item at a time, by a statement of its own: the program's way when
// the chart's codes do not allow grouping by prefix, and the reference plan's.
void cashBalancesPerItem(AccountContext &account);
void activeDebt(AccountContext &account);
void taxIncentives(AccountContext &account);
void guarantees(AccountContext &account);
void creditOperations(AccountContext &account);
void fiscalTargets(AccountContext &account);
// The year's budget spread over the six bimesters, the first share taking the rounding difference.
void spreadOverBimesters(AccountContext &account, double budget);
// Two options of "Despesas" kept in their own file.
void financialProgramming(AccountContext &account);
void pppExpenses(AccountContext &account);

// "Despesas por Função/Subfunção" builds one tipo/conta pair per function and subfunction; the way
// a pair's figures are read is the plan's.
enum class PairView { Realised, Annulled, Budgeted };
using PairFigures = void (*)(AccountContext &account, PairView view, const QString &funcao, const QString &subfuncao);
void expenseByFunctionWith(AccountContext &account, PairFigures pairFigures);

} // namespace sections
} // namespace orbqz
