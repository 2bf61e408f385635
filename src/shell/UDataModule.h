#pragma once
#include "shell/config.h"
#include "shell/database.h"
#include "shell/querydataset.h"

#include <memory>

namespace orbqz {

// The data module: the system's one connection to the accounting database and the datasets that
// several windows share. Created at start-up, it lives until the process ends; windows borrow it.
class TDM {
public:
    explicit TDM(Config config);
    ~TDM();

    const Config &config() const { return m_config; }
    // Rebuilds the database parameter from the configuration ("B" + "ZEPHO" + Ano + ".FDB") and
    // opens the connection. Throws DatabaseError naming the database and the server's reason.
    void connect();
    void disconnect();
    Database &db() { return *m_db; }

    // General-purpose datasets: set the statement, open, read; they keep nothing between uses.
    QueryDataset &CdsAux() { return *m_aux; }
    QueryDataset &CdsGeral() { return *m_geral; }
    // "SELECT * FROM CADCLI", reopened where the system needs fresh settings.
    QueryDataset &CdsCliente() { return *m_cliente; }
    void reopenCliente();
    // The fiscal year (CADCLI.MEXER).
    QString fiscalYear();

private:
    Config m_config;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<QueryDataset> m_aux;
    std::unique_ptr<QueryDataset> m_geral;
    std::unique_ptr<QueryDataset> m_cliente;
};

} // namespace orbqz
