// The store of the workbench's context-menu entries: a menu tree that no
// window installs. The context menu shows these very items, so the chosen
// entry is told by identity; only the shell-command entries under
// "Commands" are made afresh for each menu on a sensor icon.
#pragma once

#include "framework/desktop/MenuItem.h"

class MenuBar2 : public MenuItem {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MenuBar2)
public:
    // The one store, built on first use and kept for the rest of the run.
    static MenuBar2* Instance();

    // The item at the name path (each name looked up among the children
    // of the one before); nullptr when a name is not there.
    MenuItem* ItemAt(const QStringList& path) const;

    // The tag of the shell-command entries.
    static const QString& CommandTag();

private:
    MenuBar2();
};
