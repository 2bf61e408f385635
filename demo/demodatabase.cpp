/*
 * Fills an open accounting database with one synthetic budget year of a municipality, driven by
 * the demo options' size, year and seed. It writes entities and reference tables, expense and
 * revenue lines, credit decrees, this year's commitments with their liquidations and payments,
 * unpaid commitments of earlier years, monthly programming, ledger and cash movements. A single
 * Builder holds the shared state: the entity list, the planned expense lines, decrees and credits,
 * the key counters and the per-table row counts. run() plans lines and decrees before any writer
 * runs, because the writers read the planned appropriations, credits and each entity's budget
 * lines. All writes go through BatchInserters inside one transaction that commitEvery() commits
 * and continues. finish() then runs the key and code scripts and moves the sequences past the keys
 * the demo used.
 */
#include "demo/demodatabase.h"

#include "demo/batchinsert.h"
#include "demo/democatalog.h"
#include "demo/pngimage.h"
#include "demo/prng.h"
#include "demo/suiteschema.h"
#include "shell/databasecreation.h"
#include "shell/error.h"
#include "shell/transaction.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace orbqz::demo {

// The profile values are positional, in SizeProfile's declared field order. From Small to Medium
// to Large every value grows, including the money scale (1, 4, 25).
SizeProfile sizeProfile(DemoSize size)
{
    switch (size) {
    case DemoSize::Small:
        return {4, 0, 1, 4.0, 1500, 1500, 600, 6, 1.0};
    case DemoSize::Medium:
        return {6, 2000, 6, 20.0, 200000, 300000, 40000, 60, 4.0};
    case DemoSize::Large:
        return {10, 20000, 40, 25.0, 2000000, 3000000, 200000, 500, 25.0};
    }
    // Any value the switch does not name gets the same numbers as Small.
    return {4, 0, 1, 4.0, 1500, 1500, 600, 6, 1.0};
}

namespace {

using Cents = qint64;

// Amounts travel as whole cents so that split() and the running sums stay exact; the column
// receives reais as a double, e.g. 12345 cents become 123.45.
QVariant money(Cents cents)
{
    return double(cents) / 100.0;
}

QVariant text(const QString &s)
{
    // An empty string becomes a typed null QString, so optional code columns hold NULL rather than
    // an empty value.
    return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s);
}

QVariant dateOrNull(const QDate &d)
{
    // An invalid date (such as an unopened line's opening date) is written as a typed null date.
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
}

// Amounts of budgets and appropriations are round hundreds of reais.
Cents roundHundreds(double reais)
{
    // Counts hundreds of reais, rounds to the nearest whole hundred, then converts back to cents.
    // Example: 12345.6 reais → llround(123.456) = 123 → 1,230,000 cents, i.e. 12,300 reais.
    // Anything under 50 reais rounds to 0, and negative amounts round symmetrically.
    return Cents(std::llround(reais / 100.0)) * 10000;
}

QDate randomDate(Prng &rng, const QDate &from, const QDate &to)
{
    // An invalid start or an empty range returns `from` unchanged, which may be invalid. Otherwise
    // the result is `from` moved forward by a draw from between(0, days to `to`).
    if (!from.isValid() || to < from)
        return from;
    return from.addDays(rng.between(0, from.daysTo(to)));
}

// Splits a total into `parts` positive amounts of whole cents that add up to it.
std::vector<Cents> split(Prng &rng, Cents total, int parts)
{
    std::vector<Cents> result;
    // Zero or negative `parts` gives an empty vector. Every caller indexes the result up to its
    // own count, so it must pass a positive count.
    if (parts <= 0)
        return result;
    std::vector<double> weights;
    double sum = 0;
    for (int i = 0; i < parts; ++i) {
        // The 0.3 floor keeps every weight away from zero, so no share is left tiny beside the
        // others.
        weights.push_back(0.3 + rng.unit());
        sum += weights.back();
    }
    Cents given = 0;
    for (int i = 0; i < parts; ++i) {
        // Every share but the last is truncated toward zero, and the last takes the remainder, so
        // the sum is exactly `total`. Example: total 1000 cents, weights 1.0 and 0.5 → 666 and
        // 334. With a small total and many parts, a truncated share can be 0; the commitment loop
        // skips those. A negative total gives negative shares, which is why callers pass the
        // absolute value.
        const Cents part = i + 1 == parts ? total - given : Cents(double(total) * weights[i] / sum);
        result.push_back(part);
        given += part;
    }
    return result;
}

// Scales the base-size amounts by an entity's role. Role 'P' takes the full amount; any role not
// listed, including a null one, gets 0.2.
double entityFactor(QChar role)
{
    switch (role.unicode()) {
    case 'P': return 1.0;
    case 'C': return 0.25;
    case 'R': return 0.4;
    case 'F': return 0.15;
    case 'S': return 0.6;
    case 'A': return 0.5;
    case 'W': return 0.3;
    case 'T': return 0.3;
    case 'U': return 0.4;
    case 'E': return 0.6;
    default: return 0.2;
    }
}

// The yearly appropriation of one line of an economic code in a town of the base size, in reais.
double baseAppropriation(const QString &catec)
{
    // Economic codes missing from the table get 200,000 reais. Example: 3.1.90.11.00 at factor
    // 1.0, money scale 4 and one replica starts at 10,000,000 reais, before the 0.6–1.4 spread in
    // addLine.
    static const QMap<QString, double> table = {
        {"3.1.90.01.00", 1200000}, {"3.1.90.03.00", 400000}, {"3.1.90.11.00", 2500000}, {"3.1.90.13.00", 600000},
        {"3.1.91.13.00", 500000},  {"3.2.90.21.00", 400000}, {"3.3.50.43.00", 300000},  {"3.3.90.30.00", 500000},
        {"3.3.90.36.00", 150000},  {"3.3.90.39.00", 1200000}, {"3.3.90.48.00", 200000}, {"3.3.90.92.00", 50000},
        {"3.3.90.93.00", 50000},   {"3.3.91.39.00", 200000}, {"4.4.90.51.00", 1500000}, {"4.4.90.52.00", 300000},
        {"4.5.90.66.00", 100000},  {"4.6.90.71.00", 800000}, {"4.6.91.71.00", 100000},
    };
    return table.value(catec, 200000);
}

// The columns the commitments of this year and of earlier years both fill.
const QStringList kSubCommitmentColumns = {"PKEMP", "PKEMPE", "NUMSUB", "VADEM", "DATAE"};
// These column orders are shared by writeCommitments and writeUnpaidOfEarlierYears. Both writers'
// DESLIQ, DESPAG and FRESPA rows must list their values in exactly these orders.
const QStringList kLiquidationColumns = {"PKLIQ", "PKEMP", "NUMSUB", "VALOR", "DATAE"};
const QStringList kPaymentColumns = {"PKPAG", "PKEMP", "NUMSUB", "FICHA", "VAPAG", "DTPAG"};
const QStringList kUnpaidColumns = {"PKRESPA", "PKEMP", "PROCESSADO", "NPROCESSADO", "INSC",
                                    "EXTRA", "CFPRO_ANT", "CFPRO", "DATAE", "EMPRESA"};

// A run-time entity: its catalogue data plus the state that the commitment and unpaid-commitment
// writers share.
struct Entity {
    EntityInfo info;
    // Becomes NEMPG. It advances on every addCommitment call, so annulments take numbers from the
    // same per-entity series as commitments.
    int nextCommitmentNumber = 1;
    // Only lines built by addLine are listed here. The extra-budget unpaid-commitment lines are
    // not, so payments charged to "another line" and sources of earlier commitments are always
    // budget lines.
    std::vector<int> budgetLines; // indexes into the expense lines
};

// One planned DESDIS row. Fichas are handed out in the same order as lines are pushed into
// m_lines, so ficha equals the line's index plus one.
struct ExpenseLine {
    int ficha = 0;
    int entity = 0;
    // codlo and cfpro are dotted joins of these codes: poder.orgao.unidade and
    // funcao.subfuncao.programa.projativ.acao.
    QString poder, orgao, unidade, funcao, subfuncao, programa, projativ, acao, catec, kind, balco, cfpro, codlo;
    QString vinculo;
    // Null for the unpaid-commitment lines. writeExpenseLines uses this to leave those lines out
    // of TABACAO.
    const ExpenseArea *area = nullptr;
    bool extra = false;
    bool restos = false;
    bool processed = false; // restos: the earlier year's liquidation came before its end
    int originYear = 0;     // restos: the year its commitments come from
    // Appropriation in cents. It is 0 for lines opened by credit and for unpaid-commitment lines.
    Cents dotac = 0;
    // Net total of this line's DESALD amounts. Cuts are counted as negatives, so it can be below
    // zero.
    Cents credits = 0;
    QDate opened; // invalid: in the budget law
    CourtCodes codes;
};

// A credit decree. Its number is written "NNN/year" with three zero-padded digits, e.g. the 7th is
// "007/" followed by the year.
struct Decree {
    QString number;
    QDate date;
};

// A one-shot builder: construct it, call run() once, and read the returned counts.
// fillDemoDatabase is its only user.
class Builder {
public:
    // The generator is seeded from the options' seed mixed with a fixed constant. m_first and
    // m_last bound the demo year and are the limits of most random dates.
    Builder(Database &db, const DemoOptions &options, ProgressObserver *progress)
        : m_db(db), m_options(options), m_profile(sizeProfile(options.size)), m_rng(options.seed ^ 0x5EED0DE3ULL),
          m_year(options.year), m_first(options.year, 1, 1), m_last(options.year, 12, 31), m_progress(progress)
    {
    }

    QMap<QString, qint64> run();

private:
    void stage(const QString &label, qint64 total);
    void tick(qint64 n = 1);
    void commitEvery(qint64 rows);
    std::unique_ptr<BatchInserter> inserter(const QString &table, const QStringList &columns);
    void count(const QString &table, qint64 rows) { m_counts[table] += rows; }

    void writeSettings();
    void writeReferenceTables();
    void planExpenseLines();
    void planDecrees();
    void writeExpenseLines();
    void writeRevenue();
    void writeCommitments();
    void writeUnpaidOfEarlierYears();
    void writeProgramming();
    void writeLedger();
    void writeCashBook();
    void finish();

    // The first of the month, moved one month on and one day back. February of a leap year gives
    // the 29th.
    QDate lastDayOfMonth(int month) const { return QDate(m_year, month, 1).addMonths(1).addDays(-1); }
    // Pre-increments, so the first key is 1. Both commitment writers take DESPES and DESSUB keys
    // from here, so the two tables never reuse each other's keys.
    int nextKey() { return ++m_lastKey; }

    Database &m_db;
    DemoOptions m_options;
    SizeProfile m_profile;
    Prng m_rng;
    int m_year;
    QDate m_first, m_last;
    ProgressObserver *m_progress;
    TransactionScope *m_transaction = nullptr; // while run() writes
    qint64 m_stageDone = 0;
    // Rows counted since the last intermediate commit; commitEvery() resets it.
    qint64 m_sinceCommit = 0;
    QMap<QString, qint64> m_counts;

    std::vector<Entity> m_entities;
    std::vector<ExpenseLine> m_lines;
    std::vector<Decree> m_decrees;
    struct Credit {
        int line;
        int decree;
        Cents amount;
    };
    std::vector<Credit> m_credits;
    int m_lastKey = 0; // DESPES and DESSUB share the key sequence
    // The last keys of DESLIQ, DESPAG and FRESPA are members, so the two commitment writers
    // continue one numbering instead of restarting at 1.
    int m_lastLiquidation = 0;
    int m_lastPayment = 0;
    int m_lastUnpaid = 0;
};

// The done counter resets even without an observer, so tick() always counts within the current
// stage.
void Builder::stage(const QString &label, qint64 total)
{
    m_stageDone = 0;
    if (!m_progress)
        return;
    m_progress->setLabel(0, label);
    // The observer takes an int range, so stage totals above INT_MAX are clamped.
    m_progress->setRange(0, int(qMin<qint64>(total, INT_MAX)));
    m_progress->setValue(0, 0);
}

void Builder::tick(qint64 n)
{
    m_stageDone += n;
    // Single-row ticks update the observer only when the count reaches a multiple of 1000, to keep
    // calls rare. Bulk ticks (n > 1) always update it.
    if (m_progress && (m_stageDone % 1000 == 0 || n > 1))
        m_progress->setValue(0, int(qMin<qint64>(m_stageDone, INT_MAX)));
}

// Large transactions, but not one for everything: the engine keeps an undo log per transaction.
void Builder::commitEvery(qint64 rows)
{
    // Callers pass their own row estimates, e.g. 2 + 3 per part for a commitment. This may only be
    // called while run() holds the transaction, because it dereferences m_transaction.
    m_sinceCommit += rows;
    // Once 250,000 estimated rows have piled up, the work so far is committed and the same scope
    // keeps going.
    if (m_sinceCommit >= 250000) {
        m_transaction->commitAndContinue();
        m_sinceCommit = 0;
    }
}

std::unique_ptr<BatchInserter> Builder::inserter(const QString &table, const QStringList &columns)
{
    // The inserter writes to one table in the given column order; every value list passed to add()
    // must follow that order.
    return std::make_unique<BatchInserter>(m_db, table, columns);
}

QMap<QString, qint64> Builder::run()
{
    // One scope covers the whole fill. Its address is published so commitEvery() can commit midway
    // without ending it.
    TransactionScope transaction(m_db);
    m_transaction = &transaction;
    // The list starts with entity 0. Revenue, the unpaid-commitment lines and the random ledger
    // movements start at index 1, and the cash book skips entities with a null role.
    for (const EntityInfo &info : entities(m_profile.entityCount)) {
        Entity entity;
        entity.info = info;
        m_entities.push_back(entity);
    }
    // The order matters. The planners must run before writeExpenseLines, which writes their
    // decrees and credits. writeCommitments needs each line's appropriation plus credits. The
    // earlier-year writer draws from each entity's budget lines, and writeProgramming sums the
    // credits.
    writeSettings();
    writeReferenceTables();
    planExpenseLines();
    planDecrees();
    writeExpenseLines();
    writeRevenue();
    writeCommitments();
    writeUnpaidOfEarlierYears();
    writeProgramming();
    writeLedger();
    writeCashBook();
    // Committed before finish(), so the scripts run on the filled tables. m_transaction is
    // cleared, and commitEvery() must not be reached after this point.
    transaction.commit();
    m_transaction = nullptr;
    finish();
    return m_counts;
}

// ---------------------------------------------------------------- settings and references

void Builder::writeSettings()
{
    SuiteClient client;
    client.name = QStringLiteral("PREFEITURA MUNICIPAL DE ") + townName();
    client.address = QStringLiteral("PRAÇA DA MATRIZ, 100 - CENTRO");
    client.district = QStringLiteral("CENTRO");
    client.city = townName();
    client.state = QStringLiteral("MG");
    client.postalCode = QStringLiteral("35999-000");
    // The client's tax number is taken from the first entity in the list, entity 0.
    client.taxNumber = m_entities.front().info.cnpj;
    client.phone = QStringLiteral("(31) 3555-0100");
    insertCadcliRow(m_db, m_year, client);
    // Exactly one LOGO row, holding the crest image as PNG bytes.
    m_db.execute(QStringLiteral("INSERT INTO LOGO (LOGO) VALUES (?)"), {townCrestPng()});
    // TABEMPRESA gets every entity in the list, entity 0 included.
    auto entitiesOut = inserter(QStringLiteral("TABEMPRESA"), {"EMPRESA", "NOME", "ADM", "TIPO", "CNPJ"});
    for (const Entity &e : m_entities)
        entitiesOut->add({e.info.code, e.info.name, e.info.adm, e.info.tipo, e.info.cnpj});
    entitiesOut->flush();
    count(QStringLiteral("CADCLI"), 1);
    count(QStringLiteral("LOGO"), 1);
    count(QStringLiteral("TABEMPRESA"), entitiesOut->rowsWritten());
}

void Builder::writeReferenceTables()
{
    auto functionsOut = inserter(QStringLiteral("TABFUNCAO"), {"FUNCAO", "NOME"});
    for (const NamedCode &f : functions())
        functionsOut->add({f.code, f.name});
    functionsOut->flush();
    auto subfunctionsOut = inserter(QStringLiteral("TABSUBFUNCAO"), {"SUBFUNCAO", "NOME"});
    for (const NamedCode &f : subfunctions())
        subfunctionsOut->add({f.code, f.name});
    subfunctionsOut->flush();
    auto programmesOut = inserter(QStringLiteral("TABPROGRAMA"), {"PROGRAMA", "NOME"});
    for (const NamedCode &p : programmes())
        programmesOut->add({p.code, p.name});
    programmesOut->flush();
    auto catecOut = inserter(QStringLiteral("TABCATEC"),
                             {"CATEGORIA", "GRUPO", "MODALIDADE", "ELEMENTO", "DESDOBRO", "NOME", "CATEC", "COD_ORB"});
    // Splits a code such as "3.1.90.11.00" at fixed positions: category "3", group "1", modality
    // "90", element "11", detail "00". The whole code also fills CATEC and COD_ORB.
    for (const Catec &c : catecs())
        catecOut->add({c.code.mid(0, 1), c.code.mid(2, 1), c.code.mid(4, 2), c.code.mid(7, 2), c.code.mid(10, 2), c.name, c.code,
                       c.code});
    catecOut->flush();
    auto chartOut = inserter(QStringLiteral("CONPLA"), {"BALCO", "NOME", "NIVEL"});
    static const QList<QPair<QString, QString>> ledger = {
        {"311000", "Disponível"}, {"311100", "Caixa"}, {"311200", "Bancos Conta Movimento"},
        {"311210", "Bancos Conta Movimento - Recursos Vinculados"}, {"311300", "Aplicações Financeiras"},
        {"311400", "Bancos Conta Arrecadação"}, {"311500", "Valores em Trânsito"}, {"312000", "Disponível Vinculado"},
        {"312100", "Aplicações de Liquidez Imediata"}, {"312200", "Outros Disponíveis Vinculados"},
        {"321100", "Restos a Pagar"}, {"321101", "Restos a Pagar Processados"}, {"321102", "Restos a Pagar Não Processados"},
        {"333100", "Créditos Disponíveis - Pessoal"}, {"333200", "Créditos Disponíveis - Juros"},
        {"333300", "Créditos Disponíveis - Outras Correntes"}, {"334400", "Créditos Disponíveis - Investimentos"},
        {"334500", "Créditos Disponíveis - Inversões"}, {"334600", "Créditos Disponíveis - Amortização"},
        {"341101", "Operações de Crédito Internas"}, {"342101", "Dívida Contratual Interna - Principal"},
        {"342102", "Dívida Contratual Interna - Encargos"}, {"342103", "Dívida Contratual Interna - Parcelamentos"},
        {"342199", "Dívida Contratual Interna - Outras"}, {"342201", "Dívida Contratual Externa"},
        {"342401", "Precatórios"}, {"411100", "Receita Orçamentária Realizada"}, {"511100", "Despesa Empenhada"},
        {"521101", "Despesa Liquidada"}, {"522101", "Despesa Paga"}, {"621101", "Receita a Realizar"},
        {"622101", "Receita Realizada"}, {"631101", "Crédito Disponível"}, {"632101", "Crédito Empenhado"},
    };
    // Accounts ending in "000" (e.g. 311000) get level 3; all others (e.g. 311100) get level 5.
    for (const auto &[balco, name] : ledger)
        chartOut->add({balco, name, balco.endsWith(QLatin1String("000")) ? 3 : 5});
    chartOut->flush();
    count(QStringLiteral("TABFUNCAO"), functionsOut->rowsWritten());
    count(QStringLiteral("TABSUBFUNCAO"), subfunctionsOut->rowsWritten());
    count(QStringLiteral("TABPROGRAMA"), programmesOut->rowsWritten());
    count(QStringLiteral("TABCATEC"), catecOut->rowsWritten());
    count(QStringLiteral("CONPLA"), chartOut->rowsWritten());
}

// ---------------------------------------------------------------- expense lines and decrees

void Builder::planExpenseLines()
{
    // Each planner and writer works from its own numbered fork of m_rng.
    Prng rng = m_rng.fork(1);
    // The base set: one line per entity, organ, area and economic code.
    struct Base {
        int entity;
        const Organ *organ;
        const ExpenseArea *area;
        QString catec;
    };
    // The number of base entries depends only on the catalogue and the entity roles, so the
    // replica count below adapts the total to the size's target.
    std::vector<Base> base;
    for (int e = 0; e < int(m_entities.size()); ++e)
        for (const Organ &organ : organs())
            if (organ.role == m_entities[e].info.role)
                for (const QString &key : organ.areas) {
                    const ExpenseArea &area = expenseArea(key);
                    for (const QString &catec : area.catecs)
                        base.push_back({e, &organ, &area, catec});
                }
    // Replicas = target ÷ base size, rounded, with a minimum of 1; a target of 0 or less gives 1.
    // Example: a target of 2000 over 130 base entries gives lround(15.38) = 15 replicas.
    const int replicas = m_profile.expenseLineTarget <= 0
                             ? 1
                             : qMax(1, int(std::lround(double(m_profile.expenseLineTarget) / double(base.size()))));
    int ficha = 0;
    // Builds and stores one budget line. zeroAppropriation marks lines opened by additional
    // credit; their whole amount then comes from planDecrees.
    auto addLine = [&](const Base &b, int replica, bool zeroAppropriation, const QDate &opened) {
        const Entity &entity = m_entities[b.entity];
        ExpenseLine line;
        line.ficha = ++ficha;
        line.entity = b.entity;
        line.poder = entity.info.poder;
        line.orgao = b.organ->orgao;
        // Replica r gets unit (r mod 20) + 1 and action (r div 20) + 1. So replica 0 is unit 01,
        // action 0001, and replica 23 is unit 04, action 0002. Each replica of a base entry gets
        // its own unit/action pair.
        line.unidade = QStringLiteral("%1").arg(replica % 20 + 1, 2, 10, QLatin1Char('0'));
        line.funcao = b.area->funcao;
        line.subfuncao = b.area->subfuncao;
        line.programa = b.area->programa;
        line.projativ = b.area->projativ;
        line.acao = QStringLiteral("%1").arg(replica / 20 + 1, 4, 10, QLatin1Char('0'));
        line.catec = b.catec;
        line.area = b.area;
        line.kind = b.area->kind;
        // Personnel codes (3.1…) of the EDU_FUND area take kind "FM" instead of the area's kind.
        if (b.area->key == QLatin1String("EDU_FUND") && b.catec.startsWith(QLatin1String("3.1")))
            line.kind = QStringLiteral("FM");
        // "33" + category + group + "00". E.g. 3.1.90.11.00 → 333100 and 4.4.90.51.00 → 334400,
        // which are credit accounts of the CONPLA chart written earlier.
        line.balco = QStringLiteral("33") + b.catec.mid(0, 1) + b.catec.mid(2, 1) + QStringLiteral("00");
        line.codlo = line.poder + QLatin1Char('.') + line.orgao + QLatin1Char('.') + line.unidade;
        line.cfpro = line.funcao + QLatin1Char('.') + line.subfuncao + QLatin1Char('.') + line.programa + QLatin1Char('.')
                     + line.projativ + QLatin1Char('.') + line.acao;
        // The link code depends only on the function: 10 gives 150, 12 gives 101, and anything
        // else gives 100.
        line.vinculo = line.funcao == QLatin1String("10")   ? QStringLiteral("150")
                       : line.funcao == QLatin1String("12") ? QStringLiteral("101")
                                                            : QStringLiteral("100");
        line.opened = opened;
        // The amount is base × role factor × money scale ÷ replicas × (0.6 + 0.8 × unit()).
        // Dividing by replicas keeps an entity's total close to one size's scale as the line count
        // grows. Example: base 200,000, factor 1.0, scale 4, 15 replicas, unit 0.5 → 53,333.33
        // reais → 53,300 reais = 5,330,000 cents.
        if (!zeroAppropriation)
            line.dotac = roundHundreds(baseAppropriation(b.catec) * entityFactor(entity.info.role) * m_profile.moneyScale
                                       / replicas * (0.6 + 0.8 * rng.unit()));
        // The court codes also depend on the replica and on whether the line has no appropriation.
        line.codes = expenseCourtCodes(*b.area, b.catec, zeroAppropriation, replica);
        // A few lines wait for the classification; never the only line of a code, nor the codes the
        // generator's checks require (health and education groups) or the debt and incentive groups.
        const bool mayLeaveOpen = line.codes.grupoOrb.isEmpty() || line.funcao == QLatin1String("10")
                                  || line.funcao == QLatin1String("12");
        // The two fixed cases sit on replica 0, the only replica when the profile gives one. They
        // guarantee unclassified lines even in the smallest demo, where the 8% draw for later
        // replicas never runs on the planned set. They take effect only when mayLeaveOpen holds.
        if (mayLeaveOpen
            && ((replica == 0 && ((b.area->key == QLatin1String("URB_SERV") && b.catec == QLatin1String("3.1.90.11.00"))
                                  || (b.area->key == QLatin1String("ADM") && b.catec == QLatin1String("3.3.90.36.00"))))
                || (replica > 0 && rng.percent(8))))
            line.codes.balcoOrb.clear();
        // The index is recorded before the push, so it equals the new line's position in m_lines.
        m_entities[b.entity].budgetLines.push_back(int(m_lines.size()));
        m_lines.push_back(line);
    };
    for (int r = 0; r < replicas; ++r)
        for (const Base &b : base) {
            // In bigger towns some lines come to be by additional credit during the year.
            const bool byCredit = r > 0 && mayOpenByCredit(b.catec) && rng.percent(2);
            addLine(b, r, byCredit, byCredit ? randomDate(rng, QDate(m_year, 2, 1), QDate(m_year, 10, 31)) : QDate());
        }
    // Lines that every size has opened by additional credit: a debt line (the credit the debt
    // sections report apart), a works line and a health line.
    const QList<std::tuple<QString, QString, QString, QDate>> opened = {
        {"003", "DEBT", "4.6.90.71.00", QDate(m_year, 3, 15)},
        {"006", "URB_INFRA", "4.4.90.51.00", QDate(m_year, 5, 2)},
        {"004", "SAUDE_HOSP", "3.3.90.39.00", QDate(m_year, 2, 1)},
    };
    // Each fixed line goes to entity 1 with replica = replicas. That is one past the last planned
    // replica, so its unit/action pair is not used by any planned line.
    for (const auto &[orgao, key, catec, date] : opened) {
        for (const Organ &organ : organs())
            if (organ.role == QLatin1Char('P') && organ.orgao == orgao)
                addLine(Base{1, &organ, &expenseArea(key), catec}, replicas, true, date);
    }
    // Per entity: the extra-budget lines that carry the unpaid commitments of earlier years.
    for (int e = 1; e < int(m_entities.size()); ++e) {
        // Takes the first organ matching the entity's role. An entity whose role has no organ gets
        // no unpaid-commitment lines.
        const Organ *organ = nullptr;
        for (const Organ &o : organs())
            if (o.role == m_entities[e].info.role && !organ)
                organ = &o;
        if (!organ)
            continue;
        // Three lines per entity: processed from last year (321101), not processed from last year
        // (321102), and processed from two years back. They use the same account codes as the
        // CONPLA chart.
        const QList<std::tuple<QString, bool, int>> restos = {{"321101", true, 1}, {"321102", false, 1}, {"321101", true, 2}};
        for (const auto &[balco, processed, age] : restos) {
            ExpenseLine line;
            line.ficha = ++ficha;
            line.entity = e;
            line.poder = m_entities[e].info.poder;
            line.orgao = organ->orgao;
            line.unidade = QStringLiteral("01");
            line.codlo = line.poder + QLatin1Char('.') + line.orgao + QLatin1Char('.') + line.unidade;
            line.kind = QStringLiteral("RP");
            line.balco = balco;
            line.vinculo = QStringLiteral("100");
            line.extra = true;
            line.restos = true;
            line.processed = processed;
            line.originYear = m_year - age;
            m_lines.push_back(line);
        }
    }
}

void Builder::planDecrees()
{
    Prng rng = m_rng.fork(2);
    int number = 0;
    // Numbers rise in creation order. The credit-opening decrees are created first, in line order;
    // the monthly ones follow in date order.
    auto newDecree = [&](const QDate &date) {
        m_decrees.push_back({QStringLiteral("%1/%2").arg(++number, 3, 10, QLatin1Char('0')).arg(m_year), date});
        return int(m_decrees.size()) - 1;
    };
    // The lines opened by credit get the decree of their opening day.
    for (int i = 0; i < int(m_lines.size()); ++i) {
        ExpenseLine &line = m_lines[i];
        if (!line.opened.isValid())
            continue;
        // Each opened line gets its own decree dated its opening day. The amount is 10–30% of the
        // base appropriation × money scale, without the entity factor, and it is the line's only
        // available money.
        const int decree = newDecree(line.opened);
        const Cents amount = roundHundreds(baseAppropriation(line.catec) * m_profile.moneyScale * (0.1 + 0.2 * rng.unit()));
        m_credits.push_back({i, decree, amount});
        line.credits += amount;
    }
    // Monthly decrees, one of them on the last day of March and one on the first of April, each
    // opening credits on some lines and reducing others by the same total.
    std::vector<QDate> dates = {QDate(m_year, 3, 31), QDate(m_year, 4, 1)};
    // One decree per 150 lines per month, at least one. Example: 2000 lines → 13 per month → 156
    // plus the two fixed dates.
    const int perMonth = qMax(1, int(m_lines.size()) / 150);
    for (int month = 1; month <= 12; ++month)
        for (int k = 0; k < perMonth; ++k)
            dates.push_back(randomDate(rng, QDate(m_year, month, 1), lastDayOfMonth(month)));
    // Sorted so the monthly decree numbers follow their dates.
    std::sort(dates.begin(), dates.end());
    // Only lines in the budget law with a positive appropriation are supplemented or cut. Lines
    // opened by credit keep exactly their opening amount.
    std::vector<int> budgetLines;
    for (int i = 0; i < int(m_lines.size()); ++i)
        if (!m_lines[i].extra && m_lines[i].dotac > 0)
            budgetLines.push_back(i);
    for (const QDate &date : dates) {
        const int decree = newDecree(date);
        // Each decree supplements two to five drawn lines, possibly the same line twice.
        const int touched = int(rng.between(2, 5));
        Cents total = 0;
        for (int k = 0; k < touched; ++k) {
            const int line = budgetLines[size_t(rng.between(0, qint64(budgetLines.size()) - 1))];
            // 3–15% of the line's appropriation rounded to hundreds, plus 100 reais so no credit
            // is zero. Example: 53,300 reais × 0.09 = 4,797 → 4,800 reais → 490,000 cents with the
            // extra 10,000.
            const Cents amount = roundHundreds(double(m_lines[line].dotac) / 100.0 * (0.03 + 0.12 * rng.unit())) + 10000;
            m_credits.push_back({line, decree, amount});
            m_lines[line].credits += amount;
            total += amount;
        }
        if (rng.percent(60)) { // the credit comes from cutting another line
            const int line = budgetLines[size_t(rng.between(0, qint64(budgetLines.size()) - 1))];
            // The cut is the smaller of the decree's total and a quarter of the drawn line's
            // appropriation. The drawn line can be one of those just supplemented.
            const Cents cut = qMin(total, m_lines[line].dotac / 4);
            m_credits.push_back({line, decree, -cut});
            m_lines[line].credits -= cut;
        }
    }
}

void Builder::writeExpenseLines()
{
    stage(QStringLiteral("Fichas de despesa"), qint64(m_lines.size()));
    auto out = inserter(QStringLiteral("DESDIS"),
                        {"FICHA", "PODER", "ORGAO", "UNIDADE", "FUNCAO", "SUBFUNCAO", "PROGRAMA", "PROJATIV", "ACAO",
                         "CATEGORIA", "GRUPO", "MODALIDADE", "ELEMENTO", "DESDOBRO", "TIPO", "VINGRUPO", "VINCODIGO",
                         "BALCO", "DOTAC", "ALTDO", "SATUA", "TIPOORC", "CODLO", "CFPRO", "CATEC", "EXTRA", "BALCO_ORB",
                         "RESTOS", "EMPRESA", "DT_INSERIR", "GRUPO_ORB", "COD_ORB"});
    auto appropriation = inserter(QStringLiteral("DESORC"),
                                  {"FICHA", "DOTAC", "FUNCAO", "SUBFUNCAO", "MODALIDADE", "EMPRESA"});
    for (const ExpenseLine &l : m_lines) {
        const QString c = l.catec;
        // ALTDO is the net credits and SATUA is appropriation plus credits. TIPOORC is E/O and
        // EXTRA is S/N, both by the extra flag; RESTOS is S/N. text() turns the codes that
        // unpaid-commitment lines leave empty into NULLs. DT_INSERIR holds the opening date, or
        // NULL for lines in the law.
        out->add({l.ficha, l.poder, l.orgao, l.unidade, text(l.funcao), text(l.subfuncao), text(l.programa),
                  text(l.projativ), text(l.acao), text(c.mid(0, 1)), text(c.mid(2, 1)), text(c.mid(4, 2)), text(c.mid(7, 2)),
                  text(c.mid(10, 2)), l.kind, QStringLiteral("001"), l.vinculo, l.balco, money(l.dotac), money(l.credits),
                  money(l.dotac + l.credits), l.extra ? QStringLiteral("E") : QStringLiteral("O"), l.codlo, text(l.cfpro),
                  text(c), l.extra ? QStringLiteral("S") : QStringLiteral("N"), text(l.codes.balcoOrb),
                  l.restos ? QStringLiteral("S") : QStringLiteral("N"), m_entities[l.entity].info.code, dateOrNull(l.opened),
                  text(l.codes.grupoOrb), text(l.codes.codOrb)});
        // DESORC gets every budget line, including lines opened by credit, whose appropriation is
        // 0.
        if (!l.extra)
            appropriation->add({l.ficha, money(l.dotac), l.funcao, l.subfuncao, c.mid(4, 2), m_entities[l.entity].info.code});
        tick();
    }
    out->flush();
    appropriation->flush();
    count(QStringLiteral("DESDIS"), out->rowsWritten());
    // The actions the lines name, each once.
    std::map<std::pair<QString, QString>, QString> actions;
    // Keyed by (projativ, acao), so each pair gives one TABACAO row; when several lines share a
    // pair, the last one's name wins. Action 0001 keeps the area's name, others get " - Unidade
    // <acao>", cut to 60 characters.
    for (const ExpenseLine &l : m_lines)
        if (l.area)
            actions[{l.projativ, l.acao}] = l.acao == QLatin1String("0001") ? l.area->actionName
                                                                            : l.area->actionName + QStringLiteral(" - Unidade ") + l.acao;
    auto actionsOut = inserter(QStringLiteral("TABACAO"), {"PROJATIV", "ACAO", "NOME"});
    for (const auto &[key, name] : actions)
        actionsOut->add({key.first, key.second, name.left(60)});
    actionsOut->flush();
    count(QStringLiteral("TABACAO"), actionsOut->rowsWritten());
    count(QStringLiteral("DESORC"), appropriation->rowsWritten());

    auto decrees = inserter(QStringLiteral("CADDECRETO"), {"DECRETO", "DTLAN", "LEI", "TIPO", "HISTORICO"});
    // Every decree cites the law "<year - 1>/LOA", with type S and the same text.
    for (const Decree &d : m_decrees)
        decrees->add({d.number, d.date, QStringLiteral("%1/%2").arg(m_year - 1).arg("LOA"), QStringLiteral("S"),
                      QStringLiteral("Abre créditos adicionais suplementares")});
    decrees->flush();
    // Keys run from 1 in m_credits order. Negative amounts are typed R and all others S.
    auto credits = inserter(QStringLiteral("DESALD"), {"PKALD", "FICHA", "DECRETO", "VALOR", "TIPO"});
    int key = 0;
    for (const Credit &c : m_credits)
        credits->add({++key, m_lines[c.line].ficha, m_decrees[c.decree].number, money(c.amount),
                      c.amount < 0 ? QStringLiteral("R") : QStringLiteral("S")});
    credits->flush();
    count(QStringLiteral("CADDECRETO"), decrees->rowsWritten());
    count(QStringLiteral("DESALD"), credits->rowsWritten());
}

// ---------------------------------------------------------------- revenue

void Builder::writeRevenue()
{
    Prng rng = m_rng.fork(3);
    struct Line {
        int ficha;
        int entity;
        const RevenueKind *kind;
        Cents budget;
        bool classified;
    };
    std::vector<Line> lines;
    int ficha = 0;
    // Entity 0 gets no revenue. Each non-extra kind is split into revenueSplit lines per entity,
    // while extra kinds stay single.
    for (int e = 1; e < int(m_entities.size()); ++e) {
        const QChar role = m_entities[e].info.role;
        for (const RevenueKind &kind : revenueKinds()) {
            if (!kind.roles.contains(role))
                continue;
            const int parts = kind.extra ? 1 : m_profile.revenueSplit;
            for (int p = 0; p < parts; ++p) {
                const double share = kind.budget * entityFactor(role) * m_profile.moneyScale / parts;
                // The share is budget × factor × scale ÷ parts, spread by 0.8–1.2. Example:
                // 1,000,000 reais, factor 0.4, scale 4, 6 parts → 266,666.67 reais each before the
                // spread. Kinds budgeted at 0 stay at 0, and negative budgets give negative lines.
                const Cents budget = kind.budget == 0 ? 0 : roundHundreds(share * (0.8 + 0.4 * rng.unit()));
                // Only kinds with a court account can be classified. The first part always is;
                // later parts are left unclassified 6% of the time.
                const bool classified = !kind.balcoOrb.isEmpty() && (p == 0 || !rng.percent(6));
                lines.push_back({++ficha, e, &kind, budget, classified});
            }
        }
    }
    auto out = inserter(QStringLiteral("RECDIS"),
                        {"FICHA", "CODRE", "LEGIS", "VINGRUPO", "VINCODIGO", "BALCO", "TIPO", "TOTOR", "EXTRA",
                         "BALCO_ORB", "EMPRESA", "GRUPO_ORB", "COD_ORB"});
    auto budgetOut = inserter(QStringLiteral("RECORC"), {"FICHA", "TOTOR", "EMPRESA"});
    auto alterations = inserter(QStringLiteral("RECALT"), {"PKALT", "FICHA", "DTLAN", "VALOR", "HISTORICO"});
    std::map<const RevenueKind *, int> partOf;
    int alterationKey = 0;
    for (const Line &l : lines) {
        // partOf counts the parts of a kind across all entities, so suffixes cycle. With a split
        // of 6, one entity's parts get .01–.06, and the next entity's again .01–.06.
        const int part = partOf[l.kind]++;
        const bool splitLines = m_profile.revenueSplit > 1 && !l.kind->extra;
        const int sub = part % m_profile.revenueSplit + 1;
        // Split lines get a two-digit suffix, e.g. the third becomes codre + ".03"; extra kinds
        // and unsplit profiles keep the plain code.
        const QString codre = splitLines ? l.kind->codre + QStringLiteral(".%1").arg(sub, 2, 10, QLatin1Char('0')) : l.kind->codre;
        const QString name = (splitLines ? l.kind->name + QStringLiteral(" - %1").arg(sub, 2, 10, QLatin1Char('0')) : l.kind->name).left(60);
        // BALCO is "4" followed by the first five digits of the dotless code. VINCODIGO is 150 for
        // kind SD and 100 otherwise. Unclassified lines get NULL in all three court columns.
        const QString digits = QString(l.kind->codre).remove(QLatin1Char('.'));
        out->add({l.ficha, codre, name, QStringLiteral("001"), l.kind->kind == QLatin1String("SD") ? QStringLiteral("150") : QStringLiteral("100"),
                  QStringLiteral("4") + digits.left(5), l.kind->kind, money(l.budget), l.kind->extra ? QStringLiteral("S") : QStringLiteral("N"),
                  l.classified ? text(l.kind->balcoOrb) : QVariant(QMetaType(QMetaType::QString)), m_entities[l.entity].info.code,
                  l.classified ? text(l.kind->grupoOrb) : QVariant(QMetaType(QMetaType::QString)),
                  l.classified ? text(l.kind->codOrb) : QVariant(QMetaType(QMetaType::QString))});
        // Only nonzero budgets get a RECORC row and can be re-estimated.
        if (l.budget != 0) {
            budgetOut->add({l.ficha, money(l.budget), m_entities[l.entity].info.code});
            if (rng.percent(12)) { // a re-estimate during the year, up or down
                // The change is between −10% and +20% of the budget, rounded to hundreds. Changes
                // that round to zero are dropped, so keys count only the rows written.
                const Cents change = roundHundreds(double(l.budget) / 100.0 * (rng.unit() * 0.3 - 0.1));
                if (change != 0)
                    alterations->add({++alterationKey, l.ficha, randomDate(rng, QDate(m_year, 2, 1), QDate(m_year, 11, 30)),
                                      money(change), QStringLiteral("Reestimativa da receita")});
            }
        }
    }
    out->flush();
    budgetOut->flush();
    alterations->flush();
    count(QStringLiteral("RECDIS"), out->rowsWritten());
    count(QStringLiteral("RECORC"), budgetOut->rowsWritten());
    count(QStringLiteral("RECALT"), alterations->rowsWritten());

    // Entries: per line a share of the target, spread by the kind's season.
    stage(QStringLiteral("Lançamentos de receita"), m_profile.revenueEntryTarget);
    auto entries = inserter(QStringLiteral("RECEIT"), {"PKREC", "FICHA", "DTLAN", "DTREC", "VAREC", "EMPRESA"});
    int key = 0;
    // Loan-type lines (seasonality 2) are left out of the divisor because they always get six
    // entries.
    const qint64 regularLines = std::count_if(lines.begin(), lines.end(), [](const Line &l) { return l.kind->seasonality != 2; });
    // The target is divided over regular lines, with a minimum of 4. Example: a target of 200,000
    // over 500 regular lines gives 400, and each line then draws 200–600 entries.
    const int perLine = qMax(4, int(m_profile.revenueEntryTarget / qMax<qint64>(1, regularLines)));
    // Now and then the money came in the day before it was posted (the last day of a month for an
    // entry of the first of the next).
    auto add = [&](const Line &l, const QDate &date, Cents amount, bool dayBefore) {
        // Zero amounts are never written.
        if (amount == 0)
            return;
        // The received date moves back one day, except on 1 January, so it never leaves the year.
        // Each row counts as one for the commit threshold.
        const QDate received = dayBefore && date > m_first ? date.addDays(-1) : date;
        entries->add({++key, l.ficha, date, received, money(amount), m_entities[l.entity].info.code});
        tick();
        commitEvery(1);
    };
    bool edgesWritten = false;
    bool cancelledHealth = false;
    for (const Line &l : lines) {
        const RevenueKind &kind = *l.kind;
        // Loans and the surplus come in few, large entries: one in each bimester.
        const bool loans = kind.seasonality == 2;
        // Loans get one entry per bimester: i = 0 falls 5 Jan–20 Feb, and i = 5 falls 5 Nov–20
        // Dec.
        const int n = loans ? 6 : int(rng.between(perLine / 2, perLine * 3 / 2));
        // Collection is 85–112% of the budget. Lines without a budget get a fixed amount: 300,000
        // reais × scale if extra, otherwise 80,000.
        const Cents yearly = l.budget != 0 ? Cents(double(l.budget) * (0.85 + 0.27 * rng.unit()))
                                           : roundHundreds(kind.extra ? 300000 * m_profile.moneyScale : 80000 * m_profile.moneyScale);
        // The absolute value is split and the sign reapplied, so deduction lines give negative
        // entries.
        const std::vector<Cents> amounts = split(rng, std::llabs(yearly), n);
        const int sign = yearly < 0 ? -1 : 1;
        for (int i = 0; i < n; ++i) {
            QDate date;
            if (loans)
                date = randomDate(rng, QDate(m_year, 2 * i + 1, 5), QDate(m_year, 2 * i + 2, 20));
            else if (kind.seasonality == 1 && rng.percent(60))
                date = randomDate(rng, m_first, QDate(m_year, 3, 31));
            else
                date = randomDate(rng, m_first, m_last);
            // About 6% of entries are received the day before they are posted.
            add(l, date, sign * amounts[size_t(i)], rng.percent(6));
            // Cancellations of collected revenue on ordinary lines.
            if (sign > 0 && !loans && !kind.extra && rng.percent(4))
                add(l, randomDate(rng, date, m_last), -Cents(double(amounts[size_t(i)]) * (0.1 + 0.5 * rng.unit())), false);
        }
        // The first classified line of health transfers has a cancellation every month.
        if (l.classified && kind.codre == QLatin1String("1721.33.00") && !cancelledHealth) {
            // The flag limits the monthly cancellations to one line. E.g. March's is −(3300 + 300)
            // = −3600 cents.
            cancelledHealth = true;
            for (int month = 1; month <= 12; ++month)
                add(l, QDate(m_year, month, 22), -(3300 + 100 * month), false);
        }
        // The first classified line of the town's main tax carries the calendar's edges: the last
        // day of each month and the first of the next, and 29 February in a leap year; it too has
        // a cancellation every month.
        if (!edgesWritten && l.classified && kind.codre == QLatin1String("1112.02.00")) {
            // Month m posts 12345 × (m + 1) cents on its last day, e.g. 246.90 reais on 31
            // January. The first of the next month gets 5432 × (m + 1); on 1 April, 1 July and 1
            // October that entry was received the day before. December has no next-month entry, so
            // the year is never left.
            edgesWritten = true;
            for (int month = 1; month <= 12; ++month) {
                add(l, lastDayOfMonth(month), 12345 * (month + 1), false);
                if (month < 12)
                    add(l, QDate(m_year, month + 1, 1), 5432 * (month + 1), month % 3 == 0);
                add(l, QDate(m_year, month, 20), -(2000 + 150 * month), false);
            }
            // 2902.29 reais on the leap day, only in leap years.
            if (QDate::isLeapYear(m_year))
                add(l, QDate(m_year, 2, 29), 290229, false);
            add(l, QDate(m_year, 2, 15), -4500, false);
        }
    }
    entries->flush();
    count(QStringLiteral("RECEIT"), entries->rowsWritten());
}

// ---------------------------------------------------------------- commitments of the year

void Builder::writeCommitments()
{
    Prng rng = m_rng.fork(4);
    // The stage total estimates budget lines × commitmentsPerLine; skipped lines and the fixed
    // monthly commitments make the real count differ.
    qint64 planned = 0;
    for (const ExpenseLine &l : m_lines)
        planned += l.extra ? 0 : 1;
    stage(QStringLiteral("Empenhos"), qint64(double(planned) * m_profile.commitmentsPerLine));

    auto commitments = inserter(QStringLiteral("DESPES"),
                                {"PKEMP", "NEMPG", "TPEM", "PKEMPA", "DATAE", "TIPO", "FICHA", "DTLIQ", "VADEM",
                                 "CATEGORIA", "GRUPO", "MODALIDADE", "ELEMENTO", "DESDOBRO", "CATEC", "CODIF",
                                 "VINGRUPO", "VINCODIGO", "CFPRO_ANT", "CATEC_ANT", "PKEMPR", "GRUPO_ORB", "COD_ORB",
                                 "DT_INSERIR"});
    auto subs = inserter(QStringLiteral("DESSUB"), kSubCommitmentColumns);
    auto liquidations = inserter(QStringLiteral("DESLIQ"), kLiquidationColumns);
    auto payments = inserter(QStringLiteral("DESPAG"), kPaymentColumns);
    auto unpaid = inserter(QStringLiteral("FRESPA"), kUnpaidColumns);
    static const QString kinds[] = {QStringLiteral("E"), QStringLiteral("F"), QStringLiteral("S"), QStringLiteral("N")};
    // Typed nulls for text and integer columns, reused in every row.
    const QVariant noText{QMetaType(QMetaType::QString)};
    const QVariant noKey{QMetaType(QMetaType::Int)};
    // A commitment (pkempa 0) or the annulment of one (negative amount, pkempa its key).
    auto addCommitment = [&](Entity &entity, const ExpenseLine &line, int pkemp, const QString &tpem, int pkempa, const QDate &date,
                             const QDate &liquidated, Cents amount, int supplier, const QString &grupo, const QString &codigo) {
        // A zero pkempa becomes NULL, marking an original commitment. CFPRO_ANT, CATEC_ANT and
        // PKEMPR stay NULL for this year's commitments. The supplier number goes to CODIF, and
        // DT_INSERIR repeats DATAE.
        const QString &c = line.catec;
        commitments->add({pkemp, entity.nextCommitmentNumber++, tpem, pkempa ? QVariant(pkempa) : noKey, date, line.kind, line.ficha,
                          dateOrNull(liquidated), money(amount), c.mid(0, 1), c.mid(2, 1), c.mid(4, 2), c.mid(7, 2), c.mid(10, 2), c,
                          supplier, QStringLiteral("001"), line.vinculo, noText, noText, noKey, text(grupo), text(codigo), date});
    };
    bool edgesWritten = false;
    bool otherLinePaid = false;

    for (int li = 0; li < int(m_lines.size()); ++li) {
        const ExpenseLine &line = m_lines[li];
        if (line.extra)
            continue;
        Entity &entity = m_entities[line.entity];
        // Lines whose appropriation plus credits is not positive (e.g. cut to nothing) get no
        // commitments.
        const Cents available = line.dotac + line.credits;
        if (available <= 0)
            continue;
        // Lines opened by credit commit only from their opening day; others from 2 January.
        const QDate start = line.opened.isValid() ? line.opened : QDate(m_year, 1, 2);
        // Between half and one and a half times the profile's rate, at least 1. E.g. a rate of 4
        // gives 2–6 commitments.
        int n = int(rng.between(qMax<qint64>(1, qint64(m_profile.commitmentsPerLine / 2)), qint64(m_profile.commitmentsPerLine * 3 / 2)));
        // The first health line carries the calendar's edges: a commitment on 29 February, one on
        // the last day of March liquidated on the first of April, one on the last day of June.
        std::vector<QDate> forcedDates;
        // Only a health line in the budget law qualifies. Besides the dates above, a fourth
        // commitment falls on 1 July, and n is raised to at least four. In a non-leap year the
        // first date is 28 February.
        if (!edgesWritten && line.funcao == QLatin1String("10") && !line.opened.isValid()) {
            edgesWritten = true;
            forcedDates = {QDate(m_year, 2, QDate::isLeapYear(m_year) ? 29 : 28), QDate(m_year, 3, 31), QDate(m_year, 6, 30), QDate(m_year, 7, 1)};
            n = qMax(n, int(forcedDates.size()));
        }
        // The line commits 55–95% of what it has available, shared among n commitments.
        const std::vector<Cents> amounts = split(rng, Cents(double(available) * (0.55 + 0.4 * rng.unit())), n);
        for (int i = 0; i < n; ++i) {
            const Cents amount = amounts[size_t(i)];
            // Zero shares are skipped before a key is drawn, so keys stay consecutive.
            if (amount <= 0)
                continue;
            const int pkemp = nextKey();
            const QDate date = i < int(forcedDates.size()) ? forcedDates[size_t(i)] : randomDate(rng, start, m_last);
            const int roll = int(rng.between(0, 99));
            // 70% are OR, 20% GL and 10% ES. Only OR stays a single part (numsub 0).
            const QString tpem = roll < 70 ? QStringLiteral("OR") : roll < 90 ? QStringLiteral("GL") : QStringLiteral("ES");
            const int supplier = int(rng.between(1, 400 * qMax(1, int(m_profile.moneyScale))));

            // The commitment's life: annulment, sub-commitments, liquidations, payments.
            Cents annulled = 0;
            QDate annulDate;
            // 6% of commitments lose 10–30% of their amount, annulled on a later date in the year.
            if (rng.percent(6)) {
                annulled = Cents(double(amount) * (0.1 + 0.2 * rng.unit()));
                annulDate = randomDate(rng, date, m_last);
            }
            struct Part {
                int numsub;
                Cents amount;
                QDate date;
            };
            std::vector<Part> parts;
            if (tpem == QLatin1String("OR")) {
                parts.push_back({0, amount - annulled, date});
            } else {
                // Two to five sub-commitments share 70–100% of the non-annulled amount. They are
                // spaced 15–40 days apart, and the loop stops once a date passes 31 December, so
                // fewer than m parts can exist.
                const int m = int(rng.between(2, 5));
                QDate when = date;
                const std::vector<Cents> pieces = split(rng, Cents(double(amount - annulled) * (0.7 + 0.3 * rng.unit())), m);
                for (int k = 0; k < m && when <= m_last; ++k) {
                    // Sub-commitment keys come from the same sequence as commitments, between this
                    // commitment's key and the next.
                    const int subKey = nextKey();
                    parts.push_back({k + 1, pieces[size_t(k)], when});
                    subs->add({subKey, pkemp, k + 1, money(pieces[size_t(k)]), when});
                    when = when.addDays(rng.between(15, 40));
                }
            }
            Cents liquidated = 0, paid = 0;
            QDate firstLiquidation;
            const bool forcedEdge = i < int(forcedDates.size());
            for (const Part &part : parts) {
                // The 31 March edge commitment (forced index 1) is liquidated on 1 April; other
                // parts 0–40 days after their date. Parts liquidated after 31 December, or with no
                // amount, stay unliquidated.
                QDate liqDate = forcedEdge && i == 1 ? QDate(m_year, 4, 1) : part.date.addDays(rng.between(0, 40));
                if (liqDate > m_last || part.amount <= 0)
                    continue;
                Cents net = part.amount;
                liquidations->add({++m_lastLiquidation, pkemp, part.numsub, money(part.amount), liqDate});
                // The earliest liquidation becomes the commitment's DTLIQ.
                if (!firstLiquidation.isValid() || liqDate < firstLiquidation)
                    firstLiquidation = liqDate;
                // 3% of liquidations are cut by 10–50% within 20 days, never past year end.
                if (rng.percent(3)) { // part of the liquidation annulled
                    const Cents cut = Cents(double(part.amount) * (0.1 + 0.4 * rng.unit()));
                    const QDate cutDate = randomDate(rng, liqDate, qMin(m_last, liqDate.addDays(20)));
                    liquidations->add({++m_lastLiquidation, pkemp, part.numsub, money(-cut), cutDate});
                    net -= cut;
                }
                liquidated += net;
                const QDate payDate = liqDate.addDays(rng.between(0, 30));
                // A liquidation goes unpaid if payment would fall after 31 December, or 4% of the
                // time.
                if (payDate > m_last || rng.percent(4))
                    continue;
                int payLine = line.ficha;
                // The first payment dated January or February is forced onto another line of the
                // entity, plus 3% of the rest. If the draw returns the same line, the payment
                // stays on its own line and the flag stays unset, so a later one tries again.
                if ((!otherLinePaid && payDate.month() <= 2) || rng.percent(3)) {
                    // Charged to another line of the same entity.
                    const std::vector<int> &own = entity.budgetLines;
                    const int other = own[size_t(rng.between(0, qint64(own.size()) - 1))];
                    if (m_lines[other].ficha != line.ficha) {
                        payLine = m_lines[other].ficha;
                        otherLinePaid = true;
                    }
                }
                payments->add({++m_lastPayment, pkemp, part.numsub, payLine, money(net), payDate});
                paid += net;
                // 1% of payments are partly reversed (5–25%) later in the year.
                if (rng.percent(1)) { // a payment reversed and not made again
                    const Cents back = Cents(double(net) * (0.05 + 0.2 * rng.unit()));
                    payments->add({++m_lastPayment, pkemp, part.numsub, payLine, money(-back), randomDate(rng, payDate, m_last)});
                    paid -= back;
                }
            }
            // Unpaid at the end of the year: registered, and most of them classified.
            const Cents open = amount - annulled - paid;
            QString grupo, codigo;
            // Open = amount − annulled − paid. It is registered when liquidated money is unpaid,
            // or otherwise 40% of the time.
            const bool registered = open > 0 && (liquidated > paid || rng.percent(40));
            if (registered) {
                // 85% of registered commitments get their court codes; the rest are left for
                // classification.
                if (rng.percent(85)) {
                    const CourtCodes codes = unpaidCommitmentCodes(line.catec, entity.info.tipo, entity.info.adm);
                    grupo = codes.grupoOrb;
                    codigo = codes.codOrb;
                }
                // Processed is liquidated but unpaid; not processed is the rest of the open
                // amount. Example: amount 10,000, nothing annulled, liquidated 8,000, paid 5,000 →
                // open 5,000, processed 3,000, not processed 2,000.
                const Cents processed = qMax<Cents>(0, liquidated - paid);
                const Cents notProcessed = qMax<Cents>(0, open - processed);
                unpaid->add({++m_lastUnpaid, pkemp, money(processed), money(notProcessed), kinds[rng.between(0, 3)],
                             QStringLiteral("N"), QVariant(QMetaType(QMetaType::QString)), line.cfpro, date, entity.info.code});
            }
            // The commitment row is written after its parts so that DTLIQ and the court codes are
            // known.
            addCommitment(entity, line, pkemp, tpem, 0, date, firstLiquidation, amount, supplier, grupo, codigo);
            // An annulment is its own DESPES row, with a new key, PKEMPA pointing to the
            // commitment, and a negative amount.
            if (annulled > 0)
                addCommitment(entity, line, nextKey(), QStringLiteral("AN"), pkemp, annulDate, QDate(), -annulled, supplier, QString(), QString());
            tick();
            commitEvery(2 + qint64(parts.size()) * 3);
        }
    }

    // Every month, on one line of the town hall of each kind the sections select apart (health,
    // education, tax incentives, debt service, administration): a commitment, its liquidation, the
    // annulment of part of each, and the payment of the rest on the month's last day.
    Entity &townHall = m_entities[1];
    // The empty group stands for administration: a classified line of function 04 with no court
    // group. A group with no matching town-hall line is skipped.
    for (const QString &group : {QStringLiteral("206"), QStringLiteral("205"), QStringLiteral("008"), QStringLiteral("009"), QString()}) {
        const ExpenseLine *chosen = nullptr;
        for (int index : townHall.budgetLines) {
            const ExpenseLine &l = m_lines[size_t(index)];
            if (l.dotac > 0 && !l.codes.balcoOrb.isEmpty() && l.codes.grupoOrb == group && (!group.isEmpty() || l.funcao == QLatin1String("04"))) {
                chosen = &l;
                break;
            }
        }
        if (!chosen)
            continue;
        for (int month = 1; month <= 12; ++month) {
            const int pkemp = nextKey();
            // Example: appropriation 53,300 reais → 1% = 533 → 500 reais = 50,000 cents, plus
            // 50,000 and 300 for March → 100,300. Liquidated 90,270, cut 9,027, paid 81,243,
            // annulled 5,015 (a twentieth).
            const Cents amount = roundHundreds(double(chosen->dotac) / 100.0 * 0.01) + 50000 + 100 * month;
            const Cents liquidated = amount * 9 / 10;
            const Cents cut = liquidated / 10;
            addCommitment(townHall, *chosen, pkemp, QStringLiteral("OR"), 0, QDate(m_year, month, 3), QDate(m_year, month, 8), amount, 1,
                          QString(), QString());
            liquidations->add({++m_lastLiquidation, pkemp, 0, money(liquidated), QDate(m_year, month, 8)});
            liquidations->add({++m_lastLiquidation, pkemp, 0, money(-cut), QDate(m_year, month, 12)});
            payments->add({++m_lastPayment, pkemp, 0, chosen->ficha, money(liquidated - cut), lastDayOfMonth(month)});
            addCommitment(townHall, *chosen, nextKey(), QStringLiteral("AN"), pkemp, QDate(m_year, month, 20), QDate(), -(amount / 20), 1,
                          QString(), QString());
        }
    }
    // The counts add to those the earlier-year writer adds for the same tables, since count()
    // accumulates.
    for (BatchInserter *b : {commitments.get(), subs.get(), liquidations.get(), payments.get(), unpaid.get()})
        b->flush();
    count(QStringLiteral("DESPES"), commitments->rowsWritten());
    count(QStringLiteral("DESSUB"), subs->rowsWritten());
    count(QStringLiteral("DESLIQ"), liquidations->rowsWritten());
    count(QStringLiteral("DESPAG"), payments->rowsWritten());
    count(QStringLiteral("FRESPA"), unpaid->rowsWritten());
}

// ---------------------------------------------------------------- unpaid commitments of earlier years

void Builder::writeUnpaidOfEarlierYears()
{
    Prng rng = m_rng.fork(5);
    auto commitments = inserter(QStringLiteral("DESPES"),
                                {"PKEMP", "NEMPG", "TPEM", "PKEMPA", "DATAE", "TIPO", "FICHA", "DTLIQ", "VADEM",
                                 "CATEC", "CODIF", "VINGRUPO", "VINCODIGO", "CFPRO_ANT", "CATEC_ANT", "PKEMPR",
                                 "GRUPO_ORB", "COD_ORB"});
    auto subs = inserter(QStringLiteral("DESSUB"), kSubCommitmentColumns);
    auto liquidations = inserter(QStringLiteral("DESLIQ"), kLiquidationColumns);
    auto payments = inserter(QStringLiteral("DESPAG"), kPaymentColumns);
    auto registered = inserter(QStringLiteral("FRESPA"), kUnpaidColumns);
    static const QString kinds[] = {QStringLiteral("E"), QStringLiteral("F"), QStringLiteral("S"), QStringLiteral("N")};
    // Keys of the earlier year's database, where FRESPA registered the commitments.
    int earlierKey = 500000000;
    stage(QStringLiteral("Restos a pagar"), qint64(m_entities.size()) * 3 * m_profile.unpaidPerRestosLine);

    // Each unpaid-commitment line gets unpaidPerRestosLine earlier commitments.
    for (const ExpenseLine &restosLine : m_lines) {
        if (!restosLine.restos)
            continue;
        Entity &entity = m_entities[restosLine.entity];
        const int origin = restosLine.originYear;
        const QDate originFirst(origin, 1, 1), originLast(origin, 12, 31);
        for (int i = 0; i < m_profile.unpaidPerRestosLine; ++i) {
            // The commitment it was: a budget line of the entity, often of education or health.
            const std::vector<int> &own = entity.budgetLines;
            int source = own[size_t(rng.between(0, qint64(own.size()) - 1))];
            // Every third commitment seeks education (12) and the next health (10). After 40
            // failed redraws the last draw stands, whatever its function.
            const QString wanted = i % 3 == 0 ? QStringLiteral("12") : i % 3 == 1 ? QStringLiteral("10") : QString();
            if (!wanted.isEmpty())
                for (int tries = 0; tries < 40 && m_lines[source].funcao != wanted; ++tries)
                    source = own[size_t(rng.between(0, qint64(own.size()) - 1))];
            const ExpenseLine &was = m_lines[source];
            // The court codes follow the source line's economic code and the entity's type and
            // administration.
            const CourtCodes codes = unpaidCommitmentCodes(was.catec, entity.info.tipo, entity.info.adm);
            const int pkemp = nextKey();
            const int key = ++earlierKey;
            // Dated in the origin year, no later than 11 December.
            const QDate date = randomDate(rng, originFirst, originLast.addDays(-20));
            // (2,000–62,000) × scale ÷ 4 reais, rounded to hundreds, plus 0–99 cents so amounts
            // are not round. Example: scale 4, unit 0.5 → 32,000 reais → 3,200,000 cents plus the
            // cents.
            const Cents amount = roundHundreds((2000 + 60000 * rng.unit()) * m_profile.moneyScale / 4) + rng.between(0, 99);
            // Processed: liquidated in its own year; otherwise half of them are liquidated now.
            QDate dtliq;
            bool liquidatedNow = false;
            // Processed commitments were liquidated in their own year after their date. Of the
            // others, i == 2 always and half the rest are liquidated between 1 January and 31
            // October of this year.
            if (restosLine.processed)
                dtliq = randomDate(rng, date, originLast);
            else if (i == 2 || rng.percent(50)) {
                dtliq = randomDate(rng, m_first, QDate(m_year, 10, 31));
                liquidatedNow = true;
            }
            // Every line has, besides random ones, a commitment with sub-commitments and the
            // annulment of one (i == 1) and an annulled commitment (i == 2).
            const int subsCount = i == 1 || (i > 2 && rng.percent(30)) ? 2 : 0;
            // Each part is (numsub, amount). Numsub 0 means the commitment itself, and split parts
            // are numbered 1 and 2.
            std::vector<std::pair<int, Cents>> parts;
            if (subsCount == 0) {
                parts.push_back({0, amount});
            } else {
                const std::vector<Cents> pieces = split(rng, amount, subsCount);
                for (int k = 0; k < subsCount; ++k) {
                    subs->add({nextKey(), pkemp, k + 1, money(pieces[size_t(k)]), date.addDays(k * 10)});
                    parts.push_back({k + 1, pieces[size_t(k)]});
                }
            }
            // Liquidation rows: in the earlier year for processed commitments (some carried over
            // without them, known only by DTLIQ), in this year for those liquidated now.
            const bool liquidationRows = dtliq.isValid() && (liquidatedNow || rng.percent(70));
            // Rows for liquidations made this year are always written; those of processed
            // commitments only 70% of the time.
            if (liquidationRows)
                for (const auto &[numsub, value] : parts)
                    liquidations->add({++m_lastLiquidation, pkemp, numsub, money(value), dtliq});
            // Payments during the year.
            Cents paid = 0;
            // Commitments 1 and 2 are never paid, so their cancellations act on the full amount.
            // Others are paid 75% of the time, part by part, in full (70%) or 30–80%. Payments go
            // to the unpaid-commitment line, dated between the later of 1 January and the
            // liquidation date, and 31 December.
            if (dtliq.isValid() && i != 1 && i != 2 && rng.percent(75)) {
                for (const auto &[numsub, value] : parts) {
                    const QDate from = qMax(m_first, dtliq);
                    const Cents part = rng.percent(70) ? value : Cents(double(value) * (0.3 + 0.5 * rng.unit()));
                    payments->add({++m_lastPayment, pkemp, numsub, restosLine.ficha, money(part), randomDate(rng, from, m_last)});
                    paid += part;
                }
            }
            // NEMPG is the earlier key modulo 100,000, e.g. 500000001 → 1. PKEMPR keeps the full
            // earlier key, which is also what the FRESPA row below carries.
            commitments->add({pkemp, key % 100000, QStringLiteral("OR"), QVariant(QMetaType(QMetaType::Int)), date, QStringLiteral("RP"),
                              restosLine.ficha, dateOrNull(dtliq), money(amount), QVariant(QMetaType(QMetaType::QString)),
                              int(rng.between(1, 400)), QStringLiteral("001"), restosLine.vinculo, was.cfpro, was.catec, key,
                              codes.grupoOrb, codes.codOrb});
            // Cancellations during the year: of the commitment (processed or liquidated now) or of
            // a sub-commitment (an annulment recorded in the earlier year or in this one).
            const Cents open = amount - paid;
            // Only when more than 1.00 real is open. Commitments 1 and 2 always get a cancellation
            // of 20–80%, the others 25% of the time.
            if (open > 100 && (i == 1 || i == 2 || rng.percent(25))) {
                const Cents cut = Cents(double(open) * (0.2 + 0.6 * rng.unit()));
                const QDate when = randomDate(rng, m_first, m_last);
                // A sub-commitment cancellation adds a negative sub-commitment numbered after the
                // existing ones. It is dated in the origin year for processed commitments, and the
                // annulment's PKEMPA then points to that sub-commitment's key, not to the
                // commitment.
                if (subsCount > 0 && (i == 1 || rng.percent(50))) {
                    const int subKey = nextKey();
                    const QDate subDate = restosLine.processed ? randomDate(rng, date, originLast) : when;
                    subs->add({subKey, pkemp, subsCount + 1, money(-cut), subDate});
                    commitments->add({nextKey(), key % 100000, QStringLiteral("AN"), subKey, when, QStringLiteral("RP"), restosLine.ficha,
                                      QVariant(QMetaType(QMetaType::QDate)), money(-cut), QVariant(QMetaType(QMetaType::QString)), 1,
                                      QStringLiteral("001"), restosLine.vinculo, was.cfpro, was.catec, QVariant(QMetaType(QMetaType::Int)),
                                      codes.grupoOrb, codes.codOrb});
                } else {
                    commitments->add({nextKey(), key % 100000, QStringLiteral("AN"), pkemp, when, QStringLiteral("RP"), restosLine.ficha,
                                      QVariant(QMetaType(QMetaType::QDate)), money(-cut), QVariant(QMetaType(QMetaType::QString)), 1,
                                      QStringLiteral("001"), restosLine.vinculo, was.cfpro, was.catec, QVariant(QMetaType(QMetaType::Int)),
                                      codes.grupoOrb, codes.codOrb});
                }
            }
            // FRESPA's PKEMP is the earlier year's key, not this year's pkemp. The whole amount is
            // processed or not processed according to the unpaid-commitment line, and both CFPRO
            // columns take the source line's code.
            registered->add({++m_lastUnpaid, key, money(restosLine.processed ? amount : 0), money(restosLine.processed ? 0 : amount),
                             kinds[rng.between(0, 3)], QStringLiteral("N"), was.cfpro, was.cfpro, date, entity.info.code});
            tick();
        }
    }

    // Every month, for the town hall: an education commitment of last year liquidated then, and a
    // health one liquidated this month; each is partly paid and partly cancelled in the month, and
    // both were registered last year in the same month.
    const ExpenseLine *processedLine = nullptr;
    // Only entity 1's lines are searched. Unpaid-commitment lines have no function, so only budget
    // lines can match education or health.
    const ExpenseLine *pendingLine = nullptr;
    const ExpenseLine *education = nullptr;
    const ExpenseLine *health = nullptr;
    for (const ExpenseLine &l : m_lines) {
        if (l.entity != 1)
            continue;
        if (l.restos && l.processed && l.originYear == m_year - 1 && !processedLine)
            processedLine = &l;
        if (l.restos && !l.processed && !pendingLine)
            pendingLine = &l;
        if (l.funcao == QLatin1String("12") && !education)
            education = &l;
        if (l.funcao == QLatin1String("10") && !health)
            health = &l;
    }
    // If any of the four lines is missing, the monthly pairs are not written.
    if (processedLine && pendingLine && education && health) {
        const EntityInfo &info = m_entities[1].info;
        for (int month = 1; month <= 12; ++month) {
            for (const bool processed : {true, false}) {
                const ExpenseLine &restosLine = processed ? *processedLine : *pendingLine;
                const ExpenseLine &was = processed ? *education : *health;
                const CourtCodes codes = unpaidCommitmentCodes(was.catec, info.tipo, info.adm);
                const int pkemp = nextKey();
                const int key = ++earlierKey;
                // Example for March: the processed pair is dated 10 March and liquidated 25 March
                // of last year; the other is dated 12 March last year and liquidated 2 March this
                // year. Both amount to 803,000 cents, with half paid (12th/14th) and a fifth
                // annulled (18th/19th) in March.
                const QDate date(m_year - 1, month, processed ? 10 : 12);
                const QDate dtliq = processed ? QDate(m_year - 1, month, 25) : QDate(m_year, month, 2);
                const Cents amount = 800000 + 1000 * month;
                liquidations->add({++m_lastLiquidation, pkemp, 0, money(amount), dtliq});
                payments->add({++m_lastPayment, pkemp, 0, restosLine.ficha, money(amount / 2), QDate(m_year, month, processed ? 12 : 14)});
                commitments->add({pkemp, key % 100000, QStringLiteral("OR"), QVariant(QMetaType(QMetaType::Int)), date, QStringLiteral("RP"),
                                  restosLine.ficha, dtliq, money(amount), QVariant(QMetaType(QMetaType::QString)), 1, QStringLiteral("001"),
                                  restosLine.vinculo, was.cfpro, was.catec, key, codes.grupoOrb, codes.codOrb});
                commitments->add({nextKey(), key % 100000, QStringLiteral("AN"), pkemp, QDate(m_year, month, processed ? 18 : 19),
                                  QStringLiteral("RP"), restosLine.ficha, QVariant(QMetaType(QMetaType::QDate)), money(-(amount / 5)),
                                  QVariant(QMetaType(QMetaType::QString)), 1, QStringLiteral("001"), restosLine.vinculo, was.cfpro, was.catec,
                                  QVariant(QMetaType(QMetaType::Int)), codes.grupoOrb, codes.codOrb});
                // INSC is E for the processed commitment and S for the other, not drawn at random
                // here.
                registered->add({++m_lastUnpaid, key, money(processed ? amount : 0), money(processed ? 0 : amount),
                                 processed ? QStringLiteral("E") : QStringLiteral("S"), QStringLiteral("N"), was.cfpro, was.cfpro, date, info.code});
            }
        }
    }
    for (BatchInserter *b : {commitments.get(), subs.get(), liquidations.get(), payments.get(), registered.get()})
        b->flush();
    count(QStringLiteral("DESPES"), commitments->rowsWritten());
    count(QStringLiteral("DESSUB"), subs->rowsWritten());
    count(QStringLiteral("DESLIQ"), liquidations->rowsWritten());
    count(QStringLiteral("DESPAG"), payments->rowsWritten());
    count(QStringLiteral("FRESPA"), registered->rowsWritten());
}

// ---------------------------------------------------------------- financial programming

void Builder::writeProgramming()
{
    Prng rng = m_rng.fork(6);
    auto out = inserter(QStringLiteral("CRODES"),
                        {"PKCRO", "CODLO", "PODER", "ORGAO", "VJANEIRO", "VFEVEREIRO", "VMARCO", "VABRIL", "VMAIO",
                         "VJUNHO", "VJULHO", "VAGOSTO", "VSETEMBRO", "VOUTUBRO", "VNOVEMBRO", "VDEZEMBRO"});
    // The year's appropriation of each budget unit, programmed month by month in one or two rows.
    std::map<QString, std::pair<const ExpenseLine *, Cents>> units;
    // Budget lines are grouped by codlo. Since codlo joins poder and orgao, any line of the group
    // supplies them; the last one seen is kept.
    for (const ExpenseLine &l : m_lines)
        if (!l.extra) {
            auto &unit = units[l.codlo];
            unit.first = &l;
            unit.second += l.dotac + l.credits;
        }
    int key = 0;
    for (const auto &[codlo, unit] : units) {
        // 30% of units are programmed in two rows that split the unit's available amount.
        const int rows = rng.percent(30) ? 2 : 1;
        const std::vector<Cents> shares = split(rng, unit.second, rows);
        for (int r = 0; r < rows; ++r) {
            QVariantList values = {++key, codlo, unit.first->poder, unit.first->orgao};
            // Each row is rounded to hundreds of reais before the twelve-way split, so its months
            // add up to the rounded share. Example: 1,234,567 cents → 12,300 reais → 1,230,000
            // cents over 12 months.
            const std::vector<Cents> months = split(rng, roundHundreds(double(shares[size_t(r)]) / 100.0), 12);
            for (Cents m : months)
                values << money(m);
            out->add(values);
        }
    }
    out->flush();
    count(QStringLiteral("CRODES"), out->rowsWritten());
}

// ---------------------------------------------------------------- ledger

void Builder::writeLedger()
{
    Prng rng = m_rng.fork(7);
    stage(QStringLiteral("Razão"), m_profile.ledgerMovements);
    auto out = inserter(QStringLiteral("CONDIA"), {"PKDIA", "DATAE", "BALCO", "CREDI", "DEBIT", "HISTO", "EMPRESA"});
    int key = 0;
    // Debt accounts of the town hall and of the pension institute: each month a new debt
    // (credit) and an amortisation (debit), the last day of a month and the first of the next included.
    const QStringList &debt = debtLedgerAccounts();
    for (const Entity &e : m_entities) {
        // Only entities of roles P and R carry debt movements.
        if (e.info.role != QLatin1Char('P') && e.info.role != QLatin1Char('R'))
            continue;
        for (int month = 1; month <= 12; ++month)
            for (const QString &balco : debt) {
                // The credit is (20,000–220,000) × scale × role factor reais, rounded to hundreds;
                // the debit is 20–90% of it.
                const Cents credit = roundHundreds((20000 + 200000 * rng.unit()) * m_profile.moneyScale * entityFactor(e.info.role));
                const Cents debit = Cents(double(credit) * (0.2 + 0.7 * rng.unit()));
                // Odd months post the credit on their last day and even months on the first. So 31
                // January and 1 February, 31 March and 1 April, and so on, come in pairs across
                // month ends.
                out->add({++key, month % 2 ? lastDayOfMonth(month) : QDate(m_year, month, 1), balco, money(credit), money(0),
                          QStringLiteral("Inscrição da dívida"), e.info.code});
                out->add({++key, randomDate(rng, QDate(m_year, month, 1), lastDayOfMonth(month)), balco, money(0), money(debit),
                          QStringLiteral("Amortização da dívida"), e.info.code});
                tick(2);
            }
    }
    static const QStringList other = {"411100", "511100", "521101", "522101", "621101", "622101", "631101", "632101", "333300", "334400"};
    // Random movements fill up until keys reach the profile's total. If the debt rows already
    // reach it, none are added. Entity 0 is never drawn.
    while (key < m_profile.ledgerMovements) {
        const Entity &e = m_entities[size_t(rng.between(1, qint64(m_entities.size()) - 1))];
        // 1,000–5,000,000 cents (10 to 50,000 reais), times the money scale.
        const Cents value = Cents(rng.between(1000, 5000000) * m_profile.moneyScale);
        const bool credit = rng.percent(50);
        out->add({++key, randomDate(rng, m_first, m_last), other[rng.between(0, other.size() - 1)], money(credit ? value : 0),
                  money(credit ? 0 : value), QStringLiteral("Movimento contábil"), e.info.code});
        tick();
        commitEvery(1);
    }
    out->flush();
    count(QStringLiteral("CONDIA"), out->rowsWritten());
}

// ---------------------------------------------------------------- cash book

void Builder::writeCashBook()
{
    Prng rng = m_rng.fork(8);
    stage(QStringLiteral("Caixa"), m_profile.cashMovements);
    auto accounts = inserter(QStringLiteral("DESCON"),
                             {"CONTA", "NOME", "BALCO", "TIPO", "BANCO", "AGENCIA", "NUMERO", "EMPRESA"});
    struct Kind {
        QString balco;
        QString name;
        QString tipo;
    };
    // Cash, bank and investment accounts under the ledger lines the cash sections read; the
    // accounts of funds are of type "FU".
    static const QList<Kind> kinds = {
        {"3111001", "Caixa Geral", "MO"},
        {"3112001", "Banco do Brasil - Movimento", "MO"},
        {"3112002", "Caixa Econômica - FUNDEB", "FU"},
        {"3112003", "Banco do Brasil - Fundo de Saúde", "FU"},
        {"3113001", "Banco do Brasil - Aplicação", "AP"},
        {"3114001", "Caixa Econômica - Arrecadação", "MO"},
        {"3115001", "Valores em Trânsito", "MO"},
        {"3121001", "Aplicação de Liquidez Imediata", "AP"},
        {"3122001", "Depósitos Vinculados", "FU"},
    };
    std::vector<int> accountIds;
    int conta = 0;
    for (const Entity &e : m_entities) {
        // Entities with a null role get no accounts.
        if (e.info.role.isNull())
            continue;
        for (const Kind &k : kinds) {
            // Role-P entities get all nine kinds. Others skip the fund accounts except 3122001, so
            // they get seven.
            if (e.info.role != QLatin1Char('P') && k.tipo == QLatin1String("FU") && k.balco != QLatin1String("3122001"))
                continue;
            // Account numbers run from 1. NUMERO is (10000 + conta) followed by a digit, e.g.
            // conta 12 → "10012-2".
            accounts->add({++conta, k.name, k.balco, k.tipo, QStringLiteral("001"), QStringLiteral("1234-5"),
                           QStringLiteral("%1-%2").arg(10000 + conta).arg(conta % 10), e.info.code});
            accountIds.push_back(conta);
        }
    }
    accounts->flush();
    count(QStringLiteral("DESCON"), accounts->rowsWritten());

    auto out = inserter(QStringLiteral("ORDCAI"), {"PKCAI", "CONTA", "DTLAN", "CREDI", "DEBIT", "HISTO"});
    for (int key = 1; key <= m_profile.cashMovements; ++key) {
        // Each movement picks any account of any entity.
        const int account = accountIds[size_t(rng.between(0, qint64(accountIds.size()) - 1))];
        // 500–2,000,000 cents (5 to 20,000 reais), times the money scale.
        const Cents value = Cents(rng.between(500, 2000000) * m_profile.moneyScale);
        const bool in = rng.percent(65); // more comes in than goes out: balances stay positive
        out->add({key, account, randomDate(rng, m_first, m_last), money(in ? value : 0), money(in ? 0 : value),
                  in ? QStringLiteral("Depósito") : QStringLiteral("Pagamento")});
        tick();
        commitEvery(1);
    }
    out->flush();
    count(QStringLiteral("ORDCAI"), out->rowsWritten());
}

// ---------------------------------------------------------------- keys and code

void Builder::finish()
{
    // Three steps: the key script, the code script, then the sequences.
    stage(QStringLiteral("Índices"), 3);
    runSuiteScript(m_db, SuiteScript::Keys);
    tick(1);
    runSuiteScript(m_db, SuiteScript::Code);
    tick(1);
    // The sequences continue after the keys the demo gave.
    const QList<QPair<QString, QString>> sequences = {
        {"GEN_RECDIS", "SELECT MAX(FICHA) FROM RECDIS"},     {"GEN_DESDIS", "SELECT MAX(FICHA) FROM DESDIS"},
        {"GEN_PKEMP", "SELECT MAX(PKEMP) FROM DESPES"},      {"GEN_RECEIT", "SELECT MAX(PKREC) FROM RECEIT"},
        {"GEN_RECALT", "SELECT MAX(PKALT) FROM RECALT"},     {"GEN_DESALD", "SELECT MAX(PKALD) FROM DESALD"},
        {"GEN_CRODES", "SELECT MAX(PKCRO) FROM CRODES"},     {"GEN_DESLIQ", "SELECT MAX(PKLIQ) FROM DESLIQ"},
        {"GEN_DESPAG", "SELECT MAX(PKPAG) FROM DESPAG"},     {"GEN_FRESPA", "SELECT MAX(PKRESPA) FROM FRESPA"},
        {"GEN_CONDIA", "SELECT MAX(PKDIA) FROM CONDIA"},     {"GEN_ORDCAI", "SELECT MAX(PKCAI) FROM ORDCAI"},
    };
    // GEN_ID adds the given step to a sequence, so each sequence is moved forward by its table's
    // highest key. A table without a positive maximum leaves its sequence untouched.
    for (const auto &[sequence, maxQuery] : sequences) {
        qint64 top = qint64(m_db.scalar(maxQuery));
        // DESSUB keys share the PKEMP sequence and the last key drawn may belong to one, so the
        // counter is used when it exceeds DESPES's maximum.
        if (sequence == QLatin1String("GEN_PKEMP"))
            top = qMax<qint64>(top, m_lastKey);
        if (top > 0)
            m_db.scalar(QStringLiteral("SELECT GEN_ID(%1, CAST(? AS BIGINT)) FROM RDB$DATABASE").arg(sequence), {top});
    }
    tick(1);
}

} // namespace

// The database must already have the tables. Returns the rows written per table.
QMap<QString, qint64> fillDemoDatabase(Database &db, const DemoOptions &options, ProgressObserver *progress)
{
    return Builder(db, options, progress).run();
}

QMap<QString, qint64> createDemoDatabase(const ConnectionSettings &settings, const DemoOptions &options, ProgressObserver *progress)
{
    createDatabase(settings);
    // Forced writes are turned off before the bulk load.
    setForcedWrites(settings, false);
    Database db(settings);
    db.open();
    // The table script runs before filling; the key and code scripts run later, in finish().
    runSuiteScript(db, SuiteScript::Tables);
    QMap<QString, qint64> counts = fillDemoDatabase(db, options, progress);
    db.close();
    return counts;
}

} // namespace orbqz::demo
