#pragma once
#include "shell/dataset.h"

#include <QString>

namespace orbqz {

class Database;

// The court chart lookup (the F2/F3 dialog's CdsPlano): the rows of a search, narrowed in memory by
// the caller's filter. The typed text reaches the database as a bound value, so any character in it,
// a quote included, is searched for as typed; LIKE wildcards in it keep their meaning.
class CourtChartLookup {
public:
    enum class SearchBy {
        Group,       // "Grupo": CODTIPO equal to the text
        Code,        // "Código": NUM_CONTABIL beginning with the text
        Description, // "Descrição Código Contabil": DESC_CONTABIL containing the text
    };
    struct Choice {
        QString group;   // CODTIPO
        QString account; // NUM_CONTABIL
    };

    explicit CourtChartLookup(Database &db);

    // The caller's filter (client dataset syntax), switched on; an empty text shows every row fetched.
    void setCallerFilter(const QString &filter);
    // Reads the rows for the text (blank: the whole chart), keeping the caller's filter. A database
    // error propagates and leaves the list empty.
    void search(SearchBy by, const QString &text);
    void close();

    Dataset &rows() { return m_rows; }
    const Dataset &rows() const { return m_rows; }
    // The current row's group and account; empty values when the list is empty.
    Choice current() const;

    static QString statement(SearchBy by, bool withCondition);

private:
    Database &m_db;
    Dataset m_rows;
};

// What a row chosen in the court chart lookup gives the current classification line: the F2 lookup
// its account (BALCO_ORB), the F3 lookup its group and code (GRUPO_ORB, COD_ORB). An empty value is
// written as NULL.
enum class ChartLookupFor { Account, GroupAndCode };
void takeChartChoice(Dataset &lines, ChartLookupFor lookup, const CourtChartLookup::Choice &choice);

// The economic category lookup (CdsCatec over TABCATEC), with the same treatment of the text.
class CategoryLookup {
public:
    enum class SearchBy {
        Code, // "Cat.Econ.": CATEC beginning with the text
        Name, // "Descrição": NOME containing the text
    };

    explicit CategoryLookup(Database &db);

    // Blank text: every category. The text is trimmed before the search.
    void search(SearchBy by, const QString &text);
    void close();
    // Moves to the category equal to `catec`; stays on the first row when there is none.
    void positionOn(const QString &catec);

    Dataset &rows() { return m_rows; }
    const Dataset &rows() const { return m_rows; }
    QString current() const; // CATEC of the current row; empty when the list is empty

    static QString statement(SearchBy by, bool withCondition);

private:
    Database &m_db;
    Dataset m_rows;
};

} // namespace orbqz
