#pragma once
#include <QColor>
#include <QFont>
#include <QObject>
#include <QPixmap>
#include <QString>

class QApplication;
class QWidget;

namespace orbqz::ui {

// The colours the code paints with: the grids' model roles, the focus highlight and the palette.
// The colours of the windows' parts are in the style sheet (look.qss), by object name.
namespace colors {
inline const QColor gridBase{239, 239, 230}; // a grid below its last row
inline const QColor gridOdd{215, 232, 227};
inline const QColor gridEven{245, 250, 248};
inline const QColor gridSelected{255, 204, 102};
inline const QColor gridEmptyCode{128, 128, 128};
inline const QColor gridRefusedCode{255, 0, 0};
inline const QColor gridChanged{250, 196, 196}; // a figure another file has different
inline const QColor gridChangedText{150, 0, 0};
inline const QColor viewerOdd{239, 239, 230}; // the account viewer's grid
inline const QColor viewerEven{247, 247, 239};
inline const QColor viewerSelected{247, 222, 156};
inline const QColor moneyGreen{192, 220, 192}; // the focus highlight
inline const QColor teal{0, 128, 128};
inline const QColor tealDark{0, 64, 64};
inline const QColor header{0, 0, 0};
} // namespace colors

// Widgets whose "tag" property (or an ancestor's) is 99 are left alone by the focus highlighter.
inline constexpr int kTagLeftAlone = 99;
void setTag(QWidget *widget, int tag);
int tagOf(const QWidget *widget);

// Moves a top-level widget to the middle of the screen it is on (of `near`'s screen when given).
void centreOnScreen(QWidget *widget, const QWidget *near = nullptr);

// Tahoma where installed, else a sans-serif that is (DejaVu Sans), at a pixel size.
QFont tahoma(int pixelSize, bool bold = false);
QFont verdana(int pixelSize, bool bold = false);

// The program's style sheet (the resource look.qss).
QString styleSheet();
// Style, palette, default font and style sheet of the whole program, and the focus highlighter.
void applyLook(QApplication &app);

// Paints the focused input control (line edits, lists, spin boxes, text areas) in money green and
// puts its colours back when the focus leaves; the font is left unchanged.
class FocusHighlighter : public QObject {
public:
    explicit FocusHighlighter(QObject *parent = nullptr) : QObject(parent) {}
    static bool highlights(const QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Our own artwork, drawn at run time.
namespace artwork {
QPixmap headerLeft();          // 519 x 83: emblem and the program's name
QPixmap headerRight();         // 167 x 83: the court's emblem motif
QPixmap makerLogo();           // 32 x 32
QPixmap waitBackground();      // 187 x 45
QPixmap exitGlyph(int size);   // a power symbol for the exit buttons
QPixmap folderGlyph(int size); // for the folder chooser button
QPixmap appIcon(int size = 64); // square; also rendered into the package's icon theme sizes
} // namespace artwork

} // namespace orbqz::ui
