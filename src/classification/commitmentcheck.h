#pragma once
#include "classification/references.h"
#include "shell/error.h"

#include <QString>

namespace orbqz {

class Dataset;
class Messages;

// A post stopped by a check after it told the user why; the row stays in edit state.
class PostRefused : public AlreadyShown {
public:
    using AlreadyShown::AlreadyShown;
};

// The message for an earlier years' commitment whose CFPRO_ANT names a code missing from its
// reference table ("Função Inválida", "SubFunção Inválida", "Programa Inválido",
// "Projativ/Ação Inválido"), checked in that order; empty when the code is valid or blank.
QString previousYearsCommitmentProblem(const QString &cfproAnt, const ReferenceTables &references);

// Before an earlier years' commitment is posted: shows the problem, if any, as a warning titled
// "Atenção" and throws PostRefused.
void checkPreviousYearsCommitment(const Dataset &row, const ReferenceTables &references, Messages &messages);

} // namespace orbqz
