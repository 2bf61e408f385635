#pragma once
#include "shell/error.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <chrono>
#include <functional>
#include <vector>

namespace orbqz {

class Dataset;
class WriteSession;

// One line of a table to update: its key, and for each column that changes the value the window
// loaded and the value to write.
struct LineUpdate {
    QVariantList key; // the values of the key columns, in their order
    QStringList columns;
    QVariantList loaded;
    QVariantList wanted;
    int sourceRow = -1; // the caller's own reference (a dataset's stored row); never written
};

// A line that no longer holds what the window loaded.
struct ChangedLine {
    int index = -1;       // in the updates given
    bool gone = false;    // no line has the key any more
    QVariantList current; // the line's columns as they are now, beside LineUpdate::wanted
};

// Names a line in messages ("Ficha 5"), from its index in the updates given.
using LineNamer = std::function<QString(int index)>;

// Writes every update in the session's transaction and commits it, or writes nothing. The
// transaction is begun here when none is active, so that a run may first read its lines in it.
//
// A line is written only while the columns it changes still hold the values the window loaded
// (compared with IS NOT DISTINCT FROM, so NULL matches NULL); lines that another workstation
// changed or removed since are returned with their values now, after the whole transaction has
// been rolled back. An empty result means everything was saved.
//
// Any other failure rolls everything back too and throws a DatabaseError of the same failure()
// whose text is the user's message: one message for the save, naming the line it stopped at
// (`lineName`, "linha N" by default), saying that nothing was saved (after a lost connection at the
// commit, that the outcome is unknown). `onLine` is told which line is about to be written, so that a
// wait box can say whose turn it waits for; it runs on the calling thread.
std::vector<ChangedLine> writeGuarded(WriteSession &session, const QString &table, const QStringList &keyColumns,
                                      const std::vector<LineUpdate> &updates, const LineNamer &lineName = {},
                                      const std::function<void(int index)> &onLine = {});

// The updates of a dataset's change log: one per modified row, keyed by the dataset's key fields,
// with the columns whose value changed among those written back. Throws Error when the dataset names
// no key field or holds inserted or deleted rows, which are no line updates.
std::vector<LineUpdate> lineUpdatesOf(const Dataset &data, QStringList *keyColumns);

// The user's message for a failed save that stopped at `line` (empty: no particular line).
QString saveFailureMessage(DatabaseFailure failure, const QString &line, std::chrono::seconds lockWait);
// The user's message for lines another workstation changed since they were loaded.
QString changedLinesMessage(const QStringList &lines);

} // namespace orbqz
