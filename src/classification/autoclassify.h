#pragma once
#include "classification/classificationdata.h"
#include "classification/lines.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace orbqz {

class ProgressObserver;

// A court group (GRUPO_ORB) and the code within it (COD_ORB).
struct CourtCodes {
    QString group;
    QString code;
    bool operator==(const CourtCodes &) const = default;
};

// The group and code that the revenue rules give a line whose candidate was found; none when no rule
// applies (the line keeps its own). Rules in order, a later one replacing an earlier one:
// education kinds (105), health kind SD by prefix (106), the credit operations (009; not on kind RD
// and not over the health rule for "2114.02"/"2123.02"), kind AR (009 3.00).
std::optional<CourtCodes> revenueRule(const RevenueLine &line);
// The credit-operation revenue (009) by the first four characters of CODRE, with their exceptions.
std::optional<CourtCodes> creditOperationRule(const QString &codre);
// The health rules (206) of a function-10 expense line; none for other functions or categories.
std::optional<CourtCodes> healthRule(const ExpenseLine &line);

// What the automatic classification of commitments reads of an entity (TABEMPRESA); an entity
// without a row has empty values, which count as neither "2" nor "D".
struct EntityKind {
    QString tipo;
    QString adm;
};
// The commitment rule by modality (characters 5-6 of the category: "91" or not), the entity's TIPO
// and ADM, and the group digit (character 3, "1" to "6"; any other sets nothing).
std::optional<CourtCodes> commitmentRule(const QString &category, const EntityKind &entity);

struct ClassificationOutcome {
    bool succeeded = false; // committed
    int lines = 0;          // lines of the current filter (the gauge's maximum)
    int changed = 0;        // lines whose court codes the run changed
    int refused = 0;        // rows the server refused (the run was rolled back)
    QStringList rowErrors;  // the server's texts for them
};

// The automatic classifications over the data module's datasets, each on the rows of the dataset's
// current filter, in the one shared transaction, with progress on gauge level 0 and the outcome
// messages. A refused row rolls the whole run back. Revenue and expense lines then keep the run's
// values as pending changes; the commitments are reloaded however the run ends. Errors other than
// refused rows roll back and propagate.
ClassificationOutcome classifyRevenue(ClassificationData &data, ProgressObserver *progress = nullptr);
ClassificationOutcome classifyExpense(ClassificationData &data, ProgressObserver *progress = nullptr);
// Runs with the earlier years' run marker set, which suspends the check before posting. A window
// reloads the commitments afterwards, to show what the database holds; a caller that shows nothing
// may leave them closed instead.
enum class AfterRun { Reload, Close };
ClassificationOutcome classifyCommitments(ClassificationData &data, CommitmentKind kind,
                                          ProgressObserver *progress = nullptr, AfterRun after = AfterRun::Reload);

} // namespace orbqz
