#pragma once
#include "shell/dataset.h"

#include <QString>

#include <vector>

// The files of the year's data directory ("D") in the demo installation: those typed in other
// modules of the suite (actuarial projection, fiscal targets, PPP figures) and the three manual-entry
// files of this system, one row set per entity of the demo.
namespace orbqz::demo {

Dataset actuarialProjectionTable(int year);  // ANX13_RPPSS_P441.XML
Dataset fiscalTargetsTable(int year);        // LDOCOMPARA.XML
Dataset pppTable(const std::vector<int> &entities);        // ORBQZ_PPP2008.xml and ORBQZ_PPP2008.FDB
Dataset guaranteesTable(const std::vector<int> &entities); // ORBQZ_Garantia2008.xml
Dataset obligationsTable(const std::vector<int> &entities); // ORBQZ_Obrig2008.xml

// Writes the six files into the directory (a native path ending with "/"). `entities` are the
// TABEMPRESA codes in table order; entity 0 (the consolidated municipality) carries the totals.
// Throws Error.
void writeModuleFiles(const QString &dataDir, int year, const std::vector<int> &entities);

} // namespace orbqz::demo
