#include "generator/sections.h"

namespace orbqz {

void dispatchOtherSections(AccountContext &account)
{
    (void)account; // filled section by section
}

} // namespace orbqz
