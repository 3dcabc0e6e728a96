/*
 * Compares the program's menu bar with a hand-written table and then checks what Qt makes of it.
 * The table lists the items depth first, a menu directly before its children, and the tests walk
 * AllItems() in that same order. Beyond the tree, they check the totals per sort of item, the
 * single shared instance, the named accessors, and the texts and shortcuts of the underlying
 * actions. The last test renders the menus off screen and compares their separators pixel by pixel
 * with those of a plain QMenu. The number of items and of separators is repeated in several tests,
 * so a menu change has to update the table and those counts together.
 */
#include <QImage>
#include <QMenu>
#include <QSet>
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "app/App.h"
#include "app/MenuBar1.h"
#include "framework/desktop/MenuItem.h"

namespace {

using Kind = MenuItem::Kind;

// One expected item. The parent is a path such as SensorMenu/SensorAdd and is empty for a title on
// the bar itself. The text is the item's raw text, with its & mnemonic, the dash of a separator
// and a trailing carriage return where there is one, not the text Qt finally shows.
struct Expected {
    const char* parent;  // path of names from the bar
    const char* name;
    const char* text;
    const char* shortcut;
    bool autoEnable;
    Kind kind;
};

// The menu bar as the program must show it, in screen order.
const Expected kMenus[] = {
    {"", "FileMenu", "&File", "", true, Kind::Plain},
    {"FileMenu", "FileNewProject", "New Project...", "", true, Kind::Plain},
    {"FileMenu", "FileCreateSampleSensors", "Add Sample Sensors", "", true, Kind::Plain},
    {"FileMenu", "UntitledSeparator", "-", "", true, Kind::Plain},
    {"FileMenu", "FileOpen", "Open...", "Cmd+O", true, Kind::Plain},
    {"FileMenu", "FileOpenRecent", "Open Recent", "", true, Kind::Plain},
    {"FileMenu", "FileSave", "Save ...", "Cmd+S", false, Kind::Plain},
    {"FileMenu", "FileSaveAs", "Save As...", "", true, Kind::Plain},
    {"FileMenu", "UntitledMenu12", "-", "", true, Kind::Plain},
    {"FileMenu", "FilePrinterSetup", "Page Setup...", "", true, Kind::Plain},
    {"FileMenu", "FilePrint", "Print...", "Cmd+P", true, Kind::Plain},
    {"FileMenu", "UntitledMenu10", "-", "", true, Kind::Plain},
    {"FileMenu", "FileQuit", "Quit", "Cmd+Q", true, Kind::Quit},
    {"", "EditMenu", "&Edit", "", true, Kind::Plain},
    {"EditMenu", "EditUndo", "&Undo", "Cmd+Z", true, Kind::Plain},
    {"EditMenu", "UntitledMenu9", "-", "", true, Kind::Plain},
    {"EditMenu", "EditCut", "Cu&t", "Cmd+X", true, Kind::Plain},
    {"EditMenu", "EditCopy", "&Copy", "Cmd+C", true, Kind::Plain},
    {"EditMenu", "EditPaste", "&Paste", "Cmd+V", true, Kind::Plain},
    {"EditMenu", "EditClear", "Clear", "", true, Kind::Plain},
    {"EditMenu", "UntitledMenu8", "-", "", true, Kind::Plain},
    {"", "SensorMenu", "Repository", "", true, Kind::Plain},
    {"SensorMenu", "SensorAdd", "Add Sensor", "", true, Kind::Plain},
    {"SensorMenu/SensorAdd", "AddApacheServerStatus", "Apache Server-Status...", "Cmd+1", true, Kind::Plain},
    {"SensorMenu/SensorAdd", "AddSimpleHTTPPing", "Simple HTTP Ping...", "Cmd+2", true, Kind::Plain},
    {"SensorMenu/SensorAdd", "AddTCPLatency", "TCP Latency...", "Cmd+3", true, Kind::Plain},
    {"SensorMenu/SensorAdd", "UntitledSeparator2", "-", "", true, Kind::Plain},
    {"SensorMenu/SensorAdd", "AddSensorGenericSensor", "Generic Sensor...\x0D", "Cmd+0", true, Kind::Plain},
    {"SensorMenu", "WatcherListStyle", "Column Style", "", true, Kind::Plain},
    {"SensorMenu/WatcherListStyle", "ListStyleColumn1", "1 Column", "", true, Kind::Plain},
    {"SensorMenu/WatcherListStyle", "ListStyleColumns2", "2 Columns", "", true, Kind::Plain},
    {"SensorMenu/WatcherListStyle", "ListStyleColumns3", "3 Columns", "", true, Kind::Plain},
    {"SensorMenu/WatcherListStyle", "ListStyleColumns4", "4 Columns", "", true, Kind::Plain},
    {"SensorMenu/WatcherListStyle", "ListStyleColumns5", "5 Columns", "", true, Kind::Plain},
    {"SensorMenu", "UntitledSeparator1", "-", "", true, Kind::Plain},
    {"SensorMenu", "WatcherUpdateNow", "Update Now", "Cmd+R", true, Kind::Plain},
    {"SensorMenu", "WatcherSuspendWatcher", "Suspend Sensors", "Cmd+E", true, Kind::Plain},
    {"SensorMenu", "UntitledMenu6", "-", "", true, Kind::Plain},
    {"SensorMenu", "RepositoryGenericSensorInspector", "Explore Generic Sensor...", "", true, Kind::Plain},
    {"SensorMenu", "UntitledMenu5", "-", "", true, Kind::Plain},
    {"", "WorkbenchMenu", "Workbench", "", true, Kind::Plain},
    {"WorkbenchMenu", "FileWorkbench", "Show Workbench", "Cmd+K", true, Kind::Plain},
    {"WorkbenchMenu", "UntitledMenu4", "-", "", true, Kind::Plain},
    {"WorkbenchMenu", "ToolsConfigureCommand", "Configure Commands...", "", true, Kind::Plain},
    {"", "LogMenu", "Centers", "", true, Kind::Plain},
    {"LogMenu", "LogShowLogMessages", "Log Messages", "Cmd+L", true, Kind::Plain},
    {"LogMenu", "ViewsNotificationCenter", "System Notifications", "", false, Kind::Plain},
    {"LogMenu", "CentersDatabaseCenter", "Database Accounts", "", true, Kind::Plain},
    {"", "ToolsMenu", "Tools", "", true, Kind::Plain},
    {"ToolsMenu", "ToolsNetworkScan", "Find Devices...", "Cmd+D", true, Kind::Plain},
    {"ToolsMenu", "ToolsPortScan", "Port Scan...", "", true, Kind::Plain},
    {"ToolsMenu", "ToolsNetworkCalculator", "Network Calculator...", "", false, Kind::Plain},
    {"ToolsMenu", "UntitledMenu3", "-", "", true, Kind::Plain},
    {"ToolsMenu", "ToolsDatabases", "Database", "", true, Kind::Plain},
    {"ToolsMenu/ToolsDatabases", "DatabasesMySQLBrowser", "MySQL Browser", "", true, Kind::Plain},
    {"ToolsMenu", "ToolsOpenShell", "Shells", "", false, Kind::Plain},
    {"ToolsMenu/ToolsOpenShell", "OpenShellBash", "Bash...", "", true, Kind::Plain},
    {"ToolsMenu/ToolsOpenShell", "OpenShellCSH", "CSH...", "", true, Kind::Plain},
    {"ToolsMenu/ToolsOpenShell", "OpenShellSH", "SH...", "", true, Kind::Plain},
    {"", "helpMenu", "Help", "", true, Kind::Plain},
    {"helpMenu", "HelpOpenManualusingPreview", "Open Manual...", "Cmd+?", true, Kind::Plain},
    {"helpMenu", "HelpStatusIcons", "Status Icons...", "", true, Kind::Plain},
    {"helpMenu", "HelpVideoTraining", "Video Training", "", true, Kind::Plain},
    {"helpMenu/HelpVideoTraining", "VideoTrainingSetupforLAN12MByte", "Setup for LAN [DSL/Cable required]", "", true, Kind::Plain},
    {"helpMenu", "UntitledMenu1", "-", "", true, Kind::Plain},
    {"helpMenu", "quillfenOnlineMenu", "quillfen online...", "", true, Kind::Plain},
    {"helpMenu", "UntitledMenu0", "-", "", true, Kind::Plain},
    {"helpMenu", "AppleAboutNVR", "About Norvane...", "", true, Kind::AppleMenu},
    {"helpMenu", "UntitledSeparator0", "-", "", true, Kind::AppleMenu},
    {"helpMenu", "ApplePreferences", "Preferences...", "Cmd+,", true, Kind::AppleMenu},
    {"helpMenu", "HelpSendFeedback", "Send Feedback...", "", true, Kind::Plain},
    {"helpMenu", "AppleFindUpdate", "Find Update...", "Cmd+U", true, Kind::AppleMenu},
};

// Builds the parent path in the table's notation by climbing from the item's parent and putting
// each name in front. For AddTCPLatency it meets SensorAdd, then SensorMenu, then stops at the
// bar, giving SensorMenu/SensorAdd. The item's own name and the bar's are left out, so a title
// yields an empty path.
QString PathOf(const MenuItem* item)
{
    QStringList names;
    for (const MenuItem* parent = item->ParentItem(); parent && parent != MenuBar1::Instance();
         parent = parent->ParentItem())
        names.prepend(parent->Name());
    return names.join(QLatin1Char('/'));
}

}  // namespace

TEST(MenuBar, TreeMatchesTheTableItemByItem)
{
    const QList<MenuItem*> items = MenuBar1::Instance()->AllItems();
    // Both sizes are fatal checks, because the loop indexes the table by the item's position and
    // must not run past its end.
    ASSERT_EQ(items.size(), 72);
    ASSERT_EQ(std::size(kMenus), 72u);
    for (int i = 0; i < items.size(); ++i) {
        const Expected& want = kMenus[i];
        const MenuItem* item = items.at(i);
        // Names the row in a failure message. After one missing or extra item the rows that follow
        // are shifted and may fail too, so the first reported row is the one to look at.
        SCOPED_TRACE(want.name);
        EXPECT_EQ(item->Name(), QLatin1String(want.name));
        EXPECT_EQ(item->Text(), QString::fromUtf8(want.text));
        // Item shortcuts are kept in Cmd notation, whatever key sequence the action is given from
        // them.
        EXPECT_EQ(item->KeyboardShortcut(), QLatin1String(want.shortcut));
        EXPECT_EQ(item->AutoEnable(), want.autoEnable);
        EXPECT_EQ(item->ItemKind(), want.kind);
        // Name and order alone would not show an item that hangs under the wrong menu; the path
        // does.
        EXPECT_EQ(PathOf(item), QLatin1String(want.parent));
    }
}

TEST(MenuBar, CountsOfTitlesSubmenusSeparatorsAndCommands)
{
    int titles = 0, submenus = 0, separators = 0, commands = 0;
    for (const MenuItem* item : MenuBar1::Instance()->AllItems()) {
        // The order of these tests matters. A title is a menu as well, so it has to be taken out
        // first, or it would be counted among the submenus.
        if (item->ParentItem() == MenuBar1::Instance())
            ++titles;
        else if (item->IsMenu())
            ++submenus;
        else if (item->IsSeparator())
            ++separators;
        else
            ++commands;
    }
    EXPECT_EQ(titles, 7);
    // The five are the nested items that other rows name as their parent: Add Sensor, Column
    // Style, Database, Shells and Video Training. Open Recent has no children and counts as a
    // command.
    EXPECT_EQ(submenus, 5);
    EXPECT_EQ(separators, 14);
    // The four groups exclude each other and add up to the whole bar: 7 + 5 + 14 + 46 = 72.
    EXPECT_EQ(commands, 46);
}

TEST(MenuBar, OneInstanceInstalledAsTheApplicationsMenuBar)
{
    MenuBar1* bar = MenuBar1::Instance();
    EXPECT_EQ(MenuBar1::Instance(), bar);
    EXPECT_EQ(bar->AllItems().size(), 72);  // a second call adds nothing
    ASSERT_NE(App::Instance(), nullptr);
    EXPECT_EQ(App::Instance(), App::Instance());
    // The application must hold the same object, not an equal second bar, since the tests and
    // accessors reach the items through Instance().
    EXPECT_EQ(App::Instance()->MenuBar(), bar);
}

TEST(MenuBar, ShownTextsShortcutsAndTheGenericSensorsCarriageReturn)
{
    MenuBar1* bar = MenuBar1::Instance();
    MenuItem* generic = bar->FindItem("AddSensorGenericSensor");
    ASSERT_NE(generic, nullptr);
    // The carriage return belongs to the item's text and stays there, while the action, checked
    // next, shows the text without it.
    EXPECT_TRUE(generic->Text().endsWith(QChar(13)));
    EXPECT_EQ(generic->Action()->text(), "Generic Sensor...");
    // Cmd becomes Qt::CTRL, which Qt itself maps to the Command key on macOS and to Ctrl
    // elsewhere.
    EXPECT_EQ(generic->Action()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_0));
    EXPECT_EQ(bar->FindItem("ApplePreferences")->Action()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    EXPECT_EQ(bar->FindItem("FileQuit")->Action()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    // The item's text is a dash, but its action is a true separator and not an entry labelled with
    // a dash.
    EXPECT_TRUE(bar->FindItem("UntitledMenu5")->Action()->isSeparator());

    // The Repository menu ends with its separator; Send Feedback stays the
    // Help menu's last but one, the update item last.
    QMenu* repository = bar->FindItem("SensorMenu")->Menu();
    // constLast() needs a list that is not empty, so this check is fatal.
    ASSERT_FALSE(repository->actions().isEmpty());
    EXPECT_TRUE(repository->actions().constLast()->isSeparator());
    const QList<QAction*> help = bar->FindItem("helpMenu")->Menu()->actions();
    // Guards the index size() - 2 below, which would be negative for a shorter list.
    ASSERT_GE(help.size(), 2);
    EXPECT_EQ(help.at(help.size() - 2)->text(), "Send Feedback...");
    EXPECT_EQ(help.constLast()->text(), "Find Update...");
}

TEST(MenuBar, ItemAccessorsFindTheirItemsInSubmenus)
{
    MenuBar1* bar = MenuBar1::Instance();
    // The accessors are compared by pointer, so they must return the very items of the bar. This
    // one lies directly in a title's menu, while the three Add items lie one level deeper, inside
    // Add Sensor.
    EXPECT_EQ(MenuItems::WatcherSuspendWatcher(), bar->FindItem("WatcherSuspendWatcher"));
    EXPECT_EQ(MenuItems::AddTCPLatency(), bar->FindItem("AddTCPLatency"));
    EXPECT_EQ(MenuItems::AddSimpleHTTPPing(), bar->FindItem("AddSimpleHTTPPing"));
    EXPECT_EQ(MenuItems::AddApacheServerStatus(), bar->FindItem("AddApacheServerStatus"));
    EXPECT_EQ(MenuItems::EditCopy(), bar->FindItem("EditCopy"));
    // Two null pointers would compare equal above, so this shows that a nested item is really
    // found.
    EXPECT_NE(MenuItems::AddTCPLatency(), nullptr);
}

// A separator is a plain line: its action has no text, and its place in the
// shown menu looks exactly like a plain separator of a menu as wide (a text
// would be drawn beside the line).
TEST(MenuBar, MenusDrawTheirSeparatorsAsPlainLines)
{
    int seen = 0;
    for (MenuItem* item : MenuBar1::Instance()->AllItems()) {
        // Titles and submenus both pass, so the separators inside Add Sensor are drawn and counted
        // too.
        if (!item->IsMenu())
            continue;
        QMenu* menu = item->Menu();
        // The menu is never shown, so it is brought to its natural size here, before its width is
        // used and its picture taken.
        menu->adjustSize();
        const QImage image = menu->grab().toImage();
        QMenu plain;
        plain.addAction(QStringLiteral("above"));
        // The reference separator stands between two entries because Qt would leave it out at the
        // end of a menu.
        QAction* line = plain.addSeparator();
        plain.addAction(QStringLiteral("below"));
        // A separator spans the width of its menu, so the reference must be equally wide for the
        // two pictures to match.
        plain.setFixedWidth(menu->width());
        const QImage plainImage = plain.grab().toImage();
        const QRect plainPlace = plain.actionGeometry(line);
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator())
                continue;
            // Counted before the skip below, so that separators ending a menu, such as the last
            // ones of Edit and Repository, are part of the total.
            ++seen;
            SCOPED_TRACE(action->objectName().toStdString());
            EXPECT_TRUE(action->text().isEmpty());
            // Qt leaves out a separator that ends a menu.
            const QRect place = menu->actionGeometry(action);
            if (place.isEmpty())
                continue;
            // Equal sizes are required first, so that a failing picture comparison means different
            // drawing and not a different cut-out.
            ASSERT_EQ(place.size(), plainPlace.size());
            // Only the separator's own rectangle is cut from each picture; its vertical position
            // in the two menus may differ.
            EXPECT_EQ(image.copy(place), plainImage.copy(plainPlace));
        }
    }
    // Matches the separators in the table and also proves that the loops visited something, since
    // with no menus at all the checks inside would never run.
    EXPECT_EQ(seen, 14);
}
