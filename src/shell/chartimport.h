#pragma once
#include "shell/config.h"
#include "shell/messages.h"
#include "shell/progress.h"

namespace orbqz {

class Database;

// Keeps the court chart tables ORBQZ_TIPO and ORBQZ_CONPLA current: the version check against the
// version file beside the court's files (directory "TD"), then, when the tables are empty, the
// import offer and the import in one transaction, with progress on gauge level 0.
class ChartImport {
public:
    static constexpr int kExpectedVersion = 4;
    enum class Result { UpToDate, Declined, Imported, Failed };

    ChartImport(Database &db, Config config, Messages &messages, ProgressObserver *progress = nullptr)
        : m_db(db), m_config(std::move(config)), m_messages(messages), m_progress(progress) {}

    // The whole start-up step: version check, offer, import.
    Result run();

    // Steps of run(), exposed for tests.
    int installedVersion() const;   // the version file's first `versao` (0 when the file is missing: it is then written)
    void ensureExpectedVersion();   // empties both tables and rewrites the version file when the version differs
    bool tablesEmpty();
    Result import();                // the import itself, after the user said Yes

private:
    QString tabdefDirectory() const;
    Database &m_db;
    Config m_config;
    Messages &m_messages;
    ProgressObserver *m_progress;
};

} // namespace orbqz
