// A child process of the application tests: runs the program's start-up
// sequence with the real application object, records what the user would
// have seen and the state of the program at each step, and prints it as
// one line of JSON. The scenario names what it does once it runs:
//   startup          quit as soon as the polling thread is running
//   quit-in-welcome  quit while the welcome window is up
//   no-logo          the logo picture is missing
//   command <name>   choose the menu item once start-up is complete, then quit
//   documents <path>...  hand the files over as the command line would
//   close-board      close the status board as the window manager's close
//                    button does, once the polling thread is running
//   feature-list <url>   ask the explorer for url's feature list, print
//                    "request started", and quit on SIGTERM like the program
//   repository-edit <web> <port>  add a sensor of each kind (their servers on
//                    the loopback web peer and TCP port), edit one, remove
//                    one on the board, then quit
//   repository-list  note the list as the welcome window shows, then each
//                    sensor's settings and status after the first pass, quit
//   repository-churn rename one sensor every 10 ms, printing "edit N MS" (N
//                    the name, MS the monotonic clock) after each, until
//                    killed
//   notices <folder> <count>  hand count desktop notices to the notifier,
//                    whose tool is in folder, and quit at once
//   preferences <server> with the program's own help windows: note what the
//                    preferences window shows, choose "5 minutes", type
//                    server as the mail server, turn notifications on, Save
//   feedback <url>   with the program's own help windows: point the report
//                    service at url, send a message from "Send Feedback..."
//                    and quit once the outcome was told
// The run ends as the program's does (_EndProgram), and the report is
// printed once the application is gone.
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QMutexLocker>
#include <QToolButton>
#include <QUrl>
#include <QCloseEvent>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>
#include <cstdio>

#include "RecordingReportForms.h"
#include "app/App.h"
#include "app/AppUserInterface.h"
#include "app/QFAppGlobalsFonts.h"
#include "app/QuitSignals.h"
#include "app/StartUp.h"
#include "app/WelcomeWindow.h"
#include "core/QFAppGlobalsIcons.h"
#include "board/GenericSensorInspectorWindow.h"
#include "board/MainWindow.h"
#include "core/ProgramSettings.h"
#include "core/QFGlobals.h"
#include "framework/base/Clock.h"
#include "framework/base/UserInterface.h"
#include "framework/base/WorkerTask.h"
#include "help/HelpWindows.h"
#include "help/PrefsWindow.h"
#include "help/SendFeedback.h"
#include "monitor/EngineLock.h"
#include "monitor/QFAppGlobals.h"
#include "monitor/QFServerManager.h"
#include "monitor/SensorNotifier.h"
#include "monitor/SensorProperty.h"
#include "support/EventLoopPoll.h"

namespace {

QStringList theEvents;

void Note(const QString& event)
{
    theEvents << event;
}

QString Flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// The program's state in the terms the start-up order is checked by.
QString State()
{
    App* app = App::Instance();
    QFServerManager* engine = QFAppGlobals::theSeverWatcher;
    QString state = QStringLiteral("prefs=%1 prefsFile=%2 engine=%3")
                        .arg(Flag(QFGlobals::GetPreferences() != nullptr))
                        .arg(Flag(QFGlobals::GetPreferences() &&
                                  QFileInfo::exists(QFGlobals::GetPreferences()->GetPreferencesFilePath())))
                        .arg(Flag(engine != nullptr));
    if (engine) {
        state += QStringLiteral(" priority=%1 delay=%2 running=%3")
                     .arg(engine->Priority())
                     .arg(engine->DelayMilliseconds())
                     .arg(Flag(engine->HasRun()));
    }
    state += QStringLiteral(" doQuitApp=%1").arg(Flag(app && app->doQuitApp));
    return state;
}

// Records message boxes and beeps instead of showing them; a quit is noted
// and then taken by the program's own seam.
class ProbeUserInterface : public AppUserInterface {
public:
    void MessageBox(const QString& text) override { Note(QStringLiteral("box ") + text + QStringLiteral(" | ") + State()); }
    void Beep() override { Note(QStringLiteral("beep")); }
    void Quit(int code) override
    {
        Note(QStringLiteral("quit %1").arg(code));
        AppUserInterface::Quit(code);
    }
};

// Notes the welcome window's showing and closing.
class WelcomeWatcher : public QObject {
public:
    std::function<void()> onShown;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched->objectName() == QLatin1String("WelcomeWindow") && watched->isWidgetType()) {
            if (event->type() == QEvent::Show) {
                Note(QStringLiteral("welcome shown | ") + State());
                if (onShown)
                    onShown();
            } else if (event->type() == QEvent::Close) {
                Note(QStringLiteral("welcome closing icons=%1 fonts=%2 | ")
                         .arg(QFAppGlobals::myIcons.size())
                         .arg(Flag(!QFAppGlobals::myFontNames.isEmpty())) +
                     State());
            }
        }
        return false;
    }
};

PictureRef NoLogo() { return nullptr; }

// Calls then() once the polling thread runs, checking every few ms.
void WhenEngineRuns(std::function<void()> then)
{
    PollOnEventLoop(App::Instance(), 10, 0, [then] {
        QFServerManager* engine = QFAppGlobals::theSeverWatcher;
        if (!engine || !engine->HasRun())
            return false;
        Note(QStringLiteral("engine running | ") + State());
        then();
        return true;
    });
}

// One sensor as an editor, the explorer or the device finder hands it over.
QFServerDefintionRef Sensor(const QMap<int, QString>& properties)
{
    QFServerDefintionRef sensor = QFServerDefintion::Create();
    for (auto it = properties.begin(); it != properties.end(); ++it)
        sensor->SetProperty(it.key(), it.value());
    return sensor;
}

void EditRepository(const QString& web, const QString& port)
{
    QFServerManager* engine = QFAppGlobals::theSeverWatcher;
    const QString host = QUrl(web).authority();
    engine->AddServer(Sensor({{SensorProperty::Kind, SensorKind::Apache},
                              {SensorProperty::Name, QStringLiteral("Apache")},
                              {SensorProperty::Address, QStringLiteral("http://admin:apache-pw@") + host}}));
    engine->AddServer(Sensor({{SensorProperty::Kind, SensorKind::HTTPPing},
                              {SensorProperty::Name, QStringLiteral("Page")},
                              {SensorProperty::URL, QStringLiteral("http://web:url-pw@") + host + QStringLiteral("/page")},
                              {SensorProperty::UserId, QStringLiteral("realm-user")},
                              {SensorProperty::Password, QStringLiteral("realm-pw")}}));
    QFServerDefintionRef tcp = Sensor({{SensorProperty::Kind, SensorKind::TCPWatcher},
                                       {SensorProperty::Name, QStringLiteral("Port")},
                                       {SensorProperty::Address, QStringLiteral("127.0.0.1")},
                                       {SensorProperty::Port, QStringLiteral("1")}});
    engine->AddServer(tcp);
    engine->AddServer(Sensor({{SensorProperty::Kind, SensorKind::Undefined},
                              {SensorProperty::Name, QStringLiteral("127.0.0.9")},
                              {SensorProperty::Address, QStringLiteral("127.0.0.9")}}));
    engine->AddServer(Sensor({{SensorProperty::Kind, SensorKind::Generic},
                              {SensorProperty::Name, QStringLiteral("CPU \u00e9")},
                              {SensorProperty::URL, web + QStringLiteral("/g.php")},
                              {SensorProperty::Password, QStringLiteral("generic-pw")},
                              {SensorProperty::Feature, QStringLiteral("cpu : CPU load")},
                              {SensorProperty::ExpectedValue, QStringLiteral("42")}}));
    // An editor's Save: the fields into the listed sensor, then AddServer.
    tcp->SetProperty(SensorProperty::Name, QStringLiteral("Port renamed"));
    tcp->SetProperty(SensorProperty::Port, port);
    engine->AddServer(tcp);
    // The board's "-" on the device finder's sensor.
    MainWindow* board = MainWindow::Instance();
    board->mySelectedWatcher = 3;
    board->DeleteButton_Action();
    Note(QStringLiteral("edited sensors=%1").arg(engine->GetServerList().size()));
}

// The settings and status of each listed sensor, one event each.
void NoteSensors()
{
    static const QList<int> numbers = {SensorProperty::Name,     SensorProperty::Address, SensorProperty::Status,
                                       SensorProperty::Kind,     SensorProperty::Port,    SensorProperty::UserId,
                                       SensorProperty::Password, SensorProperty::URL,     SensorProperty::Feature,
                                       SensorProperty::ExpectedValue};
    QMutexLocker locker(&EngineLock());
    for (const QFServerDefintionRef& sensor : QFAppGlobals::theSeverWatcher->GetServerList()) {
        QJsonObject settings;
        for (int number : numbers) {
            if (sensor->HasProperty(number))
                settings.insert(QString::number(number), sensor->GetProperty(number));
        }
        Note(QStringLiteral("sensor ") + QString::fromUtf8(QJsonDocument(settings).toJson(QJsonDocument::Compact)));
    }
}

void ChurnRepository(App* app)
{
    QFServerDefintionRef sensor = Sensor({{SensorProperty::Name, QStringLiteral("0")}});
    QFAppGlobals::theSeverWatcher->AddServer(sensor);
    auto* timer = new QTimer(app);
    QObject::connect(timer, &QTimer::timeout, app, [sensor] {
        static int edits = 0;
        sensor->SetProperty(SensorProperty::Name, QString::number(++edits));
        QFAppGlobals::theSeverWatcher->AddServer(sensor);
        std::printf("edit %d %.3f\n", edits, Clock::Microseconds() / 1000.0);
        std::fflush(stdout);
    });
    timer->start(10);
}

// The preferences window as the user finds it from its menu item, then
// changed and saved.
void ChangePreferences(App* app, const QString& server)
{
    app->DispatchMenuCommand(QStringLiteral("ApplePreferences"));
    PrefsWindow* prefs = PrefsWindow::Existing();
    if (!prefs) {
        Note(QStringLiteral("no preferences window"));
        return;
    }
    Note(QStringLiteral("preferences mail=%1 notify=%2 interval=%3 | ")
             .arg(prefs->OutgoingSMTPServerField->text(), Flag(prefs->UseGROWLCheckBox->isChecked()),
                  prefs->PopupMenu1->currentText()) +
         State());
    prefs->PopupMenu1->setCurrentIndex(4);
    prefs->OutgoingSMTPServerField->setText(server);
    prefs->UseGROWLCheckBox->setChecked(true);
    prefs->PushButton1->click();
    Note(QStringLiteral("saved | ") + State());
}

// A message sent from the feedback form; then() runs once its outcome
// was told.
void SendFeedbackTo(App* app, const QString& endpoint, std::function<void()> then)
{
    QFGlobals::GetPreferences()->SetProperty(ProgramSettings::kReportEndpointURL, endpoint);
    app->DispatchMenuCommand(QStringLiteral("HelpSendFeedback"));
    SendFeedback* form = SendFeedback::Existing();
    if (!form) {
        Note(QStringLiteral("no feedback form"));
        then();
        return;
    }
    form->NameField->setText(QStringLiteral("Probe"));
    form->MessageField->setPlainText(QStringLiteral("Hello from the probe"));
    const qsizetype before = theEvents.size();
    form->PushButton1->click();
    PollOnEventLoop(app, 10, 0, [before, then] {
        for (qsizetype i = before; i < theEvents.size(); ++i) {
            if (theEvents.at(i).startsWith(QLatin1String("box "))) {
                then();
                return true;
            }
        }
        return false;
    });
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString scenario = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();

    _InitFileTypes();
    std::unique_ptr<App> owner = _NewAppInstance(argc, argv);
    App* app = owner.get();
    ProbeUserInterface ui;
    UserInterface::Install(&ui);
    RecordingReportForms forms;
    forms.onShow = [&](const QString& form) {
        if (form == QLatin1String("bug-report")) {
            const auto& report = forms.bugReports.constLast();
            Note(QStringLiteral("bug-report code=%1 message=%2").arg(report.errorCode, report.errorMessage));
        } else {
            Note(QStringLiteral("feedback | ") + State());
        }
    };
    WelcomeWatcher welcome;
    app->installEventFilter(&welcome);
    if (scenario == QLatin1String("no-logo"))
        WelcomeWindow::SetLogoAccessor(NoLogo);

    // The program's own help windows and report forms, as _Main has them.
    if (scenario == QLatin1String("preferences") || scenario == QLatin1String("feedback"))
        HelpWindows::Register();
    _ApplicationAddMenuHandlers();
    _MakeDefaultView();

    const QStringList arguments = QCoreApplication::arguments().mid(2);
    QObject::connect(app, &FrameworkApplication::Opened, app, [&] {
        Note(QStringLiteral("opened | ") + State());
        if (scenario == QLatin1String("command")) {
            WhenEngineRuns([app, arguments] {
                app->DispatchMenuCommand(arguments.value(0));
                QTimer::singleShot(0, app, [app] { app->RequestQuit(0); });
            });
        } else if (scenario == QLatin1String("documents")) {
            // The documents arrive after Opened; quit once they have.
            QTimer::singleShot(0, app, [app] {
                QTimer::singleShot(0, app, [app] { app->RequestQuit(0); });
            });
        } else if (scenario == QLatin1String("notices")) {
            WhenEngineRuns([app, arguments] {
                QFGlobals::GetPreferences()->SetProperty(QStringLiteral("growlPath"), arguments.value(0));
                for (int i = 0; i < arguments.value(1).toInt(); ++i)
                    SensorNotifier::Current().ShowNotification(QStringLiteral("UP since: notice %1").arg(i));
                app->RequestQuit(0);
            });
        } else if (scenario == QLatin1String("startup")) {
            WhenEngineRuns([app] { app->RequestQuit(0); });
        } else if (scenario == QLatin1String("repository-edit")) {
            WhenEngineRuns([app, arguments] {
                EditRepository(arguments.value(0), arguments.value(1));
                QTimer::singleShot(0, app, [app] { app->RequestQuit(0); });
            });
        } else if (scenario == QLatin1String("repository-list")) {
            WhenEngineRuns([app] {
                PollOnEventLoop(app, 10, 0, [app] {
                    if (QFAppGlobals::theSeverWatcher->PassesCompleted() < 1)
                        return false;
                    NoteSensors();
                    app->RequestQuit(0);
                    return true;
                });
            });
        } else if (scenario == QLatin1String("repository-churn")) {
            WhenEngineRuns([app] { ChurnRepository(app); });
        } else if (scenario == QLatin1String("close-board")) {
            WhenEngineRuns([] {
                // The close request as the platform delivers a window
                // manager's: a spontaneous close event to the window.
                QCloseEvent request;
                QSpontaneKeyEvent::setSpontaneous(&request);
                QCoreApplication::sendEvent(MainWindow::Instance()->windowHandle(), &request);
                Note(QStringLiteral("board close requested %1").arg(Flag(request.isAccepted())));
            });
        } else if (scenario == QLatin1String("preferences")) {
            WhenEngineRuns([app, arguments] {
                ChangePreferences(app, arguments.value(0));
                QTimer::singleShot(0, app, [app] { app->RequestQuit(0); });
            });
        } else if (scenario == QLatin1String("feedback")) {
            WhenEngineRuns([app, arguments] {
                SendFeedbackTo(app, arguments.value(0), [app] {
                    QTimer::singleShot(0, app, [app] { app->RequestQuit(0); });
                });
            });
        } else if (scenario == QLatin1String("feature-list")) {
            WhenEngineRuns([app, arguments] {
                app->DispatchMenuCommand(QStringLiteral("RepositoryGenericSensorInspector"));
                GenericSensorInspectorWindow* explorer = GenericSensorInspectorWindow::Instance();
                explorer->URLField->setText(arguments.value(0));
                explorer->BevelButton1->click();
                Note(QStringLiteral("request started %1").arg(Flag(explorer->IsRetrieving())));
                std::printf("request started\n");
                std::fflush(stdout);
            });
        }
    });
    if (scenario == QLatin1String("quit-in-welcome"))
        welcome.onShown = [app] { QTimer::singleShot(100, app, [app] { app->RequestQuit(0); }); };
    if (scenario == QLatin1String("repository-list")) {
        welcome.onShown = [] {
            QFServerManager* engine = QFAppGlobals::theSeverWatcher;
            Note(QStringLiteral("listed at welcome sensors=%1 running=%2")
                     .arg(engine->GetServerList().size())
                     .arg(Flag(engine->HasRun())));
        };
    }
    if (scenario == QLatin1String("documents"))
        app->OpenDocumentsWhenOpened(arguments);

    // Nothing may hang the tests: a run that does not end by itself is cut off.
    QTimer::singleShot(30000, app, [app] {
        Note(QStringLiteral("probe time-out"));
        app->RequestQuit(3);
    });

    int code = 0;
    {
        QuitSignals quitSignals;
        code = app->Run();
    }
    Note(QStringLiteral("loop ended %1").arg(code));
    // A thread that does not end leaves the process here, without a report.
    _EndProgram(std::move(owner), code);
    Note(QStringLiteral("program ended workers=%1 engine=%2")
             .arg(WorkerTask::RunningWorkers())
             .arg(Flag(QFAppGlobals::theSeverWatcher != nullptr)));

    QJsonObject report;
    report.insert(QStringLiteral("events"), QJsonArray::fromStringList(theEvents));
    report.insert(QStringLiteral("exitCode"), code);
    std::printf("%s\n", QJsonDocument(report).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
    UserInterface::Install(nullptr);
    return code;
}
