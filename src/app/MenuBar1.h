// The program's one menu bar: seven menus whose items every document
// window shows. Commands are bound to the items' names, by the application
// and by the windows that answer them.
#pragma once

#include "framework/desktop/MenuItem.h"

class MenuBar1 : public MenuItem {
    Q_OBJECT
public:
    // The single instance; the first call builds the whole tree. It lives
    // until the program ends.
    static MenuBar1* Instance();

private:
    MenuBar1();
};

// Item accessors: the item of that name anywhere in the application's
// current menu bar, nullptr when there is none.
namespace MenuItems {
MenuItem* WatcherSuspendWatcher();
MenuItem* AddTCPLatency();
MenuItem* AddSimpleHTTPPing();
MenuItem* AddApacheServerStatus();
MenuItem* EditCopy();
}  // namespace MenuItems
