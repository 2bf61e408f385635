/*
 * Prints a type's flat table as an A4 landscape report with QPainter. The constructor keeps the
 * table, the cleaned title, the header data, the print time and the optional columns, and decodes
 * the logo once. columns fixes the column widths, giving the description column what the others
 * leave. print measures the label band and every row's wrapped height, splits the rows into pages,
 * and then paints each page's header, rows and footer. writePdf drives print on an in-memory 300
 * dpi PDF writer and writes the result out in one piece.
 */
#include "viewer/report/accountreport.h"

#include "shell/error.h"
#include "shell/wholefile.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace orbqz {

namespace {

// Layout sizes in millimetres, converted to device pixels through Geometry::mm.
constexpr double kMarginMm = 6.35;
constexpr double kLogoMm = 18.0;
constexpr double kTitleTopMm = 19.5;
constexpr double kBandTopMm = 25.5;
constexpr double kBandPadMm = 1.0;
constexpr double kFooterMm = 8.0;
constexpr double kCellPadMm = 0.8;
constexpr double kValueColumnMm = 30.0;
constexpr double kIdColumnMm = 14.0;
constexpr double kFigureColumnMm = 22.0;
constexpr double kMinDescriptionMm = 40.0;

const QColor kSkyBlue{166, 202, 240};

// A column label may break after an underscore ("valor_" / "realizado_1").
QString breakableLabel(const QString &label)
{
    // A zero-width space after each underscore gives the word wrap a break point, so "realizado_1"
    // may wrap as "realizado_" over "1".
    QString text = label;
    return text.replace(u'_', QStringLiteral("_\u200B"));
}

int wrapFlags(size_t column)
{
    // The description column wraps at words; the narrow value and figure columns wrap anywhere, so
    // a long number breaks inside its column.
    return column == 0 ? Qt::TextWordWrap : Qt::TextWrapAnywhere;
}

QFont arial(double points, bool bold = false, bool italic = false)
{
    QFont font(QStringLiteral("Arial"));
    // The style hint lets Qt pick a sans-serif font where Arial is not installed.
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

} // namespace

// Device pixels per millimetre and the paint area (the page inside the margins).
struct AccountReport::Geometry {
    // Pixels per millimetre, from the device's logical DPI: at 300 dpi it is about 11.81.
    double px = 1;
    double width = 0;
    double height = 0;
    double mm(double millimetres) const { return millimetres * px; }
    double bandHeight = 0;
    std::vector<Column> columns;
    std::vector<double> left; // x of each column
};

AccountReport::AccountReport(const Dataset &flat, QString title, ReportHeader header, QDateTime printedAt)
    : m_flat(flat), m_title(reportTitle(title)), m_header(std::move(header)), m_printedAt(std::move(printedAt)),
      m_optional(optionalReportColumns(flat))
{
    // An image that cannot be decoded stays null, and the header and footer then skip the logo.
    m_logo = QImage::fromData(m_header.logo);
}

QPageLayout AccountReport::pageLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                       QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
}

// On A4 landscape the paint area is 297 − 2 × 6.35 = 284.3 mm wide. With eight optional columns
// the others take 30 + 14 + 8 × 22 = 220 mm, leaving 64.3 mm for the description, which never gets
// less than 40 mm. A field index below zero is printed as an empty cell.
std::vector<AccountReport::Column> AccountReport::columns(double pageWidthMm) const
{
    // "Value" shows the account's value and "ID" its id, each under its own label.
    std::vector<Column> result;
    result.push_back({QStringLiteral("Descrição"), m_flat.fieldIndex(QStringLiteral("Name")), 0, Qt::AlignLeft});
    result.push_back({QStringLiteral("Value"), m_flat.fieldIndex(QStringLiteral("Value")), kValueColumnMm, Qt::AlignLeft});
    result.push_back({QStringLiteral("ID"), m_flat.fieldIndex(QStringLiteral("Id")), kIdColumnMm, Qt::AlignRight});
    for (const ReportColumn &c : m_optional)
        result.push_back({c.label, m_flat.fieldIndex(c.field), kFigureColumnMm, Qt::AlignRight});
    double rest = pageWidthMm;
    for (size_t i = 1; i < result.size(); ++i)
        rest -= result[i].widthMm;
    result[0].widthMm = std::max(rest, kMinDescriptionMm);
    return result;
}

int AccountReport::print(QPagedPaintDevice &device) const
{
    QPainter painter;
    if (!painter.begin(&device))
        throw Error(QStringLiteral("Não foi possível iniciar a impressão do relatório."));

    Geometry g;
    g.px = device.logicalDpiX() / 25.4;
    g.width = device.width();
    g.height = device.height();
    // Widths are computed for 0.01 mm less than the paint area.
    g.columns = columns(g.width / g.px - 0.01);
    double x = 0;
    for (const Column &c : g.columns) {
        g.left.push_back(x);
        x += g.mm(c.widthMm);
    }

    const double pad = g.mm(kCellPadMm);
    const QFontMetricsF labelMetrics(arial(7, false, true), &device);
    // The band is as tall as the tallest wrapped label. Its measuring height of 1e9 leaves the
    // wrap unbounded.
    g.bandHeight = labelMetrics.height();
    for (const Column &c : g.columns)
        g.bandHeight = std::max(g.bandHeight, labelMetrics.boundingRect(QRectF(0, 0, g.mm(c.widthMm) - 2 * pad, 1e9),
                                                                        Qt::TextWordWrap, breakableLabel(c.label)).height());
    g.bandHeight += g.mm(kBandPadMm);

    // Row heights first: a long description or figure wraps within its column.
    const QFont detail = arial(7);
    const QFontMetricsF metrics(detail, &device);
    const auto cellText = [this](int storedRow, const Column &c) {
        return c.field < 0 ? QString() : m_flat.storedValue(storedRow, c.field).toString();
    };
    std::vector<double> heights;
    heights.reserve(size_t(m_flat.storedRowCount()));
    for (int r = 0; r < m_flat.storedRowCount(); ++r) {
        // Each row is at least one line high; empty cells are skipped, and the padding is added
        // once per row.
        double h = metrics.height();
        for (size_t c = 0; c < g.columns.size(); ++c) {
            const QString text = cellText(r, g.columns[c]);
            if (text.isEmpty())
                continue;
            const QRectF room(0, 0, g.mm(g.columns[c].widthMm) - 2 * pad, 1e9);
            h = std::max(h, metrics.boundingRect(room, int(g.columns[c].alignment) | wrapFlags(c), text).height());
        }
        heights.push_back(h + pad);
    }

    // Rows per page.
    const double top = g.mm(kBandTopMm) + g.bandHeight + g.mm(1);
    const double bottom = g.height - g.mm(kFooterMm);
    std::vector<int> pageStarts{0};
    double y = top;
    for (int r = 0; r < int(heights.size()); ++r) {
        // A row that does not fit starts a new page, unless it is already the first row on its
        // page. A row taller than the page then gets a page of its own. With rows of 10 and 25 of
        // room per page, pages start at rows 0, 2 and 4.
        if (y + heights[size_t(r)] > bottom && y > top) {
            pageStarts.push_back(r);
            y = top;
        }
        y += heights[size_t(r)];
    }
    // An empty table still yields one page, with only the header and footer.
    const int pages = int(pageStarts.size());

    for (int page = 0; page < pages; ++page) {
        // begin() already opened the first page, so only later pages call newPage.
        if (page > 0)
            device.newPage();
        paintHeader(painter, g, page + 1, pages);
        painter.setFont(detail);
        painter.setPen(Qt::black);
        const int end = page + 1 < pages ? pageStarts[size_t(page + 1)] : int(heights.size());
        y = top;
        for (int r = pageStarts[size_t(page)]; r < end; ++r) {
            for (size_t c = 0; c < g.columns.size(); ++c) {
                const Column &column = g.columns[c];
                const QRectF cell(g.left[c] + pad, y, g.mm(column.widthMm) - 2 * pad, heights[size_t(r)]);
                const int flags = int(column.alignment) | Qt::AlignTop | wrapFlags(c);
                painter.drawText(cell, flags, cellText(r, column));
            }
            y += heights[size_t(r)];
        }
        paintFooter(painter, g);
    }
    painter.end();
    return pages;
}

void AccountReport::paintHeader(QPainter &painter, const Geometry &g, int page, int pages) const
{
    painter.setPen(Qt::black);
    double textLeft = 0;
    if (!m_logo.isNull()) {
        // The logo is scaled to fit 28.8 × 18 mm, keeping its aspect, and the header text starts 4
        // mm to its right.
        const QSizeF size = QSizeF(m_logo.size()).scaled(g.mm(kLogoMm * 1.6), g.mm(kLogoMm), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(QPointF(0, 0), size), m_logo);
        textLeft = size.width() + g.mm(4);
    }
    // The rightmost 45 mm are kept for the page number.
    const double textWidth = g.width - textLeft - g.mm(45);
    double y = 0;
    const auto line = [&](const QString &text, const QFont &font) {
        painter.setFont(font);
        const double h = QFontMetricsF(font, painter.device()).height();
        painter.drawText(QRectF(textLeft, y, textWidth, h), Qt::AlignLeft | Qt::AlignVCenter, text);
        // Each call moves y down by its font's height, so the three header lines stack from the
        // top.
        y += h;
    };
    line(m_header.clientName, arial(12, true));
    line(m_header.address, arial(10, true));
    line(m_header.taxNumber, arial(10, true));

    const QFont small = arial(8);
    painter.setFont(small);
    painter.drawText(QRectF(g.width - g.mm(45), 0, g.mm(45), QFontMetricsF(small, painter.device()).height()),
                     Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Página: %1 de %2").arg(page).arg(pages));

    const QFont titleFont = arial(10, true);
    painter.setFont(titleFont);
    // The title is a single centred line in the 6 mm between the title top and the band.
    painter.drawText(QRectF(0, g.mm(kTitleTopMm), g.width, g.mm(kBandTopMm - kTitleTopMm)),
                     Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, m_title);

    const QRectF band(0, g.mm(kBandTopMm), g.width, g.bandHeight);
    painter.fillRect(band, kSkyBlue);
    painter.setFont(arial(7, false, true));
    const double pad = g.mm(kCellPadMm);
    for (size_t c = 0; c < g.columns.size(); ++c) {
        const Column &column = g.columns[c];
        painter.drawText(QRectF(g.left[c] + pad, band.top(), g.mm(column.widthMm) - 2 * pad, band.height()),
                         int(column.alignment) | Qt::AlignVCenter | Qt::TextWordWrap, breakableLabel(column.label));
    }
}

void AccountReport::paintFooter(QPainter &painter, const Geometry &g) const
{
    // The rule is drawn 1.5 mm below the start of the footer area; the date and time sit 1 mm
    // under it.
    const double top = g.height - g.mm(kFooterMm) + g.mm(1.5);
    painter.setPen(QPen(Qt::black, g.mm(0.25)));
    painter.drawLine(QPointF(0, top), QPointF(g.width, top));
    const QFont font = arial(7);
    painter.setFont(font);
    const QRectF text(0, top + g.mm(1), g.width, g.height - top - g.mm(1));
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Data: %1     Hora: %2")
                         .arg(m_printedAt.toString(QStringLiteral("dd/MM/yyyy")),
                              m_printedAt.toString(QStringLiteral("HH:mm:ss"))));
    if (!m_logo.isNull()) {
        // The footer's logo is at most 10 mm wide and no taller than the text area, drawn at the
        // right edge.
        const QSizeF size = QSizeF(m_logo.size()).scaled(g.mm(10), text.height(), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(QPointF(g.width - size.width(), text.top()), size), m_logo);
    }
}

void AccountReport::writePdf(const QString &path) const
{
    // Painted in memory first, then written whole like every other file.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setPageLayout(pageLayout());
        // At this resolution print's scale is 300 / 25.4 pixels per millimetre.
        writer.setResolution(300);
        writer.setTitle(m_title);
        writer.setCreator(QStringLiteral("ORB/QZ (XML)"));
        // The page count is not used here; a painter that cannot start throws Error before
        // writeWholeFile is reached.
        print(writer);
    }
    writeWholeFile(path, pdf.data());
}

} // namespace orbqz
