#pragma once
#include "shell/dataset.h"

#include <QSet>
#include <QString>

namespace orbqz {

// The part of a functional-programme code (FF.SSS.PPPP.AAAA.BBBB) that is missing from its reference table.
enum class FunctionalPart { None, Function, Subfunction, Programme, Action };

// The suite's reference codes (functions, subfunctions, programmes, actions, economic categories),
// held as sets for the checks of the commitment grids.
class ReferenceTables {
public:
    ReferenceTables() = default;
    // From the rows of TABFUNCAO, TABSUBFUNCAO, TABPROGRAMA, TABACAO and TABCATEC.
    ReferenceTables(const Dataset &functions, const Dataset &subfunctions, const Dataset &programmes,
                    const Dataset &actions, const Dataset &categories);

    // The first part, in the order function, subfunction, programme, action, that its table lacks
    // (characters 1-2, 4-6, 8-11, and the pair 13-16 with 18-21).
    FunctionalPart firstMissingPart(const QString &functional) const;
    bool hasCategory(const QString &catec) const;

private:
    QSet<QString> m_functions;
    QSet<QString> m_subfunctions;
    QSet<QString> m_programmes;
    QSet<QString> m_actions; // PROJATIV + '\x1f' + ACAO
    QSet<QString> m_categories;
};

} // namespace orbqz
