#pragma once
#include "shell/database.h"
#include "shell/progress.h"

#include <QMap>
#include <QString>

namespace orbqz::demo {

enum class DemoSize { Small, Medium, Large };

// How big each size is. The money scale multiplies every amount of the small town.
struct SizeProfile {
    int entityCount;
    int expenseLineTarget;
    int revenueSplit;           // revenue lines per kind of revenue and entity
    double commitmentsPerLine;  // on average, per budget line
    int revenueEntryTarget;
    int ledgerMovements;
    int cashMovements;
    int unpaidPerRestosLine;    // earlier-year commitments per unpaid-commitment line
    double moneyScale;
};
SizeProfile sizeProfile(DemoSize size);

struct DemoOptions {
    DemoSize size = DemoSize::Small;
    int year = 2024;
    quint64 seed = 1;
    QString charset = QStringLiteral("WIN1252"); // the database's default: NONE, WIN1252 or UTF8
};

// Fills an empty stand-in database (tables created, no keys yet) with the synthetic municipality,
// then builds the keys, indexes, sequences, views and procedures. The same options always give
// the same rows. Returns the number of rows written per table.
QMap<QString, qint64> fillDemoDatabase(Database &db, const DemoOptions &options, ProgressObserver *progress = nullptr);

// createDatabase, the tables, fillDemoDatabase and the code, for the database of `settings`.
QMap<QString, qint64> createDemoDatabase(const ConnectionSettings &settings, const DemoOptions &options,
                                         ProgressObserver *progress = nullptr);

} // namespace orbqz::demo
