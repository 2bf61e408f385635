#pragma once
#include "manual/entrylayout.h"
#include "shell/dataset.h"
#include "shell/entities.h"

#include <QString>
#include <QStringList>

#include <vector>

// The figures the accounting database does not hold, typed by the user: guarantees and
// counter-guarantees, continuing PPP expenses and processed financial obligations. Each lives in a
// data packet file of the year's data directory, one row set per entity, read by the generator.
namespace orbqz::manual {

// An amount as the grids show it: "#,0.00" in the Brazilian form ("1.234,56", "-0,50").
QString displayAmount(double value);

// A PPP figure as typed: at most 20 characters that read as a number ("1.234,56", "1234,56",
// "1234.56"). Empty when acceptable, else the reason in the user's words.
QString pppFigureProblem(const QString &text);

// A cell's text as typed, converted to its field's kind: amounts by the number rule, PPP figures as
// checked text, other texts within their width. `problem` says why the text is refused (then no value).
struct TypedValue {
    QVariant value;
    QString problem;
};
TypedValue typedValue(EntryKind kind, const FieldDef &field, const QString &text);

// One entry file and its table. Opening loads the file, or creates every entity's rows when there
// is none (PPP writes them at once; the others wait for the first save). A file that cannot be read
// leaves the table empty and is not overwritten by anything but save(), which first keeps the
// unreadable file beside it as NAME.bak. Saving writes the whole table to a temporary file renamed
// over the old one: on failure the old file stays as it was.
class EntryFile {
public:
    enum class Opening { Loaded, Created, Unreadable };

    EntryFile(EntryKind kind, QString dataDirectory);

    EntryKind kind() const { return m_kind; }
    Dataset &table() { return m_table; }
    const Dataset &table() const { return m_table; }
    // The file's path: the existing file found without regard to case, else the name in the directory.
    QString path() const;
    bool exists() const;

    // Throws Error only when the PPP file just created cannot be written.
    Opening open(const QList<Entity> &entities);
    Opening opening() const { return m_opening; }
    // Why the file could not be read, naming it (after Opening::Unreadable).
    QString readProblem() const { return m_readProblem; }

    // Posts a pending edit and writes every row, whatever the filter. Throws Error naming the file
    // and the reason; the table keeps the user's edits either way.
    void save();

private:
    void createRows(const QList<Entity> &entities);
    void keepUnreadableFile();

    EntryKind m_kind;
    QString m_directory;
    Dataset m_table;
    Opening m_opening = Opening::Loaded;
    QString m_readProblem;
};

} // namespace orbqz::manual
