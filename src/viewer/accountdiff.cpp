/*
 * Compares two account files level by level (Cadastro, Opcao, Tipo, Conta) and lists what differs
 * as flat entries, each with a readable path. Rows at each level are paired by their key fields,
 * with equal keys paired in file order. A row found in one file only is expanded to every account
 * below it, and paired accounts have their figures compared value by value. oldEntry numbers the
 * old file's Tipo rows from 0 in document order, and one Comparer per compareAccountFiles call
 * holds that count.
 */
#include "viewer/accountdiff.h"

#include "viewer/accountfile.h"

#include <QHash>

#include <array>
#include <cmath>
#include <map>

namespace orbqz {

namespace {

enum LevelIndex { Cadastro, Opcao, Tipo, Conta };

struct Level {
    QString element;
    QStringList keyFields;
};

const std::array<Level, 4> &levels()
{
    // The key fields of each level, in LevelIndex order, which indexes this table.
    static const std::array<Level, 4> table{{
        {accountfile::kCadastro, {QStringLiteral("name")}},
        {accountfile::kOpcao, {QStringLiteral("name"), QStringLiteral("id")}},
        {accountfile::kTipo, {QStringLiteral("name"), QStringLiteral("value"), QStringLiteral("id")}},
        {accountfile::kConta, {QStringLiteral("name"), QStringLiteral("value"), QStringLiteral("id")}},
    }};
    return table;
}

QString field(const Dataset &table, int row, const QString &name)
{
    return table.storedValue(row, table.fieldIndex(name)).toString();
}

QString rowKey(const Dataset &table, int row, int level)
{
    QStringList parts;
    for (const QString &name : levels()[size_t(level)].keyFields)
        parts << field(table, row, name);
    // The 0x1f separator keeps fields from running together, so ("ab","c") and ("a","bc") give
    // different keys.
    return parts.join(QChar(0x1f));
}

QString label(const Dataset &table, int row, int level)
{
    switch (level) {
    case Cadastro:
        return field(table, row, QStringLiteral("name"));
    case Opcao:
        return field(table, row, QStringLiteral("name")) + u'(' + field(table, row, QStringLiteral("id")) + u')';
    default:
        return field(table, row, QStringLiteral("value")) + QStringLiteral(" - ") + field(table, row, QStringLiteral("name"));
    }
}

bool sameFigure(const QString &a, const QString &b)
{
    bool okA = false;
    bool okB = false;
    const double x = a.trimmed().toDouble(&okA);
    const double y = b.trimmed().toDouble(&okB);
    // Texts that both parse as numbers compare by value, so "1.0" and " 1" agree. NaN is never
    // equal to itself, so it falls back to the text comparison like any non-number.
    if (okA && okB && !std::isnan(x) && !std::isnan(y))
        return x == y;
    return a == b;
}

QString figureLabel(const FigureKey &key)
{
    const auto &[period, datum, occurrence] = key;
    if (datum.isEmpty()) // data without a name count from 1 (see FigureKey)
        return occurrence > 1 ? QStringLiteral("(sem nome) (%1)").arg(occurrence) : QStringLiteral("(sem nome)");
    QString text = datum;
    // Named data number their repeats from 0 and show them from 2, so occurrence 1 of "X" reads "X
    // (2)".
    if (occurrence > 0)
        text += QStringLiteral(" (%1)").arg(occurrence + 1);
    return text;
}

class Comparer {
public:
    std::vector<AccountDifference> differences;

    void compareLevel(int level, const Dataset &oldRows, const Dataset &newRows, const QStringList &path, int entry)
    {
        // The new rows by key; among rows of equal key the n-th old one matches the n-th new one.
        QHash<QString, std::vector<int>> newByKey;
        for (int r = 0; r < newRows.storedRowCount(); ++r)
            newByKey[rowKey(newRows, r, level)].push_back(r);
        std::vector<bool> newMatched(size_t(newRows.storedRowCount()), false);
        QHash<QString, size_t> used;

        for (int r = 0; r < oldRows.storedRowCount(); ++r) {
            const QString key = rowKey(oldRows, r, level);
            const QStringList here = path + QStringList{label(oldRows, r, level)};
            // Each old Tipo row takes the next entry number whether or not it is paired, and the
            // accounts below it inherit that number.
            const int rowEntry = level == Tipo ? m_nextEntry++ : entry;
            const std::vector<int> &candidates = newByKey.value(key);
            // n counts the old rows of this key seen so far. With two old rows of key K against
            // one new row, the first pair up and the second is reported only in the old file.
            const size_t n = used[key]++;
            if (n >= candidates.size()) {
                onlyIn(AccountDifference::Kind::OnlyInOld, level, oldRows, r, here, rowEntry);
                continue;
            }
            const int match = candidates[n];
            newMatched[size_t(match)] = true;
            if (level == Conta) {
                compareFigures(oldRows, r, newRows, match, here, rowEntry);
            } else {
                const QString &below = levels()[size_t(level + 1)].element;
                compareLevel(level + 1, childRows(oldRows, r, below), childRows(newRows, match, below), here, rowEntry);
            }
        }
        // New rows left unpaired have no old entry, hence -1.
        for (int r = 0; r < newRows.storedRowCount(); ++r)
            if (!newMatched[size_t(r)])
                onlyIn(AccountDifference::Kind::OnlyInNew, level, newRows, r,
                       path + QStringList{label(newRows, r, level)}, -1);
    }

private:
    // Every account below a row found in one file only; the row itself when it has no accounts.
    void onlyIn(AccountDifference::Kind kind, int level, const Dataset &rows, int row, const QStringList &path, int entry)
    {
        const bool old = kind == AccountDifference::Kind::OnlyInOld;
        if (level < Conta) {
            const Dataset &below = childRows(rows, row, levels()[size_t(level + 1)].element);
            for (int r = 0; r < below.storedRowCount(); ++r) {
                // Old Tipo rows reached here are numbered as in compareLevel, which keeps one
                // count over the whole old file; new-only rows keep -1.
                const int rowEntry = level + 1 == Tipo && old ? m_nextEntry++ : entry;
                onlyIn(kind, level + 1, below, r, path + QStringList{label(below, r, level + 1)}, rowEntry);
            }
            // A row with children is reported through them only; a childless row falls through and
            // is reported itself.
            if (below.storedRowCount() > 0)
                return;
        }
        AccountDifference d;
        d.kind = kind;
        d.path = path;
        d.inOld = old;
        d.inNew = !old;
        if (old) {
            d.oldEntry = entry;
            // oldAccountRow names a row only at the Conta level; rows above it get -1.
            d.oldAccountRow = level == Conta ? row : -1;
        }
        differences.push_back(std::move(d));
    }

    void compareFigures(const Dataset &oldAccounts, int oldRow, const Dataset &newAccounts, int newRow,
                        const QStringList &path, int entry)
    {
        const auto oldFigures = accountFigures(oldAccounts, oldRow);
        const auto newFigures = accountFigures(newAccounts, newRow);
        std::map<FigureKey, const QString *> newByKey;
        for (const auto &[key, value] : newFigures)
            newByKey.emplace(key, &value);

        const auto add = [&](const FigureKey &key, const QString *oldValue, const QString *newValue) {
            AccountDifference d;
            d.path = path + QStringList{QStringLiteral("Periodicidade_%1").arg(std::get<0>(key))};
            // When isPeriodValue(key) holds, the path stops at the period; otherwise the datum's
            // label follows.
            if (!isPeriodValue(key))
                d.path << figureLabel(key);
            d.inOld = oldValue != nullptr;
            d.inNew = newValue != nullptr;
            d.oldValue = oldValue ? *oldValue : QString();
            d.newValue = newValue ? *newValue : QString();
            d.oldEntry = entry;
            // Set for figures on either side, since the account itself exists in both files.
            d.oldAccountRow = oldRow;
            d.figure = key;
            differences.push_back(std::move(d));
        };
        for (const auto &[key, value] : oldFigures) {
            const auto found = newByKey.find(key);
            if (found == newByKey.end()) {
                add(key, &value, nullptr);
                continue;
            }
            if (!sameFigure(value, *found->second))
                add(key, &value, found->second);
            newByKey.erase(found);
        }
        // Walking newFigures rather than the map keeps new-only figures in the new file's order.
        for (const auto &[key, value] : newFigures)
            if (newByKey.count(key))
                add(key, nullptr, &value);
    }

    int m_nextEntry = 0;
};

} // namespace

std::vector<AccountDifference> compareAccountFiles(const Dataset &oldFile, const Dataset &newFile)
{
    Comparer comparer;
    // A root of one empty row takes the place of a file with no rows, so registers() always has a
    // row 0 to read registers from.
    static const Dataset noFile = [] {
        Dataset root(accountFileFields());
        root.appendStoredRow({});
        return root;
    }();
    const auto registers = [](const Dataset &file) -> const Dataset & {
        return childRows(file.storedRowCount() > 0 ? file : noFile, 0, accountfile::kCadastro);
    };
    // The walk starts with an empty path and entry -1, which stays -1 for Cadastro and Opcao rows.
    comparer.compareLevel(Cadastro, registers(oldFile), registers(newFile), {}, -1);
    return comparer.differences;
}

QString describeDifference(const AccountDifference &difference)
{
    const QString path = difference.path.join(QStringLiteral(" › "));
    switch (difference.kind) {
    case AccountDifference::Kind::OnlyInOld:
        return QStringLiteral("só no arquivo antigo: ") + path;
    case AccountDifference::Kind::OnlyInNew:
        return QStringLiteral("só no arquivo novo: ") + path;
    case AccountDifference::Kind::Figure:
        break;
    }
    const QString absent = QStringLiteral("(ausente)");
    // A figure reads as "path: old → new", with "(ausente)" on the side that lacks it.
    return path + QStringLiteral(": ") + (difference.inOld ? difference.oldValue : absent) + QStringLiteral(" → ")
           + (difference.inNew ? difference.newValue : absent);
}

} // namespace orbqz
