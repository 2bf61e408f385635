#pragma once
#include <QString>

#include <functional>

namespace orbqz {

class Database;
class Dataset;

// Writes the change log of `data` back to `table`: modified rows are updated (only the changed
// columns that are written back), inserted rows inserted, deleted rows deleted. A row is located by
// the dataset's key fields, or by all original values of the fields that are neither lookups nor
// blobs when it names no key. Each refused row is reported to `onRowError` with the server's text,
// keeps its edited values and stays pending; accepted rows are merged. Returns the number refused.
int applyUpdates(Database &db, Dataset &data, const QString &table,
                 const std::function<void(const QString &serverText)> &onRowError = {});

} // namespace orbqz
