/*
 * Sets the court codes (GRUPO_ORB, COD_ORB) and the BALCO_ORB account of revenue, expense and
 * commitment lines from fixed prefix rules, then writes the whole run in one transaction. The rule
 * functions only read a line's columns and return optional codes. classifyRevenue and
 * classifyExpense pass a per-line lambda to classifyLines, which walks the dataset, posts each
 * changed row, steps the gauge, applies the pending rows, commits only when none is refused and
 * then shows the outcome. classifyCommitments runs the same loop itself, with a per-run cache of
 * entity kinds, and on every exit reopens or closes its dataset and clears the run marker it set.
 */
#include "classification/autoclassify.h"

#include "classification/candidates.h"
#include "classification/chart.h"
#include "shell/database.h"
#include "shell/error.h"
#include "shell/messages.h"
#include "shell/progress.h"
#include "shell/transaction.h"

#include <QHash>

namespace orbqz {

// ---------------------------------------------------------------- rules

namespace {

// Exact, case-sensitive comparison with each listed literal; an empty list gives false.
bool isOneOf(const QString &value, std::initializer_list<const char *> choices)
{
    for (const char *c : choices) {
        if (value == QLatin1String(c))
            return true;
    }
    return false;
}

// Health revenue (kind SD) by the first seven characters of CODRE; `healthCredit` tells the
// credit operations earmarked for health, which the generic credit-operation rules must not replace.
CourtCodes healthRevenueRule(const QString &prefix, bool *healthCredit)
{
    *healthCredit = false;
    // The prefix is the first seven characters of CODRE, so "2421.01.5" gives "2421.01" and code
    // 1.10; a prefix in no list falls through to 3.00, so the group is always 106.
    if (isOneOf(prefix, {"2421.01", "2471.01", "1721.33", "1761.01"}))
        return {QStringLiteral("106"), QStringLiteral("1.10")};
    if (isOneOf(prefix, {"1762.01", "2422.01", "1722.33", "2472.01"}))
        return {QStringLiteral("106"), QStringLiteral("1.20")};
    if (prefix == QLatin1String("1763.01"))
        return {QStringLiteral("106"), QStringLiteral("1.30")};
    // Only these two prefixes set the flag, which keeps 2.00 in revenueRule; without it "2114.02"
    // would become 009/1.20 by the credit-operation rule.
    if (isOneOf(prefix, {"2123.02", "2114.02"})) {
        *healthCredit = true;
        return {QStringLiteral("106"), QStringLiteral("2.00")};
    }
    return {QStringLiteral("106"), QStringLiteral("3.00")};
}

} // namespace

// Decided by the first four characters, with three seven-character prefixes excluded: "2111.01..."
// gives nothing while "2111.02..." gives 009/1.10. The first match returns; a CODRE shorter than
// four characters matches nothing.
std::optional<CourtCodes> creditOperationRule(const QString &codre)
{
    const QString first4 = codre.left(4);
    const QString prefix = codre.left(7);
    const QString group = QStringLiteral("009");
    if (first4 == QLatin1String("2111") && prefix != QLatin1String("2111.01"))
        return CourtCodes{group, QStringLiteral("1.10")};
    if (first4 == QLatin1String("2114"))
        return CourtCodes{group, QStringLiteral("1.20")};
    if (first4 == QLatin1String("2119"))
        return CourtCodes{group, QStringLiteral("1.30")};
    if (first4 == QLatin1String("2121") && prefix != QLatin1String("2121.01"))
        return CourtCodes{group, QStringLiteral("2.10")};
    if (first4 == QLatin1String("2123") && prefix != QLatin1String("2123.07"))
        return CourtCodes{group, QStringLiteral("2.20")};
    if (first4 == QLatin1String("2129"))
        return CourtCodes{group, QStringLiteral("2.30")};
    return std::nullopt;
}

// The rules run in order and a later match replaces an earlier one: kind ED with CODRE "2119..."
// first gets 105/6.00, then 009/1.30 from the credit rule. Kind RD never takes credit codes, and
// with no matching rule the result is empty.
std::optional<CourtCodes> revenueRule(const RevenueLine &line)
{
    std::optional<CourtCodes> codes;
    const QString kind = trimmedRight(line.tipo);
    // A nonzero TOTOR picks 6.00, a zero one 7.00.
    if (isOneOf(kind, {"ED", "EF", "FU", "QE", "EI"}))
        codes = CourtCodes{QStringLiteral("105"), line.totor != 0 ? QStringLiteral("6.00") : QStringLiteral("7.00")};
    bool healthCredit = false;
    if (kind == QLatin1String("SD"))
        codes = healthRevenueRule(line.codre.left(7), &healthCredit);
    if (kind != QLatin1String("RD") && !healthCredit) {
        if (const auto credit = creditOperationRule(line.codre))
            codes = credit;
    }
    // AR is checked last, so its 009/3.00 holds even when CODRE matches a credit-operation prefix.
    if (kind == QLatin1String("AR"))
        codes = CourtCodes{QStringLiteral("009"), QStringLiteral("3.00")};
    return codes;
}

// Only lines of function "10"; later checks override earlier ones. CATEC "3.1.90.11.00" gets 1.11,
// since the 1.20 test excludes the three listed elements; "3.2..." gets 1.30 whatever the
// category; "4.1..." gets nothing.
std::optional<CourtCodes> healthRule(const ExpenseLine &line)
{
    if (trimmedRight(line.funcao) != QLatin1String("10"))
        return std::nullopt;
    const QString first9 = line.catec.left(9);
    const QString first3 = line.catec.left(3);
    const QString group = QStringLiteral("206");
    std::optional<CourtCodes> codes;
    if (first9 == QLatin1String("3.1.90.11"))
        codes = CourtCodes{group, QStringLiteral("1.11")};
    if (first9 == QLatin1String("3.1.90.01"))
        codes = CourtCodes{group, QStringLiteral("1.12")};
    if (first9 == QLatin1String("3.1.90.03"))
        codes = CourtCodes{group, QStringLiteral("1.13")};
    if (trimmedRight(line.categoria) == QLatin1String("3") && !isOneOf(first9, {"3.1.90.03", "3.1.90.01", "3.1.90.11"})
        && first3 != QLatin1String("3.2"))
        codes = CourtCodes{group, QStringLiteral("1.20")};
    if (first3 == QLatin1String("3.2"))
        codes = CourtCodes{group, QStringLiteral("1.30")};
    if (first3 == QLatin1String("4.4"))
        codes = CourtCodes{group, QStringLiteral("2.10")};
    if (first3 == QLatin1String("4.5"))
        codes = CourtCodes{group, QStringLiteral("2.20")};
    if (first3 == QLatin1String("4.6"))
        codes = CourtCodes{group, QStringLiteral("2.30")};
    return codes;
}

std::optional<CourtCodes> commitmentRule(const QString &category, const EntityKind &entity)
{
    // On a category shorter than three characters mid returns an empty string, which the size
    // check rejects.
    const QString digit = category.mid(2, 1);
    if (digit.size() != 1 || digit.at(0) < QLatin1Char('1') || digit.at(0) > QLatin1Char('6'))
        return std::nullopt;
    const bool modality91 = category.mid(4, 2) == QLatin1String("91");
    const QString group = modality91 ? QStringLiteral("10") : QStringLiteral("01");
    if (entity.tipo == QLatin1String("2"))
        return CourtCodes{group, (modality91 ? QStringLiteral("7") : QStringLiteral("2")) + digit + QStringLiteral("00000")};
    const bool direct = entity.adm == QLatin1String("D");
    const QString prefix = modality91 ? (direct ? QStringLiteral("6100") : QStringLiteral("6200"))
                                      : (direct ? QStringLiteral("1100") : QStringLiteral("1200"));
    return CourtCodes{group, prefix + digit + QStringLiteral("00")};
}

// ---------------------------------------------------------------- runs

namespace {

const QString kSuccess = QStringLiteral("Classificação efetuada com Sucesso!!!");
const QString kReminder = QStringLiteral(
    "A Classificação Automática é apenas auxiliar, sendo assim, o responsável DEVERÁ conferir todas as "
    "classificações efetuadas, bem como as classificações que o sistema não efetuou automáticamente!!!");

// Gauge level 0 of the wait box.
class Gauge {
public:
    // A null observer turns every call into nothing; otherwise level 0 gets the range 0..maximum
    // and starts at 0.
    Gauge(ProgressObserver *observer, int maximum) : m_observer(observer)
    {
        if (m_observer) {
            m_observer->setRange(0, maximum);
            m_observer->setValue(0, 0);
        }
    }
    void step()
    {
        if (m_observer) {
            m_observer->advance(0);
            m_observer->breathe();
        }
    }

private:
    ProgressObserver *m_observer;
};

// Writes a value only when it differs, so that a run over classified lines leaves no pending change.
bool setText(Dataset &rows, const QString &field, const QString &value)
{
    // A null field never counts as equal, so it is written even when the value is empty.
    if (!rows.isNull(field) && rows.asString(field) == value)
        return false;
    rows.setValue(field, value);
    return true;
}

bool setCodes(Dataset &rows, const CourtCodes &codes)
{
    // Both fields are written before combining; joining the calls with || would skip COD_ORB
    // whenever GRUPO_ORB changed.
    const bool group = setText(rows, QStringLiteral("GRUPO_ORB"), codes.group);
    const bool code = setText(rows, QStringLiteral("COD_ORB"), codes.code);
    return group || code;
}

void dropPendingEdit(Dataset &rows)
{
    // Any state other than Browse is an open edit, cancelled so the dataset is not left mid-edit
    // while an exception propagates.
    if (rows.state() != Dataset::State::Browse)
        rows.cancel();
}

// Writes the run's changes and commits them; a refused row leaves the transaction to the rollback
// at the end of its scope.
void writeRun(TransactionScope &transaction, ClassificationData &data, ClassificationData::Set set,
              ClassificationOutcome &outcome)
{
    // applyPending returns the number of refused rows and fills rowErrors; any refusal returns
    // before the commit, leaving succeeded false.
    outcome.refused = data.applyPending(set, &outcome.rowErrors);
    if (outcome.refused > 0)
        return;
    transaction.commit();
    outcome.succeeded = true;
}

// The outcome's messages, once the run's transaction has ended.
void tellOutcome(ClassificationData &data, const ClassificationOutcome &outcome, const QString &failure,
                 const QString &successCaption)
{
    Messages &messages = data.messages();
    // On failure only the error is shown; on success the success message comes before the
    // reminder.
    if (!outcome.succeeded) {
        messages.show(QStringLiteral("Erro"), MessageIcon::Error, failure);
        return;
    }
    messages.show(successCaption, MessageIcon::Information, kSuccess);
    messages.show(QStringLiteral("OK"), MessageIcon::Information, kReminder);
}

// TIPO and ADM of the entities met in a run, each read once with its own bound statement.
class EntityKinds {
public:
    // The cache lives for one run and is keyed by the EMPRESA id.
    explicit EntityKinds(Database &db) : m_db(db) {}
    EntityKind of(const QVariant &entity)
    {
        // A null EMPRESA is neither queried nor cached and gives a default EntityKind.
        if (entity.isNull())
            return {};
        const qint64 id = entity.toLongLong();
        const auto found = m_known.constFind(id);
        if (found != m_known.constEnd())
            return *found;
        EntityKind kind;
        Dataset row({FieldDef::string(QStringLiteral("TIPO"), 20), FieldDef::string(QStringLiteral("ADM"), 20)});
        m_db.selectInto(row, QStringLiteral("SELECT * FROM TABEMPRESA WHERE EMPRESA = ?"), {id});
        // An id with no row is cached as well, so a missing entity is queried once per run.
        if (!row.isEmpty()) {
            kind.tipo = row.asString(QStringLiteral("TIPO")).trimmed();
            kind.adm = row.asString(QStringLiteral("ADM")).trimmed();
        }
        m_known.insert(id, kind);
        return kind;
    }

private:
    Database &m_db;
    QHash<qint64, EntityKind> m_known;
};

} // namespace

namespace {

// The frame the revenue and expense classifications share: one transaction, every line of the current
// filter with the gauge, the outcome and its messages, and a rollback that leaves nothing half done.
// `classifyLine` sets the codes of the current line and says whether it changed anything.
template <class ClassifyLine>
ClassificationOutcome classifyLines(ClassificationData &data, ClassificationData::Set set, ProgressObserver *progress,
                                    ClassifyLine classifyLine)
{
    Dataset &lines = data.dataset(set);
    ClassificationOutcome outcome;
    try {
        {
            // Not committed by writeRun, the transaction is rolled back when this scope ends.
            TransactionScope transaction(data.db());
            lines.first();
            // Read after first(); the count is also the gauge maximum.
            outcome.lines = lines.recordCount();
            Gauge gauge(progress, outcome.lines);
            while (!lines.eof()) {
                // Only changed lines are posted and counted; untouched ones are never edited.
                if (classifyLine(lines)) {
                    lines.post();
                    ++outcome.changed;
                }
                gauge.step();
                lines.next();
            }
            writeRun(transaction, data, set, outcome);
        }
        // Shown after the inner scope has ended, so a failed run has already been rolled back.
        tellOutcome(data, outcome, QStringLiteral("Erro ao Efetuar a Classificação!!!"), QStringLiteral("Atenção"));
    } catch (...) {
        // The outcome is dropped and the exception goes on to the caller.
        dropPendingEdit(lines);
        throw;
    }
    // Back to the first line after a finished run.
    lines.first();
    return outcome;
}

} // namespace

ClassificationOutcome classifyRevenue(ClassificationData &data, ProgressObserver *progress)
{
    // Read once per run, before the transaction; the lambda holds it by reference, which lasts
    // because classifyLines returns before chart ends.
    const CourtChart chart = CourtChart::fetch(data.db());
    return classifyLines(data, ClassificationData::Set::Recdis, progress, [&chart](Dataset &lines) {
        const RevenueLine line = RevenueLine::fromCurrentRow(lines);
        // Only lines with EXTRA "N" and a candidate found in the chart are touched; without a
        // candidate the codes are not set either.
        if (trimmedRight(line.extra) != QLatin1String("N"))
            return false;
        const QString found = searchCandidate(chart, QString(), revenueCandidate(line.codre));
        if (found.isEmpty())
            return false;
        bool changed = false;
        if (const auto codes = revenueRule(line))
            changed = setCodes(lines, *codes);
        // setText comes first so BALCO_ORB is written even when the codes already changed.
        return setText(lines, QStringLiteral("BALCO_ORB"), found) || changed;
    });
}

ClassificationOutcome classifyExpense(ClassificationData &data, ProgressObserver *progress)
{
    const CourtChart chart = CourtChart::fetch(data.db());
    return classifyLines(data, ClassificationData::Set::Desdis, progress, [&chart](Dataset &lines) {
        const QString lineWithoutAppropriation = QStringLiteral("CODTIPO = '207'");
        const ExpenseLine line = ExpenseLine::fromCurrentRow(lines);
        bool changed = false;
        if (trimmedRight(line.extra) == QLatin1String("N")) {
            // A line with DOTAC zero searches only among accounts of CODTIPO 207; any other line
            // searches the whole chart.
            const QString filter = line.dotac == 0 ? lineWithoutAppropriation : QString();
            const QString found = searchCandidate(chart, filter, expenseCandidate(line.catec));
            if (!found.isEmpty())
                changed = setText(lines, QStringLiteral("BALCO_ORB"), found);
        }
        // The health rules hold for every line, classified above or not.
        if (const auto codes = healthRule(line))
            changed = setCodes(lines, *codes) || changed;
        // True when BALCO_ORB or either code changed.
        return changed;
    });
}

ClassificationOutcome classifyCommitments(ClassificationData &data, CommitmentKind kind, ProgressObserver *progress,
                                          AfterRun after)
{
    using Set = ClassificationData::Set;
    // PreviousYears works on Empenho, any other kind on RestosEx.
    const bool previousYears = kind == CommitmentKind::PreviousYears;
    const Set set = previousYears ? Set::Empenho : Set::RestosEx;
    const QString categoryField = CommitmentLine::categoryColumn(kind);
    Database &db = data.db();
    Dataset &rows = data.dataset(set);
    ClassificationOutcome outcome;
    // The marker is set only for the Empenho run, and endRun clears it.
    if (previousYears)
        data.setEmpenhoRunActive(true);
    // However the run ends, the grid shows what the database holds and the marker is cleared.
    const auto endRun = [&] {
        if (previousYears)
            data.setEmpenhoRunActive(false);
        // Reload reopens the set so the grid shows the stored rows; any other value closes it.
        if (after == AfterRun::Reload)
            data.open(set);
        else
            data.close(set);
    };
    try {
        {
            TransactionScope transaction(db);
            EntityKinds entities(db);
            rows.first();
            outcome.lines = rows.recordCount();
            Gauge gauge(progress, outcome.lines);
            while (!rows.eof()) {
                const QString category = rows.asString(categoryField);
                // A blank category is skipped but still steps the gauge.
                if (!category.trimmed().isEmpty()) {
                    const auto codes = commitmentRule(category, entities.of(rows.value(QStringLiteral("EMPRESA"))));
                    // Posted only when there are codes and setCodes changed a field.
                    if (codes && setCodes(rows, *codes)) {
                        rows.post();
                        ++outcome.changed;
                    }
                }
                gauge.step();
                rows.next();
            }
            writeRun(transaction, data, set, outcome);
        }
        tellOutcome(data, outcome, QStringLiteral("Erro ao efetuar a Classificação!!!"), QStringLiteral("OK"));
    } catch (...) {
        dropPendingEdit(rows);
        // An Error from endRun is swallowed so the first exception is the one rethrown; other
        // exception types from endRun would replace it.
        try {
            endRun();
        } catch (const Error &) {
            // the error that brought us here is the one to report
        }
        throw;
    }
    // The normal end: the dataset is reloaded or closed after the messages.
    endRun();
    return outcome;
}

} // namespace orbqz
