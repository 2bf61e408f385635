/*
 * Owns the database connection and three shared query datasets bound to it. connect() rebuilds the
 * connection from the stored configuration, rebinds the datasets and opens it. fiscalYear() reuses
 * the auxiliary dataset, so any statement previously set on it is replaced.
 */
#include "shell/UDataModule.h"

namespace orbqz {

TDM::TDM(Config config) : m_config(std::move(config))
{
    m_db = std::make_unique<Database>(ConnectionSettings::fromConfig(m_config));
    m_aux = std::make_unique<QueryDataset>(*m_db);
    m_geral = std::make_unique<QueryDataset>(*m_db);
    m_cliente = std::make_unique<QueryDataset>(*m_db);
    m_cliente->setSql(QStringLiteral("SELECT * FROM CADCLI"));
}

TDM::~TDM() = default;

void TDM::connect()
{
    m_db->close();
    // Replaces the connection object; the datasets below must be rebound to the new one, or they
    // would keep the old one.
    m_db = std::make_unique<Database>(ConnectionSettings::fromConfig(m_config));
    *m_aux = QueryDataset(*m_db);
    *m_geral = QueryDataset(*m_db);
    *m_cliente = QueryDataset(*m_db);
    // The rebuilt cliente dataset loses its statement, so it is set again here before the
    // connection opens.
    m_cliente->setSql(QStringLiteral("SELECT * FROM CADCLI"));
    m_db->open();
}

void TDM::disconnect()
{
    m_db->close();
}

void TDM::reopenCliente()
{
    m_cliente->close();
    m_cliente->open();
}

QString TDM::fiscalYear()
{
    // Leaves CdsAux open on the MEXER query afterwards; the value is trimmed of surrounding
    // blanks.
    QueryDataset &aux = CdsAux();
    aux.close();
    aux.setSql(QStringLiteral("SELECT MEXER FROM CADCLI"));
    aux.open();
    return aux.asString(QStringLiteral("MEXER")).trimmed();
}

} // namespace orbqz
