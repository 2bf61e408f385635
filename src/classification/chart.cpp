/*
 * Holds the court chart rows in memory and answers whether an account, or a group-and-account
 * pair, lies among the rows that a filter text accepts. The constructor copies the live rows of a
 * dataset. selection() evaluates a filter once and caches its trimmed accounts and pair keys in a
 * mutable map, which hasAccount and hasPair then probe. Every query on one filter text after the
 * first is therefore only a hash look-up.
 */
#include "classification/chart.h"

#include "classification/classificationdata.h"
#include "classification/lines.h"
#include "shell/database.h"
#include "shell/filterexpression.h"

namespace orbqz {

const QString CourtChart::kQuery =
    QStringLiteral("SELECT A.*,B.TIPO FROM ORBQZ_CONPLA A INNER JOIN ORBQZ_TIPO B ON B.CODTIPO = A.CODTIPO");

CourtChart::CourtChart() = default;

CourtChart::CourtChart(const Dataset &rows) : m_fields(rows.fields())
{
    m_groupField = rows.requireField(QStringLiteral("CODTIPO"));
    m_accountField = rows.requireField(QStringLiteral("NUM_CONTABIL"));
    rows.requireField(QStringLiteral("TIPO"));
    const int columns = int(m_fields.size());
    m_rows.reserve(rows.storedRowCount());
    for (int r = 0; r < rows.storedRowCount(); ++r) {
        // Rows marked removed are not copied, so filters only ever see live rows.
        if (rows.storedRowRemoved(r))
            continue;
        std::vector<QVariant> values;
        values.reserve(columns);
        for (int f = 0; f < columns; ++f)
            values.push_back(rows.storedValue(r, f));
        m_rows.push_back(std::move(values));
    }
}

CourtChart CourtChart::fetch(Database &db)
{
    Dataset rows(courtChartFields());
    db.selectInto(rows, kQuery);
    return CourtChart(rows);
}

QString CourtChart::pairKey(const QString &group, const QString &account)
{
    // The two trimmed codes are joined by control character 0x1f, so that the boundary between
    // group and account stays part of the key.
    return trimmedRight(group) + QChar(0x1f) + trimmedRight(account);
}

const CourtChart::Selection &CourtChart::selection(const QString &filter) const
{
    const auto found = m_selections.find(filter);
    if (found != m_selections.end())
        return found->second;
    // A malformed filter throws here, before anything is stored, so the next call with the same
    // text tries it again.
    const FilterExpression expression(filter, m_fields);
    Selection s;
    for (const auto &row : m_rows) {
        if (!expression.accepts(row))
            continue;
        const QString group = row[m_groupField].toString();
        const QString account = row[m_accountField].toString();
        s.accounts.insert(trimmedRight(account));
        s.pairs.insert(pairKey(group, account));
    }
    // The cache is keyed by the exact filter text, so texts that differ only in spacing or case
    // are evaluated and stored separately.
    return m_selections.emplace(filter, std::move(s)).first->second;
}

bool CourtChart::hasAccount(const QString &filter, const QString &account) const
{
    return selection(filter).accounts.contains(trimmedRight(account));
}

bool CourtChart::hasPair(const QString &filter, const QString &group, const QString &account) const
{
    return selection(filter).pairs.contains(pairKey(group, account));
}

} // namespace orbqz
