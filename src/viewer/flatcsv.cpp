#include "viewer/flatcsv.h"

#include <QRegularExpression>

namespace orbqz {

namespace {

QString quoted(const QString &text)
{
    if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString escaped = text;
    escaped.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + escaped + u'"';
}

} // namespace

QByteArray flatTableCsv(const Dataset &flat)
{
    static const QRegularExpression amount(QStringLiteral("^-?\\d+\\.\\d+$"));
    const std::vector<FieldDef> &fields = flat.fields();
    QStringList names;
    for (const FieldDef &f : fields)
        names << quoted(f.name);
    QString text = names.join(u';') + QStringLiteral("\r\n");
    for (int r = 0; r < flat.storedRowCount(); ++r) {
        QStringList cells;
        for (size_t f = 0; f < fields.size(); ++f) {
            QString cell = flat.storedValue(r, int(f)).toString();
            // The figures (the text columns after "Id"); an account's value is a code and stays as it is.
            if (f > 2 && fields[f].kind == FieldKind::String && amount.match(cell).hasMatch())
                cell.replace(u'.', u',');
            cells << quoted(cell);
        }
        text += cells.join(u';') + QStringLiteral("\r\n");
    }
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

} // namespace orbqz
