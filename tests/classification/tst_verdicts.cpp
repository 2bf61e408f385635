/*
 * Table-driven QTest cases that fix the cell verdicts and filter strings produced by the
 * classification code. Each *_data slot declares columns and streams rows of inputs with the
 * expected CellVerdict values or strings. The matching slot fetches one row, fills a RevenueLine,
 * ExpenseLine or CommitmentLine, and compares the result of revenueVerdicts, expenseVerdicts,
 * commitmentVerdicts, the filter builders or previousYearsCommitmentProblem. Every case builds a
 * fresh chart from sampleChart and, where needed, reference tables from sampleReferences. The
 * expected values therefore hold only against those in-memory tables, so a change to either table
 * can flip many rows at once.
 */
#include "classification/chartfilters.h"
#include "classification/classificationdata.h"
#include "classification/commitmentcheck.h"
#include "classification/verdicts.h"

#include <QtTest>

using namespace orbqz;

// Registers CellVerdict as a metatype so it can be a QTest column type and come back through
// QFETCH; addColumn<CellVerdict> needs this declaration.
Q_DECLARE_METATYPE(orbqz::CellVerdict)

namespace {

// Short aliases keep the data rows on one line; these three are the only verdicts any row here
// expects.
constexpr auto Valid = CellVerdict::Valid;
constexpr auto Grey = CellVerdict::EmptyGrey;
constexpr auto Red = CellVerdict::InvalidRed;

// A small court chart: group, type and account of each row.
CourtChart sampleChart()
{
    // Four string columns; the loop below stores an empty DESC_CONTABIL for every row, so only
    // group, account and type carry data.
    Dataset rows({FieldDef::string(QStringLiteral("CODTIPO"), 5), FieldDef::string(QStringLiteral("NUM_CONTABIL"), 18),
                  FieldDef::string(QStringLiteral("DESC_CONTABIL"), 150), FieldDef::string(QStringLiteral("TIPO"), 1)});
    // Each entry is {group, type, account}. Group 105 has two accounts (6.00 and 7.00), and
    // account 1.10 appears under groups 106, 009 and 205. Type X rows sit next to R and D rows, so
    // cases can separate a right group with the wrong type. The P rows 01 and 10 carry seven-digit
    // codes instead of dotted ones.
    const char *chart[][3] = {
        {"101", "R", "1.1.12.00.00"}, {"102", "R", "2.4.21.01.00"}, {"108", "R", "7.1.00.00.00"},
        {"103", "X", "7.9.00.00.00"}, {"001", "R", "9.1.00.00.00"}, {"105", "V", "6.00"},
        {"105", "V", "7.00"},         {"106", "V", "1.10"},         {"009", "V", "1.10"},
        {"201", "D", "3.1.90.11.00"}, {"202", "D", "4.4.90.51.00"}, {"203", "D", "3.9.99.99.00"},
        {"207", "D", "3.1.90.00.00"}, {"208", "D", "3.3.91.39.00"}, {"208", "X", "3.3.91.40.00"},
        {"205", "V", "1.10"},         {"206", "V", "1.11"},         {"01", "P", "1100300"},
        {"10", "P", "6100300"},       {"16", "V", "1.00"},
    };
    // Reorders each entry into column order: row[0] goes to CODTIPO, row[2] to NUM_CONTABIL and
    // row[1] to TIPO.
    for (const auto &row : chart)
        rows.appendStoredRow({QString::fromLatin1(row[0]), QString::fromLatin1(row[2]), QString(), QString::fromLatin1(row[1])});
    return CourtChart(rows);
}

// One string column of width 20, with one stored row per value in the order given; it serves the
// single-column reference tables.
Dataset oneColumn(const QString &name, const QStringList &values)
{
    Dataset rows({FieldDef::string(name, 20)});
    for (const QString &v : values)
        rows.appendStoredRow({v});
    return rows;
}

ReferenceTables sampleReferences()
{
    // Project and action are stored as a pair, so 2001 with 0002 fails and so does 2002 with 0001;
    // both message cases expect the same Projativ/Ação text.
    Dataset actions({FieldDef::string(QStringLiteral("PROJATIV"), 4), FieldDef::string(QStringLiteral("ACAO"), 4)});
    actions.appendStoredRow({QStringLiteral("2001"), QStringLiteral("0001")});
    return ReferenceTables(oneColumn(QStringLiteral("FUNCAO"), {QStringLiteral("10"), QStringLiteral("12")}),
                           oneColumn(QStringLiteral("SUBFUNCAO"), {QStringLiteral("301")}),
                           oneColumn(QStringLiteral("PROGRAMA"), {QStringLiteral("0001")}), actions,
                           oneColumn(QStringLiteral("CATEC"), {QStringLiteral("3.3.90.39.00")}));
}

} // namespace

// What the classification grids paint: the court-chart filters applied to each line, checked
// against a chart held in memory, and the reference checks of the commitment grids.
class TestVerdicts : public QObject {
    Q_OBJECT

private slots:
    // Each name_data slot feeds the slot of the same name without the suffix. Values in a row must
    // be streamed in the order the columns were added.
    void revenue_data();
    void revenue();
    void expense_data();
    void expense();
    void commitment_data();
    void commitment();
    void lookupFilters_data();
    void lookupFilters();
    void accountLookupOffered_data();
    void accountLookupOffered();
    void postCheckMessages_data();
    void postCheckMessages();
};

void TestVerdicts::revenue_data()
{
    QTest::addColumn<QString>("codre");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QString>("balcoOrb");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("code");
    QTest::addColumn<CellVerdict>("account");
    QTest::addColumn<CellVerdict>("groupCell");
    QTest::addColumn<CellVerdict>("sourceCell");
    // All three codes empty gives grey in every cell, not red: an unclassified revenue line is not
    // treated as an error.
    QTest::newRow("unclassified") << "1112.02.00" << "OR" << "N" << "" << "" << "" << Grey << Grey << Grey;
    // Codes made only of spaces count as empty, so the verdicts stay grey.
    QTest::newRow("blank is empty") << "1112.02.00" << "OR" << "N" << "   " << " " << "" << Grey << Grey << Grey;
    // 1.1.12.00.00 is the group 101 type R account, and 105/6.00 is a pair present in the chart,
    // so all three cells are valid.
    QTest::newRow("valid") << "1112.02.00" << "ED" << "N" << "1.1.12.00.00" << "105" << "6.00" << Valid << Valid << Valid;
    // The account exists in the chart but under group 102, not group 101, which the lookupFilters
    // case shows a line whose code starts with 1 is tied to; so the account is red.
    QTest::newRow("account of another group") << "1112.02.00" << "OR" << "N" << "2.4.21.01.00" << "" << "" << Red << Grey << Grey;
    // An account missing from the chart altogether is red, the same as one from the wrong group.
    QTest::newRow("account not in chart") << "2421.01.00" << "OR" << "N" << "2.4.21.09.00" << "" << "" << Red << Grey << Grey;
    QTest::newRow("7: group 108") << "7100.00.00" << "OR" << "N" << "7.1.00.00.00" << "" << "" << Valid << Grey << Grey;
    // 7.9.00.00.00 is stored with type X, so a code starting with 7 accepts a group 103 account
    // whatever its type.
    QTest::newRow("7: any account of group 103") << "7100.00.00" << "OR" << "N" << "7.9.00.00.00" << "" << "" << Valid << Grey << Grey;
    QTest::newRow("9 budget line") << "9100.00.00" << "OR" << "N" << "9.1.00.00.00" << "" << "" << Valid << Grey << Grey;
    // The same account and code as the previous case turn red once extra is "S".
    QTest::newRow("9 extra-budget: always red") << "9100.00.00" << "OR" << "S" << "9.1.00.00.00" << "" << "" << Red << Grey << Grey;
    // Trailing blanks on all three codes are expected to leave the verdicts unchanged.
    QTest::newRow("trailing blanks") << "1112.02.00" << "ED" << "N" << "1.1.12.00.00  " << "105 " << "6.00 " << Valid << Valid << Valid;
    // 106/1.10 is in the chart, yet red on an ED line and valid on an SD line, so the group
    // verdict depends on tipo.
    QTest::newRow("106 on an ED line") << "1112.02.00" << "ED" << "N" << "" << "106" << "1.10" << Grey << Red << Red;
    QTest::newRow("106 on an SD line") << "1112.02.00" << "SD" << "N" << "" << "106" << "1.10" << Grey << Valid << Valid;
    // With a group but no code, the group cell is red and the source stays grey because the code
    // is empty.
    QTest::newRow("group without code") << "1112.02.00" << "SD" << "N" << "" << "106" << "" << Grey << Red << Grey;
    // 105 exists, but only with 6.00 and 7.00, so the pair 105/1.10 is red.
    QTest::newRow("pair not in chart") << "1112.02.00" << "OR" << "N" << "" << "105" << "1.10" << Grey << Red << Red;
    // A code starting with 2 accepts only group 009, even on an SD line where 106/1.10 passes in
    // the case above.
    QTest::newRow("credit operation: 009 only") << "2111.02.00" << "SD" << "N" << "" << "106" << "1.10" << Grey << Red << Red;
    QTest::newRow("credit operation valid") << "2111.02.00" << "OR" << "N" << "" << "009" << "1.10" << Grey << Valid << Valid;
}

void TestVerdicts::revenue()
{
    QFETCH(QString, codre);
    QFETCH(QString, tipo);
    QFETCH(QString, extra);
    QFETCH(QString, balcoOrb);
    QFETCH(QString, group);
    QFETCH(QString, code);
    QFETCH(CellVerdict, account);
    QFETCH(CellVerdict, groupCell);
    QFETCH(CellVerdict, sourceCell);
    // grupoOrb and codOrb take the group and code columns; the other fields take the column of the
    // same name.
    RevenueLine line;
    line.codre = codre;
    line.tipo = tipo;
    line.extra = extra;
    line.balcoOrb = balcoOrb;
    line.grupoOrb = group;
    line.codOrb = code;
    const LineVerdicts v = revenueVerdicts(line, sampleChart());
    QCOMPARE(v.account, account);
    QCOMPARE(v.group, groupCell);
    QCOMPARE(v.source, sourceCell);
}

void TestVerdicts::expense_data()
{
    QTest::addColumn<QString>("catec");
    QTest::addColumn<QString>("funcao");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("balco");
    QTest::addColumn<double>("dotac");
    QTest::addColumn<QString>("balcoOrb");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("code");
    QTest::addColumn<CellVerdict>("account");
    QTest::addColumn<CellVerdict>("groupCell");
    QTest::addColumn<CellVerdict>("sourceCell");
    // Functions 12 and 10 require a group: both empty cells are red. Function 04 in the next case
    // leaves them grey.
    QTest::newRow("education without group") << "3.3.90.39.00" << "12" << "EF" << "331" << 1.0 << "" << "" << "" << Grey << Red << Red;
    QTest::newRow("health without group") << "3.3.90.39.00" << "10" << "SD" << "331" << 1.0 << "" << "" << "" << Grey << Red << Red;
    QTest::newRow("function 04 without group") << "3.3.90.39.00" << "04" << "EF" << "331" << 1.0 << "" << "" << "" << Grey << Grey << Grey;
    // For a category 3 line with appropriation, accounts of groups 201 and 203 are accepted and
    // group 202 is red.
    QTest::newRow("3: group 201") << "3.1.90.11.00" << "04" << "" << "331" << 1.0 << "3.1.90.11.00" << "" << "" << Valid << Grey << Grey;
    QTest::newRow("3: group 203") << "3.1.90.11.00" << "04" << "" << "331" << 1.0 << "3.9.99.99.00" << "" << "" << Valid << Grey << Grey;
    QTest::newRow("3: group 202 red") << "3.1.90.11.00" << "04" << "" << "331" << 1.0 << "4.4.90.51.00" << "" << "" << Red << Grey << Grey;
    // For 3.3.91 lines, group 208 is accepted only with type D; 3.3.91.40.00 is group 208 but type
    // X, so it is red. Group 203 is still accepted and group 201 is not.
    QTest::newRow("3.91: group 208 type D") << "3.3.91.39.00" << "04" << "" << "331" << 1.0 << "3.3.91.39.00" << "" << "" << Valid << Grey << Grey;
    QTest::newRow("3.91: group 208 other type") << "3.3.91.39.00" << "04" << "" << "331" << 1.0 << "3.3.91.40.00" << "" << "" << Red << Grey << Grey;
    QTest::newRow("3.91: group 203") << "3.3.91.39.00" << "04" << "" << "331" << 1.0 << "3.9.99.99.00" << "" << "" << Valid << Grey << Grey;
    QTest::newRow("3.91: group 201 red") << "3.3.91.39.00" << "04" << "" << "331" << 1.0 << "3.1.90.11.00" << "" << "" << Red << Grey << Grey;
    // With dotac 0 the rule flips: the group 207 account is valid and the group 201 account, valid
    // with dotac 1, is red.
    QTest::newRow("no appropriation: 207") << "3.1.90.11.00" << "04" << "" << "331" << 0.0 << "3.1.90.00.00" << "" << "" << Valid << Grey << Grey;
    QTest::newRow("no appropriation: 201 red") << "3.1.90.11.00" << "04" << "" << "331" << 0.0 << "3.1.90.11.00" << "" << "" << Red << Grey << Grey;
    QTest::newRow("health 206") << "3.1.90.11.00" << "10" << "SD" << "331" << 1.0 << "" << "206" << "1.11" << Grey << Valid << Valid;
    // The source cell checks any source pair; only the group cell knows the line kind.
    QTest::newRow("health 205: group red") << "3.1.90.11.00" << "10" << "SD" << "331" << 1.0 << "" << "205" << "1.10" << Grey << Red << Valid;
    QTest::newRow("education 205") << "3.1.90.11.00" << "12" << "EF" << "331" << 1.0 << "" << "205" << "1.10" << Grey << Valid << Valid;
    // A balco starting with 3211 and dotac 0 accepts the P rows and rejects V rows. P rows on
    // other balco values are red, as the last case shows.
    QTest::newRow("3211: P rows") << "3.3.90.39.00" << "04" << "" << "321101" << 0.0 << "" << "01" << "1100300" << Grey << Valid << Valid;
    QTest::newRow("3211: V rows red") << "3.3.90.39.00" << "04" << "" << "321101" << 0.0 << "" << "16" << "1.00" << Grey << Red << Red;
    QTest::newRow("P rows elsewhere red") << "3.3.90.39.00" << "04" << "" << "331" << 1.0 << "" << "01" << "1100300" << Grey << Red << Red;
}

void TestVerdicts::expense()
{
    QFETCH(QString, catec);
    QFETCH(QString, funcao);
    QFETCH(QString, tipo);
    QFETCH(QString, balco);
    QFETCH(double, dotac);
    QFETCH(QString, balcoOrb);
    QFETCH(QString, group);
    QFETCH(QString, code);
    QFETCH(CellVerdict, account);
    QFETCH(CellVerdict, groupCell);
    QFETCH(CellVerdict, sourceCell);
    ExpenseLine line;
    line.catec = catec;
    // categoria is the first character of catec, e.g. "3" for 3.1.90.11.00, because the rows carry
    // no separate column for it.
    line.categoria = catec.left(1);
    line.funcao = funcao;
    line.tipo = tipo;
    line.balco = balco;
    line.dotac = dotac;
    line.balcoOrb = balcoOrb;
    line.grupoOrb = group;
    line.codOrb = code;
    const LineVerdicts v = expenseVerdicts(line, sampleChart());
    QCOMPARE(v.account, account);
    QCOMPARE(v.group, groupCell);
    QCOMPARE(v.source, sourceCell);
}

void TestVerdicts::commitment_data()
{
    // The kind is streamed as an int and cast back with CommitmentKind(kind) in commitment().
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("functional");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("code");
    QTest::addColumn<CellVerdict>("functionalCell");
    QTest::addColumn<CellVerdict>("categoryCell");
    QTest::addColumn<CellVerdict>("groupCell");
    QTest::addColumn<CellVerdict>("sourceCell");
    const int previous = int(CommitmentKind::PreviousYears);
    const int current = int(CommitmentKind::CurrentYear);
    // 01/1100300 is a P row, and P rows pass because commitment() fixes balco at 321101.
    QTest::newRow("valid") << previous << "10.301.0001.2001.0001" << "3.3.90.39.00" << "01" << "1100300" << Valid << Valid << Valid << Valid;
    // For commitments, an empty functional or category is red, not grey; empty group and code stay
    // grey.
    QTest::newRow("empty") << previous << "" << "" << "" << "" << Red << Red << Grey << Grey;
    QTest::newRow("programme missing") << previous << "10.301.0009.2001.0001" << "3.3.90.39.00" << "" << "" << Red << Valid << Grey << Grey;
    // Function 12 and programme 0001 exist, but action 0002 has no row with project 2001.
    QTest::newRow("action missing") << previous << "12.301.0001.2001.0002" << "3.3.90.39.00" << "" << "" << Red << Valid << Grey << Grey;
    // 3.3.90.30.00 is absent from the CATEC table, while the functional part stays valid.
    QTest::newRow("category missing") << previous << "10.301.0001.2001.0001" << "3.3.90.30.00" << "" << "" << Valid << Red << Grey << Grey;
    QTest::newRow("source group red") << previous << "10.301.0001.2001.0001" << "3.3.90.39.00" << "16" << "1.00" << Valid << Valid << Red << Red;
    // In the current year, P row 10/6100300 is accepted and V row 16/1.00 stays red, as it is for
    // earlier years.
    QTest::newRow("current year: P rows") << current << "10.301.0001.2001.0001" << "3.3.90.39.00" << "10" << "6100300" << Valid << Valid << Valid << Valid;
    QTest::newRow("current year: V rows red") << current << "10.301.0001.2001.0001" << "3.3.90.39.00" << "16" << "1.00" << Valid << Valid << Red << Red;
}

void TestVerdicts::commitment()
{
    QFETCH(int, kind);
    QFETCH(QString, functional);
    QFETCH(QString, category);
    QFETCH(QString, group);
    QFETCH(QString, code);
    QFETCH(CellVerdict, functionalCell);
    QFETCH(CellVerdict, categoryCell);
    QFETCH(CellVerdict, groupCell);
    QFETCH(CellVerdict, sourceCell);
    CommitmentLine line;
    // Every case runs with balco 321101, so group and source checks always follow the 3211 P-row
    // rule.
    line.balco = QStringLiteral("321101");
    line.functional = functional;
    line.category = category;
    line.grupoOrb = group;
    line.codOrb = code;
    const CommitmentVerdicts v = commitmentVerdicts(line, CommitmentKind(kind), sampleChart(), sampleReferences());
    QCOMPARE(v.functional, functionalCell);
    QCOMPARE(v.category, categoryCell);
    QCOMPARE(v.group, groupCell);
    QCOMPARE(v.source, sourceCell);
}

// The lookups offer fewer rows than the colouring accepts: the F2/F3 rows of each table.
void TestVerdicts::lookupFilters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("expected");
    RevenueLine revenue;
    revenue.codre = QStringLiteral("4100.00.00");
    revenue.extra = QStringLiteral("N");
    // A code that no chart rule covers produces an empty filter, meaning the lookup shows the
    // whole chart.
    QTest::newRow("F2 on a code no row covers: whole chart") << revenueAccountFilter(revenue, FilterUse::Lookup) << "";
    revenue.codre = QStringLiteral("1112.02.00");
    // The expected text is compared character for character, including which values are quoted.
    QTest::newRow("F2 on a 1 line") << revenueAccountFilter(revenue, FilterUse::Lookup) << "TIPO = 'R' AND CODTIPO = 101";
    // revenue is reused, so codre stays 1112.02.00 and only tipo changes to SD. F3 then offers
    // group 106 and excludes 205 and 206.
    revenue.tipo = QStringLiteral("SD");
    QTest::newRow("F3 on an SD line")
        << revenueSourceFilter(revenue, FilterUse::Lookup)
        << "TIPO = 'V' AND CODTIPO = '106' AND CODTIPO <> '205' AND CODTIPO <> '206'";
    ExpenseLine expense;
    expense.catec = QStringLiteral("3.1.90.11.00");
    // dotac 1 keeps the no-appropriation rule out, so F2 offers group 201 rather than 207.
    expense.dotac = 1;
    QTest::newRow("F2 on a 3 line") << expenseAccountFilter(expense, FilterUse::Lookup) << "TIPO = 'D' AND CODTIPO = '201'";
    QTest::newRow("F3 on an expense line")
        << expenseGroupFilter(expense, FilterUse::Lookup) << "TIPO = 'V' AND CODTIPO <> '105' AND CODTIPO <> '106'";
    CommitmentLine commitment;
    commitment.balco = QStringLiteral("321101");
    // Balco 321101 in earlier years gives P group 01 followed by a list of V groups; the whole
    // string is pinned verbatim.
    QTest::newRow("F3 on an earlier years' commitment")
        << commitmentSourceFilter(commitment, CommitmentKind::PreviousYears, FilterUse::Lookup)
        << "TIPO = 'P' AND CODTIPO = '01' OR CODTIPO = '10' OR CODTIPO = '06' OR CODTIPO = '07' OR CODTIPO = '15' OR CODTIPO = '16'";
    QTest::newRow("entity 3") << ClassificationData::entityFilter(3) << "EMPRESA = '3'";
    // Entity 0 gives an empty filter, so no entity restriction applies.
    QTest::newRow("entity 0: all") << ClassificationData::entityFilter(0) << "";
}

void TestVerdicts::lookupFilters()
{
    QFETCH(QString, filter);
    QFETCH(QString, expected);
    QCOMPARE(filter, expected);
}

// Where F2 offers nothing: an extra-budget line, and an expense line without an economic category,
// whatever blanks the suite's CHAR columns pad them with.
void TestVerdicts::accountLookupOffered_data()
{
    QTest::addColumn<bool>("revenue");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QString>("catec");
    QTest::addColumn<bool>("offered");
    // catec is used only by the expense branch; revenue rows leave it empty.
    QTest::newRow("revenue, budget line") << true << "N" << "" << true;
    QTest::newRow("revenue, extra-budget") << true << "S" << "" << false;
    // A padded "S " still counts as extra-budget.
    QTest::newRow("revenue, extra-budget padded") << true << "S " << "" << false;
    QTest::newRow("expense, budget line") << false << "N" << "3.1.90.11.00" << true;
    QTest::newRow("expense, extra-budget") << false << "S" << "3.1.90.11.00" << false;
    QTest::newRow("expense without a category") << false << "N" << "" << false;
    // A catec of only blanks counts as no category, the same as an empty one.
    QTest::newRow("expense with a blank category") << false << "N" << "            " << false;
}

void TestVerdicts::accountLookupOffered()
{
    QFETCH(bool, revenue);
    QFETCH(QString, extra);
    QFETCH(QString, catec);
    QFETCH(bool, offered);
    // An empty optional means no lookup dialog is offered. Only its presence is checked; the
    // filter texts are covered by lookupFilters.
    std::optional<QString> filter;
    if (revenue) {
        RevenueLine line;
        // codre is fixed to a code that the F2 lookup case shows produces a filter, so only extra
        // decides the outcome.
        line.codre = QStringLiteral("1112.02.00");
        line.extra = extra;
        filter = revenueAccountLookup(line);
    } else {
        ExpenseLine line;
        line.catec = catec;
        line.extra = extra;
        // dotac 1 keeps the expense line on the ordinary appropriation rule.
        line.dotac = 1;
        filter = expenseAccountLookup(line);
    }
    QCOMPARE(filter.has_value(), offered);
}

void TestVerdicts::postCheckMessages_data()
{
    QTest::addColumn<QString>("cfproAnt");
    QTest::addColumn<QString>("message");
    // An empty message means the previous-years functional string has no problem.
    QTest::newRow("valid") << "10.301.0001.2001.0001" << "";
    // Empty and blank strings are accepted here, unlike the commitment grid, where an empty
    // functional is red.
    QTest::newRow("empty accepted") << "" << "";
    QTest::newRow("blank accepted") << "     " << "";
    QTest::newRow("function") << "99.301.0001.2001.0001" << "Função Inválida";
    // With every part wrong, only the function message is expected. Parts are checked in order
    // (function, subfunction, programme, then project/action) and the first failure wins.
    QTest::newRow("function first") << "99.999.9999.9999.9999" << "Função Inválida";
    QTest::newRow("subfunction") << "10.999.0001.2001.0001" << "SubFunção Inválida";
    QTest::newRow("programme") << "10.301.0002.2001.0001" << "Programa Inválido";
    QTest::newRow("project") << "10.301.0001.2002.0001" << "Projativ/Ação Inválido";
    QTest::newRow("action") << "10.301.0001.2001.0002" << "Projativ/Ação Inválido";
    // "10.301" passes function and subfunction, then fails at the missing programme part.
    QTest::newRow("truncated") << "10.301" << "Programa Inválido";
}

void TestVerdicts::postCheckMessages()
{
    QFETCH(QString, cfproAnt);
    QFETCH(QString, message);
    QCOMPARE(previousYearsCommitmentProblem(cfproAnt, sampleReferences()), message);
}

// Runs the tests under a QCoreApplication, since nothing here needs widgets.
QTEST_GUILESS_MAIN(TestVerdicts)
#include "tst_verdicts.moc"
