/*
 * Checks the functional code (CFPRO_ANT) of an earlier years' commitment against the reference
 * tables and turns the first part that is missing into a message. The check before posting shows
 * that message as a warning and then throws PostRefused, which stops the post and leaves the row
 * in edit.
 */
#include "classification/commitmentcheck.h"

#include "classification/lines.h"
#include "shell/dataset.h"
#include "shell/messages.h"

namespace orbqz {

QString previousYearsCommitmentProblem(const QString &cfproAnt, const ReferenceTables &references)
{
    // Only a code that is filled in gets checked: blank or whitespace-only text passes.
    if (cfproAnt.trimmed().isEmpty())
        return QString();
    switch (references.firstMissingPart(cfproAnt)) {
    case FunctionalPart::None: return QString();
    case FunctionalPart::Function: return QStringLiteral("Função Inválida");
    case FunctionalPart::Subfunction: return QStringLiteral("SubFunção Inválida");
    case FunctionalPart::Programme: return QStringLiteral("Programa Inválido");
    case FunctionalPart::Action: return QStringLiteral("Projativ/Ação Inválido");
    }
    // This is reached only for a value outside the enum's cases, which is treated as valid.
    return QString();
}

void checkPreviousYearsCommitment(const Dataset &row, const ReferenceTables &references, Messages &messages)
{
    const QString problem = previousYearsCommitmentProblem(
        row.asString(CommitmentLine::functionalColumn(CommitmentKind::PreviousYears)), references);
    if (problem.isEmpty())
        return;
    // The warning is shown before the throw, because PostRefused is an AlreadyShown error and the
    // caller only stops the post.
    messages.show(QStringLiteral("Atenção"), MessageIcon::Warning, problem);
    throw PostRefused(problem);
}

} // namespace orbqz
