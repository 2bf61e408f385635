#pragma once
#include "classification/chart.h"
#include "classification/lines.h"
#include "classification/references.h"

namespace orbqz {

// What a classification cell shows: a valid code, an empty one (grey) or one the court chart does
// not allow for this line (red). Grids only paint these.
enum class CellVerdict { Valid, EmptyGrey, InvalidRed };

struct LineVerdicts {
    CellVerdict account = CellVerdict::Valid; // BALCO_ORB
    CellVerdict group = CellVerdict::Valid;   // GRUPO_ORB
    CellVerdict source = CellVerdict::Valid;  // COD_ORB
};

struct CommitmentVerdicts {
    CellVerdict functional = CellVerdict::Valid; // CFPRO_ANT, or CFPRO for the current year
    CellVerdict category = CellVerdict::Valid;   // CATEC_ANT, or CATEC for the current year
    CellVerdict group = CellVerdict::Valid;
    CellVerdict source = CellVerdict::Valid;
};

LineVerdicts revenueVerdicts(const RevenueLine &line, const CourtChart &chart);
// Empty group or source cells are red on health (10) and education (12) lines.
LineVerdicts expenseVerdicts(const ExpenseLine &line, const CourtChart &chart);
CommitmentVerdicts commitmentVerdicts(const CommitmentLine &line, CommitmentKind kind, const CourtChart &chart,
                                      const ReferenceTables &references);

} // namespace orbqz
