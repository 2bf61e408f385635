#pragma once
#include "shell/dataset.h"

#include <QSet>
#include <QString>

#include <unordered_map>
#include <vector>

namespace orbqz {

class Database;

// The court chart (ORBQZ_CONPLA joined with its group's TIPO), fetched once and searched in memory.
// The rows a filter text lets through are worked out once per distinct text and kept, so that a
// grid painting thousands of cells makes only hash look-ups.
class CourtChart {
public:
    static const QString kQuery; // "SELECT A.*,B.TIPO FROM ORBQZ_CONPLA A INNER JOIN ORBQZ_TIPO B ON B.CODTIPO = A.CODTIPO"

    CourtChart();
    // Takes rows holding at least CODTIPO, NUM_CONTABIL and TIPO.
    explicit CourtChart(const Dataset &rows);
    static CourtChart fetch(Database &db);

    int rowCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }

    // An account (NUM_CONTABIL) among the rows the filter lets through; an empty filter is the whole chart.
    // Throws FilterError for a malformed filter.
    bool hasAccount(const QString &filter, const QString &account) const;
    // A (CODTIPO, NUM_CONTABIL) pair among the rows the filter lets through.
    bool hasPair(const QString &filter, const QString &group, const QString &account) const;

private:
    struct Selection {
        QSet<QString> accounts;
        QSet<QString> pairs;
    };
    const Selection &selection(const QString &filter) const;
    static QString pairKey(const QString &group, const QString &account);

    std::vector<FieldDef> m_fields;
    std::vector<std::vector<QVariant>> m_rows;
    int m_groupField = -1;
    int m_accountField = -1;
    mutable std::unordered_map<QString, Selection> m_selections;
};

} // namespace orbqz
