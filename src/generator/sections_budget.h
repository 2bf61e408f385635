#pragma once
// The handlers of "Receitas", "Despesas" and "Despesas por Função/Subfunção", and the small readers
// they share. Statements are joined from fixed fragments (generator/sections_other.h) and every value
// is bound, so each text is prepared once per connection and executed again with new values.
#include "generator/section.h"
#include "generator/sections_other.h"

#include <QStringList>
#include <QVariantList>

#include <vector>

namespace orbqz::sections {

// The named columns of the first row as numbers; no row or NULL reads 0.
std::vector<double> namedFigures(Database &db, const Statement &statement, const QStringList &aliases);
// Every row of a list query, the named columns as values (a NULL stays a null QVariant).
std::vector<QVariantList> listRows(Database &db, const Statement &statement, const QStringList &columns);

// "Receitas": the five revenue options.
void revenue(AccountContext &account);
// "Despesas": the four expense options of the revenue/expense group.
void expense(AccountContext &account);
// "Despesas" / "Programação Financeira": one periodicidade per entity, twelve monthly figures.
void financialProgramming(AccountContext &account);
// "Despesas" / "De Caráter Continuado Derivada das PPP": eleven yearly figures from the PPP file.
void pppExpenses(AccountContext &account);
// "Despesas por Função/Subfunção": one tipo/conta pair per function and subfunction.
void expenseByFunction(AccountContext &account);

// The PPP figures text as a number: the locale's decimal separator or a dot. Throws Error naming
// the entity and the field when the text is no number (an empty text included).
double pppNumber(const QString &text, int entity, const QString &field);

} // namespace orbqz::sections
