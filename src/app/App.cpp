/*
 * Takes the monitor program from start to end: it builds the polling engine, brings back the saved
 * sensors, shows the welcome window, and at the end stops and frees these in a fixed order. Open
 * publishes the engine through a global pointer that menu commands, CancelClose and the destructor
 * read, while App keeps the ownership. StopThreads has to end the background work before the
 * destructor frees what that work uses. Most menu commands are thin and pass the request on to the
 * board window or the window registry. Unhandled errors lead to a bug report form and a quit, and
 * documents handed to OpenDocument pass a type check and a suffix check before they are loaded.
 */
#include "app/App.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QUrl>
#include <memory>

#include "app/MenuBar1.h"
#include "app/WelcomeWindow.h"
#include "board/FeatureListRequest.h"
#include "board/GenericSensorInspectorWindow.h"
#include "board/HelpStatusIconsWindow.h"
#include "board/MainWindow.h"
#include "core/QFGlobals.h"
#include "core/XMLDictionary.h"
#include "framework/base/ProgramFolders.h"
#include "framework/base/RuntimeException.h"
#include "framework/base/UserInterface.h"
#include "framework/desktop/FileTypes.h"
#include "framework/desktop/FrameworkWindow.h"
#include "framework/desktop/ReportForms.h"
#include "framework/desktop/WindowRegistry.h"
#include "monitor/QFAppGlobals.h"
#include "monitor/QFServerManager.h"
#include "monitor/SensorRepository.h"
#include "monitor/SensorProperty.h"

namespace {

// Start-up.
const QString kProgramIcon = QStringLiteral(":/app/norvane.png");
// Qt expects the desktop entry's name here without the ".desktop" ending.
const QString kDesktopFileName = QStringLiteral("norvane");
constexpr int kEnginePriority = 4;
constexpr int kEngineDelayMs = 5000;

// The error path.
const QString kSevereError = QStringLiteral("Due to a severe system error, the application needs to quit.");
const QString kSendBugReport = QStringLiteral("Please send a bug report form.");
const QString kLineEnd = QStringLiteral("\n");
const QString kNoCode = QStringLiteral("- no code - [-]");
const QString kNoMessage = QStringLiteral("- no message - ");

// Windows.
const QString kUnknownWindow = QStringLiteral("IsWindowVisible: Unknown window...");
// Compared with the part of a class name after the last "::", so it must carry no namespace
// itself.
const char kPaletteClass[] = "VisualPropertiesPalette";

// Documents.
const QString kDocumentMacType = QStringLiteral("nvan");
// The dot belongs to the suffix, so five characters are compared: "map.nvan" ends in ".nvan" and
// passes, while "mapnvan" gives "pnvan" and does not.
const QString kDocumentExtension = QStringLiteral(".nvan");

// Menu commands.
const QString kManualName = QStringLiteral("NRV.pdf");
const QString kManualMissing = QStringLiteral("Sorry. The manual called 'NRV.pdf' could not be found.");
const QString kSuspendedTitle = QStringLiteral("Repository [suspended]");
const QString kBoardTitle = QStringLiteral("Repository");
const QString kSuspendedMessage = QStringLiteral("[suspended]");
const QString kEnabledMessage = QStringLiteral("[enabled]");
const QString kMakerSiteKey = QStringLiteral("makerSiteURL");
const QString kMakerSiteDefault = QStringLiteral("https://www.norvane.example/");
const QString kTrainingVideoKey = QStringLiteral("trainingVideoURL");
const QString kTrainingVideoDefault = QStringLiteral("https://www.norvane.example/training/");
const QString kDesktopOpener = QStringLiteral("xdg-open");

// The class name without its namespaces, so that the palette is known by
// its name wherever it is declared.
bool InheritsClassNamed(const QObject* object, const char* name)
{
    const QByteArray wanted(name);
    // Climbs from the object's own class to QObject, whose superClass is null, so an object of a
    // class derived from the wanted one matches too. A class declared without Q_OBJECT shows up
    // here under its base's name.
    for (const QMetaObject* meta = object->metaObject(); meta; meta = meta->superClass()) {
        QByteArray className(meta->className());
        // For "ui::VisualPropertiesPalette" the index is 2 and everything from position 4 on is
        // kept. A name without colons gives -1 and stays whole.
        const int colons = className.lastIndexOf("::");
        if (colons >= 0)
            className = className.mid(colons + 2);
        if (className == wanted)
            return true;
    }
    return false;
}

// The framework's open windows: the program's top-level windows that exist.
QList<FrameworkWindow*> OpenWindows()
{
    QList<FrameworkWindow*> windows;
    // Qt lists hidden top-level widgets as well, so a window in the result exists but need not be
    // on screen. Widgets that are no FrameworkWindow give a null cast and are left out.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<FrameworkWindow*>(widget))
            windows.append(window);
    }
    return windows;
}

// Calling show on a window that is already open would leave it behind the others, so it is also
// raised and asked to take the focus.
void ShowAndRaise(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

// Turns a missing engine into a NilObjectException, so callers can use the result without a test
// of their own. The pointer is borrowed and must not be deleted: App owns the engine, sets the
// global in Open and clears it in the destructor.
QFServerManager* Engine()
{
    QFServerManager* engine = QFAppGlobals::theSeverWatcher;
    if (!engine)
        throw NilObjectException();
    return engine;
}

}  // namespace

// Qt's application classes hold on to argc by reference, so argc and argv have to stay valid for
// as long as this object lives.
App::App(int& argc, char** argv) : FrameworkApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Norvane"));
    setApplicationVersion(ShortVersion());
    // Every window carries the icon the desktop file names, so the taskbar
    // and the window switcher show it; the desktop file's name ties the
    // windows to that entry.
    Q_INIT_RESOURCE(norvane_app);
    // The path begins with ":/", so the icon is looked up in the Qt resources registered just
    // above and not on disk.
    setWindowIcon(QIcon(kProgramIcon));
    setDesktopFileName(kDesktopFileName);
}

// Frees users before what they use: windows, repository, engine, then preferences. The global
// engine pointer is cleared before the engine goes, and only if it still points to this object's
// engine.
App::~App()
{
    // The windows go while everything they show still exists, and take
    // what they hold (their stores among it) with them.
    QList<QPointer<FrameworkWindow>> windows;
    for (FrameworkWindow* window : OpenWindows())
        windows.append(window);
    // Deleting one window may delete another on the list. Its QPointer then turns null, and
    // deleting null does nothing, so no window is freed twice.
    for (const QPointer<FrameworkWindow>& window : windows)
        delete window.data();
    // The engine's thread has ended (StopThreads), or it never ran; its log
    // store closes with it.
    if (QFAppGlobals::theSeverWatcher == myEngine.get())
        QFAppGlobals::theSeverWatcher = nullptr;
    // It reads the engine's list until it goes.
    myRepository.reset();
    myEngine.reset();
    // Open sets the preferences before it builds the engine, so they are taken away only after the
    // engine is gone.
    QFGlobals::SetPreferences(nullptr);
}

// True only if the repository, the engine's thread and the feature workers all report their end; a
// part that was never built counts as ended. Each of the three waits is given the full time, not
// what is left of it, so a value of 2000 can add up to about 6000.
bool App::StopThreads(int milliseconds)
{
    // Both are asked first, so that their ends overlap.
    if (myEngine) {
        // The flag is set before Resume so that a suspended engine finds it on waking. In the
        // other order it could start another round of work first.
        myEngine->myDoQuit = true;
        myEngine->Resume();
    }
    FeatureListRequest::AbortAll();
    // The list is written once more, whether or not a probe holds the
    // polling thread.
    const bool repositoryEnded = !myRepository || myRepository->Finish(milliseconds);
    const bool engineEnded = !myEngine || myEngine->WaitForBodyEnd(milliseconds);
    const bool workersEnded = FeatureListRequest::WaitForAll(milliseconds);
    // The three results were stored before being joined. Had the calls themselves been joined with
    // &&, the first failure would have skipped the waits after it.
    return repositoryEnded && engineEnded && workersEnded;
}

// Gives null if the framework's application object is not an App.
App* App::Instance()
{
    return qobject_cast<App*>(FrameworkApplication::Instance());
}

int App::MajorVersion() { return NORVANE_VERSION_MAJOR; }
int App::MinorVersion() { return NORVANE_VERSION_MINOR; }
int App::BugVersion() { return NORVANE_VERSION_BUG; }
int App::NonReleaseVersion() { return NORVANE_VERSION_NON_RELEASE; }

QString App::ShortVersion()
{
    // The placeholders are filled in number order, so version parts 2, 4 and 1 give "2.4.1".
    return QStringLiteral("%1.%2.%3").arg(MajorVersion()).arg(MinorVersion()).arg(BugVersion());
}

QString App::LongVersion()
{
    return QStringLiteral("Norvane %1 [%2]").arg(ShortVersion()).arg(NonReleaseVersion());
}

QString App::ExecutableFile()
{
    return QCoreApplication::applicationFilePath();
}

// ---- Events ---------------------------------------------------------------

void App::Open()
{
    // In place before the engine and the repository are built, so that code running in their
    // constructors can already read settings.
    QFGlobals::SetPreferences(std::make_shared<QFAppPreferences>());

    // Building the engine opens its log store, which on a first start makes
    // the file and says so before the welcome window shows.
    myEngine = std::make_unique<QFServerManager>();
    // For code that has no App at hand, such as Engine(). It does not own the engine; myEngine
    // does.
    QFAppGlobals::theSeverWatcher = myEngine.get();
    myEngine->SetPriority(kEnginePriority);
    myEngine->SetDelay(kEngineDelayMs);

    // A store that could not open its file has asked to quit meanwhile.
    if (IsQuitting())
        return;
    // The sensors of the last session, before the board starts polling.
    myRepository = std::make_unique<SensorRepository>(*myEngine);
    // Loading may also end in a request to quit, hence the second test after it. Without that test
    // the welcome window would open in a program that is already shutting down.
    myRepository->Load();
    if (IsQuitting())
        return;
    WelcomeWindow::Instance()->ShowModal();

    // Close reads this flag and leaves out the feedback form when it is set. The early returns
    // above leave it untouched.
    doQuitApp = true;
}

// Only signals the engine, in the same order as StopThreads, and does not wait for its thread.
// With no engine there is nothing to signal, and the answer is false either way.
bool App::CancelClose()
{
    if (QFServerManager* engine = QFAppGlobals::theSeverWatcher) {
        engine->myDoQuit = true;
        engine->Resume();
    }
    return false;
}

void App::Close()
{
    if (doQuitApp)
        return;
    if (ReportForms* forms = ReportForms::Current())
        forms->ShowFeedback();
}

void App::EnableMenuItems()
{
    MenuItem* suspend = MenuItems::WatcherSuspendWatcher();
    MenuItem* apache = MenuItems::AddApacheServerStatus();
    MenuItem* tcp = MenuItems::AddTCPLatency();
    MenuItem* http = MenuItems::AddSimpleHTTPPing();
    // All four items are tested before the first is changed, so a missing one throws while the
    // menu is still as it was.
    if (!suspend || !apache || !tcp || !http)
        throw NilObjectException();
    // The tick follows the board's own flag, which _WatcherSuspendWatcher_Action flips, so the
    // menu keeps no second copy of that state.
    suspend->SetChecked(MainWindow::Instance()->myIsSuspended);
    apache->SetEnabled(true);
    tcp->SetEnabled(true);
    http->SetEnabled(true);
}

bool App::UnhandledException(const RuntimeException* error)
{
    Ui::MsgBox(kSevereError + kLineEnd + kLineEnd + kSendBugReport);

    // These texts stay in the report when error is null, so the form gets something to show in
    // both fields.
    QString errorCode = kNoCode;
    QString errorMessage = kNoMessage;
    if (error) {
        errorCode = QString::number(error->ErrorNumber);
        // A NilObjectException with the message "no board" becomes 'no board'[NOE]: the message in
        // single quotes, then the short code from DescribeException in brackets.
        errorMessage = QLatin1Char('\'') + error->Message + QLatin1Char('\'') + QLatin1Char('[') +
                       DescribeException(*error) + QLatin1Char(']');
    }
    if (ReportForms* forms = ReportForms::Current())
        forms->ShowBugReport(errorCode, errorMessage);

    Ui::Quit(0);
    return true;
}

// The tests run from top to bottom and the first match wins. A cast also succeeds for derived
// classes, so a new type derived from one listed here must be tested before its base. Whatever
// matches none of them is reported as "GE".
QString App::DescribeException(const RuntimeException& error)
{
    // Casting a pointer gives null on a mismatch, whereas casting the reference would throw
    // std::bad_cast.
    const RuntimeException* e = &error;
    if (dynamic_cast<const NilObjectException*>(e))
        return QStringLiteral("NOE");
    if (dynamic_cast<const IllegalCastException*>(e))
        return QStringLiteral("ICE");
    if (dynamic_cast<const KeyNotFoundException*>(e))
        return QStringLiteral("KNFE");
    if (dynamic_cast<const OutOfMemoryException*>(e))
        return QStringLiteral("OOME");
    if (dynamic_cast<const OutOfBoundsException*>(e))
        return QStringLiteral("OOBE");
    if (dynamic_cast<const RegExException*>(e))
        return QStringLiteral("REE");
    if (dynamic_cast<const ShellNotAvailableException*>(e))
        return QStringLiteral("SNAE");
    if (dynamic_cast<const StackOverflowException*>(e))
        return QStringLiteral("SOE");
    if (dynamic_cast<const TypeMismatchException*>(e))
        return QStringLiteral("TME");
    if (dynamic_cast<const UnsupportedFormatException*>(e))
        return QStringLiteral("USFE");
    return QStringLiteral("GE");
}

// Kind 1 asks for a window whose class is, or derives from, the palette class; other kinds end in
// false. With three windows the index runs from 0 to 2, and with none the upper bound is -1 and
// the body never runs.
bool App::IsWindowVisible(int kind)
{
    // The count is read again on every pass: a message box may let windows
    // open or close.
    for (int index = 0; index <= static_cast<int>(OpenWindows().size()) - 1; ++index) {
        if (kind == 1) {
            // This list is newer than the one the loop condition counted, so the index is tested
            // against it again before at(), which must not be given an index out of range.
            const QList<FrameworkWindow*> windows = OpenWindows();
            if (index < windows.size() && InheritsClassNamed(windows.at(index), kPaletteClass))
                return true;
        } else {
            Ui::MsgBox(kUnknownWindow);
        }
    }
    return false;
}

// ---- Documents ------------------------------------------------------------

void App::OpenDocument(const QString& path)
{
    if (path.isEmpty())
        return;
    // Two separate tests have to pass: the type the framework finds for the path, and the ending
    // of the file name. A file that fails either is dropped without a message.
    if (!SameText(FileTypes::MacTypeOf(path), kDocumentMacType))
        return;
    if (SameText(QFileInfo(path).fileName().right(kDocumentExtension.size()), kDocumentExtension))
        OpenDocumentFromFile(path);
}

void App::OpenDocumentFromFile(const QString& path)
{
    DictionaryRef document = Dictionary::Create();
    if (XMLDictionary::LoadXML(document, path))
        Ui::Beep();
}

void App::OpenDocumentsWhenOpened(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    // The list is captured by value because this can run after the function has returned, when a
    // reference to the parameter would be dangling.
    auto deliver = [this, paths] {
        // Relative names are resolved against the working directory at the time of delivery:
        // "a.nvan" in /home/user becomes "/home/user/a.nvan".
        for (const QString& path : paths)
            RaiseOpenDocument(QFileInfo(path).absoluteFilePath());
    };
    // Documents are held back until the application has opened. If it already has, a zero timer
    // delivers them from the event loop once the current call is done; otherwise the Opened signal
    // does, and the single-shot connection keeps a second signal from delivering them again.
    if (IsOpened())
        QTimer::singleShot(0, this, deliver);
    else
        connect(this, &FrameworkApplication::Opened, this, deliver, Qt::SingleShotConnection);
}

bool App::_FileOpen_Action()
{
    FileType type;
    type.Name = QStringLiteral("application/nvane");
    type.MacType = QStringLiteral("nvan");
    type.Extensions = QStringLiteral("nvan");

    QFileDialog dialog(nullptr);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilter(FileTypes::DialogFilter(type));
    // ExistingFile mode allows one file to be chosen, so the first entry is the whole selection.
    // Cancelling the dialog loads nothing.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        OpenDocumentFromFile(dialog.selectedFiles().constFirst());
    return false;
}

// ---- Menu commands --------------------------------------------------------

void App::OpenWithDesktop(const QString& target)
{
    // An argument list, never a shell line; the program is not waited for.
    QProcess::startDetached(kDesktopOpener, {target});
}

QString App::SettingOr(const QString& key, const QString& fallback)
{
    // The fallback is used in three cases: there are no preferences, the stored text is empty, or
    // it equals the kNotFound marker.
    if (auto preferences = QFGlobals::GetPreferences()) {
        const QString stored = preferences->GetProperty(key).toString();
        if (!stored.isEmpty() && stored != QFPreferences::kNotFound)
            return stored;
    }
    return fallback;
}

bool App::OpenWebSetting(const QString& key, const QString& fallback)
{
    // Only a web address goes to the desktop: a file path or an option-like
    // text from an edited preference file is not opened.
    const QUrl url(SettingOr(key, fallback), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // A text such as "http:page" has an accepted scheme but names no host, which is why the host
    // is tested as well. A stored address that fails is not replaced by the fallback; nothing is
    // opened.
    if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
        !url.host().isEmpty())
        OpenWithDesktop(url.toString(QUrl::FullyEncoded));
    return false;
}

bool App::OpenShell(const QString& shellPath)
{
    // The path is passed on with a line end, so "/bin/sh" goes out as "/bin/sh\n".
    WindowRegistry::Open(QStringLiteral("ShellOutputWindow"), shellPath + kLineEnd);
    return false;
}

// These commands name their window by text, which the compiler cannot check, so a name changed
// here has to match the one the registry knows.
bool App::_AppleAboutNVR_Action() { WindowRegistry::Open(QStringLiteral("AboutWindows")); return false; }
bool App::_ApplePreferences_Action() { WindowRegistry::Open(QStringLiteral("PrefsWindow")); return false; }
bool App::_HelpSendFeedback_Action() { WindowRegistry::Open(QStringLiteral("SendFeedback")); return false; }
bool App::_AppleFindUpdate_Action() { WindowRegistry::Open(QStringLiteral("CheckVersionWindow")); return false; }
bool App::_FileWorkbench_Action() { WindowRegistry::Open(QStringLiteral("WorkbenchWindow")); return false; }
bool App::_ToolsNetworkScan_Action() { WindowRegistry::Open(QStringLiteral("NetworkScanWindow")); return false; }
bool App::_ToolsNetworkCalculator_Action() { WindowRegistry::Open(QStringLiteral("NetworkCalcWindow")); return false; }
bool App::_ToolsConfigureCommand_Action() { WindowRegistry::Open(QStringLiteral("ConfigureCommandsWindow")); return false; }
bool App::_LogShowLogMessages_Action() { WindowRegistry::Open(QStringLiteral("LogWindow")); return false; }
bool App::_ViewsNotificationCenter_Action() { WindowRegistry::Open(QStringLiteral("NotificationEditWindow")); return false; }
bool App::_DatabasesMySQLBrowser_Action() { WindowRegistry::Open(QStringLiteral("DBMySQLBrowser")); return false; }
bool App::_CentersDatabaseCenter_Action() { WindowRegistry::Open(QStringLiteral("DBEditWindow")); return false; }
bool App::_EditShowClipboard_Action() { WindowRegistry::Open(QStringLiteral("ClipboardWindow")); return false; }
bool App::_ToolsSecurityCeheck_Action() { WindowRegistry::Open(QStringLiteral("SecurityCheckWindow")); return false; }

bool App::_HelpOpenManualusingPreview_Action()
{
    const QString manual = ProgramFolders::ProgramFile(kManualName);
    // An empty path and a path that is not a regular file, such as a folder, both count as a
    // missing manual and give the message.
    if (manual.isEmpty() || !QFileInfo(manual).isFile()) {
        Ui::MsgBox(kManualMissing);
        return false;
    }
    OpenWithDesktop(manual);
    return false;
}

bool App::_WatcherSuspendWatcher_Action()
{
    MainWindow* board = MainWindow::Instance();
    // The board's flag is flipped first and the rest follows from it. From false it turns true,
    // the title becomes "Repository [suspended]", "[suspended]" is logged and the engine is
    // suspended; the next call reverses this.
    board->myIsSuspended = !board->myIsSuspended;
    QFServerManager* engine = Engine();
    if (board->myIsSuspended) {
        board->SetTitle(kSuspendedTitle);
        engine->LogMessage(kSuspendedMessage);
        engine->Suspend();
    } else {
        board->SetTitle(kBoardTitle);
        engine->LogMessage(kEnabledMessage);
        engine->Resume();
    }
    return false;
}

// A stored setting under the key takes the place of the built-in address.
bool App::_quillfenOnlineMenu_Action() { return OpenWebSetting(kMakerSiteKey, kMakerSiteDefault); }
bool App::_VideoTrainingSetupforLAN12MByte_Action() { return OpenWebSetting(kTrainingVideoKey, kTrainingVideoDefault); }

bool App::_OpenShellBash_Action() { return OpenShell(QStringLiteral("/bin/bash")); }
bool App::_OpenShellCSH_Action() { return OpenShell(QStringLiteral("/bin/csh")); }
bool App::_OpenShellSH_Action() { return OpenShell(QStringLiteral("/bin/sh")); }

// The number selects the kind of sensor and has to agree with what DoAddWatcher expects. These
// commands use 0, 1, 2 and 4, so the numbers are not a plain running count.
bool App::_AddApacheServerStatus_Action() { MainWindow::Instance()->DoAddWatcher(0); return false; }
bool App::_AddSimpleHTTPPing_Action() { MainWindow::Instance()->DoAddWatcher(1); return false; }
bool App::_AddTCPLatency_Action() { MainWindow::Instance()->DoAddWatcher(2); return false; }
bool App::_AddSensorGenericSensor_Action() { MainWindow::Instance()->DoAddWatcher(4); return false; }

bool App::_ListStyleColumn1_Action() { MainWindow::Instance()->SetColumns(1); return false; }
bool App::_ListStyleColumns2_Action() { MainWindow::Instance()->SetColumns(2); return false; }
bool App::_ListStyleColumns3_Action() { MainWindow::Instance()->SetColumns(3); return false; }
bool App::_ListStyleColumns4_Action() { MainWindow::Instance()->SetColumns(4); return false; }
bool App::_ListStyleColumns5_Action() { MainWindow::Instance()->SetColumns(5); return false; }

bool App::_RepositoryGenericSensorInspector_Action()
{
    ShowAndRaise(GenericSensorInspectorWindow::Instance());
    return false;
}

bool App::_HelpStatusIcons_Action()
{
    ShowAndRaise(HelpStatusIconsWindow::Instance());
    return false;
}

bool App::_FileCreateSampleSensors_Action()
{
    MainWindow::Instance()->CreateSampleSensors();
    // The engine is marked only after the samples have been created, so whatever acts on the mark
    // finds them in place.
    Engine()->SetDirty();
    return false;
}
