#include "generator/sections_other.h"

#include "shell/database.h"
#include "shell/dataset.h"
#include "shell/error.h"
#include "shell/pathresolver.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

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
    if (error.isValid()) {
        const QString reason = error.databaseText().trimmed().isEmpty() ? error.text().trimmed() : error.databaseText().trimmed();
        throw DatabaseError(QStringLiteral("Erro ao executar o comando [%1]: %2").arg(statement.text().simplified(), reason));
    }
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
