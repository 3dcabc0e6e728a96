// Makes the workbench reachable from the rest of the program: the opener of
// its window (Show Workbench) and of its properties palette in the window
// registry. The program calls Register once at start-up, before it binds
// its menu commands.
#pragma once

namespace WorkbenchWindows {

void Register();

}  // namespace WorkbenchWindows
