/*
 * Runs one step and turns any Error or std::exception it throws into a message box built from the
 * given caption, icon and lead and trail text, returning false. AlreadyShown is swallowed
 * silently.
 */
#include "shell/attempt.h"

#include "shell/error.h"

#include <exception>

namespace orbqz {

bool attempt(Messages &messages, const std::function<void()> &step, const ErrorBox &box)
{
    try {
        step();
        return true;
    } catch (const AlreadyShown &) {
        return false;
    } catch (const Error &e) {
        messages.show(box.caption, box.icon, box.lead + e.text() + box.trail);
    } catch (const std::exception &e) {
        // Text from a std::exception is decoded in the local 8-bit encoding.
        messages.show(box.caption, box.icon, box.lead + QString::fromLocal8Bit(e.what()) + box.trail);
    }
    return false;
}

} // namespace orbqz
