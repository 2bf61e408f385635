#include "generator/sections.h"

#include "shell/database.h"
#include "shell/dataset.h"
#include "shell/error.h"
#include "shell/pathresolver.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace orbqz::sections {

Statement &Statement::add(const QString &fragment, QVariantList values)
{
    m_text += fragment;
    m_values += values;
    return *this;
}

Statement &Statement::entity(const RunValues &run, const QString &fragment)
{
    if (!run.allEntities())
        add(fragment, {run.entityCode});
    return *this;
}

Statement &Statement::withinBimester(const RunValues &run, const QString &column)
{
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
    const QSqlError error = query.lastError();
    query.finish();
    db.releaseStatement(statement.text());
    db.countFetchedRows(rows);
    if (error.isValid())
        throw databaseError(QStringLiteral("Erro ao executar o comando"), error, statement.text());
}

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
    return compared.join(QChar(0x1f));
}

} // namespace

const std::vector<double> &GroupedFigures::of(Database &db, const Statement &statement, int keyColumns,
                                              int figureColumns, const QStringList &key)
{
    QString id = statement.text();
    for (const QVariant &value : statement.values())
        id += QChar(0x1e) + value.toString();
    auto found = m_results.find(id);
    if (found == m_results.end()) {
        Result result;
        result.zeros.assign(std::size_t(figureColumns), 0.0);
        forEachRow(db, statement, [&](const QSqlQuery &query) {
            QStringList parts;
            for (int i = 0; i < keyColumns; ++i) {
                if (query.value(i).isNull())
                    return; // a NULL key equals no account's code
                parts << readValue(query, i).toString();
            }
            std::vector<double> row(std::size_t(figureColumns), 0.0);
            for (int i = 0; i < figureColumns; ++i) {
                const QVariant value = query.value(keyColumns + i);
                row[std::size_t(i)] = value.isNull() ? 0.0 : value.toDouble();
            }
            result.rows.insert(joinedKey(parts), std::move(row));
        });
        found = m_results.emplace(id, std::move(result)).first;
    }
    // A null text is bound as NULL: it equals nothing.
    if (std::any_of(key.cbegin(), key.cend(), [](const QString &part) { return part.isNull(); }))
        return found->second.zeros;
    const auto row = found->second.rows.constFind(joinedKey(key));
    return row == found->second.rows.constEnd() ? found->second.zeros : row.value();
}

double figure(Database &db, const Statement &statement)
{
    return figures(db, statement, 1).front();
}

int monthNumber(const QString &month)
{
    bool ok = false;
    const int number = month.toInt(&ok);
    if (!ok || number < 1 || number > 12)
        throw Error(QStringLiteral("Mês inválido: \"%1\"").arg(month));
    return number;
}

QString withoutDots(QString code)
{
    return code.remove(QLatin1Char('.'));
}

QString dataFile(const AccountContext &account, const QString &fileName)
{
    return findFileNoCase(account.dataDirectory, fileName);
}

void loadDataFile(const QString &path, const QStringList &fields, Dataset &table)
{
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
    if (!isAmount(value))
        throw Error(QStringLiteral("O arquivo %1 tem um valor inválido na linha %2, campo %3: %4")
                        .arg(path, QString::number(row), field, QString::number(value, 'g', 6)));
}

} // namespace orbqz::sections
