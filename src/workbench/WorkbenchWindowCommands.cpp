// The workbench's context menu and the commands its entries run.
#include <QMenu>
#include <QMutexLocker>

#include "board/MainWindow.h"
#include "framework/desktop/WindowRegistry.h"
#include "monitor/EngineLock.h"
#include "records/QFModelDB_Commands.h"
#include "workbench/EventCanvas.h"
#include "workbench/MenuBar2.h"
#include "workbench/WorkbenchWindow.h"

namespace {

const QString kCommandsWindow = QStringLiteral("ConfigureCommandsWindow");
const QString kHostType = QStringLiteral("Host");
const QString kURLType = QStringLiteral("URL");
const QString kNameColumn = QStringLiteral("name");
const QString kCommandColumn = QStringLiteral("command");

// The name paths of the store's entries.
const QStringList kAddSensor = {QStringLiteral("Menu1"), QStringLiteral("Menu1AddSensor")};
// These lists are built from kAddSensor, which works because constants in one source file are
// initialised in the order they are written; it has to stay above them.
const QStringList kAddApache = kAddSensor + QStringList{QStringLiteral("cxAddApacheServerStatus")};
const QStringList kAddHTTPPing = kAddSensor + QStringList{QStringLiteral("cxAddSimpleHTTPPing")};
const QStringList kAddTCPLatency = kAddSensor + QStringList{QStringLiteral("cxAddTCPLatency")};
const QStringList kAddGeneric = kAddSensor + QStringList{QStringLiteral("cxAddGenericSensor")};
const QStringList kEditText = {QStringLiteral("Menu1"), QStringLiteral("Menu1EditText")};
const QStringList kEditWorkbench = {QStringLiteral("Menu1"), QStringLiteral("Menu1EditWorkbenchPropeties")};
const QStringList kEditSensor = {QStringLiteral("Menu1"), QStringLiteral("Menu1EditSensorProperties")};
const QStringList kChangeIcon = {QStringLiteral("Menu1"), QStringLiteral("Menu1ChangeIcon")};
const QStringList kDelete = {QStringLiteral("Menu1"), QStringLiteral("Menu1DeleteSelectedItem")};
const QStringList kSeparator = {QStringLiteral("General"), QStringLiteral("Separator")};
const QStringList kCommands = {QStringLiteral("CommandsMenu"), QStringLiteral("CommandsCommands")};
const QStringList kCreateCommand = {QStringLiteral("CommandsMenu"), QStringLiteral("CommandsCreatenewcommand")};
const QStringList kNoCommand = {QStringLiteral("CommandsMenu"), QStringLiteral("CommandsNoCommandavailable")};

// HandleCommand compares the pointers this returns with the chosen item, so the menus must refer
// to the store's own items, not to copies.
MenuItem* Store(const QStringList& path)
{
    return MenuBar2::Instance()->ItemAt(path);
}

// The entry of a store item, its submenu made of its own children.
WorkbenchWindow::ContextEntry EntryWithChildren(MenuItem* item)
{
    WorkbenchWindow::ContextEntry entry{item, {}};
    // Recurses to any depth. An item without children keeps an empty list, which AddEntries and
    // EntryOf take as the mark of a plain entry.
    for (int i = 0; i < item->Count(); ++i)
        entry.children.push_back(EntryWithChildren(item->Item(i)));
    return entry;
}

void AddEntries(QMenu& menu, const WorkbenchWindow::ContextMenu& entries)
{
    for (const WorkbenchWindow::ContextEntry& entry : entries) {
        if (entry.item->IsSeparator()) {
            // The menu makes its own line here: one QAction can stand in a menu only once, while
            // FillSensorMenu lists the same store separator twice.
            menu.addSeparator();
        } else if (!entry.children.empty()) {
            QMenu* submenu = menu.addMenu(MenuItem::DisplayText(entry.item->Text()));
            AddEntries(*submenu, entry.children);
        } else {
            // Adds the store's own QAction, which the menu does not own; EntryOf later finds the
            // chosen entry by that very pointer.
            menu.addAction(entry.item->Action());
        }
    }
}

MenuItem* EntryOf(const WorkbenchWindow::ContextMenu& entries, const QAction* action)
{
    for (const WorkbenchWindow::ContextEntry& entry : entries) {
        // An entry with children was shown as a submenu with an action of its own, so only the
        // leaves can match; the search then goes down into the children.
        if (entry.children.empty() && entry.item->Action() == action)
            return entry.item;
        if (MenuItem* found = EntryOf(entry.children, action))
            return found;
    }
    return nullptr;
}

}  // namespace

bool WorkbenchWindow::MainCanvas_ConstructContextualMenu(ContextMenu& root, int x, int y)
{
    // The click selects before the menu is built. What lies under it decides the entries: a sensor
    // gets the sensor menu, empty canvas the add entries and the workbench sheet, a text box
    // kEditText and kDelete, anything else only kDelete.
    mySelectedVisual = GetVisualIndexForCoordinates(x, y);
    if (IsVisualSelected() && myVisuals[mySelectedVisual]->myType == QFVisualObject::kTypeSensor) {
        FillSensorMenu(root, myVisuals[mySelectedVisual]);
    } else if (!IsVisualSelected()) {
        root = {EntryWithChildren(Store(kAddSensor)), {Store(kSeparator), {}}, {Store(kEditWorkbench), {}}};
    } else {
        if (myVisuals[mySelectedVisual]->myType == QFVisualObject::kTypeText) {
            root.push_back({Store(kEditText), {}});
            root.push_back({Store(kSeparator), {}});
        }
        root.push_back({Store(kDelete), {}});
    }
    return true;
}

void WorkbenchWindow::FillSensorMenu(ContextMenu& root, const QFVisualObjectRef& element)
{
    // The new selection shows before the menu opens.
    MainCanvas->repaint();
    QFModelDB_Commands store(nullptr);
    QString type;
    if (const QFServerDefintionRef sensor = element->GetServerDefinition()) {
        // The engine lock covers only the reading of the sensor's kind and is released before the
        // command store is queried.
        QMutexLocker locker(&EngineLock());
        // A TCPWatcher sensor is offered the Host commands, every other kind the URL ones.
        type = SameText(sensor->GetProperty(SensorProperty::Kind), SensorKind::TCPWatcher) ? kHostType : kURLType;
    }
    MenuItem* commands = Store(kCommands);
    // The submenu lives in the store between menus. Without emptying it, each opening would append
    // its rows to those of the last.
    while (commands->Count() > 0)
        commands->Remove(0);
    const QList<DictionaryRef> rows = store.GetAllCommandsOfType(type);
    ContextEntry submenu{commands, {}};
    if (rows.isEmpty()) {
        MenuItem* none = Store(kNoCommand);
        none->SetEnabled(false);
        submenu.children = {{none, {}}, {Store(kSeparator), {}}, {Store(kCreateCommand), {}}};
    } else {
        for (const DictionaryRef& row : rows) {
            auto* entry = new MenuItem();
            entry->SetText(row->Value(kNameColumn).toString());
            // Stored commands have no fixed path, so HandleCommand recognises them by this tag and
            // then has the command looked up by the entry's text.
            entry->SetTag(MenuBar2::CommandTag());
            commands->Append(entry);
            submenu.children.push_back({entry, {}});
        }
    }
    root = {std::move(submenu), {Store(kSeparator), {}}, {Store(kEditSensor), {}}, {Store(kChangeIcon), {}},
            {Store(kSeparator), {}}, {Store(kDelete), {}}};
}

bool WorkbenchWindow::MainCanvas_ContextualMenuAction(MenuItem* item)
{
    HandleCommand(item);
    return true;
}

void WorkbenchWindow::ShowContextMenuAt(int x, int y, const QPoint& globalPos)
{
    ContextMenu root;
    // The order matters: building the menu sets the selection that HandleCommand later acts on,
    // and RunContextMenu returns only once the menu has closed.
    MainCanvas_ConstructContextualMenu(root, x, y);
    MenuItem* chosen = RunContextMenu(root, globalPos);
    // The selection the click made shows from now on, chosen or not.
    MainCanvas->update();
    if (chosen)
        MainCanvas_ContextualMenuAction(chosen);
}

MenuItem* WorkbenchWindow::RunContextMenu(const ContextMenu& menu, const QPoint& globalPos)
{
    QMenu shown(this);
    AddEntries(shown, menu);
    const QAction* chosen = shown.exec(globalPos);
    // The store's items stay in the store: only the menu's own actions go.
    for (QAction* action : shown.actions())
        shown.removeAction(action);
    return chosen ? EntryOf(menu, chosen) : nullptr;
}

void WorkbenchWindow::HandleCommand(MenuItem* item)
{
    if (!item)
        return;
    // On empty canvas only the add entries and the workbench sheet apply. The edit flag is up
    // while they run, and the function ends here because the code below needs a selected element.
    if (!IsVisualSelected()) {
        myIsDoingEdit = true;
        if (item == Store(kAddApache))
            DoCreateAndEditVisual(SensorKind::Apache);
        else if (item == Store(kAddHTTPPing))
            DoCreateAndEditVisual(SensorKind::HTTPPing);
        else if (item == Store(kAddTCPLatency))
            DoCreateAndEditVisual(SensorKind::TCPWatcher);
        else if (item == Store(kAddGeneric))
            DoCreateAndEditVisual(SensorKind::Generic);
        else if (item == Store(kEditWorkbench))
            DoEditWorkbenchProperties();
        myIsDoingEdit = false;
        return;
    }
    // Taken out of the list before any command runs, so the code after a delete does not index
    // myVisuals again.
    const QFVisualObjectRef element = myVisuals[mySelectedVisual];
    if (item == Store(kCreateCommand)) {
        WindowRegistry::Open(kCommandsWindow);
    } else if (item == Store(kChangeIcon)) {
        ChooseIconFor(element);
        MainCanvas->update();
    } else if (item == Store(kDelete)) {
        DoDeleteSelectedVisual();
    } else if (item == Store(kEditSensor)) {
        // The second group's.
    } else if (SameText(item->Tag().toString(), MenuBar2::CommandTag())) {
        RunStoredCommand(element, item->Text());
    }
    // The entries handled above ran with the flag down; the two editors below run with it up. Any
    // other item fails both tests and only raises and lowers it.
    myIsDoingEdit = true;
    if (item == Store(kEditSensor)) {
        MainWindow::Instance()->DoEditWatcher(element->GetServerDefinition(), this);
    } else if (item == Store(kEditText)) {
        DoEditVisual(element, this);
        MainCanvas->update();
    }
    myIsDoingEdit = false;
}

void WorkbenchWindow::RunStoredCommand(const QFVisualObjectRef& element, const QString& name)
{
    QString command;
    bool found = false;
    {
        QFModelDB_Commands store(nullptr);
        for (const DictionaryRef& row : store.GetAllCommands()) {
            if (SameText(row->Value(kNameColumn).toString(), name)) {
                command = row->Value(kCommandColumn).toString();
                found = true;
                break;
            }
        }
    }
    // A separate flag, rather than a test for an empty text, tells a missing row from a row whose
    // command is empty. The store object is already gone when the command runs.
    if (found)
        element->PerformShellCommand(command);
}
