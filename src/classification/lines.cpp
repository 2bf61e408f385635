/*
 * Builds plain RevenueLine, ExpenseLine and CommitmentLine values from a dataset row, reading each
 * column by name. The row is either the one at the cursor or a stored row index. One RowReader
 * serves all three readers: a missing column or a NULL reads as empty text or zero. So the rules
 * always get a complete value, whichever columns the dataset holds.
 */
#include "classification/lines.h"

#include <QVariant>

namespace orbqz {

QString trimmedRight(const QString &text)
{
    // Only trailing whitespace is removed, and leading blanks are kept: "  A  " gives "  A", and
    // all-blank text gives an empty string.
    int end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

namespace {

// Reads a row either at the cursor or at a stored position, by field name.
class RowReader {
public:
    RowReader(const Dataset &data, int storedRow) : m_data(data), m_row(storedRow) {}

    // An unknown field gives a null QVariant. A negative row reads the cursor's value, or null
    // when the dataset has no rows. Otherwise the stored row is read as shown, with any pending
    // edit.
    QVariant value(const QString &name) const
    {
        const int field = m_data.fieldIndex(name);
        if (field < 0)
            return {};
        if (m_row < 0)
            return m_data.isEmpty() ? QVariant() : m_data.value(field);
        return m_data.shownValue(m_row, field);
    }
    QString text(const QString &name) const
    {
        const QVariant v = value(name);
        // NULL becomes an empty QString, so callers can treat a NULL column and an empty one
        // alike.
        return v.isNull() ? QString() : v.toString();
    }
    double number(const QString &name) const
    {
        const QVariant v = value(name);
        return v.isNull() ? 0.0 : v.toDouble();
    }

private:
    const Dataset &m_data;
    int m_row; // -1: the current row
};

RevenueLine readRevenue(const RowReader &r)
{
    RevenueLine line;
    line.codre = r.text(QStringLiteral("CODRE"));
    line.tipo = r.text(QStringLiteral("TIPO"));
    line.extra = r.text(QStringLiteral("EXTRA"));
    line.totor = r.number(QStringLiteral("TOTOR"));
    line.balcoOrb = r.text(QStringLiteral("BALCO_ORB"));
    line.grupoOrb = r.text(QStringLiteral("GRUPO_ORB"));
    line.codOrb = r.text(QStringLiteral("COD_ORB"));
    return line;
}

ExpenseLine readExpense(const RowReader &r)
{
    ExpenseLine line;
    line.catec = r.text(QStringLiteral("CATEC"));
    line.categoria = r.text(QStringLiteral("CATEGORIA"));
    line.funcao = r.text(QStringLiteral("FUNCAO"));
    line.tipo = r.text(QStringLiteral("TIPO"));
    line.extra = r.text(QStringLiteral("EXTRA"));
    line.balco = r.text(QStringLiteral("BALCO"));
    line.dotac = r.number(QStringLiteral("DOTAC"));
    line.balcoOrb = r.text(QStringLiteral("BALCO_ORB"));
    line.grupoOrb = r.text(QStringLiteral("GRUPO_ORB"));
    line.codOrb = r.text(QStringLiteral("COD_ORB"));
    return line;
}

CommitmentLine readCommitment(const RowReader &r, CommitmentKind kind)
{
    CommitmentLine line;
    line.balco = r.text(QStringLiteral("BALCO"));
    // Which columns are read depends on the kind: CFPRO_ANT and CATEC_ANT for PreviousYears, CFPRO
    // and CATEC for any other kind.
    line.functional = r.text(CommitmentLine::functionalColumn(kind));
    line.category = r.text(CommitmentLine::categoryColumn(kind));
    line.grupoOrb = r.text(QStringLiteral("GRUPO_ORB"));
    line.codOrb = r.text(QStringLiteral("COD_ORB"));
    return line;
}

} // namespace

RevenueLine RevenueLine::fromCurrentRow(const Dataset &recdis)
{
    // -1 makes the reader use the row at the cursor rather than a stored position.
    return readRevenue(RowReader(recdis, -1));
}

RevenueLine RevenueLine::fromStoredRow(const Dataset &recdis, int storedRow)
{
    return readRevenue(RowReader(recdis, storedRow));
}

ExpenseLine ExpenseLine::fromCurrentRow(const Dataset &desdis)
{
    return readExpense(RowReader(desdis, -1));
}

ExpenseLine ExpenseLine::fromStoredRow(const Dataset &desdis, int storedRow)
{
    return readExpense(RowReader(desdis, storedRow));
}

CommitmentLine CommitmentLine::fromCurrentRow(const Dataset &commitments, CommitmentKind kind)
{
    return readCommitment(RowReader(commitments, -1), kind);
}

CommitmentLine CommitmentLine::fromStoredRow(const Dataset &commitments, int storedRow, CommitmentKind kind)
{
    return readCommitment(RowReader(commitments, storedRow), kind);
}

QString CommitmentLine::functionalColumn(CommitmentKind kind)
{
    // Every kind other than PreviousYears, that is CurrentYear, reads the expense line's CFPRO.
    return kind == CommitmentKind::PreviousYears ? QStringLiteral("CFPRO_ANT") : QStringLiteral("CFPRO");
}

QString CommitmentLine::categoryColumn(CommitmentKind kind)
{
    return kind == CommitmentKind::PreviousYears ? QStringLiteral("CATEC_ANT") : QStringLiteral("CATEC");
}

} // namespace orbqz
