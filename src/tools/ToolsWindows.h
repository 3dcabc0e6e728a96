// Makes the tools windows reachable from the rest of the program: their
// openers in the window registry (the application's menu commands bind to
// them), the tools' own menu-enabling step, and the workbench transcript as
// the sensors' shell-command target. The program calls Register once at
// start-up, before it binds its menu commands.
#pragma once

namespace ToolsWindows {

void Register();

}  // namespace ToolsWindows
