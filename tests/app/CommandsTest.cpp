/*
 * Drives the program's menu commands, both by item name through the dispatcher and by calling the
 * action methods directly, and checks what they do to the board, the engine, the log, the desktop
 * and the registered windows. The Commands fixture makes an engine that is never started,
 * publishes it through a global pointer and puts the board in front. The application object and
 * its windows are shared between tests, so a test that replaces an opener or shows a window puts
 * that right before it ends, while TearDown resets the preferences and the engine. Commands that
 * open a modal sheet go through SheetOf, which closes the sheet from the event loop. The
 * IsWindowVisible tests need no engine and run without the fixture.
 */
#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QTimer>
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "app/App.h"
#include "app/MenuBar1.h"
#include "board/GenericSensorInspectorWindow.h"
#include "board/HelpStatusIconsWindow.h"
#include "board/MainWindow.h"
#include "core/QFAppPreferences.h"
#include "core/QFGlobals.h"
#include "framework/base/ProgramFolders.h"
#include "framework/desktop/FrameworkWindow.h"
#include "framework/desktop/WindowRegistry.h"
#include "monitor/EngineLock.h"
#include "monitor/QFAppGlobals.h"
#include "monitor/QFServerManager.h"
#include "support/EventLoopPoll.h"
#include "support/RecordingUserInterface.h"
#include "support/TempHome.h"
#include "tools/ToolsWindows.h"

namespace apptest {

// Stand-ins for the workbench's floating palette, known by its class name.
class VisualPropertiesPalette : public FrameworkWindow {
    Q_OBJECT
public:
    VisualPropertiesPalette() : FrameworkWindow(Style::Floating) {}
};
// Has a class name of its own, so a check of the exact class alone would miss it; it is found only
// if base classes count as well.
class WiderPalette : public VisualPropertiesPalette {
    Q_OBJECT
};

}  // namespace apptest

namespace {

// A fresh program folder with the engine the commands reach, never started:
// nothing is polled.
class Commands : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine = std::make_unique<QFServerManager>();
        // The global is a plain pointer, and the fixture stays the owner of the engine.
        QFAppGlobals::theSeverWatcher = engine.get();
        // Drops whatever was recorded while the engine was being made, so a test sees only its own
        // messages.
        ui.Clear();
        board = MainWindow::Instance();
        board->raise();
        // Tells the application directly which window is in front, so the tests do not depend on
        // an activation event from the window system.
        App::Instance()->NoteWindowActivated(board);
    }
    void TearDown() override
    {
        // Without this, addresses stored by one test would replace the defaults the next one
        // expects.
        QFGlobals::SetPreferences(nullptr);
        // Cleared before the engine is destroyed, so the global never points at a deleted object.
        QFAppGlobals::theSeverWatcher = nullptr;
        engine.reset();
    }
    QString LogFile() const { return home.DataFolder() + QStringLiteral("/LogMessages.nvlo"); }
    // Answers whether anything handled the command, which is not what the action methods answer:
    // those are expected to return false even after doing their work.
    bool Choose(const char* item) { return App::Instance()->DispatchMenuCommand(QLatin1String(item)); }
    // Callers use the answer without a null check, so the name has to be one the menu bar holds.
    MenuItem* Item(const char* name) { return MenuBar1::Instance()->FindItem(QLatin1String(name)); }
    size_t SensorCount()
    {
        // The sensor list is read under the engine's lock, as the polling thread would require if
        // it were running.
        QMutexLocker lock(&EngineLock());
        return engine->GetServerList().size();
    }

    // Declared first and so destroyed last, after the engine and the recorder.
    TempHome home;
    RecordingUserInterface ui;
    std::unique_ptr<QFServerManager> engine;
    MainWindow* board = nullptr;
};

// Runs command, which must bring up a modal sheet; closes the sheet and
// answers its class name (empty when none came within a few seconds).
QString SheetOf(const std::function<void()>& command)
{
    QString shown;
    // Has to be set up before the command runs: a modal sheet keeps command() from returning, and
    // this check is what closes it from inside the sheet's own event loop. Looking every 20 ms for
    // at most 250 times gives about 5 seconds.
    PollOnEventLoop(App::Instance(), 20, 250, [&shown] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return false;
        shown = QString::fromLatin1(modal->metaObject()->className());
        // Rejecting a dialog is the same as Cancel, so an editor closed here saves nothing.
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        return true;
    });
    command();
    return shown;
}

}  // namespace

TEST_F(Commands, SuspendSensorsTwice_TitlesFlagThreadAndTwoLogRows)
{
    // The log may already hold rows, so only those added after this count are compared.
    const int rowsBefore = static_cast<int>(LogRows(LogFile()).size());

    EXPECT_FALSE(board->myIsSuspended);
    Choose("WatcherSuspendWatcher");
    EXPECT_TRUE(board->myIsSuspended);
    EXPECT_EQ(board->Title(), "Repository [suspended]");
    EXPECT_TRUE(engine->IsSuspended());
    // Check marks are brought up to date by this call, so it comes before each look at the item.
    App::Instance()->UpdateMenuStates();
    EXPECT_TRUE(Item("WatcherSuspendWatcher")->Checked());

    Choose("WatcherSuspendWatcher");
    EXPECT_FALSE(board->myIsSuspended);
    EXPECT_EQ(board->Title(), "Repository");
    EXPECT_FALSE(engine->IsSuspended());
    App::Instance()->UpdateMenuStates();
    EXPECT_FALSE(Item("WatcherSuspendWatcher")->Checked());

    const QStringList rows = LogRows(LogFile()).mid(rowsBefore);
    // The fields are sensor, title, detail and severity; the detail is empty, hence the two bars
    // next to each other.
    EXPECT_EQ(rows, (QStringList{"Norvane|[suspended]||Normal", "Norvane|[enabled]||Normal"}));
}

TEST_F(Commands, SuspendSensorsWithoutABoardMakesOneFirst)
{
    // The fixture's board pointer is dangling from here on, so the test uses only the window it
    // finds afterwards.
    delete MainWindow::Existing();
    ASSERT_EQ(MainWindow::Existing(), nullptr);
    EXPECT_FALSE(App::Instance()->_WatcherSuspendWatcher_Action());
    MainWindow* made = MainWindow::Existing();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isVisible());
    EXPECT_TRUE(made->myIsSuspended);
    EXPECT_EQ(made->Title(), "Repository [suspended]");
    // The second call also leaves the new board unsuspended for the tests that follow.
    App::Instance()->_WatcherSuspendWatcher_Action();
    EXPECT_FALSE(made->myIsSuspended);
}

TEST_F(Commands, OpenManualWithoutTheManualOnlyTellsSo)
{
    DesktopOpenerStub opener;
    ASSERT_FALSE(QFileInfo::exists(ProgramFolders::ProgramFile("NRV.pdf")));
    EXPECT_FALSE(App::Instance()->_HelpOpenManualusingPreview_Action());
    EXPECT_EQ(ui.Events(), QStringList{"Sorry. The manual called 'NRV.pdf' could not be found."});
    // The next thing handed to the desktop is the only one.
    Choose("quillfenOnlineMenu");
    ASSERT_TRUE(opener.WaitForCalls(1));
    // A call that never comes cannot be waited for. A later command that does reach the desktop
    // shows, by being the only entry, that the manual command handed nothing over.
    EXPECT_EQ(opener.Calls(), QStringList{"https://www.norvane.example/"});
}

TEST_F(Commands, WebCommandsOpenTheirSettingsAddressOrTheDefault)
{
    DesktopOpenerStub opener;
    Choose("quillfenOnlineMenu");
    Choose("VideoTrainingSetupforLAN12MByte");
    ASSERT_TRUE(opener.WaitForCalls(2));

    // Up to here no preferences were set, so the first two commands used the built-in addresses.
    // From here on the stored ones are expected, with the query part kept as it is.
    auto preferences = std::make_shared<QFAppPreferences>();
    QFGlobals::SetPreferences(preferences);
    preferences->SetProperty("makerSiteURL", QStringLiteral("http://127.0.0.1:9/maker/"));
    preferences->SetProperty("trainingVideoURL", QStringLiteral("http://127.0.0.1:9/video?id=12"));
    EXPECT_FALSE(App::Instance()->_quillfenOnlineMenu_Action());
    ASSERT_TRUE(opener.WaitForCalls(3));
    EXPECT_FALSE(App::Instance()->_VideoTrainingSetupforLAN12MByte_Action());
    ASSERT_TRUE(opener.WaitForCalls(4));

    EXPECT_EQ(opener.Calls(), (QStringList{"https://www.norvane.example/", "https://www.norvane.example/training/",
                                           "http://127.0.0.1:9/maker/", "http://127.0.0.1:9/video?id=12"}));
    EXPECT_TRUE(ui.Events().isEmpty());
}

TEST_F(Commands, WebCommandsHandOnlyWebAddressesToTheDesktop)
{
    DesktopOpenerStub opener;
    auto preferences = std::make_shared<QFAppPreferences>();
    QFGlobals::SetPreferences(preferences);
    // Each value fails in its own way: a local file, something that reads like a command option, a
    // script, a bare path, and a web scheme without a host.
    for (const char* stored : {"file:///etc/passwd", "--help", "javascript:alert(1)", "/usr/bin/xterm", "http://"}) {
        preferences->SetProperty("makerSiteURL", QString::fromLatin1(stored));
        Choose("quillfenOnlineMenu");
    }
    preferences->SetProperty("makerSiteURL", QStringLiteral("https://127.0.0.1/"));
    Choose("quillfenOnlineMenu");
    ASSERT_TRUE(opener.WaitForCalls(1));
    // One call in all also shows that a refused value does not fall back to the default address,
    // which would have added an entry of its own.
    EXPECT_EQ(opener.Calls(), QStringList{"https://127.0.0.1/"});
}

TEST_F(Commands, AddSensorCommandsOpenTheEditorOfTheirKind)
{
    App* app = App::Instance();
    const size_t before = SensorCount();
    // The action returns only once SheetOf's check has rejected the sheet, so its answer is tested
    // after the editor has closed.
    EXPECT_EQ(SheetOf([&] { EXPECT_FALSE(app->_AddApacheServerStatus_Action()); }), "ApacheServerpropertiesWindow");
    EXPECT_EQ(SheetOf([&] { EXPECT_FALSE(app->_AddSimpleHTTPPing_Action()); }), "SimpleHTTPWatcherProperties");
    EXPECT_EQ(SheetOf([&] { EXPECT_FALSE(app->_AddTCPLatency_Action()); }), "TCPWatcherProperties");
    EXPECT_EQ(SheetOf([&] { EXPECT_FALSE(app->_AddSensorGenericSensor_Action()); }), "GenericWatcherProperties");
    // The same through the menus, whoever answers.
    EXPECT_EQ(SheetOf([&] { Choose("AddSimpleHTTPPing"); }), "SimpleHTTPWatcherProperties");
    EXPECT_EQ(SheetOf([&] { Choose("AddSensorGenericSensor"); }), "GenericWatcherProperties");
    // Cancelled editors add nothing.
    EXPECT_EQ(SensorCount(), before);
}

TEST_F(Commands, ColumnStylesSetTheBoardsColumns)
{
    App* app = App::Instance();
    // The counts run 3, 1, 5, 2, 4, so each command after the first has to change what the one
    // before it left and cannot pass by doing nothing.
    const std::pair<bool (App::*)(), int> commands[] = {
        {&App::_ListStyleColumns3_Action, 3}, {&App::_ListStyleColumn1_Action, 1},
        {&App::_ListStyleColumns5_Action, 5}, {&App::_ListStyleColumns2_Action, 2},
        {&App::_ListStyleColumns4_Action, 4}};
    for (const auto& [command, columns] : commands) {
        EXPECT_FALSE((app->*command)());
        EXPECT_EQ(board->myColCount, columns);
    }
    Choose("ListStyleColumn1");
    EXPECT_EQ(board->myColCount, 1);
}

TEST_F(Commands, AddSampleSensorsTwiceAppendsThemTwiceAndMarksTheBoardDirty)
{
    const size_t before = SensorCount();
    // Cleared first, so the dirty mark seen below can only come from the command.
    engine->SetClean();
    Choose("FileCreateSampleSensors");
    EXPECT_TRUE(engine->IsDirty());
    const size_t once = SensorCount();
    EXPECT_GT(once, before);
    EXPECT_FALSE(App::Instance()->_FileCreateSampleSensors_Action());
    // Nothing is merged or skipped as a duplicate: if the first run adds 4 sensors, the total
    // after the second is 8 more than before.
    EXPECT_EQ(SensorCount() - before, 2 * (once - before));
    EXPECT_FALSE(engine->HasRun());  // nothing is polled here
}

TEST_F(Commands, ExplorerAndLegendComeToTheFront)
{
    Choose("RepositoryGenericSensorInspector");
    EXPECT_TRUE(GenericSensorInspectorWindow::Instance()->isVisible());
    Choose("HelpStatusIcons");
    EXPECT_TRUE(HelpStatusIconsWindow::Instance()->isVisible());
    // Both windows are shared instances that outlive the test, so they are hidden again.
    GenericSensorInspectorWindow::Instance()->hide();
    HelpStatusIconsWindow::Instance()->hide();
}

// The taskbar and the window switcher show the icon the desktop file
// installs (Icon=norvane, resources/icons/norvane.png), on every window.
TEST_F(Commands, WindowsCarryTheProgramsIcon)
{
    // Comparing two QImages also compares their formats, so both sides are converted to the same
    // one.
    const QImage installed = QImage(QStringLiteral(NORVANE_SOURCE_DIR "/resources/icons/norvane.png"))
                                 .convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(installed.isNull());
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("norvane"));
    const QIcon icon = QApplication::windowIcon();
    ASSERT_FALSE(icon.isNull());
    // Asked for at the size of the installed picture, so that no scaling alters the pixels.
    EXPECT_EQ(icon.pixmap(installed.size()).toImage().convertToFormat(QImage::Format_ARGB32), installed);
    Choose("RepositoryGenericSensorInspector");
    Choose("HelpStatusIcons");
    const QList<QWidget*> windows = {MainWindow::Instance(), GenericSensorInspectorWindow::Instance(),
                                     HelpStatusIconsWindow::Instance()};
    for (QWidget* window : windows)
        EXPECT_EQ(window->windowIcon().cacheKey(), icon.cacheKey()) << window->metaObject()->className();
    GenericSensorInspectorWindow::Instance()->hide();
    HelpStatusIconsWindow::Instance()->hide();
}

TEST_F(Commands, WindowsOfLaterLayersAreBoundOnceTheirOpenerIs)
{
    App* app = App::Instance();
    // Relies on no opener being registered under "AboutWindows" when the test starts.
    EXPECT_FALSE(app->HasMenuHandler("AppleAboutNVR"));
    app->UpdateMenuStates();
    EXPECT_FALSE(Item("AppleAboutNVR")->Enabled());
    EXPECT_FALSE(Choose("AppleAboutNVR"));  // nobody answers: nothing happens

    QStringList opened;
    // The opener writes to a local list by reference, so it has to be removed before the test
    // returns.
    WindowRegistry::RegisterOpener("AboutWindows", [&](const QString& argument) { opened << argument; });
    EXPECT_TRUE(app->HasMenuHandler("AppleAboutNVR"));
    app->UpdateMenuStates();
    EXPECT_TRUE(Item("AppleAboutNVR")->Enabled());
    EXPECT_TRUE(Choose("AppleAboutNVR"));
    EXPECT_FALSE(app->_AppleAboutNVR_Action());
    // One entry for the dispatched command and one for the direct call, both without an argument.
    EXPECT_EQ(opened, (QStringList{QString(), QString()}));
    WindowRegistry::RemoveOpener("AboutWindows");
}

TEST_F(Commands, TheManualViewerIsBoundToANameNoMenuHolds)
{
    App* app = App::Instance();
    EXPECT_FALSE(app->HasMenuHandler("HelpOpenManual"));
    EXPECT_EQ(app->MenuBar()->FindItem("HelpOpenManual"), nullptr);
    int opened = 0;
    WindowRegistry::RegisterOpener("ManualViewerWindow", [&](const QString&) { ++opened; });
    EXPECT_TRUE(app->HasMenuHandler("HelpOpenManual"));
    // Dispatching goes by the bound name and needs no menu item of that name.
    EXPECT_TRUE(app->DispatchMenuCommand("HelpOpenManual"));
    EXPECT_FALSE(app->_HelpOpenManual_Action());
    EXPECT_EQ(opened, 2);
    WindowRegistry::RemoveOpener("ManualViewerWindow");
}

TEST_F(Commands, EveryShellChoiceOpensANewShellWindowRunningThatShell)
{
    QStringList opened;
    // Takes the place of the real opener, so no shell is started and only the arguments are noted.
    WindowRegistry::RegisterOpener("ShellOutputWindow", [&](const QString& argument) { opened << argument; });
    for (int i = 0; i < 3; ++i)
        Choose("OpenShellBash");
    Choose("OpenShellCSH");
    EXPECT_FALSE(App::Instance()->_OpenShellSH_Action());
    // Three identical entries show that a repeated choice asks for a new window each time. The
    // argument is the shell's path followed by a line break.
    EXPECT_EQ(opened, (QStringList{"/bin/bash\n", "/bin/bash\n", "/bin/bash\n", "/bin/csh\n", "/bin/sh\n"}));
    ToolsWindows::Register();  // the real openers again
}

TEST_F(Commands, TheToolsCommandsOpenTheirWindows)
{
    // Two of them are bound to names that no menu holds.
    const std::pair<const char*, const char*> commands[] = {
        {"ToolsNetworkScan", "NetworkScanWindow"},   {"ToolsNetworkCalculator", "NetworkCalcWindow"},
        {"DatabasesMySQLBrowser", "DBMySQLBrowser"}, {"EditShowClipboard", "ClipboardWindow"},
        {"ToolsSecurityCeheck", "SecurityCheckWindow"}, {"OpenShellSH", "ShellOutputWindow"}};
    for (const auto& [item, window] : commands) {
        EXPECT_TRUE(Choose(item)) << item;
        QWidget* shown = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            // The class is checked by its name as text, so the window's header is not needed here.
            if (top->isVisible() && top->inherits(window))
                shown = top;
        }
        // Ends the test at once, since the pointer is used on the next line.
        ASSERT_NE(shown, nullptr) << item;
        shown->close();
        // A deletion put off until later would not happen while the test runs outside an event
        // loop. Delivering it now keeps a closed window from lingering into the next round.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(Commands, EnablingFollowsAutoEnableAndWhoAnswers)
{
    App* app = App::Instance();
    app->UpdateMenuStates();
    for (const char* name : {"FileOpen", "FileCreateSampleSensors", "FileQuit", "WatcherSuspendWatcher",
                             "WatcherUpdateNow", "AddApacheServerStatus", "AddSimpleHTTPPing", "AddTCPLatency",
                             "AddSensorGenericSensor", "ListStyleColumns3", "RepositoryGenericSensorInspector",
                             "HelpOpenManualusingPreview", "HelpStatusIcons", "quillfenOnlineMenu",
                             "VideoTrainingSetupforLAN12MByte", "ToolsNetworkScan", "ToolsNetworkCalculator",
                             "DatabasesMySQLBrowser", "OpenShellBash", "OpenShellCSH", "OpenShellSH",
                             "LogShowLogMessages", "ToolsConfigureCommand", "CentersDatabaseCenter",
                             "ViewsNotificationCenter", "FileWorkbench"})
        EXPECT_TRUE(Item(name)->Enabled()) << name;
    // The centers' own step enables "System Notifications", which is not
    // auto-enabled, as the tools' step enables the Shells submenu.
    EXPECT_TRUE(Item("ToolsOpenShell")->Menu()->menuAction()->isEnabled());
    // No handler anywhere, not auto-enabled, or a window not built yet.
    for (const char* name : {"FileNewProject", "FileOpenRecent", "FileSaveAs", "FilePrinterSetup", "FilePrint",
                             "ToolsPortScan", "FileSave", "ApplePreferences", "AppleFindUpdate"})
        EXPECT_FALSE(Item(name)->Enabled()) << name;
    // The items of this list are also chosen by name, to show that nothing answers them even when
    // the disabled menu is bypassed.
    for (const char* name : {"FileNewProject", "FileOpenRecent", "FileSaveAs", "FilePrinterSetup", "FilePrint",
                             "ToolsPortScan"})
        EXPECT_FALSE(Choose(name)) << name;

    // The board answers its own items only while it is in front; the
    // application's add items stay enabled whoever is.
    FrameworkWindow other;
    other.show();
    app->NoteWindowActivated(&other);
    // Makes sure the change of front window took effect, as the checks below mean nothing without
    // it.
    ASSERT_EQ(app->FrontWindow(), &other);
    app->UpdateMenuStates();
    EXPECT_FALSE(Item("WatcherUpdateNow")->Enabled());
    EXPECT_TRUE(Item("AddApacheServerStatus")->Enabled());
    EXPECT_TRUE(Item("ListStyleColumns2")->Enabled());
    other.close();
    // The board is put back in front before the other window goes out of scope.
    app->NoteWindowActivated(board);
}

TEST_F(Commands, BringingTheMenusUpToDateMakesTheBoardWhenThereIsNone)
{
    // As above, this leaves the fixture's board pointer dangling; only Existing is used
    // afterwards.
    delete MainWindow::Existing();
    ASSERT_EQ(MainWindow::Existing(), nullptr);
    App::Instance()->UpdateMenuStates();
    ASSERT_NE(MainWindow::Existing(), nullptr);
    EXPECT_TRUE(MainWindow::Existing()->isVisible());
}

TEST(IsWindowVisible, KindOneFindsAPaletteOrADerivedOne)
{
    App* app = App::Instance();
    EXPECT_FALSE(app->IsWindowVisible(1));
    {
        // The inner block destroys the palette at its end, so the check after it finds none.
        apptest::VisualPropertiesPalette palette;  // open, though never shown
        EXPECT_TRUE(app->IsWindowVisible(1));
    }
    EXPECT_FALSE(app->IsWindowVisible(1));
    apptest::WiderPalette wider;
    // Found through its base class, as the first palette is already gone.
    EXPECT_TRUE(app->IsWindowVisible(1));
}

TEST(IsWindowVisible, AnyOtherKindComplainsOncePerOpenWindow)
{
    RecordingUserInterface ui;
    FrameworkWindow a, b, c;
    int open = 0;
    // Windows left by earlier tests count as well, and so do hidden ones: with the three made here
    // and a board left over, four complaints are expected.
    for (QWidget* widget : QApplication::topLevelWidgets())
        open += qobject_cast<FrameworkWindow*>(widget) ? 1 : 0;
    ASSERT_GE(open, 3);
    EXPECT_FALSE(App::Instance()->IsWindowVisible(2));
    // The list is the same message repeated once for each window counted.
    EXPECT_EQ(ui.Messages(), QStringList(open, "IsWindowVisible: Unknown window..."));
}

#include "CommandsTest.moc"
