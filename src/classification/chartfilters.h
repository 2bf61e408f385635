#pragma once
#include "classification/lines.h"

#include <QString>

#include <optional>

// The court-chart rows a classification line may use, as filter texts in the client dataset syntax
// (AND binds tighter than OR; CODTIPO is a text compared with a number or a text as written).
// Each table is tested row by row in order; a later row that applies replaces the earlier filter.
// An empty text means the whole chart.
namespace orbqz {

// Colouring checks a cell; Lookup prepares the F2/F3 dialog.
enum class FilterUse { Colouring, Lookup };

// Revenue: the account column (BALCO_ORB, F2).
QString revenueAccountFilter(const RevenueLine &line, FilterUse use);
// Revenue: the group and source columns (GRUPO_ORB, COD_ORB, F3).
QString revenueSourceFilter(const RevenueLine &line, FilterUse use);

// Expense: the account column (BALCO_ORB, F2).
QString expenseAccountFilter(const ExpenseLine &line, FilterUse use);

// The F2 lookup of a line's account: the filter of the rows it offers, or none where it offers
// nothing: an extra-budget line ("S") has no court account, nor an expense line without an
// economic category.
std::optional<QString> revenueAccountLookup(const RevenueLine &line);
std::optional<QString> expenseAccountLookup(const ExpenseLine &line);
// Expense: the group column (GRUPO_ORB) and the F3 lookup.
QString expenseGroupFilter(const ExpenseLine &line, FilterUse use);
// Expense: the colouring of the source column (COD_ORB).
QString expenseSourceColouringFilter(const ExpenseLine &line);

// Commitments: the group and source columns and the F3 lookup. The current-year grid uses the
// unpaid-commitment ("P") rows as the earlier years' grid does, whatever its expense line.
QString commitmentSourceFilter(const CommitmentLine &line, CommitmentKind kind, FilterUse use);

} // namespace orbqz
