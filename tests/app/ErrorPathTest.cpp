#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <new>
#include <stdexcept>
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "RecordingReportForms.h"
#include "app/App.h"
#include "framework/base/RuntimeException.h"
#include "help/HelpReportForms.h"
#include "help/SendBugReport.h"
#include "help/SendFeedback.h"
#include "monitor/QFServerManager.h"
#include "monitor/SensorNotifier.h"
#include "support/ClosedPortPeer.h"
#include "support/EventLoopPoll.h"
#include "support/RecordingUserInterface.h"
#include "support/TempHome.h"

namespace {

const QString kBox = QStringLiteral(
    "Due to a severe system error, the application needs to quit.\n\nPlease send a bug report form.");

// The program's own error classes, one straight from the base and one
// below a framework class.
class ProgramError : public RuntimeException {
public:
    using RuntimeException::RuntimeException;
};
class IndexPastTheEnd : public OutOfBoundsException {
public:
    using OutOfBoundsException::OutOfBoundsException;
};

// One row of the table: calling raise throws the error, and code is the bracketed suffix expected
// after its message.
struct CodeCase {
    const char* label;
    std::function<void()> raise;
    const char* code;
};

template <typename E>
std::function<void()> Raise()
{
    // E is thrown by its exact type, so the handler sees the real class. The same message and the
    // number 42 serve all rows, which leaves the code as the part that varies.
    return [] { throw E(QStringLiteral("what went wrong"), 42); };
}

// A derived class gets the code of its nearest listed ancestor: IndexPastTheEnd gives OOBE. With
// no such ancestor below RuntimeException the result is GE, as for ProgramError.
const CodeCase kCodes[] = {
    {"NilObjectException", Raise<NilObjectException>(), "NOE"},
    {"IllegalCastException", Raise<IllegalCastException>(), "ICE"},
    {"KeyNotFoundException", Raise<KeyNotFoundException>(), "KNFE"},
    {"OutOfMemoryException", Raise<OutOfMemoryException>(), "OOME"},
    {"OutOfBoundsException", Raise<OutOfBoundsException>(), "OOBE"},
    {"RegExException", Raise<RegExException>(), "REE"},
    {"ShellNotAvailableException", Raise<ShellNotAvailableException>(), "SNAE"},
    {"StackOverflowException", Raise<StackOverflowException>(), "SOE"},
    {"TypeMismatchException", Raise<TypeMismatchException>(), "TME"},
    {"UnsupportedFormatException", Raise<UnsupportedFormatException>(), "USFE"},
    {"a class derived from OutOfBoundsException", Raise<IndexPastTheEnd>(), "OOBE"},
    {"a class derived straight from RuntimeException", Raise<ProgramError>(), "GE"},
    {"RuntimeException itself", Raise<RuntimeException>(), "GE"},
};

// Throws from inside an event, as a handler or timer would, and lets the
// application's event delivery catch it.
void ThrowFromEvent(std::function<void()> raise)
{
    bool ran = false;
    QTimer::singleShot(0, App::Instance(), [&] {
        // Set before raising, because nothing after the throw in this lambda would run.
        ran = true;
        raise();
    });
    // The loop stops as soon as the event has run, and a timer that never fires ends it after 50
    // rounds instead of hanging the test.
    for (int i = 0; i < 50 && !ran; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(ran);
}

}  // namespace

TEST(ErrorPath, EachErrorClassGetsItsShortCode)
{
    for (const CodeCase& c : kCodes) {
        SCOPED_TRACE(c.label);
        // Both recorders are rebuilt for each row, so the counts below start at zero and a row
        // that reports twice is noticed.
        RecordingUserInterface ui;
        RecordingReportForms forms;
        ThrowFromEvent(c.raise);
        // Fatal on purpose: without a report, at(0) below would be out of range.
        ASSERT_EQ(forms.bugReports.size(), 1);
        EXPECT_EQ(forms.bugReports.at(0).errorCode, "42");
        // The message stands in single quotes with the code directly behind it, for example 'what
        // went wrong'[NOE] for the first row.
        EXPECT_EQ(forms.bugReports.at(0).errorMessage,
                  QStringLiteral("'what went wrong'[%1]").arg(QLatin1String(c.code)));
        EXPECT_EQ(ui.Messages(), QStringList{kBox});
        EXPECT_EQ(ui.Quits(), 1);
        EXPECT_EQ(ui.LastQuitCode(), 0);
    }
}

TEST(ErrorPath, NilObjectWithoutNumberOrMessage_BoxThenFilledFormThenQuit)
{
    RecordingUserInterface ui;
    RecordingReportForms forms;
    // What the user has seen when the form comes up.
    QStringList seenAtForm;
    // Copies the events at the moment the form is shown; the final list alone could not tell
    // whether the quit came before or after the form.
    forms.onShow = [&](const QString&) { seenAtForm = ui.Events(); };

    ThrowFromEvent([] { throw NilObjectException(); });

    ASSERT_EQ(forms.bugReports.size(), 1);
    // An error built without arguments reports number 0 and keeps the empty quotes around its
    // missing message.
    EXPECT_EQ(forms.bugReports.at(0).errorCode, "0");
    EXPECT_EQ(forms.bugReports.at(0).errorMessage, "''[NOE]");
    EXPECT_EQ(seenAtForm, QStringList{kBox});  // the box first, no quit yet
    EXPECT_EQ(ui.Events(), (QStringList{kBox, "<quit 0>"}));
    EXPECT_EQ(forms.feedbacks, 0);
}

TEST(ErrorPath, NegativeNumbersKeepTheirSign)
{
    RecordingUserInterface ui;
    RecordingReportForms forms;
    // Quotes inside the message are passed on unescaped, hence the doubled quote before [KNFE].
    ThrowFromEvent([] { throw KeyNotFoundException(QStringLiteral("key 'x'"), -7); });
    ASSERT_EQ(forms.bugReports.size(), 1);
    EXPECT_EQ(forms.bugReports.at(0).errorCode, "-7");
    EXPECT_EQ(forms.bugReports.at(0).errorMessage, "'key 'x''[KNFE]");
}

TEST(ErrorPath, SomethingThatIsNoErrorObject)
{
    RecordingUserInterface ui;
    RecordingReportForms forms;
    // An int carries neither message nor number for the report, so fixed placeholder texts appear
    // and the 17 is not shown.
    ThrowFromEvent([] { throw 17; });
    ASSERT_EQ(forms.bugReports.size(), 1);
    EXPECT_EQ(forms.bugReports.at(0).errorCode, "- no code - [-]");
    EXPECT_EQ(forms.bugReports.at(0).errorMessage, "- no message - ");
    EXPECT_EQ(ui.Events(), (QStringList{kBox, "<quit 0>"}));
}

TEST(ErrorPath, TheLanguagesOwnErrorsTakeThePathToo)
{
    RecordingUserInterface ui;
    RecordingReportForms forms;
    // Both throws go to the same recorders, so the reports line up by index. bad_alloc is given
    // the OOME code and a message of its own, while runtime_error keeps its what() text under GE.
    ThrowFromEvent([] { throw std::bad_alloc(); });
    ThrowFromEvent([] { throw std::runtime_error("bad state"); });
    ASSERT_EQ(forms.bugReports.size(), 2);
    EXPECT_EQ(forms.bugReports.at(0).errorCode, "0");
    EXPECT_EQ(forms.bugReports.at(0).errorMessage, "'out of memory'[OOME]");
    EXPECT_EQ(forms.bugReports.at(1).errorMessage, "'bad state'[GE]");
    EXPECT_EQ(ui.Quits(), 2);
}

TEST(ErrorPath, AnswersTrueAndWithoutFormsStillTellsAndQuits)
{
    RecordingUserInterface ui;
    // No recorder for the forms is created here, and this confirms that no earlier test left one
    // installed.
    ASSERT_EQ(ReportForms::Current(), nullptr);
    const NilObjectException error;
    EXPECT_TRUE(App::Instance()->UnhandledException(&error));
    // A null error is accepted as well and leads to the same box and quit.
    EXPECT_TRUE(App::Instance()->UnhandledException(nullptr));
    EXPECT_EQ(ui.Events(), (QStringList{kBox, "<quit 0>", kBox, "<quit 0>"}));
}

// A notifier that fails as no real one can: the error leaves the polling
// thread's body from inside a probe's down transition.
class FailingNotifier : public SensorNotifier {
public:
    // Installation lasts as long as the object, so the notifier is gone again even when an
    // assertion leaves the test early.
    FailingNotifier() { SensorNotifier::Install(this); }
    ~FailingNotifier() override { SensorNotifier::Install(nullptr); }
    void ShowNotification(const QString&) override
    {
        throw OutOfBoundsException(QStringLiteral("no room for the notice"), 9);
    }
};

TEST(ErrorPath, AnErrorOnThePollingThreadTakesThePathFromTheEventLoop)
{
    TempHome home;
    RecordingUserInterface ui;
    RecordingReportForms forms;
    FailingNotifier notifier;
    QThread* seenOn = nullptr;
    forms.onShow = [&](const QString&) { seenOn = QThread::currentThread(); };
    ClosedPortPeer closed;
    // Declared after the notifier and the recorders, the engine is destroyed before them, so they
    // outlive it.
    QFServerManager engine;
    QFServerDefintionRef sensor = QFServerDefintion::Create();
    sensor->SetProperty(SensorProperty::Kind, SensorKind::TCPWatcher);
    sensor->SetProperty(SensorProperty::Address, QStringLiteral("127.0.0.1"));
    sensor->SetProperty(SensorProperty::Port, QString::number(closed.Port()));
    engine.AddServer(sensor);
    // Drops anything recorded during set-up, so that the exact comparison at the end covers the
    // error path alone.
    ui.Clear();

    engine.Run();
    ASSERT_TRUE(engine.WaitForBodyEnd(10000)) << "the thread ends with its error";
    // The report arrives through this thread's event loop, so events must be pumped after the
    // polling thread has ended; the loop stops at the first report.
    for (int i = 0; i < 500 && forms.bugReports.isEmpty(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

    ASSERT_EQ(forms.bugReports.size(), 1);
    EXPECT_EQ(forms.bugReports.at(0).errorCode, "9");
    EXPECT_EQ(forms.bugReports.at(0).errorMessage, "'no room for the notice'[OOBE]");
    // Forms are widgets, which Qt allows on the application's main thread only, so the report has
    // to cross over from the polling thread.
    EXPECT_EQ(seenOn, QCoreApplication::instance()->thread());
    EXPECT_EQ(ui.Events(), (QStringList{kBox, "<quit 0>"}));
    // The sensor still ends up as down although its notification threw.
    EXPECT_EQ(sensor->GetProperty(SensorProperty::Status), "down");
}

TEST(ErrorPath, DescribeExceptionHasNoSideEffects)
{
    RecordingUserInterface ui;
    // The errors are only constructed, not thrown, so this checks the code lookup apart from the
    // box, form and quit.
    EXPECT_EQ(App::DescribeException(IndexPastTheEnd()), "OOBE");
    EXPECT_EQ(App::DescribeException(ProgramError()), "GE");
    EXPECT_TRUE(ui.Events().isEmpty());
}

TEST(ErrorPath, TheBugReportFormIsFilledBeforeItShowsAndItsCloseEndsTheProgram)
{
    RecordingUserInterface ui;
    HelpReportForms forms;
    ReportForms::Install(&forms);
    QString code;
    QString message;
    Qt::WindowModality modality = Qt::NonModal;
    QStringList seenAtForm;
    // The poll must be started before the throw: the form is modal and holds up the quit until
    // something closes it, and here that is this lambda.
    PollOnEventLoop(App::Instance(), 10, 1000, [&] {
        SendBugReport* form = SendBugReport::Existing();
        if (!form || !form->isVisible())
            return false;
        // Everything is read before the click, since closing removes the form and Existing() is
        // null afterwards.
        code = form->ErrorCode->text();
        message = form->ErrorMessage->text();
        modality = form->windowModality();
        seenAtForm = ui.Events();
        form->aCloseButton->click();
        return true;
    });
    ThrowFromEvent([] { throw TypeMismatchException(QStringLiteral("not a number"), -3); });
    // The forms object is local, so the global pointer to it is cleared before it goes out of
    // scope.
    ReportForms::Install(nullptr);

    EXPECT_EQ(code, "-3");
    EXPECT_EQ(message, "'not a number'[TME]");
    EXPECT_EQ(modality, Qt::ApplicationModal);
    EXPECT_EQ(seenAtForm, QStringList{kBox});
    EXPECT_EQ(ui.Events(), (QStringList{kBox, "<quit 0>"})) << "the quit follows the form's close";
    EXPECT_EQ(SendBugReport::Existing(), nullptr);
}

TEST(ErrorPath, AQuitBeforeStartUpCompletedWaitsForTheFeedbackForm)
{
    RecordingUserInterface ui;
    HelpReportForms forms;
    ReportForms::Install(&forms);
    App* app = App::Instance();
    // The first half needs the state before start-up has completed, and a leftover true would skip
    // the form.
    ASSERT_FALSE(app->doQuitApp);
    bool shown = false;
    PollOnEventLoop(app, 10, 1000, [&] {
        SendFeedback* form = SendFeedback::Existing();
        if (!form || !form->isVisible())
            return false;
        shown = form->windowModality() == Qt::ApplicationModal && form->windowTitle() == "Send Report";
        form->aCloseButton->click();
        return true;
    });
    app->Close();
    ReportForms::Install(nullptr);
    EXPECT_TRUE(shown);
    EXPECT_EQ(SendFeedback::Existing(), nullptr) << "Close returned once the form had closed";

    // After a completed start-up nothing is shown.
    app->doQuitApp = true;
    app->Close();
    // The application object is shared by the tests, so the flag goes back to the value checked at
    // the start.
    app->doQuitApp = false;
    EXPECT_EQ(SendFeedback::Existing(), nullptr);
}
