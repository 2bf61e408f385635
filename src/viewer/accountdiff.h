#pragma once
#include "viewer/accountview.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace orbqz {

// What changed between two account files (say, the one sent and the one regenerated after a fix).
// Registers, options, types and accounts are matched by their attributes (and, among equal ones, by
// their order); periods by their position and data by their name. Figures that both read as numbers
// are compared as numbers ("1234.5" equals "1234.50"); other values as text.
struct AccountDifference {
    enum class Kind {
        Figure,    // a figure of an account in both files (a missing figure reads as an empty side)
        OnlyInOld, // an account (or a type without accounts) found only in the old file
        OnlyInNew,
    };
    Kind kind = Kind::Figure;
    // Register, option, type, account; for a figure also the period ("Periodicidade_<k>") and the
    // datum (empty for the period's own value).
    QStringList path;
    QString oldValue;
    QString newValue;
    bool inOld = true;
    bool inNew = true;
    // Where the difference lies in the old file: its type's menu entry number, the account's row
    // among the type's accounts, and for a figure its key (a column of the flat table).
    int oldEntry = -1;
    int oldAccountRow = -1;
    FigureKey figure;
};

std::vector<AccountDifference> compareAccountFiles(const Dataset &oldFile, const Dataset &newFile);

// One line for a person: the path joined by " › " and, for a figure, "old → new" (a missing side
// reads "(ausente)").
QString describeDifference(const AccountDifference &difference);

} // namespace orbqz
