/*
 * Builds what the viewer shows from a read account file. buildAccountMenu walks registers, options
 * and types, giving each type a global entry number plus the 1-based record numbers that
 * typeAccounts later follows back down to the type's accounts. accountFigures lists an account's
 * values keyed by period, datum name and occurrence. buildFlatTable first runs every account's
 * figures through FlatColumns to fix the column list in first-sight order, checks the size bounds,
 * and then fills one sparse row per account. optionalReportColumns picks the printed report's
 * columns from that table.
 */
#include "viewer/accountview.h"

#include "shell/error.h"
#include "viewer/accountfile.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <map>
#include <tuple>

namespace orbqz {

namespace {

const QString kName = QStringLiteral("name");
const QString kValue = QStringLiteral("value");
const QString kId = QStringLiteral("id");
const QString kProperties = QStringLiteral("properties");
// Only under a register of exactly this name does typeCaption use the longer function/subfunction
// form.
const QString kFunctionRegister = QStringLiteral("Despesas por Função/Subfunção");

QString text(const Dataset &table, int row, const QString &field)
{
    return table.storedValue(row, table.fieldIndex(field)).toString();
}

// Zero-pads to at least two digits: 3 gives "03 - rest" and 123 gives "123 - rest".
QString numbered(int recNo, const QString &rest)
{
    return QStringLiteral("%1 - ").arg(recNo, 2, 10, QLatin1Char('0')) + rest;
}

// Only the first account is read. With type value "10", name "Saúde", first account value "301"
// and id "0", the result is "10301 - Admin. Direta - Saúde/Subfunção". A type without accounts, or
// one under another register, reads "10 - Saúde".
QString typeCaption(const QString &registerName, const Dataset &types, int row)
{
    const QString value = text(types, row, kValue);
    const QString name = text(types, row, kName);
    const Dataset &accounts = childRows(types, row, accountfile::kConta);
    if (registerName != kFunctionRegister || accounts.storedRowCount() == 0)
        return value + QStringLiteral(" - ") + name;
    const QString administration = text(accounts, 0, kId) == u"0" ? QStringLiteral("Admin. Direta")
                                                                  : QStringLiteral("Admin. Indireta");
    return value + text(accounts, 0, kValue) + QStringLiteral(" - ") + administration + QStringLiteral(" - ") + name
           + QStringLiteral("/Subfunção");
}

// The columns of the flat table: "Name", "Value", "Id", then one per figure in order of first sight.
class FlatColumns {
public:
    // The three fixed columns take indices 0 to 2, so every figure column starts at 3, where
    // optionalReportColumns and the CSV writer begin treating columns as figures.
    FlatColumns()
    {
        add(FieldDef::string(QStringLiteral("Name"), 255));
        add(FieldDef::string(QStringLiteral("Value"), 25));
        add(FieldDef::of(QStringLiteral("Id"), FieldKind::Int32));
    }

    // A key seen before returns its column. The column bound counts the three fixed columns, and
    // the Error is thrown before the new column is added.
    int column(const FigureKey &key)
    {
        const auto found = m_byKey.find(key);
        if (found != m_byKey.end())
            return found->second;
        if (fields.size() >= size_t(kMaxFlatColumns))
            throw Error(QStringLiteral("A tabela deste tipo teria mais de %1 colunas: suas contas têm dados de nomes "
                                       "diferentes demais, e o arquivo parece danificado.")
                            .arg(kMaxFlatColumns));
        const auto &[period, datum, occurrence] = key;
        // A period's own value in period 2 is named "Periodicidade_2"; datum "valor" in period 2
        // is named "valor_2".
        const QString base = isPeriodValue(key) ? QStringLiteral("Periodicidade_%1").arg(period)
                                             : QStringLiteral("%1_%2").arg(datum).arg(period);
        // Names are unique without regard to case; a second datum of one name in a period is rare,
        // but a file may repeat one thousands of times: each base name remembers its next number.
        QString name = base;
        // Collisions ignore case. A second "valor" in period 2 has the same base "valor_2" and
        // becomes "valor_2 (2)", a third "valor_2 (3)"; m_nextNumber lets the third try 3 at once
        // instead of retrying from 2. Datum "periodicidade" in period 1 also collides with
        // "Periodicidade_1".
        if (m_names.contains(name.toLower())) {
            int &next = m_nextNumber[base.toLower()];
            next = std::max(next, 2);
            do
                name = QStringLiteral("%1 (%2)").arg(base).arg(next++);
            while (m_names.contains(name.toLower()));
        }
        // Period values become whole-number columns and data become text columns, which
        // optionalReportColumns tells apart by kind.
        const int index = isPeriodValue(key) ? add(FieldDef::of(name, FieldKind::Int32)) : add(FieldDef::string(name, 25));
        m_byKey.emplace(key, index);
        keys.push_back(key);
        return index;
    }

    std::vector<FieldDef> fields;
    std::vector<FigureKey> keys;

private:
    int add(FieldDef field)
    {
        m_names.insert(field.name.toLower());
        fields.push_back(std::move(field));
        return int(fields.size()) - 1;
    }
    std::map<FigureKey, int> m_byKey;
    QSet<QString> m_names;            // lower case
    QHash<QString, int> m_nextNumber; // lower-case base name -> the number its next copy tries
};

} // namespace

// Only the root's first row is read. A file without rows gives an empty menu.
AccountMenu buildAccountMenu(const Dataset &file)
{
    AccountMenu menu;
    if (file.storedRowCount() == 0)
        return menu;
    const Dataset &registers = childRows(file, 0, accountfile::kCadastro);
    for (int c = 0; c < registers.storedRowCount(); ++c) {
        const QString registerName = text(registers, c, kName);
        AccountMenuRegister &reg = menu.registers.emplace_back();
        reg.caption = numbered(c + 1, registerName);
        const Dataset &options = childRows(registers, c, accountfile::kOpcao);
        for (int o = 0; o < options.storedRowCount(); ++o) {
            AccountMenuOption &option = reg.options.emplace_back();
            option.caption = numbered(o + 1, text(options, o, kName) + u'(' + text(options, o, kId) + u')');
            const Dataset &types = childRows(options, o, accountfile::kTipo);
            for (int t = 0; t < types.storedRowCount(); ++t) {
                AccountMenuEntry entry;
                entry.caption = typeCaption(registerName, types, t);
                // The number is the entry's index in menu.entries, taken before the push, so
                // option.entries can index that vector directly.
                entry.number = int(menu.entries.size());
                entry.cadastroRecNo = c + 1;
                entry.opcaoRecNo = o + 1;
                entry.tipoRecNo = t + 1;
                option.entries.push_back(entry.number);
                menu.entries.push_back(std::move(entry));
            }
        }
    }
    return menu;
}

// Each step checks the record number against the table it indexes, so an entry from a menu built
// on another file throws Error instead of reading out of range. The root always uses record 1.
const Dataset &typeAccounts(const Dataset &file, const AccountMenuEntry &entry)
{
    const auto step = [&entry](const Dataset &table, int recNo, const QString &level) -> const Dataset & {
        if (recNo < 1 || recNo > table.storedRowCount())
            throw Error(QStringLiteral("O item \"%1\" do menu não está no arquivo carregado.").arg(entry.caption));
        return childRows(table, recNo - 1, level);
    };
    const Dataset &registers = step(file, 1, accountfile::kCadastro);
    const Dataset &options = step(registers, entry.cadastroRecNo, accountfile::kOpcao);
    const Dataset &types = step(options, entry.opcaoRecNo, accountfile::kTipo);
    return step(types, entry.tipoRecNo, accountfile::kConta);
}

// The period's own value is trimmed, but the data values are not.
std::vector<std::pair<FigureKey, QString>> accountFigures(const Dataset &accounts, int row)
{
    std::vector<std::pair<FigureKey, QString>> figures;
    const Dataset &periods = childRows(accounts, row, accountfile::kPeriodicidade);
    const int periodProperties = periods.fieldIndex(kProperties);
    for (int p = 0; p < periods.storedRowCount(); ++p) {
        const int k = p + 1;
        figures.emplace_back(FigureKey{k, QString(), 0}, periods.storedValue(p, periodProperties).toString().trimmed());
        const Dataset &data = childRows(periods, p, accountfile::kDados);
        const int dataProperties = data.fieldIndex(kProperties);
        const int dataValue = data.fieldIndex(kValue);
        // Seeding the empty name at 1 keeps unnamed data off the period's own key (k, "", 0). Data
        // named "a", "b", "a" get occurrences 0, 0 and 1.
        QHash<QString, int> seen{{QString(), 1}}; // occurrence 0 of no name is the period's own value
        for (int d = 0; d < data.storedRowCount(); ++d) {
            const QString datum = data.storedValue(d, dataProperties).toString();
            figures.emplace_back(FigureKey{k, datum, seen[datum]++}, data.storedValue(d, dataValue).toString());
        }
    }
    return figures;
}

Dataset buildFlatTable(const Dataset &accounts, std::vector<FigureKey> *columnKeys)
{
    // First pass: every account's figures are gathered and their columns registered, because the
    // Dataset takes its complete field list when it is constructed.
    std::vector<std::vector<std::pair<FigureKey, QString>>> figures(size_t(accounts.storedRowCount()));
    FlatColumns columns;
    for (int a = 0; a < accounts.storedRowCount(); ++a) {
        figures[size_t(a)] = accountFigures(accounts, a);
        for (const auto &figure : figures[size_t(a)])
            columns.column(figure.first);
    }

    // The product is taken in 64 bits so it cannot overflow int. For example, 5,000 accounts times
    // 25,000 columns is 125 million cells, above the bound, and is refused.
    const qint64 cells = qint64(accounts.storedRowCount()) * qint64(columns.fields.size());
    if (cells > kMaxFlatCells)
        throw Error(QStringLiteral("A tabela deste tipo teria %1 linhas e %2 colunas, mais de %3 milhões de células: "
                                   "grande demais para mostrar, e o arquivo parece danificado.")
                        .arg(QString::number(accounts.storedRowCount()), QString::number(columns.fields.size()),
                             QString::number(kMaxFlatCells / 1'000'000)));
    Dataset flat(std::move(columns.fields));
    const int name = accounts.fieldIndex(kName);
    const int value = accounts.fieldIndex(kValue);
    const int id = accounts.fieldIndex(kId);
    // An account holds a value in the columns of its own figures only: a table of many columns
    // that each account fills few of is stored and built in the size of its values.
    for (int a = 0; a < accounts.storedRowCount(); ++a) {
        // An empty id stays null; any other id goes through toInt, which the reader has already
        // checked for conta ids.
        const QString idText = accounts.storedValue(a, id).toString().trimmed();
        const int row = flat.appendStoredRow({accounts.storedValue(a, name), accounts.storedValue(a, value),
                                              idText.isEmpty() ? QVariant() : QVariant(idText.toInt())});
        // Only this account's own figures are written; column() now finds every key without adding
        // one.
        for (const auto &[key, text] : figures[size_t(a)])
            flat.setStoredValue(row, columns.column(key),
                                isPeriodValue(key) ? QVariant(text.toInt()) : QVariant(text));
    }
    flat.first();
    // Keys were pushed in the same order as their columns, so keys[i] describes column i + 3.
    if (columnKeys)
        *columnKeys = std::move(columns.keys);
    return flat;
}

std::vector<ReportColumn> optionalReportColumns(const Dataset &flat)
{
    std::vector<ReportColumn> columns;
    const std::vector<FieldDef> &fields = flat.fields();
    // Index 3 skips Name, Value and Id. Of the whole-number columns only "Periodicidade_1" is
    // kept, under the label "Periodicidade"; every text column is kept under its own name, up to
    // eight in all.
    for (size_t f = 3; f < fields.size() && columns.size() < size_t(kMaxOptionalReportColumns); ++f) {
        const QString &name = fields[f].name;
        if (fields[f].kind == FieldKind::Int32) {
            if (name == u"Periodicidade_1")
                columns.push_back({name, QStringLiteral("Periodicidade")});
        } else {
            columns.push_back({name, name});
        }
    }
    return columns;
}

QString reportTitle(const QString &caption)
{
    QString title = caption;
    // The copy is taken because remove works in place.
    return title.remove(u'&');
}

} // namespace orbqz
