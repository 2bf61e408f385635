/*
 * Builds sets of reference codes from five table datasets and answers membership checks against
 * them. Each set holds one named column from every stored row that is not marked removed, with
 * trailing blanks cut. Actions are stored as one key that joins the project code and the action
 * code, so a single set lookup checks the pair. firstMissingPart cuts a functional code at fixed
 * positions and checks the parts in order, stopping at the first part that its table lacks.
 */
#include "classification/references.h"

#include "classification/lines.h"

namespace orbqz {

namespace {

QString actionKey(const QString &project, const QString &action)
{
    // The 0x1f separator keeps pairs apart that would otherwise join to the same text, such as
    // "12" with "345" and "123" with "45".
    return trimmedRight(project) + QChar(0x1f) + trimmedRight(action);
}

QSet<QString> column(const Dataset &rows, const QString &name)
{
    QSet<QString> values;
    const int field = rows.fieldIndex(name);
    // A dataset without the column gives an empty set, so every check against that table fails.
    if (field < 0)
        return values;
    for (int r = 0; r < rows.storedRowCount(); ++r) {
        if (!rows.storedRowRemoved(r))
            values.insert(trimmedRight(rows.storedValue(r, field).toString()));
    }
    return values;
}

} // namespace

ReferenceTables::ReferenceTables(const Dataset &functions, const Dataset &subfunctions, const Dataset &programmes,
                                 const Dataset &actions, const Dataset &categories)
    : m_functions(column(functions, QStringLiteral("FUNCAO"))),
      m_subfunctions(column(subfunctions, QStringLiteral("SUBFUNCAO"))),
      m_programmes(column(programmes, QStringLiteral("PROGRAMA"))),
      m_categories(column(categories, QStringLiteral("CATEC")))
{
    const int project = actions.fieldIndex(QStringLiteral("PROJATIV"));
    const int action = actions.fieldIndex(QStringLiteral("ACAO"));
    // Without either column m_actions stays empty, so a code whose first three parts are found
    // still stops at Action.
    if (project < 0 || action < 0)
        return;
    for (int r = 0; r < actions.storedRowCount(); ++r) {
        if (!actions.storedRowRemoved(r))
            m_actions.insert(actionKey(actions.storedValue(r, project).toString(), actions.storedValue(r, action).toString()));
    }
}

FunctionalPart ReferenceTables::firstMissingPart(const QString &functional) const
{
    // For "08.122.0001.2001.0000" the slices are "08", "122", "0001", and the pair "2001" with
    // "0000". The pair goes through actionKey, so it is trimmed the same way as the stored keys.
    if (!m_functions.contains(trimmedRight(functional.mid(0, 2))))
        return FunctionalPart::Function;
    if (!m_subfunctions.contains(trimmedRight(functional.mid(3, 3))))
        return FunctionalPart::Subfunction;
    if (!m_programmes.contains(trimmedRight(functional.mid(7, 4))))
        return FunctionalPart::Programme;
    if (!m_actions.contains(actionKey(functional.mid(12, 4), functional.mid(17, 4))))
        return FunctionalPart::Action;
    return FunctionalPart::None;
}

bool ReferenceTables::hasCategory(const QString &catec) const
{
    return m_categories.contains(trimmedRight(catec));
}

} // namespace orbqz
