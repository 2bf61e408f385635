#pragma once
#include "shell/dataset.h"
#include "shell/error.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace orbqz {

// A filter text that does not parse, or names a field the table lacks. position() is 1-based.
class FilterError : public Error {
public:
    FilterError(const QString &text, int position) : Error(text), m_position(position) {}
    int position() const { return m_position; }

private:
    int m_position;
};

// A row filter in the client dataset syntax, compiled once against a table's fields.
//
//   comparisons  = <> < > <= >=      between fields and constants ('text' with '' for a quote,
//                                    numbers such as 12, -1 or 3.5)
//   FIELD IS [NOT] NULL, FIELD [NOT] LIKE 'a%b_', FIELD [NOT] IN (1, 2, 'x')
//   NOT, AND, OR and parentheses     AND binds tighter than OR
//
// Field names and keywords are matched without regard to case; [Field Name] quotes a name.
// A text field compared with a number compares as numbers, and a numeric field compared with a text
// that is a number compares as numbers; a text that is no number is then unequal to it (= false,
// <> true, ordering false). Texts compare exactly, with case, ignoring trailing blanks (as the
// database compares CHAR values). Any comparison with a null is false. An empty text accepts every row.
class FilterExpression {
public:
    FilterExpression(); // accepts every row
    // Throws FilterError naming the expression and the 1-based position of the fault.
    FilterExpression(const QString &text, const std::vector<FieldDef> &fields);
    ~FilterExpression();
    FilterExpression(const FilterExpression &);
    FilterExpression &operator=(const FilterExpression &);

    // Only the syntax: for a table whose fields are not known yet.
    static void checkSyntax(const QString &text);

    const QString &text() const { return m_text; }
    bool acceptsAll() const { return !m_root; }
    bool accepts(const std::vector<QVariant> &row) const;
    // The fields accepts() reads, ascending: a caller may fill only these in the row it passes.
    const std::vector<int> &fieldsUsed() const { return m_fieldsUsed; }

    struct Node;

private:
    QString m_text;
    std::shared_ptr<const Node> m_root; // immutable once compiled, so copies share it
    std::vector<int> m_fieldsUsed;
};

} // namespace orbqz
