/*
 * Builds and runs the sections' bound statements and caches what they read, so the many accounts
 * of a run reuse one read per statement. A Statement collects text and values; forEachRow executes
 * it, feeds each row to a callback, then releases it and reports any error; figures, figure and
 * listRows read either the first row or all rows through it. GroupedFigures keeps results under
 * joined text keys: plain statements by their text and values, movements read once per movement
 * type and summed in the program onto the budget lines' keys, and procedure rows likewise per
 * period. Keys compare without trailing blanks, and a null part matches nothing. The remaining
 * helpers check month texts and load data files, refusing any invalid amount.
 */
#include "generator/sections.h"

#include "shell/database.h"
#include "shell/dataset.h"
#include "shell/error.h"
#include "shell/pathresolver.h"
#include "shell/suitetexts.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace orbqz::sections {

// Text and values grow together, so each fragment must bring exactly the values of its own
// placeholders, in their order, appended after those already bound.
Statement &Statement::add(const QString &fragment, QVariantList values)
{
    m_text += fragment;
    m_values += values;
    return *this;
}

// The fragment and the entity code are added only when a single entity is chosen; with all
// entities the statement stays unrestricted, so the fragment must carry its own AND or WHERE.
Statement &Statement::entity(const RunValues &run, const QString &fragment)
{
    if (!run.allEntities())
        add(fragment, {run.entityCode});
    return *this;
}

Statement &Statement::withinBimester(const RunValues &run, const QString &column)
{
    // The column appears twice through %1, and the range is half-open: from the first month's
    // start up to the day after the second month's end, so a timestamp anywhere on that last day
    // is still inside.
    return add(QStringLiteral(" AND %1 >= ? AND %1 < ?").arg(column),
               {run.monthStart(run.firstMonth), run.monthEnd(run.secondMonth).addDays(1)});
}

void forEachRow(Database &db, const Statement &statement, const std::function<void(const QSqlQuery &)> &onRow)
{
    QSqlQuery &query = db.run(statement.text(), statement.values());
    qint64 rows = 0;
    while (query.next()) {
        ++rows;
        onRow(query);
    }
    // The error is taken before the query is finished and its text released, and thrown only
    // afterwards, so a failed fetch still releases the statement and counts the rows read so far.
    const QSqlError error = query.lastError();
    query.finish();
    db.releaseStatement(statement.text());
    db.countFetchedRows(rows);
    if (error.isValid())
        throw databaseError(QStringLiteral("Erro ao executar o comando"), error, statement.text());
}

// Only the first row is read; later rows are still fetched and counted but ignored. With no row
// every figure stays 0, and a NULL column reads 0, so three columns over an empty result give {0,
// 0, 0}.
std::vector<double> figures(Database &db, const Statement &statement, int columns)
{
    std::vector<double> result(std::size_t(columns), 0.0);
    bool first = true;
    forEachRow(db, statement, [&](const QSqlQuery &query) {
        if (!first)
            return;
        first = false;
        for (int i = 0; i < columns; ++i) {
            const QVariant value = query.value(i);
            result[std::size_t(i)] = value.isNull() ? 0.0 : value.toDouble();
        }
    });
    return result;
}

// Unlike figures, every row is kept and a NULL stays null, through readValue.
std::vector<QVariantList> listRows(Database &db, const Statement &statement, int columns)
{
    std::vector<QVariantList> rows;
    forEachRow(db, statement, [&](const QSqlQuery &query) {
        QVariantList row;
        for (int i = 0; i < columns; ++i)
            row << readValue(query, i);
        rows.push_back(std::move(row));
    });
    return rows;
}

namespace {

// A key text as "=" compares it: trailing blanks do not count.
QString comparedText(const QString &text)
{
    // Only blanks are dropped, so "1.100  " and "1.100" give the same key while a trailing tab
    // would not.
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.left(end);
}

QString joinedKey(const QStringList &parts)
{
    QStringList compared;
    for (const QString &part : parts)
        compared << comparedText(part);
    // Joining with the 0x1F separator keeps ("ab","c") and ("a","bc") apart; sumOf also relies on
    // this separator to match a leading run of parts.
    return compared.join(QChar(0x1f));
}

// A null text is bound as NULL: a key with one equals nothing.
bool hasNullPart(const QStringList &key)
{
    // Only a null QString counts, not an empty one: an empty part still matches a row whose key
    // column held an empty text.
    return std::any_of(key.cbegin(), key.cend(), [](const QString &part) { return part.isNull(); });
}

} // namespace

const GroupedFigures::Result &GroupedFigures::result(Database &db, const Statement &statement, int keyColumns,
                                                     int figureColumns)
{
    // The cache id is the text followed by each bound value behind 0x1E, so the same text with
    // another entity or month is read again. The column counts are not in the id, so one statement
    // must always be read with the same counts.
    QString id = statement.text();
    for (const QVariant &value : statement.values())
        id += QChar(0x1e) + value.toString();
    auto found = m_results.find(id);
    if (found == m_results.end()) {
        Result read;
        read.zeros.assign(std::size_t(figureColumns), 0.0);
        forEachRow(db, statement, [&](const QSqlQuery &query) {
            QStringList parts;
            for (int i = 0; i < keyColumns; ++i) {
                if (query.value(i).isNull())
                    return; // a NULL key equals no account's code
                parts << readValue(query, i).toString();
            }
            // Figures follow the key columns: with keyColumns 2 and figureColumns 1, columns 0 and
            // 1 form the key and column 2 is the figure. With keyColumns 0 the single row lands
            // under the empty key, which an empty key list then finds.
            std::vector<double> row(std::size_t(figureColumns), 0.0);
            for (int i = 0; i < figureColumns; ++i) {
                const QVariant value = query.value(keyColumns + i);
                row[std::size_t(i)] = value.isNull() ? 0.0 : value.toDouble();
            }
            read.rows.insert(joinedKey(parts), std::move(row));
        });
        found = m_results.emplace(id, std::move(read)).first;
    }
    return found->second;
}

const std::vector<double> &GroupedFigures::of(Database &db, const Statement &statement, int keyColumns,
                                              int figureColumns, const QStringList &key)
{
    const Result &read = result(db, statement, keyColumns, figureColumns);
    if (hasNullPart(key))
        return read.zeros;
    const auto row = read.rows.constFind(joinedKey(key));
    return row == read.rows.constEnd() ? read.zeros : row.value();
}

std::vector<double> GroupedFigures::sumOf(Database &db, const Statement &statement, int keyColumns, int figureColumns,
                                          const QStringList &keyStart)
{
    const Result &read = result(db, statement, keyColumns, figureColumns);
    std::vector<double> sums = read.zeros;
    if (hasNullPart(keyStart))
        return sums;
    // The trailing separator makes keyStart ("3") sum the keys ("3","1") and ("3","2") but not
    // ("31","1"); a keyStart as long as the whole key matches nothing, since a full key has no
    // trailing separator.
    const QString start = joinedKey(keyStart) + QChar(0x1f);
    for (auto row = read.rows.cbegin(); row != read.rows.cend(); ++row) {
        if (!row.key().startsWith(start))
            continue;
        for (std::size_t i = 0; i < sums.size(); ++i)
            sums[i] += row.value()[i];
    }
    return sums;
}

// ---------------------------------------------------------------- movements

double amount(qint64 cents)
{
    // Movement sums arrive in cents: 12345 becomes 123.45.
    return double(cents) / 100.0;
}

namespace {

// One movement of the run's two months (the year is the database's, MEXER, as every section's own
// conditions have it) summed by the server per budget line and part of the run, exact in cents: a
// sum too large for that is an error, never a rounded figure. The parts: 1 the first month to its
// last day, 2 that day after midnight, 3 and 4 the same of the second month.
QString movementText(const QString &line, const QString &date, const QString &value, const QString &from)
{
    // The bound values are, in order, the first month's end, the second month's start and its end
    // for the CASE, then the read range's start and its exclusive end. The fourth column is NULL
    // when a group has no negative entry, which later reads as 0.
    return QStringLiteral(
               "SELECT %1, CASE WHEN %2 <= ? THEN 1 WHEN %2 < ? THEN 2 WHEN %2 <= ? THEN 3 ELSE 4 END, "
               "CAST(SUM(%3) * 100 AS BIGINT), CAST(SUM(CASE WHEN %3 < 0 THEN %3 END) * 100 AS BIGINT) "
               "FROM %4 WHERE %2 >= ? AND %2 < ? GROUP BY 1, 2")
        .arg(line, date, value, from);
}

// Each text is built once, on the first call, and the same QString is returned afterwards, so
// every read of a movement sends identical text.
const QString &movementStatement(Movement movement)
{
    // Commitments on their own line; liquidations on the line of their commitment.
    static const QString commitments =
        movementText(QStringLiteral("A.FICHA"), QStringLiteral("A.DATAE"), QStringLiteral("A.VADEM"), QStringLiteral("DESPES A"));
    static const QString liquidations =
        movementText(QStringLiteral("Y.FICHA"), QStringLiteral("A.DATAE"), QStringLiteral("A.VADEM"),
                     QStringLiteral("VIEWLIQ A INNER JOIN DESPES Y ON Y.PKEMP = A.PKEMP"));
    static const QString revenue =
        movementText(QStringLiteral("A.FICHA"), QStringLiteral("A.DTLAN"), QStringLiteral("A.VAREC"), QStringLiteral("RECEIT A"));
    static const QString paidThroughCommitment =
        movementText(QStringLiteral("D.FICHA"), QStringLiteral("A.DTPAG"), QStringLiteral("A.VAPAG"),
                     QStringLiteral("VIEWVAPAG A INNER JOIN DESPES D ON D.PKEMP = A.PKEMP"));
    static const QString paidOnOwnLine =
        movementText(QStringLiteral("A.FICHA"), QStringLiteral("A.DTPAG"), QStringLiteral("A.VAPAG"), QStringLiteral("VIEWVAPAG A"));
    switch (movement) {
    case Movement::Commitments:
        return commitments;
    case Movement::Liquidations:
        return liquidations;
    case Movement::FirstMonthPaymentsThroughCommitment:
        return paidThroughCommitment;
    case Movement::SecondMonthPaymentsOnOwnLine:
        return paidOnOwnLine;
    case Movement::RevenueEntries:
        // RevenueEntries, and any value not listed, leaves the switch for the revenue text.
        break;
    }
    return revenue;
}

// Seven columns per line: FICHA, the five key columns budgetLines reads (court code, group, code,
// function, subfunction), then 1 when the line has a nonzero appropriation.
const QString kExpenseLines = QStringLiteral(
    "SELECT FICHA, BALCO_ORB, GRUPO_ORB, COD_ORB, FUNCAO, SUBFUNCAO, CASE WHEN DOTAC <> 0 THEN 1 ELSE 0 END FROM DESDIS");
// Revenue lines have a NULL function pair, so that key is missing for them, and they are never
// appropriated.
const QString kRevenueLines = QStringLiteral(
    "SELECT FICHA, BALCO_ORB, GRUPO_ORB, COD_ORB, CAST(NULL AS VARCHAR(1)), CAST(NULL AS VARCHAR(1)), 0 FROM RECDIS");
const QString kLinesOfEntity = QStringLiteral(" WHERE EMPRESA = ?");

} // namespace

// Read once for expenses and once for revenue, keyed by FICHA; a FICHA that returns several rows
// keeps them all, and each copy later receives that FICHA's movements.
const QMultiHash<int, GroupedFigures::BudgetLine> &GroupedFigures::budgetLines(Database &db, const RunValues &run, bool revenue)
{
    auto found = m_budgetLines.find(int(revenue));
    if (found != m_budgetLines.end())
        return found->second;
    QMultiHash<int, BudgetLine> lines;
    Statement s(revenue ? kRevenueLines : kExpenseLines);
    s.entity(run, kLinesOfEntity);
    forEachRow(db, s, [&](const QSqlQuery &query) {
        // A line without FICHA can carry no movement and is dropped.
        if (query.value(0).isNull())
            return;
        // The key columns of each LineKey: a NULL among them makes the whole key null.
        QString parts[5];
        bool isNull[5];
        for (int i = 0; i < 5; ++i) {
            isNull[i] = query.value(1 + i).isNull();
            if (!isNull[i])
                parts[i] = readValue(query, 1 + i).toString();
        }
        BudgetLine line;
        // Each key is stored even when its columns were NULL; hasKey is what keeps such a key from
        // being matched.
        line.keys[int(LineKey::CourtCode)] = joinedKey({parts[0]});
        line.hasKey[int(LineKey::CourtCode)] = !isNull[0];
        line.keys[int(LineKey::GroupAndCode)] = joinedKey({parts[1], parts[2]});
        line.hasKey[int(LineKey::GroupAndCode)] = !isNull[1] && !isNull[2];
        line.keys[int(LineKey::FunctionPair)] = joinedKey({parts[3], parts[4]});
        line.hasKey[int(LineKey::FunctionPair)] = !isNull[3] && !isNull[4];
        line.appropriated = query.value(6).toInt() == 1;
        lines.insert(query.value(0).toInt(), line);
    });
    return m_budgetLines.emplace(int(revenue), std::move(lines)).first->second;
}

const std::vector<GroupedFigures::MovementRow> &GroupedFigures::movementRows(Database &db, const RunValues &run,
                                                                             Movement movement)
{
    // Cached by movement only, not by run, so one GroupedFigures must serve a single run.
    auto found = m_movementRows.find(int(movement));
    if (found != m_movementRows.end())
        return found->second;
    std::vector<MovementRow> rows;
    const int first = monthNumber(run.firstMonth);
    const int second = monthNumber(run.secondMonth);
    // Payments are read for the one month whose figure they give.
    const QDate from = movement == Movement::SecondMonthPaymentsOnOwnLine ? run.monthStart(run.secondMonth)
                                                                          : run.monthStart(run.firstMonth);
    // First-month payments through commitment stop at the first month's end and own-line payments
    // start at the second month's start; every other movement spans both months.
    const QDate to = movement == Movement::FirstMonthPaymentsThroughCommitment ? run.monthEnd(run.firstMonth)
                                                                               : run.monthEnd(run.secondMonth);
    // The values follow movementText's order; to is pushed one day so that the exclusive end still
    // covers its whole last day.
    const Statement s(movementStatement(movement),
                      {run.monthEnd(run.firstMonth), run.monthStart(run.secondMonth), run.monthEnd(run.secondMonth), from,
                       to.addDays(1)});
    forEachRow(db, s, [&](const QSqlQuery &query) {
        if (query.value(0).isNull())
            return; // no budget line: the join drops it
        const int part = query.value(1).toInt();
        MovementRow row;
        row.line = query.value(0).toInt();
        // Parts 1 and 2 belong to the first month, 3 and 4 to the second; the even parts are the
        // entries after midnight of a last day.
        row.month = part <= 2 ? first : second;
        row.lateOnLastDay = part % 2 == 0;
        // Both signs and the negative ones: the positive ones are the difference, exact in cents.
        row.sums.negative = query.value(3).toLongLong();
        // Example: entries of +150.00 and -25.00 give a total of 12500 cents and a negative sum of
        // -2500, so positive is 12500 - (-2500) = 15000.
        row.sums.positive = query.value(2).toLongLong() - row.sums.negative;
        rows.push_back(row);
    });
    return m_movementRows.emplace(int(movement), std::move(rows)).first->second;
}

SignedSums GroupedFigures::movement(Database &db, const RunValues &run, const MovementView &view, int month,
                                    const QStringList &key)
{
    // The key list is not in the id: the sums for every key of a view and month are built once,
    // then only looked up.
    const QString id = QStringLiteral("%1 %2 %3 %4 %5")
                           .arg(int(view.movement))
                           .arg(int(view.key))
                           .arg(int(view.rule))
                           .arg(int(view.appropriatedLinesOnly))
                           .arg(month);
    auto found = m_movementSums.find(id);
    if (found == m_movementSums.end()) {
        const int first = monthNumber(run.firstMonth);
        const int second = monthNumber(run.secondMonth);
        const bool toLastDay = view.rule == MonthRule::FirstToLastDay;
        // A month's last day after midnight is outside the month that ends the period (all of the
        // first month is inside a whole-run period: its last day ends before the second month).
        const auto inside = [&](const MovementRow &row) {
            // With a given month only its rows count, and under FirstToLastDay its entries after
            // midnight of its last day are left out; month 0 means the whole run.
            if (month != 0)
                return row.month == month && !(toLastDay && row.lateOnLastDay);
            return row.month == first || (row.month == second && !(toLastDay && row.lateOnLastDay));
        };
        // Revenue entries are joined to revenue lines, every other movement to expense lines.
        const QMultiHash<int, BudgetLine> &lines = budgetLines(db, run, view.movement == Movement::RevenueEntries);
        QHash<QString, SignedSums> sums;
        for (const MovementRow &row : movementRows(db, run, view.movement)) {
            if (!inside(row))
                continue;
            const auto [from, to] = lines.equal_range(row.line);
            for (auto line = from; line != to; ++line) {
                // A row adds once to each copy of its line whose key exists; appropriatedLinesOnly
                // keeps only lines with a nonzero DOTAC, which no revenue line has.
                if (view.appropriatedLinesOnly && !line->appropriated)
                    continue;
                if (!line->hasKey[int(view.key)])
                    continue;
                SignedSums &total = sums[line->keys[int(view.key)]];
                total.positive += row.sums.positive;
                total.negative += row.sums.negative;
            }
        }
        found = m_movementSums.emplace(id, std::move(sums)).first;
    }
    if (hasNullPart(key))
        return {};
    // A key that was never summed returns a zero SignedSums, as does a key with a null part.
    return found->second.value(joinedKey(key));
}

namespace {

// The procedure's rows as they come, the amounts in cents; the lines' keys are joined in the program.
const QString &procedureRowsText(LineProcedure procedure)
{
    static const QString expense = QStringLiteral(
        "SELECT A.FICHA, CAST(A.DOTAC * 100 AS BIGINT), CAST(A.ALTDO * 100 AS BIGINT), CAST(NULL AS BIGINT) "
        "FROM DESPESA_NIVEL(?,?) A");
    static const QString revenue = QStringLiteral(
        "SELECT A.FICHA, CAST(A.ORCADA_ATUAL * 100 AS BIGINT), CAST(A.ORCADA_INICIAL * 100 AS BIGINT), "
        "CAST(A.MES * 100 AS BIGINT) FROM RECEITA_NIVEL(?,?) A");
    return procedure == LineProcedure::Expense ? expense : revenue;
}

} // namespace

ProcedureSums GroupedFigures::procedure(Database &db, const RunValues &run, LineProcedure procedure, LineKey lineKey,
                                        const QDate &start, const QDate &end, const QStringList &key)
{
    // The period id holds the procedure and the ISO start and end; the procedure's rows are read
    // once per period, whichever lineKey is asked.
    const QString period = QStringLiteral("%1 %2 %3").arg(int(procedure)).arg(start.toString(Qt::ISODate), end.toString(Qt::ISODate));
    auto rows = m_procedureRows.find(period);
    if (rows == m_procedureRows.end()) {
        std::vector<ProcedureRow> read;
        // Start and end are the procedure's two arguments; no entity restriction is bound here,
        // but rows add only to lines budgetLines read, so lines outside the chosen entity count
        // nowhere.
        forEachRow(db, Statement(procedureRowsText(procedure), {start, end}), [&](const QSqlQuery &query) {
            if (query.value(0).isNull())
                return;
            ProcedureRow row;
            row.line = query.value(0).toInt();
            row.sums.rows = 1;
            for (std::size_t i = 0; i < row.sums.cents.size(); ++i) {
                // any records whether a column had a value; the expense text's fourth column is
                // always NULL, so there any stays false and the cents stay 0.
                row.sums.any[i] = !query.value(int(i) + 1).isNull();
                row.sums.cents[i] = query.value(int(i) + 1).toLongLong();
            }
            read.push_back(row);
        });
        rows = m_procedureRows.emplace(period, std::move(read)).first;
    }
    const QString id = QString::number(int(lineKey)) + QLatin1Char(' ') + period;
    auto found = m_procedureSums.find(id);
    if (found == m_procedureSums.end()) {
        const QMultiHash<int, BudgetLine> &lines = budgetLines(db, run, procedure == LineProcedure::Revenue);
        QHash<QString, ProcedureSums> sums;
        for (const ProcedureRow &row : rows->second) {
            const auto [from, to] = lines.equal_range(row.line);
            for (auto line = from; line != to; ++line) {
                if (!line->hasKey[int(lineKey)])
                    continue;
                ProcedureSums &total = sums[line->keys[int(lineKey)]];
                // rows counts the procedure rows behind a key, once per row and per matching line
                // copy.
                total.rows += row.sums.rows;
                for (std::size_t i = 0; i < total.cents.size(); ++i) {
                    total.cents[i] += row.sums.cents[i];
                    total.any[i] = total.any[i] || row.sums.any[i];
                }
            }
        }
        found = m_procedureSums.emplace(id, std::move(sums)).first;
    }
    if (hasNullPart(key))
        return {};
    return found->second.value(joinedKey(key));
}

SignedSums movementOf(AccountContext &account, const MovementView &view, const QString &month, const QStringList &key)
{
    // An empty month asks for the whole run (month 0); any other text must be a valid month
    // number.
    return account.grouped.movement(account.db, account.run, view, month.isEmpty() ? 0 : monthNumber(month), key);
}

ProcedureSums procedureOf(AccountContext &account, LineProcedure procedure, LineKey lineKey, const QDate &start,
                          const QDate &end, const QStringList &key)
{
    return account.grouped.procedure(account.db, account.run, procedure, lineKey, start, end, key);
}

QStringList accountKey(const AccountContext &account, LineKey key)
{
    // CourtCode matches on the account's code alone; every other key, FunctionPair included, takes
    // the group and then the code.
    if (key == LineKey::CourtCode)
        return {account.row.contaValue};
    return {account.row.groupValue(), account.row.contaValue};
}

double figure(Database &db, const Statement &statement)
{
    // The first column of the first row; 0 when there is no row or the value is NULL.
    return figures(db, statement, 1).front();
}

int monthNumber(const QString &month)
{
    // Examples: "03" gives 3, while "13", "" or "x" throws.
    bool ok = false;
    const int number = month.toInt(&ok);
    if (!ok || number < 1 || number > 12)
        throw Error(QStringLiteral("Mês inválido: \"%1\"").arg(month));
    return number;
}

QString withoutDots(QString code)
{
    // code is a copy, so the caller's text is untouched: "1.2.3" gives "123".
    return code.remove(QLatin1Char('.'));
}

QString dataFile(const AccountContext &account, const QString &fileName)
{
    return findFileNoCase(account.dataDirectory, fileName);
}

void loadDataFile(const QString &path, const QStringList &fields, Dataset &table)
{
    // An error whose text already names the path is passed on as it is; any other is wrapped so
    // that the message names the file.
    try {
        table.loadFromFile(path);
    } catch (const Error &e) {
        if (e.text().contains(path))
            throw;
        throw Error(QStringLiteral("Erro ao ler o arquivo %1: %2").arg(path, e.text()));
    }
    for (const QString &field : fields) {
        if (!table.hasField(field))
            throw Error(QStringLiteral("O arquivo %1 não tem o campo %2").arg(path, field));
    }
    // Every figure the sections may read, whichever row and entity they pick.
    for (const QString &field : fields) {
        // Only the listed numeric fields are checked, over every stored row, so a bad value fails
        // the load even in rows no section reads; row numbers in the message start at 1.
        const int index = table.fieldIndex(field);
        const FieldKind kind = table.fields()[size_t(index)].kind;
        if (kind != FieldKind::Float && kind != FieldKind::Int64)
            continue;
        for (int row = 0; row < table.storedRowCount(); ++row) {
            const QVariant value = table.storedValue(row, index);
            if (!value.isNull())
                requireAmount(value.toDouble(), path, row + 1, table.fields()[size_t(index)].name);
        }
    }
}

void requireAmount(double value, const QString &path, int row, const QString &field)
{
    // The message shows the value with six significant digits.
    if (!isAmount(value))
        throw Error(QStringLiteral("O arquivo %1 tem um valor inválido na linha %2, campo %3: %4")
                        .arg(path, QString::number(row), field, QString::number(value, 'g', 6)));
}

} // namespace orbqz::sections
