#pragma once
#include <QObject>

namespace orbqz::ui {

// Refuses the user's input to the whole program for the life of the scope: keys, mouse buttons,
// wheel, touch and context-menu requests are swallowed, not queued, so that nothing typed or
// clicked while long work lets pending events run acts when the work is over.
class UserInputBlocker : public QObject {
public:
    UserInputBlocker();
    ~UserInputBlocker() override;
    UserInputBlocker(const UserInputBlocker &) = delete;
    UserInputBlocker &operator=(const UserInputBlocker &) = delete;

    static bool isUserInput(int eventType);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace orbqz::ui
