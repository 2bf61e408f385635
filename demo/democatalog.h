#pragma once
#include <QString>
#include <QStringList>

#include <vector>

// The synthetic municipality of Ipê Dourado and the court's chart as the demo writes them. One
// catalogue feeds the database, the chart files and the account template, so that every code the
// data carries exists in the chart and in the template.
namespace orbqz::demo {

// ---------------------------------------------------------------- court chart

struct ChartGroup {
    QString code;        // CODTIPO
    QString description; // DESC_TIPO
    QString type;        // "R" revenue accounts, "D" expense accounts, "V" source groups, "P" unpaid commitments
};
struct ChartAccount {
    QString group;  // CODTIPO
    QString number; // NUM_CONTABIL
    QString description;
};
const std::vector<ChartGroup> &chartGroups();
const std::vector<ChartAccount> &chartAccounts();
// The accounts of one group, in chart order.
std::vector<ChartAccount> chartAccountsOf(const QString &group);
QString chartDescription(const QString &group, const QString &number);

// ---------------------------------------------------------------- entities

struct EntityInfo {
    int code;     // TABEMPRESA.EMPRESA
    QString name; // NOME
    QString adm;  // "D" direct, "I" indirect administration
    QString tipo; // TABEMPRESA.TIPO
    QChar role;   // which revenue kinds and organs it has; none for the consolidated entity 0
    QString poder;
    QString cnpj;
};
// Entity 0 (the consolidated municipality) and the first `count` entities.
std::vector<EntityInfo> entities(int count);
QString townName();

// An organ of an entity role: its code, name and the expense areas its units run.
struct Organ {
    QChar role;
    QString orgao;
    QString name;
    QStringList areas;
};
const std::vector<Organ> &organs();

// ---------------------------------------------------------------- revenue

struct RevenueKind {
    QString codre;    // eight digits written 9999.99.99
    QString name;
    QString kind;     // RECDIS.TIPO
    QString roles;    // entity roles that have the line
    QString balcoOrb; // empty: left for the classification
    QString grupoOrb;
    QString codOrb;
    double budget;    // yearly estimate in reais at the base size (negative for deductions)
    bool extra;       // extra-budget line
    int seasonality;  // 0 even over the year, 1 concentrated in the first quarter, 2 loans (few large entries)
};
const std::vector<RevenueKind> &revenueKinds();

// ---------------------------------------------------------------- expense

struct ExpenseArea {
    QString key;
    QString funcao;
    QString subfuncao;
    QString programa;
    QString projativ;
    QString actionName;
    QString kind; // DESDIS.TIPO
    QStringList catecs;
};
const std::vector<ExpenseArea> &expenseAreas();
const ExpenseArea &expenseArea(const QString &key);

struct Catec {
    QString code; // 3.1.90.11.00
    QString name;
};
const std::vector<Catec> &catecs();
QString catecName(const QString &code);

struct NamedCode {
    QString code;
    QString name;
};
const std::vector<NamedCode> &functions();
const std::vector<NamedCode> &subfunctions();
const std::vector<NamedCode> &programmes();

// The court codes an expense line carries: its chart account (by the economic code, in the group
// the line's kind allows) and, for health, education, debt and tax-incentive lines, the group and
// destination code.
struct CourtCodes {
    QString balcoOrb;
    QString grupoOrb;
    QString codOrb;
};
QString expenseAccountGroup(const QString &catec, bool zeroAppropriation);
CourtCodes expenseCourtCodes(const ExpenseArea &area, const QString &catec, bool zeroAppropriation, int replica);
// Whether a line of this economic code may be opened by additional credit (its account exists in
// the group of lines without appropriation).
bool mayOpenByCredit(const QString &catec);
// The unpaid-commitment group and code of a commitment by its economic code and its entity, as the
// classification of unpaid commitments gives them.
CourtCodes unpaidCommitmentCodes(const QString &catec, const QString &entityTipo, const QString &entityAdm);

// Ledger accounts of the debt movements ("balco"), with the template item each one feeds.
const QStringList &debtLedgerAccounts();

} // namespace orbqz::demo
