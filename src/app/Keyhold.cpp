/*
 * Looks for the "Keyhold" window before posting, so without one nothing is sent and the caller
 * gets false.
 */
#include "app/Keyhold.h"

#include "platform/classes/WindowClasses.h"

namespace kiv {

bool NotifyKeyhold(KeyholdMessage message)
{
    WindowClasses& classes = GetWindowClasses();
    if (!classes.FindWindow("Keyhold"))
        return false;
    return classes.PostToClass("Keyhold", message, MainWindowId, 0);
}

} // namespace kiv
