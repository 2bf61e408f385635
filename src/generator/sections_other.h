#pragma once
// Shared pieces of the sections after "Receitas"/"Despesas": statements assembled from fixed
// fragments with bound values, figures read from them, and the local files of other modules.
#include "generator/section.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <vector>

class QSqlQuery;

namespace orbqz {

class Database;
class Dataset;

namespace sections {

// A statement text joined from fixed fragments of the program, with the values of its "?" marks in
// order. The same fragments give the same text, so the database layer prepares each text once.
class Statement {
public:
    Statement() = default;
    explicit Statement(const QString &fragment, QVariantList values = {}) { add(fragment, std::move(values)); }
    Statement &add(const QString &fragment, QVariantList values = {});
    // The entity restriction: `fragment` holds one mark for the entity code; nothing for entity 0.
    Statement &entity(const RunValues &run, const QString &fragment);

    const QString &text() const { return m_text; }
    const QVariantList &values() const { return m_values; }

private:
    QString m_text;
    QVariantList m_values;
};

// Runs the statement and hands each row to `onRow`. A row that fails to come (the server refuses
// it, a value does not fit) is a DatabaseError, never an early end of the rows.
void forEachRow(Database &db, const Statement &statement, const std::function<void(const QSqlQuery &)> &onRow);
// The first column of the first row as a number; no row or NULL reads 0.
double figure(Database &db, const Statement &statement);
// The first `columns` columns of the first row; no row or NULL reads 0.
std::vector<double> figures(Database &db, const Statement &statement, int columns);

// The month ("01".."12") as the number EXTRACT(MONTH ...) compares with.
int monthNumber(const QString &month);
// The template's account and group codes without their dots ("1.2.3" is stored as "123").
QString withoutDots(QString code);

// A file of the year's data directory, found without regard to case; empty when there is none.
QString dataFile(const AccountContext &account, const QString &fileName);
// Loads a data packet and checks that it has every named field (any case). A damaged file or a
// missing field is an Error whose text names the file.
// Numeric fields among `fields` must hold amounts (isAmount) in every row: a NaN, an infinity or a
// figure of 10^15 or more is an Error naming the file, the row (1 = the file's first) and the field.
void loadDataFile(const QString &path, const QStringList &fields, Dataset &table);
void requireAmount(double value, const QString &path, int row, const QString &field);

// The handlers, one per cadastro of the court's template.
void deductions(AccountContext &account);
void actuarialProjection(AccountContext &account);
void education(AccountContext &account);
void health(AccountContext &account);
void debtRealized(AccountContext &account);
void debtAmortized(AccountContext &account);
void unpaidCommitments(AccountContext &account);
void financialObligations(AccountContext &account);
void cashBalances(AccountContext &account);
void activeDebt(AccountContext &account);
void taxIncentives(AccountContext &account);
void guarantees(AccountContext &account);
void creditOperations(AccountContext &account);
void fiscalTargets(AccountContext &account);

} // namespace sections
} // namespace orbqz
