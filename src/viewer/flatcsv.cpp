#include "viewer/flatcsv.h"

#include "shell/messages.h"

namespace orbqz {

namespace {

// A figure as the court writes it: an optional minus, digits, a dot, digits.
bool isAmountText(const QString &text)
{
    qsizetype i = text.startsWith(u'-') ? 1 : 0;
    const qsizetype dot = text.indexOf(u'.', i);
    if (dot <= i || dot == text.size() - 1)
        return false;
    for (; i < text.size(); ++i)
        if (i != dot && !text.at(i).isDigit())
            return false;
    return true;
}

void appendCell(QByteArray &out, const QString &text)
{
    if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r')) {
        out += text.toUtf8();
        return;
    }
    QString escaped = text;
    escaped.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    out += '"' + escaped.toUtf8() + '"';
}

// Built row by row in UTF-8 from each row's values, found column by column: an account without a
// figure costs its separator only, so a wide and mostly empty table (accounts each with data of
// their own names) is written in time linear in its values and its bytes.
QByteArray flatTable(const Dataset &flat, bool forSpreadsheet)
{
    const std::vector<FieldDef> &fields = flat.fields();
    const char *lineEnd = forSpreadsheet ? "\r\n" : "\n";
    const auto shown = [forSpreadsheet](const QString &text) { return forSpreadsheet ? text : visibleText(text); };
    QByteArray out = forSpreadsheet ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    for (size_t f = 0; f < fields.size(); ++f) {
        if (f > 0)
            out += ';';
        appendCell(out, shown(fields[f].name));
    }
    out += lineEnd;

    std::vector<std::vector<int>> fieldsOfRow(size_t(flat.storedRowCount()));
    for (size_t f = 0; f < fields.size(); ++f)
        for (const int r : flat.storedRowsWithValue(int(f)))
            fieldsOfRow[size_t(r)].push_back(int(f));
    const qsizetype separators = qsizetype(fields.size()) - 1;
    out.reserve(out.size() + qsizetype(flat.storedRowCount()) * (separators + 2));
    for (int r = 0; r < flat.storedRowCount(); ++r) {
        qsizetype written = 0; // separators of this row so far: field f follows f of them
        for (const int f : fieldsOfRow[size_t(r)]) {
            out.append(f - written, ';');
            written = f;
            QString cell = flat.storedValue(r, f).toString();
            // The figures (the text columns after "Id"); an account's value is a code and stays as it is.
            if (f > 2 && fields[size_t(f)].kind == FieldKind::String && isAmountText(cell))
                cell.replace(u'.', u',');
            appendCell(out, shown(cell));
        }
        out.append(separators - written, ';');
        out += lineEnd;
    }
    return out;
}

} // namespace

QByteArray flatTableCsv(const Dataset &flat)
{
    return flatTable(flat, true);
}

QByteArray flatTableText(const Dataset &flat)
{
    return flatTable(flat, false);
}

} // namespace orbqz
