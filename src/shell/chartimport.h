#pragma once
#include "shell/config.h"
#include "shell/messages.h"
#include "shell/progress.h"

namespace orbqz {

class Database;

// Keeps the court chart tables ORBQZ_TIPO and ORBQZ_CONPLA current: the version check against the
// version file beside the court's files (directory "TD"), the import offer when the tables are empty
// or of another version, and the import, which replaces both tables in one transaction and records
// the new version only once that transaction is committed. Progress goes to gauge level 0.
class ChartImport {
public:
    static constexpr int kExpectedVersion = 4;
    // ImportedVersionNotRecorded: the chart was committed but its version file could not be written
    // (the next start offers the import again).
    enum class Result { UpToDate, Declined, Imported, ImportedVersionNotRecorded, Failed };

    ChartImport(Database &db, Config config, Messages &messages, ProgressObserver *progress = nullptr)
        : m_db(db), m_config(std::move(config)), m_messages(messages), m_progress(progress) {}

    // The whole start-up step: version check, offer, import.
    Result run();

    // Steps of run(), exposed for tests.
    int installedVersion() const;   // the version file's first `versao` (0 when the file is missing, then written, or damaged)
    bool tablesEmpty();
    // The import itself, after the user said Yes: reads both chart files, then deletes and reloads
    // the tables in one transaction; on success writes the expected version. Any failure, the first
    // row the server refuses included, leaves the tables and the version file as they were and
    // names its cause; a version file that cannot be written after the commit is said as such.
    Result import();

private:
    QString tabdefDirectory() const;
    void writeVersion(int version) const;
    void emptyTables();
    Database &m_db;
    Config m_config;
    Messages &m_messages;
    ProgressObserver *m_progress;
};

} // namespace orbqz
