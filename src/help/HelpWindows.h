// Makes this layer's windows reachable: registers the openers of the
// preferences window, the feedback form, the About box, the update window
// and the manual viewer, and installs the report forms.
#pragma once

namespace HelpWindows {

// Once, as the program starts.
void Register();

}  // namespace HelpWindows
