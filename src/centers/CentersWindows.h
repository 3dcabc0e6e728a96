// Makes the record windows reachable: their openers in the window registry
// (the application's menu commands bind to them) and the enabling of
// "System Notifications", whose item is not enabled automatically. The
// program calls Register once at start-up, before it binds its commands.
#pragma once

namespace CentersWindows {

void Register();

}  // namespace CentersWindows
