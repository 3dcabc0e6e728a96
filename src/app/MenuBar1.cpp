/*
 * Holds the whole menu as a flat table and builds a tree of MenuItem objects from it. The
 * constructor walks kTree once, creates an item for each row and hangs it under the parent that
 * the row's path names, so a menu or submenu has to stand above its own items. The names are the
 * link to the rest of the program: handlers are bound to them, and the accessors at the end search
 * for them in the bar the application currently holds.
 */
#include "app/MenuBar1.h"

#include "framework/desktop/FrameworkApplication.h"

namespace {

using Kind = MenuItem::Kind;

// One entry of the tree. parent is the path of names from the menu bar
// down ("" for a menu title, "SensorMenu/SensorAdd" for a submenu's item).
struct Row {
    // Path elements are matched against item names, not captions: the menu shown as "Repository"
    // is addressed as "SensorMenu".
    const char* parent;
    // The table kBindings in StartUp.cpp refers to commands by this name, so renaming a bound row
    // here needs the same change there.
    const char* name;
    const char* text;
    const char* shortcut;
    // Applies to this item's own setting alone: "Shells" is kManual while the three shell rows
    // beneath it are kAuto.
    bool autoEnable;
    // Handed to the item's constructor, whereas the other settings are applied afterwards. The
    // AppleMenu rows are appended under helpMenu like their neighbours.
    Kind kind;
};

constexpr bool kAuto = true;
constexpr bool kManual = false;

// In construction order, which is the order on screen.
const Row kTree[] = {
    {"", "FileMenu", "&File", "", kAuto, Kind::Plain},
    {"FileMenu", "FileNewProject", "New Project...", "", kAuto, Kind::Plain},
    {"FileMenu", "FileCreateSampleSensors", "Add Sample Sensors", "", kAuto, Kind::Plain},
    {"FileMenu", "UntitledSeparator", "-", "", kAuto, Kind::Plain},
    {"FileMenu", "FileOpen", "Open...", "Cmd+O", kAuto, Kind::Plain},
    {"FileMenu", "FileOpenRecent", "Open Recent", "", kAuto, Kind::Plain},
    {"FileMenu", "FileSave", "Save ...", "Cmd+S", kManual, Kind::Plain},
    {"FileMenu", "FileSaveAs", "Save As...", "", kAuto, Kind::Plain},
    {"FileMenu", "UntitledMenu12", "-", "", kAuto, Kind::Plain},
    {"FileMenu", "FilePrinterSetup", "Page Setup...", "", kAuto, Kind::Plain},
    {"FileMenu", "FilePrint", "Print...", "Cmd+P", kAuto, Kind::Plain},
    {"FileMenu", "UntitledMenu10", "-", "", kAuto, Kind::Plain},
    {"FileMenu", "FileQuit", "Quit", "Cmd+Q", kAuto, Kind::Quit},

    {"", "EditMenu", "&Edit", "", kAuto, Kind::Plain},
    {"EditMenu", "EditUndo", "&Undo", "Cmd+Z", kAuto, Kind::Plain},
    {"EditMenu", "UntitledMenu9", "-", "", kAuto, Kind::Plain},
    {"EditMenu", "EditCut", "Cu&t", "Cmd+X", kAuto, Kind::Plain},
    {"EditMenu", "EditCopy", "&Copy", "Cmd+C", kAuto, Kind::Plain},
    {"EditMenu", "EditPaste", "&Paste", "Cmd+V", kAuto, Kind::Plain},
    {"EditMenu", "EditClear", "Clear", "", kAuto, Kind::Plain},
    {"EditMenu", "UntitledMenu8", "-", "", kAuto, Kind::Plain},

    {"", "SensorMenu", "Repository", "", kAuto, Kind::Plain},
    {"SensorMenu", "SensorAdd", "Add Sensor", "", kAuto, Kind::Plain},
    {"SensorMenu/SensorAdd", "AddApacheServerStatus", "Apache Server-Status...", "Cmd+1", kAuto, Kind::Plain},
    {"SensorMenu/SensorAdd", "AddSimpleHTTPPing", "Simple HTTP Ping...", "Cmd+2", kAuto, Kind::Plain},
    {"SensorMenu/SensorAdd", "AddTCPLatency", "TCP Latency...", "Cmd+3", kAuto, Kind::Plain},
    {"SensorMenu/SensorAdd", "UntitledSeparator2", "-", "", kAuto, Kind::Plain},
    {"SensorMenu/SensorAdd", "AddSensorGenericSensor", "Generic Sensor...\r", "Cmd+0", kAuto, Kind::Plain},
    {"SensorMenu", "WatcherListStyle", "Column Style", "", kAuto, Kind::Plain},
    {"SensorMenu/WatcherListStyle", "ListStyleColumn1", "1 Column", "", kAuto, Kind::Plain},
    {"SensorMenu/WatcherListStyle", "ListStyleColumns2", "2 Columns", "", kAuto, Kind::Plain},
    {"SensorMenu/WatcherListStyle", "ListStyleColumns3", "3 Columns", "", kAuto, Kind::Plain},
    {"SensorMenu/WatcherListStyle", "ListStyleColumns4", "4 Columns", "", kAuto, Kind::Plain},
    {"SensorMenu/WatcherListStyle", "ListStyleColumns5", "5 Columns", "", kAuto, Kind::Plain},
    {"SensorMenu", "UntitledSeparator1", "-", "", kAuto, Kind::Plain},
    {"SensorMenu", "WatcherUpdateNow", "Update Now", "Cmd+R", kAuto, Kind::Plain},
    {"SensorMenu", "WatcherSuspendWatcher", "Suspend Sensors", "Cmd+E", kAuto, Kind::Plain},
    {"SensorMenu", "UntitledMenu6", "-", "", kAuto, Kind::Plain},
    {"SensorMenu", "RepositoryGenericSensorInspector", "Explore Generic Sensor...", "", kAuto, Kind::Plain},
    {"SensorMenu", "UntitledMenu5", "-", "", kAuto, Kind::Plain},

    {"", "WorkbenchMenu", "Workbench", "", kAuto, Kind::Plain},
    {"WorkbenchMenu", "FileWorkbench", "Show Workbench", "Cmd+K", kAuto, Kind::Plain},
    {"WorkbenchMenu", "UntitledMenu4", "-", "", kAuto, Kind::Plain},
    {"WorkbenchMenu", "ToolsConfigureCommand", "Configure Commands...", "", kAuto, Kind::Plain},

    {"", "LogMenu", "Centers", "", kAuto, Kind::Plain},
    {"LogMenu", "LogShowLogMessages", "Log Messages", "Cmd+L", kAuto, Kind::Plain},
    {"LogMenu", "ViewsNotificationCenter", "System Notifications", "", kManual, Kind::Plain},
    {"LogMenu", "CentersDatabaseCenter", "Database Accounts", "", kAuto, Kind::Plain},

    {"", "ToolsMenu", "Tools", "", kAuto, Kind::Plain},
    {"ToolsMenu", "ToolsNetworkScan", "Find Devices...", "Cmd+D", kAuto, Kind::Plain},
    {"ToolsMenu", "ToolsPortScan", "Port Scan...", "", kAuto, Kind::Plain},
    {"ToolsMenu", "ToolsNetworkCalculator", "Network Calculator...", "", kManual, Kind::Plain},
    {"ToolsMenu", "UntitledMenu3", "-", "", kAuto, Kind::Plain},
    {"ToolsMenu", "ToolsDatabases", "Database", "", kAuto, Kind::Plain},
    {"ToolsMenu/ToolsDatabases", "DatabasesMySQLBrowser", "MySQL Browser", "", kAuto, Kind::Plain},
    {"ToolsMenu", "ToolsOpenShell", "Shells", "", kManual, Kind::Plain},
    {"ToolsMenu/ToolsOpenShell", "OpenShellBash", "Bash...", "", kAuto, Kind::Plain},
    {"ToolsMenu/ToolsOpenShell", "OpenShellCSH", "CSH...", "", kAuto, Kind::Plain},
    {"ToolsMenu/ToolsOpenShell", "OpenShellSH", "SH...", "", kAuto, Kind::Plain},

    {"", "helpMenu", "Help", "", kAuto, Kind::Plain},
    {"helpMenu", "HelpOpenManualusingPreview", "Open Manual...", "Cmd+?", kAuto, Kind::Plain},
    {"helpMenu", "HelpStatusIcons", "Status Icons...", "", kAuto, Kind::Plain},
    {"helpMenu", "HelpVideoTraining", "Video Training", "", kAuto, Kind::Plain},
    {"helpMenu/HelpVideoTraining", "VideoTrainingSetupforLAN12MByte", "Setup for LAN [DSL/Cable required]", "", kAuto, Kind::Plain},
    {"helpMenu", "UntitledMenu1", "-", "", kAuto, Kind::Plain},
    {"helpMenu", "quillfenOnlineMenu", "quillfen online...", "", kAuto, Kind::Plain},
    {"helpMenu", "UntitledMenu0", "-", "", kAuto, Kind::Plain},
    {"helpMenu", "AppleAboutNVR", "About Norvane...", "", kAuto, Kind::AppleMenu},
    {"helpMenu", "UntitledSeparator0", "-", "", kAuto, Kind::AppleMenu},
    {"helpMenu", "ApplePreferences", "Preferences...", "Cmd+,", kAuto, Kind::AppleMenu},
    {"helpMenu", "HelpSendFeedback", "Send Feedback...", "", kAuto, Kind::Plain},
    {"helpMenu", "AppleFindUpdate", "Find Update...", "Cmd+U", kAuto, Kind::AppleMenu},
};

// Asks the application for its bar on each call instead of keeping the item, so the answer follows
// a later SetMenuBar. It gives nullptr alike for no application, no bar and no item of that name,
// so callers have to test the result before using it.
MenuItem* FindInCurrentBar(const char* name)
{
    FrameworkApplication* app = FrameworkApplication::Instance();
    MenuItem* bar = app ? app->MenuBar() : nullptr;
    return bar ? bar->FindItem(QLatin1String(name)) : nullptr;
}

}  // namespace

// Building on the first call, not as a namespace-scope object, lets _NewAppInstance create the
// application before the first menu item exists.
MenuBar1* MenuBar1::Instance()
{
    // Never destroyed: windows share its actions until the process ends.
    static MenuBar1* const instance = new MenuBar1;
    return instance;
}

MenuBar1::MenuBar1()
{
    SetName(QStringLiteral("MenuBar1"));
    for (const Row& row : kTree) {
        auto* item = new MenuItem(row.kind);
        item->SetName(QLatin1String(row.name));
        item->SetAutoEnable(row.autoEnable);
        // Only the caption is decoded as UTF-8. Names, paths and shortcuts are read as Latin-1, so
        // they should stay plain ASCII.
        item->SetText(QString::fromUtf8(row.text));
        item->SetKeyboardShortcut(QLatin1String(row.shortcut));

        // The parent is found one path element at a time, from the bar down.
        MenuItem* parent = this;
        const QString path = QLatin1String(row.parent);
        // A menu title skips the walk and goes straight under the bar. Without this test,
        // splitting the empty path would give one empty step, which matches no item.
        if (!path.isEmpty()) {
            // For "SensorMenu/SensorAdd" the first step moves from the bar to SensorMenu and the
            // second to SensorAdd, so AddTCPLatency is appended there.
            for (const QString& step : path.split(QLatin1Char('/'))) {
                MenuItem* next = nullptr;
                // Looks at direct children only and stops at the first match, so a name needs to
                // be unique among its siblings for a path to be clear.
                for (int i = 0; i < parent->Count() && !next; ++i) {
                    if (parent->Item(i)->Name() == step)
                        next = parent->Item(i);
                }
                // Fails in a debug build when a path is misspelt or its parent row stands further
                // down the table, since that item has not been appended yet.
                Q_ASSERT(next);
                parent = next;
            }
        }
        parent->Append(item);
    }
}

namespace MenuItems {

// The strings in these accessors have to match the names in kTree letter for letter. The compiler
// does not check this: after a rename on one side only, the accessor answers nullptr.
MenuItem* WatcherSuspendWatcher() { return FindInCurrentBar("WatcherSuspendWatcher"); }
MenuItem* AddTCPLatency() { return FindInCurrentBar("AddTCPLatency"); }
MenuItem* AddSimpleHTTPPing() { return FindInCurrentBar("AddSimpleHTTPPing"); }
MenuItem* AddApacheServerStatus() { return FindInCurrentBar("AddApacheServerStatus"); }
MenuItem* EditCopy() { return FindInCurrentBar("EditCopy"); }

}  // namespace MenuItems
