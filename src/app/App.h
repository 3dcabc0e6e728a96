// The application object: the one FrameworkApplication of the run. It
// creates the preference store and the polling engine when it opens and
// reads the last session's sensors into the engine (the repository),
// carries the application's menu commands, opens documents handed to it,
// stops the engine when the program quits, and turns any exception nothing
// else handled into a bug report and an orderly quit. Destroying it ends
// what it made: the windows, then the repository, then the engine with its
// log store, then the preference store.
#pragma once

#include <QStringList>
#include <memory>

#include "framework/desktop/FrameworkApplication.h"

class QFServerManager;
class RuntimeException;
class SensorRepository;

class App : public FrameworkApplication {
    Q_OBJECT
public:
    App(int& argc, char** argv);
    // Runs once the threads beside the event loop have ended (StopThreads).
    ~App() override;

    // The registered application object (nullptr before it exists).
    static App* Instance();

    // True once the Open event has run to its end: start-up is complete.
    bool doQuitApp = false;

    // The version the build sets.
    static int MajorVersion();
    static int MinorVersion();
    static int BugVersion();
    static int NonReleaseVersion();
    static QString ShortVersion();
    static QString LongVersion();
    // The program's own file.
    static QString ExecutableFile();

    // The application's events, raised by the framework on the event loop.
    void Open() override;
    bool CancelClose() override;
    void Close() override;
    void EnableMenuItems() override;
    bool UnhandledException(const RuntimeException* error) override;
    void OpenDocument(const QString& path) override;

    // The menu commands; each answers false.
    bool _AppleAboutNVR_Action();
    bool _ApplePreferences_Action();
    bool _HelpSendFeedback_Action();
    bool _AppleFindUpdate_Action();
    bool _FileWorkbench_Action();
    bool _ToolsNetworkScan_Action();
    bool _HelpOpenManualusingPreview_Action();
    bool _ToolsNetworkCalculator_Action();
    bool _WatcherSuspendWatcher_Action();
    bool _ToolsConfigureCommand_Action();
    bool _quillfenOnlineMenu_Action();
    bool _OpenShellBash_Action();
    bool _OpenShellCSH_Action();
    bool _OpenShellSH_Action();
    bool _VideoTrainingSetupforLAN12MByte_Action();
    bool _AddApacheServerStatus_Action();
    bool _AddSimpleHTTPPing_Action();
    bool _AddTCPLatency_Action();
    bool _ListStyleColumn1_Action();
    bool _ListStyleColumns2_Action();
    bool _ListStyleColumns3_Action();
    bool _ListStyleColumns4_Action();
    bool _ListStyleColumns5_Action();
    bool _AddSensorGenericSensor_Action();
    bool _RepositoryGenericSensorInspector_Action();
    bool _HelpStatusIcons_Action();
    bool _LogShowLogMessages_Action();
    bool _FileOpen_Action();
    bool _ViewsNotificationCenter_Action();
    bool _FileCreateSampleSensors_Action();
    bool _DatabasesMySQLBrowser_Action();
    bool _CentersDatabaseCenter_Action();
    // Bound to names that no menu holds: no menu command reaches them.
    bool _EditShowClipboard_Action();
    bool _ToolsSecurityCeheck_Action();

    // The short code of the error's class for the bug report: "NOE",
    // "ICE", ..., "GE" for any other.
    static QString DescribeException(const RuntimeException& error);

    // Kind 1: whether a workbench properties palette is among the open
    // windows.
    bool IsWindowVisible(int kind);

    // Reads the file as a property list; a readable one is acknowledged
    // with a beep and dropped.
    void OpenDocumentFromFile(const QString& path);

    // Files named on the command line reach OpenDocument once start-up is
    // complete, as the desktop's open requests would.
    void OpenDocumentsWhenOpened(const QStringList& paths);

    // Ends the threads that run beside the event loop: asks the polling
    // engine to stop (its thread writes "[finished]" as it ends), aborts
    // the feature-list requests, has the repository writer write the list
    // once more and end, then waits up to milliseconds for each. Answers
    // whether all have ended.
    bool StopThreads(int milliseconds);

private:
    // The polling engine that QFAppGlobals::theSeverWatcher points to.
    std::unique_ptr<QFServerManager> myEngine;
    // Its list's copy on disk, read at start and written after changes.
    std::unique_ptr<SensorRepository> myRepository;

    // Opens a document or web address in the desktop's default program.
    static void OpenWithDesktop(const QString& target);
    // The address held in setting key, else fallback.
    static QString SettingOr(const QString& key, const QString& fallback);
    static bool OpenWebSetting(const QString& key, const QString& fallback);
    static bool OpenShell(const QString& shellPath);
};
