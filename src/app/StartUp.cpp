/*
 * Takes the process from its arguments to its exit status. _Main registers the file types,
 * installs the user interface seam, creates the application with its menu bar, binds menu commands
 * through kBindings, creates the board and runs the event loop; _EndProgram then stops the threads
 * and destroys the application. Window openers known at start are registered before the bindings
 * are tested against them, and signal handling lasts only as long as the loop's scope. On request,
 * two event filters also print start-up times.
 */
#include "app/StartUp.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>

#include "app/App.h"
#include "app/AppUserInterface.h"
#include "app/FileTypes1.h"
#include "app/MenuBar1.h"
#include "app/QuitSignals.h"
#include "app/WelcomeWindow.h"
#include "board/MainWindow.h"
#include "centers/CentersWindows.h"
#include "framework/desktop/WindowRegistry.h"
#include "help/HelpWindows.h"
#include "tools/ToolsWindows.h"
#include "workbench/WorkbenchWindows.h"

namespace {

constexpr int kThreadEndWaitMs = 5000;

using Handler = bool (App::*)();

// Item name, the handler, and for a command that shows a window of another
// layer the name of its opener ("" when the command needs none).
struct Binding {
    const char* itemName;
    Handler handler;
    // Decides when the command is bound: at once when empty, otherwise when an opener of this name
    // exists. It does not choose the window that the handler shows.
    const char* window;
};

const Binding kBindings[] = {
    {"AppleAboutNVR", &App::_AppleAboutNVR_Action, "AboutWindows"},
    {"ApplePreferences", &App::_ApplePreferences_Action, "PrefsWindow"},
    {"HelpSendFeedback", &App::_HelpSendFeedback_Action, "SendFeedback"},
    {"AppleFindUpdate", &App::_AppleFindUpdate_Action, "CheckVersionWindow"},
    {"FileWorkbench", &App::_FileWorkbench_Action, "WorkbenchWindow"},
    {"ToolsNetworkScan", &App::_ToolsNetworkScan_Action, "NetworkScanWindow"},
    {"HelpOpenManualusingPreview", &App::_HelpOpenManualusingPreview_Action, ""},
    {"ToolsNetworkCalculator", &App::_ToolsNetworkCalculator_Action, "NetworkCalcWindow"},
    {"WatcherSuspendWatcher", &App::_WatcherSuspendWatcher_Action, ""},
    {"ToolsConfigureCommand", &App::_ToolsConfigureCommand_Action, "ConfigureCommandsWindow"},
    {"quillfenOnlineMenu", &App::_quillfenOnlineMenu_Action, ""},
    {"OpenShellBash", &App::_OpenShellBash_Action, "ShellOutputWindow"},
    {"OpenShellCSH", &App::_OpenShellCSH_Action, "ShellOutputWindow"},
    {"OpenShellSH", &App::_OpenShellSH_Action, "ShellOutputWindow"},
    {"VideoTrainingSetupforLAN12MByte", &App::_VideoTrainingSetupforLAN12MByte_Action, ""},
    {"AddApacheServerStatus", &App::_AddApacheServerStatus_Action, ""},
    {"AddSimpleHTTPPing", &App::_AddSimpleHTTPPing_Action, ""},
    {"AddTCPLatency", &App::_AddTCPLatency_Action, ""},
    {"ListStyleColumn1", &App::_ListStyleColumn1_Action, ""},
    {"ListStyleColumns2", &App::_ListStyleColumns2_Action, ""},
    {"ListStyleColumns3", &App::_ListStyleColumns3_Action, ""},
    {"ListStyleColumns4", &App::_ListStyleColumns4_Action, ""},
    {"ListStyleColumns5", &App::_ListStyleColumns5_Action, ""},
    {"AddSensorGenericSensor", &App::_AddSensorGenericSensor_Action, ""},
    {"RepositoryGenericSensorInspector", &App::_RepositoryGenericSensorInspector_Action, ""},
    {"HelpStatusIcons", &App::_HelpStatusIcons_Action, ""},
    {"LogShowLogMessages", &App::_LogShowLogMessages_Action, "LogWindow"},
    {"FileOpen", &App::_FileOpen_Action, ""},
    {"ViewsNotificationCenter", &App::_ViewsNotificationCenter_Action, "NotificationEditWindow"},
    {"FileCreateSampleSensors", &App::_FileCreateSampleSensors_Action, ""},
    {"DatabasesMySQLBrowser", &App::_DatabasesMySQLBrowser_Action, "DBMySQLBrowser"},
    {"CentersDatabaseCenter", &App::_CentersDatabaseCenter_Action, "DBEditWindow"},
    {"EditShowClipboard", &App::_EditShowClipboard_Action, "ClipboardWindow"},
    {"ToolsSecurityCeheck", &App::_ToolsSecurityCeheck_Action, "SecurityCheckWindow"},
    {"HelpOpenManual", &App::_HelpOpenManual_Action, "ManualViewerWindow"},
};

void Bind(App* app, const Binding& binding)
{
    const Handler handler = binding.handler;
    app->AddMenuHandler(QLatin1String(binding.itemName), [app, handler] { return (app->*handler)(); });
}

// For the start-up benchmark: NORVANE_REPORT_FIRST_PAINT makes the program
// print the monotonic clock, in milliseconds, when the welcome window shows
// and closes and at the status board's first paint after start-up has
// completed.
void ReportMoment(const char* what)
{
    timespec now {};
    // The monotonic clock is unaffected by changes to the wall clock. A reading of 12 s and
    // 345678900 ns prints as 12345.679.
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("norvane %s monotonic-ms %.3f\n", what,
                static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6);
    // Output to a pipe or file is buffered, so without the flush a reader would get the line late.
    std::fflush(stdout);
}

class FirstPaintReporter : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Reports one paint and then detaches itself. Returning false below lets the board still
        // receive the event.
        if (event->type() == QEvent::Paint && !myReported) {
            myReported = true;
            ReportMoment("first-paint");
            watched->removeEventFilter(this);
        }
        return false;
    }

private:
    bool myReported = false;
};

// Watches the application's events for the welcome window's show and close.
class WelcomeReporter : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A filter on the application object sees the events of its other objects too, so
        // everything but a welcome window is passed over here.
        if (!qobject_cast<WelcomeWindow*>(watched))
            return false;
        if (event->type() == QEvent::Show && !myShown) {
            myShown = true;
            ReportMoment("welcome-shown");
        } else if (event->type() == QEvent::Close && myShown && !myClosed) {
            // A close counts only after a show has been reported, which keeps the two lines in
            // order and prints each at most once.
            myClosed = true;
            ReportMoment("welcome-closed");
        }
        return false;
    }

private:
    bool myShown = false;
    bool myClosed = false;
};

void ReportFirstPaintWhenAsked(App* app)
{
    if (!qEnvironmentVariableIsSet("NORVANE_REPORT_FIRST_PAINT"))
        return;
    app->installEventFilter(new WelcomeReporter(app));
    QObject::connect(app, &FrameworkApplication::Opened, app, [app] {
        MainWindow* board = MainWindow::Instance();
        // Installed only after Opened, so paints during start-up are not counted. The update()
        // that follows asks for a fresh paint in case the board has already been drawn.
        board->installEventFilter(new FirstPaintReporter(app));
        board->update();
    }, Qt::SingleShotConnection);
}

}  // namespace

void _InitFileTypes()
{
    FileTypes1::Register();
}

std::unique_ptr<App> _NewAppInstance(int& argc, char** argv)
{
    auto app = std::make_unique<App>(argc, argv);
    app->SetMenuBar(MenuBar1::Instance());
    return app;
}

void _ApplicationAddMenuHandlers()
{
    App* app = App::Instance();
    // These calls come before the loop so that HasOpener can find what they register; _Main has
    // already registered the help windows.
    ToolsWindows::Register();
    CentersWindows::Register();
    WorkbenchWindows::Register();
    for (const Binding& binding : kBindings) {
        if (!*binding.window || WindowRegistry::HasOpener(QLatin1String(binding.window)))
            Bind(app, binding);
    }
    // Window layers that register their openers later bind their commands then.
    WindowRegistry::OnRegistered([app](const QString& window) {
        for (const Binding& binding : kBindings) {
            // One opener can release several commands: the three shell entries all wait for
            // "ShellOutputWindow". The HasMenuHandler test keeps an opener registered again from
            // binding a command twice.
            if (*binding.window && window == QLatin1String(binding.window) &&
                !app->HasMenuHandler(QLatin1String(binding.itemName)))
                Bind(app, binding);
        }
    });
}

void _MakeDefaultView()
{
    MainWindow::Instance();
}

int _EndProgram(std::unique_ptr<App> app, int code)
{
    if (!app->StopThreads(kThreadEndWaitMs)) {
        // A probe or a name lookup that will not let go keeps its thread:
        // leave without running destructors under it.
        std::fflush(nullptr);
        std::_Exit(code);
    }
    // Destroys the application here, with its threads ended and while _Main still has the user
    // interface seam installed.
    app.reset();
    return code;
}

int _Main(int& argc, char** argv)
{
    _InitFileTypes();
    // The seam outlives the application, whose end may still show a box.
    AppUserInterface ui;
    UserInterface::Install(&ui);
    std::unique_ptr<App> app = _NewAppInstance(argc, argv);
    int code = 0;
    {
        // Created after the application, whose event loop serves the notifier, and destroyed at
        // the end of this block. The three signals then have their default action again, so one
        // that arrives during the wait for the threads ends the process at once.
        QuitSignals quitSignals;
        HelpWindows::Register();
        _ApplicationAddMenuHandlers();
        _MakeDefaultView();
        // The first argument is the program itself. The rest are handed over before Run, to be
        // opened once start-up is complete.
        app->OpenDocumentsWhenOpened(QCoreApplication::arguments().mid(1));
        ReportFirstPaintWhenAsked(app.get());
        code = app->Run();
    }
    code = _EndProgram(std::move(app), code);
    // Withdraws the pointer to ui before that local object goes out of scope.
    UserInterface::Install(nullptr);
    return code;
}
