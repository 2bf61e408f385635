#pragma once
#include <QByteArray>
#include <QString>

namespace orbqz {

class TDM;

// What the printed report shows of the client at the top of every page: the suite's logo (an image
// file's bytes, empty when there is none) and the client's name, address and tax number.
struct ReportHeader {
    QByteArray logo;
    QString clientName; // CADCLI.CLNT1
    QString address;    // CADCLI.ENDERE
    QString taxNumber;  // CADCLI.CGC
};

// Reads the header from the accounting database through the data module (CADCLI and LOGO).
// Throws DatabaseError when the database cannot be read.
ReportHeader readReportHeader(TDM &dm);

} // namespace orbqz
