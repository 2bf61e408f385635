/*
 * Fills a ReportHeader from two queries. The client query's current record gives the trimmed name,
 * address and tax number. The LOGO table's first row gives the logo bytes. When either query is
 * empty, its fields stay empty.
 */
#include "viewer/reportheader.h"

#include "shell/UDataModule.h"
#include "shell/querydataset.h"

namespace orbqz {

ReportHeader readReportHeader(TDM &dm)
{
    ReportHeader header;
    dm.reopenCliente();
    QueryDataset &client = dm.CdsCliente();
    if (!client.isEmpty()) {
        header.clientName = client.asString(QStringLiteral("CLNT1")).trimmed();
        header.address = client.asString(QStringLiteral("ENDERE")).trimmed();
        header.taxNumber = client.asString(QStringLiteral("CGC")).trimmed();
    }
    QueryDataset &aux = dm.CdsAux();
    aux.close();
    aux.setSql(QStringLiteral("SELECT LOGO FROM LOGO"));
    aux.open();
    if (!aux.isEmpty())
        header.logo = aux.value(QStringLiteral("LOGO")).toByteArray();
    aux.close();
    return header;
}

} // namespace orbqz
