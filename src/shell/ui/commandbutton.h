#pragma once
#include <QString>

class QPushButton;
class QWidget;

namespace orbqz::ui {

// The sizes of the work windows' push buttons: Regular in the frames' rows, Large (a bold caption,
// taller) in the viewer's tool row.
enum class ButtonSize { Regular, Large };

// A push button of a work window, named for tests and the style sheet: the hand cursor, and never
// pressed by an Enter meant for a grid or a field.
QPushButton *commandButton(const QString &objectName, const QString &caption, QWidget *parent,
                           ButtonSize size = ButtonSize::Regular);

} // namespace orbqz::ui
