/*
 * Sets the application's look and draws its artwork in code. applyLook installs a proxy of the
 * Fusion style, a palette, the default font, the style sheet from a compiled-in resource, and a
 * FocusHighlighter. The FocusHighlighter tints input controls while they have focus and restores
 * their palette when they lose it. Fonts are built from a preferred family list, trimmed to what
 * is installed, with generic fallbacks. Widget tags, kept as a dynamic property, let a subtree opt
 * out of the tint, and the artwork functions paint pixmaps with QPainter.
 */
#include "shell/ui/look.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QScreen>
#include <QStyleFactory>
#include <QTextEdit>
#include <QToolTip>

// The sheet lives in the static windows library: its resource must be registered by name, outside
// any namespace, before use.
static void registerLookResource()
{
    // The static local runs the registration once, on the first call, however often styleSheet is
    // called.
    static const bool registered = [] {
        Q_INIT_RESOURCE(look);
        return true;
    }();
    (void)registered;
}

namespace orbqz::ui {

static const char *const kTagProperty = "tag";
static const char *const kSavedPaletteProperty = "orbqzPaletteBeforeFocus";

void setTag(QWidget *widget, int tag)
{
    // Kept as a dynamic property, so any widget can carry a tag without a subclass; a widget never
    // tagged reads back 0.
    widget->setProperty(kTagProperty, tag);
}

int tagOf(const QWidget *widget)
{
    return widget->property(kTagProperty).toInt();
}

static QFont fontOf(const QStringList &families, int pixelSize, bool bold)
{
    QFont font;
    QStringList installed;
    // Only installed families are kept, in the given order, and the two generic names are always
    // appended last; for example, with Tahoma missing, tahoma() asks for Verdana, DejaVu Sans,
    // then Sans Serif.
    for (const QString &family : families)
        if (QFontDatabase::hasFamily(family))
            installed << family;
    installed << QStringLiteral("DejaVu Sans") << QStringLiteral("Sans Serif");
    font.setFamilies(installed);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QFont tahoma(int pixelSize, bool bold)
{
    return fontOf({QStringLiteral("Tahoma"), QStringLiteral("Verdana")}, pixelSize, bold);
}

QFont verdana(int pixelSize, bool bold)
{
    return fontOf({QStringLiteral("Verdana"), QStringLiteral("Tahoma")}, pixelSize, bold);
}

QString styleSheet()
{
    registerLookResource();
    QFile file(QStringLiteral(":/look/look.qss"));
    // A missing or unreadable resource gives an empty sheet, so the program runs with only the
    // style and palette.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

namespace {
// Fusion, with hints that wake after half a second.
class ProgramStyle : public QProxyStyle {
public:
    // The proxy wraps Fusion and passes every hint except the tooltip delay to it.
    ProgramStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_ToolTip_WakeUpDelay)
            return 500;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};
} // namespace

void applyLook(QApplication &app)
{
    // setStyle takes ownership of the style, and the palette below is read from the new style, so
    // the style has to be set first.
    app.setStyle(new ProgramStyle);
    QPalette palette = app.style()->standardPalette();
    palette.setColor(QPalette::Window, QColor(240, 243, 242));
    palette.setColor(QPalette::Highlight, colors::teal);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, colors::teal);
    app.setPalette(palette);
    app.setFont(tahoma(12));
    // The style sheet is applied after the palette and font, and its rules take precedence over
    // both wherever they apply.
    app.setStyleSheet(styleSheet());
    // Parented to the application so it is deleted with it; as an application filter it sees focus
    // events for every widget.
    app.installEventFilter(new FocusHighlighter(&app));
}

// --------------------------------------------------------------------------- focus highlighter

bool FocusHighlighter::highlights(const QWidget *widget)
{
    // Only text, combo and spin input controls are tinted; buttons, grids and other widgets are
    // left untouched.
    const bool inputControl = qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QComboBox *>(widget)
                              || qobject_cast<const QAbstractSpinBox *>(widget)
                              || qobject_cast<const QPlainTextEdit *>(widget) || qobject_cast<const QTextEdit *>(widget);
    if (!inputControl)
        return false;
    // Walks up to the window, so a kTagLeftAlone tag on the widget or on any ancestor opts it out.
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (tagOf(w) == kTagLeftAlone)
            return false;
    return true;
}

bool FocusHighlighter::eventFilter(QObject *watched, QEvent *event)
{
    // The filter only watches: every path returns false, so the event still reaches the widget.
    if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || !highlights(widget))
        return false;
    if (event->type() == QEvent::FocusIn) {
        // The palette is saved only when none is saved already, so a second FocusIn without a
        // FocusOut keeps the original palette rather than the tinted one.
        if (!widget->property(kSavedPaletteProperty).isValid())
            widget->setProperty(kSavedPaletteProperty, QVariant::fromValue(widget->palette()));
        QPalette p = widget->palette();
        p.setColor(QPalette::Base, colors::moneyGreen);
        p.setColor(QPalette::Button, colors::moneyGreen);
        widget->setPalette(p);
    } else {
        const QVariant saved = widget->property(kSavedPaletteProperty);
        if (saved.isValid()) {
            widget->setPalette(saved.value<QPalette>());
            // Clearing the property lets the next FocusIn save the palette again, picking up any
            // change made while the widget had no focus.
            widget->setProperty(kSavedPaletteProperty, QVariant());
        }
    }
    return false;
}

// --------------------------------------------------------------------------- artwork

namespace artwork {

static QPixmap canvas(int w, int h, const QColor &fill = Qt::transparent)
{
    QPixmap pixmap(w, h);
    pixmap.fill(fill);
    return pixmap;
}

// A rounded tile with a teal gradient: the program's emblem.
static void drawEmblem(QPainter &p, const QRectF &r)
{
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, QColor(0, 168, 150));
    g.setColorAt(1, QColor(0, 70, 70));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    // The corner radius is 18% of the width, so the rounding scales with the tile.
    p.drawRoundedRect(r, r.width() * 0.18, r.width() * 0.18);
    // A page with folded corner and two angle brackets: a generated document.
    const qreal u = r.width() / 10.0;
    QPainterPath page;
    const QRectF pr(r.left() + 2.6 * u, r.top() + 1.6 * u, 4.8 * u, 6.8 * u);
    page.moveTo(pr.topLeft());
    // The top edge stops 1.4u short of the right side and a diagonal cuts the corner, which draws
    // the fold.
    page.lineTo(pr.right() - 1.4 * u, pr.top());
    page.lineTo(pr.right(), pr.top() + 1.4 * u);
    page.lineTo(pr.bottomRight());
    page.lineTo(pr.bottomLeft());
    page.closeSubpath();
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawPath(page);
    QPen pen(QColor(0, 110, 100), 0.55 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // The two brackets are centred 0.3u below the page's middle and open outward, each reaching
    // 1.1u above and below that centre.
    const qreal cy = pr.center().y() + 0.3 * u;
    p.drawPolyline(QPolygonF({QPointF(pr.left() + 1.7 * u, cy - 1.1 * u), QPointF(pr.left() + 0.7 * u, cy),
                              QPointF(pr.left() + 1.7 * u, cy + 1.1 * u)}));
    p.drawPolyline(QPolygonF({QPointF(pr.right() - 1.7 * u, cy - 1.1 * u), QPointF(pr.right() - 0.7 * u, cy),
                              QPointF(pr.right() - 1.7 * u, cy + 1.1 * u)}));
}

QPixmap headerLeft()
{
    // The canvas is a fixed 519 by 83 pixels filled with the header colour, and the text
    // rectangles below are placed for that size.
    QPixmap pixmap = canvas(519, 83, colors::header);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    drawEmblem(p, QRectF(18, 12, 59, 59));
    p.setPen(Qt::white);
    p.setFont(verdana(30, true));
    p.drawText(QRectF(92, 10, 420, 40), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("ORB/QZ"));
    p.setPen(QColor(0, 190, 170));
    p.setFont(verdana(13));
    p.drawText(QRectF(94, 48, 420, 22), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Gerador XML  \u00b7  Lei de Responsabilidade Fiscal"));
    return pixmap;
}

QPixmap headerRight()
{
    QPixmap pixmap = canvas(167, 83, colors::header);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // A court building in thin teal lines, fading into the black strip.
    QPen pen(QColor(0, 110, 100), 2);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const qreal left = 18, right = 98, base = 72;
    p.drawPolygon(QPolygonF({QPointF(left - 4, 30), QPointF((left + right) / 2, 12), QPointF(right + 4, 30)}));
    // Five columns are spread evenly between left + 4 and right - 4: with left 18 and right 98 the
    // step is 72 / 4 = 18, giving x = 22, 40, 58, 76 and 94.
    for (int i = 0; i < 5; ++i) {
        const qreal x = left + 4 + i * (right - left - 8) / 4.0;
        p.drawLine(QPointF(x, 35), QPointF(x, base - 6));
    }
    p.drawLine(QPointF(left - 4, base - 2), QPointF(right + 4, base - 2));
    p.drawLine(QPointF(left - 8, base + 3), QPointF(right + 8, base + 3));
    return pixmap;
}

QPixmap makerLogo()
{
    // The background is transparent, so only the circle and the white zigzag show.
    QPixmap pixmap = canvas(32, 32);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QLinearGradient g(0, 0, 32, 32);
    g.setColorAt(0, QColor(0, 168, 150));
    g.setColorAt(1, QColor(0, 90, 90));
    p.setBrush(g);
    p.drawEllipse(QRectF(1, 1, 30, 30));
    QPen pen(Qt::white, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.drawPolyline(QPolygonF({QPointF(10, 10), QPointF(22, 10), QPointF(10, 22), QPointF(22, 22)}));
    return pixmap;
}

QPixmap waitBackground()
{
    QPixmap pixmap = canvas(187, 45);
    QPainter p(&pixmap);
    QLinearGradient g(0, 0, 0, 45);
    g.setColorAt(0, QColor(0, 96, 90));
    g.setColorAt(1, QColor(0, 24, 24));
    p.fillRect(pixmap.rect(), g);
    p.setPen(QColor(0, 150, 136));
    // adjusted(0, 0, -1, -1) keeps the one-pixel outline inside the pixmap; the full rect would
    // put the right and bottom edges outside it.
    p.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return pixmap;
}

QPixmap exitGlyph(int size)
{
    QPixmap pixmap = canvas(size, size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    QPen pen(Qt::white, s * 0.11, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    const QRectF ring(s * 0.2, s * 0.22, s * 0.6, s * 0.6);
    // Qt arc angles are in sixteenths of a degree: the arc starts at 120° and sweeps 300°, which
    // leaves a 60° gap at the top for the vertical line.
    p.drawArc(ring, 120 * 16, 300 * 16);
    p.drawLine(QPointF(s / 2, s * 0.1), QPointF(s / 2, s * 0.46));
    return pixmap;
}

QPixmap folderGlyph(int size)
{
    QPixmap pixmap = canvas(size, size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    // The outline stays one pixel wide at every size, while the tab and body scale with size.
    p.setPen(QPen(QColor(150, 110, 20), 1));
    p.setBrush(QColor(240, 196, 80));
    QPainterPath path;
    path.moveTo(s * 0.08, s * 0.25);
    path.lineTo(s * 0.4, s * 0.25);
    path.lineTo(s * 0.5, s * 0.35);
    path.lineTo(s * 0.92, s * 0.35);
    path.lineTo(s * 0.92, s * 0.82);
    path.lineTo(s * 0.08, s * 0.82);
    path.closeSubpath();
    p.drawPath(path);
    return pixmap;
}

QPixmap appIcon(int size)
{
    QPixmap pixmap = canvas(size, size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The margin is 1/32 of the size: a 32-pixel icon gets a one-pixel border and a 256-pixel icon
    // gets eight.
    const qreal margin = size / 32.0;
    drawEmblem(p, QRectF(margin, margin, size - 2 * margin, size - 2 * margin));
    return pixmap;
}

} // namespace artwork

void centreOnScreen(QWidget *widget, const QWidget *near)
{
    // The screen of near is preferred, then the widget's own screen, then the primary screen; with
    // no screen at all the widget is not moved.
    QScreen *screen = near ? near->screen() : widget->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        widget->move(screen->geometry().center() - QPoint(widget->width() / 2, widget->height() / 2));
}

} // namespace orbqz::ui
