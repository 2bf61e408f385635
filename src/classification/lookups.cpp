/*
 * Runs the court chart and economic category searches into read-only datasets that refuse inserts.
 * The SELECT text is built from the search mode, and the typed text is bound as a parameter with
 * LIKE wildcards added around it. A caller searches, then reads current() or, for categories,
 * positions on a code; close() clears the rows. takeChartChoice copies a court chart choice into
 * the classification line being edited.
 */
#include "classification/lookups.h"

#include "classification/classificationdata.h"
#include "shell/database.h"

namespace orbqz {

namespace {

// The typed text is compared through a parameter wide enough for any text a user types, so that a
// long text simply finds nothing instead of overflowing the column's width.
const QString kText = QStringLiteral("CAST(? AS VARCHAR(1000))");

// Every field is made read-only and excluded from write-back, so the lookup rows never produce
// changes to save.
std::vector<FieldDef> plainFields(std::vector<FieldDef> fields)
{
    for (FieldDef &f : fields) {
        f.readOnly = true;
        f.writeBack = false;
    }
    return fields;
}

} // namespace

// ---------------------------------------------------------------- court chart

CourtChartLookup::CourtChartLookup(Database &db)
    : m_db(db),
      m_rows(plainFields({FieldDef::string(QStringLiteral("CODTIPO"), 5, true),
                          FieldDef::string(QStringLiteral("NUM_CONTABIL"), 18, true),
                          FieldDef::string(QStringLiteral("DESC_CONTABIL"), 150),
                          FieldDef::string(QStringLiteral("DESC_TIPO"), 150),
                          FieldDef::string(QStringLiteral("TIPO"), 1, true)}))
{
    m_rows.setFixedFields(true);
    m_rows.setRefuseInserts(true);
}

void CourtChartLookup::setCallerFilter(const QString &filter)
{
    // The filter narrows the fetched rows in memory, so it applies to every later search without
    // being put into the SQL.
    m_rows.setFilter(filter);
    m_rows.setFiltered(true);
}

QString CourtChartLookup::statement(SearchBy by, bool withCondition)
{
    QString condition;
    if (withCondition) {
        switch (by) {
        // Group needs an exact match, while Code and Description rely on the wildcards that
        // search() adds to the bound text.
        case SearchBy::Group: condition = QStringLiteral(" WHERE A.CODTIPO = ") + kText; break;
        case SearchBy::Code: condition = QStringLiteral(" WHERE A.NUM_CONTABIL LIKE ") + kText; break;
        case SearchBy::Description: condition = QStringLiteral(" WHERE A.DESC_CONTABIL LIKE ") + kText; break;
        }
    }
    // Because of the INNER JOIN, an account whose CODTIPO has no ORBQZ_TIPO row never appears in
    // the lookup.
    return QStringLiteral("SELECT A.*,B.DESC_TIPO, B.TIPO FROM ORBQZ_CONPLA A INNER JOIN ORBQZ_TIPO B ON B.CODTIPO = A.CODTIPO")
           + condition + QStringLiteral(" ORDER BY A.CODTIPO, A.NUM_CONTABIL ASC");
}

void CourtChartLookup::search(SearchBy by, const QString &text)
{
    // Clearing first means that a failing select leaves the list empty instead of showing the
    // previous search.
    m_rows.clear();
    // Whitespace-only text counts as blank and fetches the whole chart. Other text is bound
    // untrimmed, so a trailing blank becomes part of the pattern: Code "1.2 " binds "1.2 %".
    const bool withCondition = !text.trimmed().isEmpty();
    QVariantList params;
    if (withCondition) {
        // The text as typed, untrimmed.
        switch (by) {
        case SearchBy::Group: params << text; break;
        // For example, Code "3.1" binds "3.1%" and Description "caixa" binds "%caixa%".
        case SearchBy::Code: params << text + QLatin1Char('%'); break;
        case SearchBy::Description: params << QLatin1Char('%') + text + QLatin1Char('%'); break;
        }
    }
    m_db.selectInto(m_rows, statement(by, withCondition), params);
}

void CourtChartLookup::close()
{
    m_rows.clear();
}

CourtChartLookup::Choice CourtChartLookup::current() const
{
    // With no rows the choice has two empty strings, which takeChartChoice writes as NULL.
    if (m_rows.isEmpty())
        return {};
    return {m_rows.asString(QStringLiteral("CODTIPO")), m_rows.asString(QStringLiteral("NUM_CONTABIL"))};
}

void takeChartChoice(Dataset &lines, ChartLookupFor lookup, const CourtChartLookup::Choice &choice)
{
    // An empty value is stored as NULL, which clears the column instead of storing empty text.
    const auto textOrNull = [](const QString &text) { return text.isEmpty() ? QVariant() : QVariant(text); };
    // Each lookup writes only its own columns; the other classification columns keep their values.
    if (lookup == ChartLookupFor::Account) {
        lines.setValue(QStringLiteral("BALCO_ORB"), textOrNull(choice.account));
    } else {
        lines.setValue(QStringLiteral("GRUPO_ORB"), textOrNull(choice.group));
        lines.setValue(QStringLiteral("COD_ORB"), textOrNull(choice.account));
    }
}

// ---------------------------------------------------------------- economic categories

CategoryLookup::CategoryLookup(Database &db)
    : m_db(db),
      m_rows(plainFields({FieldDef::string(QStringLiteral("CATEGORIA"), 1, true), FieldDef::string(QStringLiteral("GRUPO"), 1, true),
                          FieldDef::string(QStringLiteral("MODALIDADE"), 2, true),
                          FieldDef::string(QStringLiteral("ELEMENTO"), 2, true),
                          FieldDef::string(QStringLiteral("DESDOBRO"), 2, true), FieldDef::string(QStringLiteral("NOME"), 60, true),
                          FieldDef::string(QStringLiteral("CATEC"), 12), FieldDef::string(QStringLiteral("COD_ORB"), 20)}))
{
    m_rows.setFixedFields(true);
    m_rows.setRefuseInserts(true);
}

QString CategoryLookup::statement(SearchBy by, bool withCondition)
{
    // Without a condition the statement has no placeholder, which matches search() passing no
    // parameters for blank text.
    if (!withCondition)
        return QStringLiteral("SELECT * FROM TABCATEC ORDER BY CATEC ASCENDING ");
    const QString column = by == SearchBy::Code ? QStringLiteral("CATEC") : QStringLiteral("NOME");
    return QStringLiteral("SELECT * FROM TABCATEC WHERE ") + column + QStringLiteral(" LIKE ") + kText
           + QStringLiteral(" ORDER BY CATEC ASCENDING ");
}

void CategoryLookup::search(SearchBy by, const QString &text)
{
    m_rows.clear();
    // Unlike the court chart search, the text is trimmed, so Code "  3.1 " binds "3.1%".
    const QString trimmed = text.trimmed();
    QVariantList params;
    if (!trimmed.isEmpty())
        params << (by == SearchBy::Code ? trimmed + QLatin1Char('%') : QLatin1Char('%') + trimmed + QLatin1Char('%'));
    m_db.selectInto(m_rows, statement(by, !trimmed.isEmpty()), params);
}

void CategoryLookup::close()
{
    m_rows.clear();
}

void CategoryLookup::positionOn(const QString &catec)
{
    // Moving to the first row beforehand is what leaves the cursor there when no category matches
    // `catec`.
    m_rows.first();
    m_rows.locate(QStringLiteral("CATEC"), catec);
}

QString CategoryLookup::current() const
{
    // An empty string is returned when the last search found nothing.
    return m_rows.isEmpty() ? QString() : m_rows.asString(QStringLiteral("CATEC"));
}

} // namespace orbqz
