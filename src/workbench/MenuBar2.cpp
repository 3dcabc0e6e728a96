/*
 * Builds one shared tree of menu entries from a flat table and finds entries in it by a path of
 * names. The constructor runs down the table and hangs each entry under a parent that it looks up
 * by name, so the order of the rows matters. Callers fetch the tree through Instance and walk it
 * with ItemAt, which compares the entries' names and not their displayed texts.
 */
#include "workbench/MenuBar2.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

const QString kCommandTag = QStringLiteral("kMenuTag_Commands");

// A row names its parent by that parent's name, not by its text; two rows may share a text, as the
// two "Commands" entries do.
struct StoreItem {
    const char* parent;  // "" for the bar
    const char* name;
    QString text;
    bool autoEnable;
};

// In the order the store appends them, each right after its parent.
const QList<StoreItem>& StoreItems()
{
    static const QList<StoreItem> items = {
        {"", "Menu1", QStringLiteral("Menu1"), true},
        {"Menu1", "Menu1AddSensor", QStringLiteral("Add"), true},
        {"Menu1AddSensor", "cxAddApacheServerStatus", QStringLiteral("Apache Server-Status..."), true},
        {"Menu1AddSensor", "cxAddSimpleHTTPPing", QStringLiteral("Simple HTTP Ping..."), true},
        {"Menu1AddSensor", "cxAddTCPLatency", QStringLiteral("TCP Latency..."), true},
        {"Menu1AddSensor", "UntitledSeparator", QStringLiteral("-"), true},
        {"Menu1AddSensor", "cxAddGenericSensor", QStringLiteral("Generic Sensor...\r"), true},
        {"Menu1", "Menu1EditText", QStringLiteral("Edit Text..."), true},
        {"Menu1", "Menu1EditWorkbenchPropeties", QStringLiteral("Edit Workbench Propeties..."), true},
        {"Menu1", "Menu1EditSensorProperties", QStringLiteral("Edit Sensor Properties..."), true},
        {"Menu1", "Menu1ChangeIcon", QStringLiteral("Change Icon..."), true},
        {"Menu1", "Menu1DeleteSelectedItem", QStringLiteral("Delete Selected Item"), true},
        {"", "General", QStringLiteral("General"), true},
        {"General", "Separator", QStringLiteral("-"), true},
        {"", "CommandsMenu", QStringLiteral("Commands"), true},
        {"CommandsMenu", "CommandsCommands", QStringLiteral("Commands"), true},
        {"CommandsMenu", "CommandsCreatenewcommand", QStringLiteral("Create new command..."), true},
        {"CommandsMenu", "CommandsNoCommandavailable", QStringLiteral("No Command available"), false},
    };
    return items;
}

// Becomes null by itself if the store is destroyed, so Instance then builds a new one instead of
// returning a dead pointer.
QPointer<MenuBar2> theStore;

}  // namespace

MenuBar2* MenuBar2::Instance()
{
    if (!theStore)
        theStore = new MenuBar2();
    return theStore;
}

const QString& MenuBar2::CommandTag()
{
    return kCommandTag;
}

MenuBar2::MenuBar2() : MenuItem(Kind::Plain, QCoreApplication::instance())
{
    SetName(QStringLiteral("MenuBar2"));
    for (const StoreItem& entry : StoreItems()) {
        const QString parentName = QLatin1String(entry.parent);
        // The parent has to be in the tree already: cxAddTCPLatency finds its place because Menu1
        // and then Menu1AddSensor were appended by earlier rows. A new row therefore goes below
        // its parent's row.
        MenuItem* parent = parentName.isEmpty() ? this : FindItem(parentName);
        auto* item = new MenuItem();
        item->SetName(QLatin1String(entry.name));
        item->SetText(entry.text);
        item->SetAutoEnable(entry.autoEnable);
        parent->Append(item);
    }
}

MenuItem* MenuBar2::ItemAt(const QStringList& path) const
{
    const MenuItem* at = this;
    for (const QString& name : path) {
        const MenuItem* next = nullptr;
        // The scan stops at the first child with the name, so among children of equal name the
        // later ones are not reachable by path.
        for (int i = 0; i < at->Count() && !next; ++i) {
            if (at->Item(i)->Name() == name)
                next = at->Item(i);
        }
        if (!next)
            return nullptr;
        at = next;
    }
    // An empty path never leaves the store, which is not an entry itself, and so gives nullptr.
    // The cast lets a const lookup hand out an item the caller may change.
    return at == this ? nullptr : const_cast<MenuItem*>(at);
}
