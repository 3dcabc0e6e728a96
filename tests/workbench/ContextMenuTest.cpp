// The workbench's context menu for each kind of target, and what its
// entries do: the store's commands in store order, deletion, icons, and a
// stored command run in the workbench's own transcript.
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>

#include "board/ModalScript.h"
#include "WorkbenchFixture.h"
#include "records/QFModelDB_Commands.h"
#include "tools/ShellOutputWindow.h"
#include "tools/ToolsWindows.h"
#include "workbench/IconChooser.h"
#include "workbench/MenuBar2.h"

namespace {

using V = QFVisualObject;

// The menu as a user reads it: entries by "; ", a submenu in brackets, a
// separator as "-", a disabled entry marked "(off)".
QString Describe(const WorkbenchWindow::ContextMenu& menu)
{
    QStringList parts;
    for (const WorkbenchWindow::ContextEntry& entry : menu) {
        QString text = entry.item->IsSeparator() ? QStringLiteral("-") : MenuItem::DisplayText(entry.item->Text());
        if (!entry.item->Enabled())
            text += QStringLiteral(" (off)");
        // Submenus go through the same function, so nesting of any depth reads alike; an entry
        // without children gets no brackets.
        if (!entry.children.empty())
            text += QStringLiteral(" [") + Describe(entry.children) + QStringLiteral("]");
        parts.append(text);
    }
    return parts.join(QStringLiteral("; "));
}

// MenuAt builds the menu for a point and keeps it; Entry then looks items up in that kept menu, so
// a test calls MenuAt first and again whenever the target changes.
class ContextMenu : public WorkbenchFixture {
protected:
    QString MenuAt(int x, int y)
    {
        WorkbenchWindow::ContextMenu menu;
        EXPECT_TRUE(myWindow->MainCanvas_ConstructContextualMenu(menu, x, y));
        myLastMenu = menu;
        return Describe(menu);
    }
    // The entry of the last menu under the path of texts.
    MenuItem* Entry(const QStringList& texts) const
    {
        // Follows the path one level per text: {"Commands", "alpha"} finds Commands at the top,
        // then alpha among its children. The first entry with the text wins; a missing text or an
        // empty path gives null.
        const WorkbenchWindow::ContextMenu* level = &myLastMenu;
        MenuItem* found = nullptr;
        for (const QString& text : texts) {
            // Reset at each level, or a miss further down would answer with the parent's item.
            found = nullptr;
            for (const WorkbenchWindow::ContextEntry& entry : *level) {
                if (MenuItem::DisplayText(entry.item->Text()) == text) {
                    found = entry.item;
                    // The inner loop bound its range when it began, so level can move to the
                    // children here; the break then starts the next text on them.
                    level = &entry.children;
                    break;
                }
            }
            if (!found)
                return nullptr;
        }
        return found;
    }
    // Reads the expected names from the store itself, so the comparison follows the store's order
    // and not a list written out here.
    static QStringList NamesOfType(const QString& type)
    {
        QFModelDB_Commands store(nullptr);
        QStringList names;
        for (const DictionaryRef& row : store.GetAllCommandsOfType(type))
            names.append(row->Value(QStringLiteral("name")).toString());
        return names;
    }
    static void AddCommand(const QString& name, const QString& command, const QString& type)
    {
        QFModelDB_Commands store(nullptr);
        DictionaryRef row = Dictionary::Create();
        row->SetValue(QStringLiteral("name"), name);
        row->SetValue(QStringLiteral("command"), command);
        row->SetValue(QStringLiteral("comtype"), type);
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(store.NewRecordWithoutNotification(QStringLiteral("commands"), row));
    }

    WorkbenchWindow::ContextMenu myLastMenu;
};

const QString kEmptySpot = QStringLiteral(
    "Add [Apache Server-Status...; Simple HTTP Ping...; TCP Latency...; -; Generic Sensor...]; -; "
    "Edit Workbench Propeties...");
// Starts with the separator text because it is appended straight after the closing bracket of the
// Commands submenu.
const QString kSensorTail = QStringLiteral("; -; Edit Sensor Properties...; Change Icon...; -; Delete Selected Item");

TEST_F(ContextMenu, EachTargetGetsItsEntries)
{
    Add(V::kTypeText, 10, 10, 100, 40);                                          // 0
    Add(V::kTypeRectangle, 200, 10, 100, 40);                                    // 1
    Add(V::kTypeSensor, 10, 200, 48, 48, AddSensor("tcp", SensorKind::TCPWatcher));  // 2
    Add(V::kTypeSensor, 200, 200, 48, 48, AddSensor("web", SensorKind::HTTPPing));   // 3
    Add(V::kTypeSensor, 400, 200, 48, 48);                                        // 4: no sensor
    // Both sensors are 48 high from y 200, so their middle is 224. The point (130, 224) lies
    // between the first one's right edge at 58 and the second one's left edge at 200, on the line
    // but on neither sensor.
    Connect(2, 3);                                                               // its line runs at y 224
    const QStringList hosts = NamesOfType("Host");
    const QStringList urls = NamesOfType("URL");
    ASSERT_EQ(hosts.size(), 6);
    ASSERT_EQ(urls.size(), 1);
    struct Case {
        QPoint at;
        int selected;
        QString menu;
    } cases[] = {
        {{600, 450}, -1, kEmptySpot},
        {{130, 224}, -1, kEmptySpot},  // on the connection only
        {{50, 30}, 0, "Edit Text...; -; Delete Selected Item"},
        {{250, 30}, 1, "Delete Selected Item"},
        {{30, 220}, 2, "Commands [" + hosts.join("; ") + "]" + kSensorTail},
        {{220, 220}, 3, "Commands [" + urls.join("; ") + "]" + kSensorTail},
        {{420, 220}, 4, "Commands [No Command available (off); -; Create new command...]" + kSensorTail},
        {{30, 220}, 2, "Commands [" + hosts.join("; ") + "]" + kSensorTail},  // nothing left from before
    };
    for (const Case& c : cases) {
        // Selection starts at 1, so the results -1, 0, 2, 3 and 4 can only come from the call; -1
        // means that an empty spot also clears an earlier selection.
        myWindow->mySelectedVisual = 1;
        EXPECT_EQ(MenuAt(c.at.x(), c.at.y()), c.menu) << c.at.x() << "," << c.at.y();
        EXPECT_EQ(myWindow->mySelectedVisual, c.selected);
    }
    // The four sensor cases show 6, 1, 3 and 6 command entries. Were they piling up in the shared
    // menu bar's item, the count would be 16; 6 shows that only the last build is left.
    EXPECT_EQ(MenuBar2::Instance()->FindItem("CommandsCommands")->Count(), 6);
}

TEST_F(ContextMenu, CommandsComeInStoreOrderByTypeOnly)
{
    AddCommand("zeta", "echo z %s", "Host");
    // The lower-case type must still count as Host, and alpha is added after zeta so that sorting
    // by name would show.
    AddCommand("alpha", "echo a %s", "host");
    AddCommand("db", "echo d %s", "MySQL-Server");
    Add(V::kTypeSensor, 10, 10, 48, 48, AddSensor("tcp", SensorKind::TCPWatcher));
    const QString menu = MenuAt(30, 30);
    // The closing bracket pins alpha as the last entry of the submenu.
    EXPECT_TRUE(menu.contains("; Telnet; AppleTalk Lookup ; zeta; alpha]")) << menu.toStdString();
    EXPECT_FALSE(menu.contains("db"));
    // An entry the menu made carries the commands' tag and the name.
    MenuItem* alpha = Entry({"Commands", "alpha"});
    ASSERT_TRUE(alpha);
    EXPECT_EQ(alpha->Tag().toString(), "kMenuTag_Commands");
}

TEST_F(ContextMenu, DeleteAndChangeIconActOnTheSelection)
{
    Add(V::kTypeRectangle, 300, 10, 100, 100);
    const QFVisualObjectRef icon = Add(V::kTypeSensor, 10, 200, 48, 48, AddSensor("tcp"));
    // A recognisable index, to show later that the chooser left it alone.
    icon->myIconIndex = 7;
    Add(V::kTypeText, 10, 10, 100, 40);

    MenuAt(20, 220);
    // The script has to be in place before the action, since the modal chooser keeps the call from
    // returning until something closes it.
    ModalScript script;
    script.ThenOn<IconChooser>([](IconChooser* chooser) { QTest::mouseClick(chooser->PushButton2, Qt::LeftButton); });
    myWindow->MainCanvas_ContextualMenuAction(Entry({"Change Icon..."}));
    EXPECT_TRUE(script.AllRun());
    EXPECT_EQ(icon->myIconIndex, 7);
    EXPECT_EQ(myWindow->mySelectedVisual, 1);

    MenuAt(50, 30);
    myWindow->MainCanvas_ContextualMenuAction(Entry({"Delete Selected Item"}));
    // The text was added last, at index 2, so deleting it leaves two visuals and the icon still at
    // index 1. The size is asserted first because the next line indexes the list.
    ASSERT_EQ(myWindow->myVisuals.size(), 2u);
    EXPECT_EQ(myWindow->myVisuals[1], icon);
    EXPECT_EQ(myWindow->mySelectedVisual, -1);
    EXPECT_FALSE(myWindow->myIsDoingEdit);
}

// The stored commands type into the workbench's own transcript, with a
// real bash; their output lands in files of the test's folder.
class StoredCommands : public ContextMenu {
protected:
    void SetUp() override
    {
        ContextMenu::SetUp();
        ToolsWindows::Register();
        myOut = QDir(myHome.Root()).filePath("out");
        ASSERT_TRUE(QDir().mkpath(myOut));
    }
    void TearDown() override
    {
        // topLevelWidgets() returns a list of its own, so closing windows does not disturb the
        // loop; the cast gives null for widgets of other classes.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<ShellOutputWindow*>(w))
                w->close();
        }
        // The provider is set through a static call and would outlive this test, so it is cleared
        // before the base fixture is torn down.
        ShellCommandTarget::SetProvider(nullptr);
        ContextMenu::TearDown();
    }
    void Run(const QString& address, const QString& entry)
    {
        // With the earlier visuals gone, the new sensor, covering 10 to 58 both ways, is the only
        // thing under the point (30, 30).
        myWindow->myVisuals.clear();
        Add(V::kTypeSensor, 10, 10, 48, 48, AddSensor("s", SensorKind::TCPWatcher, address));
        MenuAt(30, 30);
        MenuItem* item = Entry({"Commands", entry});
        ASSERT_TRUE(item) << entry.toStdString();
        myWindow->MainCanvas_ContextualMenuAction(item);
    }
    QString Written(const QString& name)
    {
        QFile file(QDir(myOut).filePath(name));
        // A shell creates the redirect's target before the command writes to it, so existence
        // alone could yield an empty read. After 15 seconds without content the answer is an empty
        // string, and the caller's comparison fails.
        if (!WaitUntil([&] { return file.exists() && file.size() > 0; }, 15000))
            return QString();
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll()).trimmed();
    }
    QString myOut;
};

TEST_F(StoredCommands, TheAddressIsOneCheckedWordAndHostileOnesRunNothing)
{
    const QString out = myOut + "/";
    AddCommand("Mark", "printf '%s|%s\\n' > " + out + "mark", "Host");
    AddCommand("mark", "echo never > " + out + "second", "Host");  // the same name: the first row wins
    // Without a %s the command runs as it is stored.
    AddCommand("Plain", "echo plain > " + out + "plain", "Host");
    AddCommand("Hostile", "echo [%s] > " + out + "hostile", "Host");
    // Separators, substitutions, a space, a quote, a leading dash and a line break: each would
    // make the shell or the command read the address as something other than one plain word.
    const QString attacks[] = {
        "127.0.0.1; touch " + out + "pwned", "$(touch " + out + "pwned)", "`touch " + out + "pwned`",
        "a b", "x'y", "-oProxyCommand=touch", "host\ntouch " + out + "pwned",
    };
    for (const QString& address : attacks)
        Run(address, "Hostile");
    const QStringList refusals = myUi.Messages().filter(QStringLiteral("The command was not run"));
    EXPECT_EQ(refusals.size(), std::size(attacks));

    // Entry compares texts exactly and so picks the item of the second row, yet the output is that
    // of "Mark": the command is looked up by name without regard to case.
    Run("127.0.0.1", "mark");
    EXPECT_EQ(Written("mark"), "127.0.0.1|127.0.0.1");
    Run("127.0.0.1", "Plain");
    EXPECT_EQ(Written("plain"), "plain");
    // The absences are checked last on purpose. The commands share one transcript, whose shell
    // works through its input in order, so anything typed before Plain would have had its turn by
    // the time Plain's file is filled.
    EXPECT_FALSE(QFile::exists(out + "hostile"));
    EXPECT_FALSE(QFile::exists(out + "pwned"));
    EXPECT_FALSE(QFile::exists(out + "second"));
    ShellOutputWindow* transcript = ShellOutputWindow::Instance();
    EXPECT_EQ(transcript->Title(), "Workbench Transcript");
}

}  // namespace
