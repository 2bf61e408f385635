#pragma once
#include "shell/dataset.h"
#include "viewer/accountview.h"
#include "viewer/reportheader.h"

#include <QDateTime>
#include <QImage>
#include <QPageLayout>
#include <QString>

#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace orbqz {

// The printed list of a type's accounts: A4 landscape, 6.35 mm margins. Every page has the header
// (logo, client's name, address and tax number, "Página: n de m", the title and the band of column
// labels "Descrição", "Value", "ID" and up to eight figure columns), the detail lines and the footer
// with the print date and time. Long descriptions wrap; figures are right-aligned.
class AccountReport {
public:
    AccountReport(const Dataset &flat, QString title, ReportHeader header,
                  QDateTime printedAt = QDateTime::currentDateTime());

    static QPageLayout pageLayout();

    // Paints every page on a device whose page layout is pageLayout() (a printer or a PDF writer).
    // Returns the number of pages.
    int print(QPagedPaintDevice &device) const;
    // Writes the report as a PDF file (whole, over any old one). Throws Error when it cannot.
    void writePdf(const QString &path) const;

    const std::vector<ReportColumn> &optionalColumns() const { return m_optional; }

private:
    struct Column {
        QString label;
        int field = -1;
        double widthMm = 0;
        Qt::Alignment alignment;
    };
    struct Geometry;
    std::vector<Column> columns(double pageWidthMm) const;
    void paintHeader(QPainter &painter, const Geometry &g, int page, int pages) const;
    void paintFooter(QPainter &painter, const Geometry &g) const;

    const Dataset &m_flat;
    QString m_title;
    ReportHeader m_header;
    QImage m_logo;
    QDateTime m_printedAt;
    std::vector<ReportColumn> m_optional;
};

} // namespace orbqz
