#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include "HelpFixture.h"
#include "core/ProgramSettings.h"
#include "framework/base/ApplicationVersion.h"
#include "framework/base/WorkerTask.h"
#include "framework/desktop/BusyIndicator.h"
#include "framework/desktop/FrameworkApplication.h"
#include "help/ReportPost.h"
#include "help/SendBugReport.h"
#include "help/SendFeedback.h"
#include "support/ClosedPortPeer.h"
#include "support/FixedClock.h"
#include "support/HttpPeer.h"

namespace {

const QString kSent = QStringLiteral(
    "Thanks for your feedback!\n\nYour message will shortly be processed. We listen and we act!");
const QString kNotSent =
    QStringLiteral("Message not sent.\n\nYou might wish to enable your internet connection.");

using Pairs = QList<QPair<QString, QString>>;

}  // namespace

// Found by GoogleTest beside QList, so a failure lists the pairs.
void PrintTo(const Pairs& pairs, std::ostream* out)
{
    for (const auto& pair : pairs)
        *out << "\n  " << pair.first.toStdString() << " = " << pair.second.toStdString();
}

namespace {

// The body's pairs, decoded as a form service reads them.
Pairs DecodeForm(const QByteArray& body)
{
    Pairs pairs;
    for (const QByteArray& pair : body.split('&')) {
        const qsizetype equals = pair.indexOf('=');
        auto decode = [](QByteArray text) {
            text.replace('+', ' ');
            return QUrl::fromPercentEncoding(text);
        };
        pairs.append({decode(pair.left(equals)), decode(pair.mid(equals + 1))});
    }
    return pairs;
}

QByteArray BodyOf(const QByteArray& request)
{
    return request.mid(request.indexOf("\r\n\r\n") + 4);
}

class ReportFormsTest : public HelpFixture {
protected:
    void SetUp() override
    {
        HelpFixture::SetUp();
        ASSERT_TRUE(peer.Start());
        peer.On("/emu.php", HttpPeerReply::Status(200, "stored"));
        preferences->SetProperty(ProgramSettings::kReportEndpointURL, peer.Url(QString()));
        ApplicationVersion version;
        version.MajorVersion = 2;
        version.MinorVersion = 1;
        version.BugVersion = 0;
        version.NonReleaseVersion = 7;
        version.ShortVersion = QStringLiteral("2.1.0");
        version.LongVersion = QStringLiteral("Norvane 2.1.0 [7]");
        ApplicationVersion::Set(version);
    }
    void TearDown() override
    {
        HelpFixture::TearDown();
        ASSERT_TRUE(WorkerTask::WaitForAll(15000));
        ApplicationVersion::Set(ApplicationVersion());
    }

    // Presses Send and runs the event loop until the outcome was told.
    void SendAndWait(ReportFormWindow* form, int milliseconds = 10000)
    {
        const qsizetype told = ui.Messages().size();
        form->PushButton1->click();
        ASSERT_TRUE(SpinUntil([&] { return ui.Messages().size() > told; }, milliseconds));
    }
    static void Fill(ReportFormWindow* form)
    {
        form->NameField->setText(QStringLiteral("Ada Quill"));
        form->EmailField->setText(QStringLiteral("ada@example.org"));
        form->CompanyField->setText(QStringLiteral("Quill & Sons (Ltd)"));
        form->MessageField->setPlainText(QStringLiteral("It stopped.\nThen 1+1 = 2, 100% sure"));
    }

    HttpPeer peer;
    FixedClock clock{QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))};
};

}  // namespace

TEST_F(ReportFormsTest, TheFeedbackReportCarriesItsTwelveFieldsInOrder)
{
    SendFeedback* form = SendFeedback::Instance();
    Fill(form);
    form->KeepMeInformedCheckBox->setChecked(true);
    SendAndWait(form);
    EXPECT_EQ(ui.Messages().constLast(), kSent);

    const QByteArray request = peer.LastRequest();
    const QByteArray body = BodyOf(request);
    EXPECT_EQ(DecodeForm(body), (Pairs{
                                    {"Feedback-Type", "*** In app feedback ***"},
                                    {"App-Name", "help_tests"},
                                    {"App-Version", "2.1.0"},
                                    {"App-Long Version", "Norvane 2.1.0 [7]"},
                                    {"App-Short Version", "2.1.0"},
                                    {"Client-Email", "ada@example.org"},
                                    {"Client-Name", "Ada Quill"},
                                    {"Keep-Me-Informed", ">> YES <<"},
                                    {"Client-Company", "Quill & Sons (Ltd)"},
                                    {"Client-Date", "2026-03-04 05:06:07"},
                                    {"Client-System", "NRV"},
                                    {"Client-Message", "It stopped.\nThen 1+1 = 2, 100% sure"},
                                }));
    // The escapes as they go on the wire.
    EXPECT_TRUE(body.startsWith("Feedback%2DType=%2A%2A%2A+In+app+feedback+%2A%2A%2A&App%2DName=help%5Ftests&"));
    EXPECT_TRUE(body.contains("&Keep%2DMe%2DInformed=>>+YES+<<&"));
    EXPECT_TRUE(body.endsWith("&Client%2DMessage=It+stopped.%0AThen+1%2B1+%3D+2%2C+100%25+sure"));
    EXPECT_TRUE(request.startsWith("POST /emu.php HTTP/1.0\r\n"
                                   "Host: 127.0.0.1:" + QByteArray::number(peer.Port()) + "\r\n"
                                   "Accept: */*\r\n"
                                   "Accept-Language: en\r\n"
                                   "Content-type: application/x-www-form-urlencoded\r\n"
                                   "Content-length: " + QByteArray::number(body.size()) + "\r\n"
                                   "\r\n"));
    EXPECT_EQ(peer.RequestCount(), 1);

    // Sent: one report per open form, Close stays.
    EXPECT_FALSE(form->PushButton1->isEnabled());
    EXPECT_TRUE(form->aCloseButton->isEnabled());
    EXPECT_TRUE(form->ChasingArrows1->isHidden());
}

TEST_F(ReportFormsTest, TheBugReportCarriesItsFourteenFieldsInOrder)
{
    SendBugReport* form = SendBugReport::Instance();
    form->ErrorCode->setText(QStringLiteral("0"));
    form->ErrorMessage->setText(QStringLiteral("''[NOE]"));
    Fill(form);
    EXPECT_TRUE(form->KeepMeInformedCheckBox->isChecked()) << "an address was typed";
    SendAndWait(form);
    EXPECT_EQ(ui.Messages().constLast(), kSent);
    EXPECT_EQ(DecodeForm(BodyOf(peer.LastRequest())), (Pairs{
                                                          {"Feedback-Type", "*** In app bug report ***"},
                                                          {"App-Name", "help_tests"},
                                                          {"App-Version", "2.1.0"},
                                                          {"App-Long Version", "Norvane 2.1.0 [7]"},
                                                          {"App-Short Version", "2.1.0"},
                                                          {"KeepMe Informed", ">>> YES <<<"},
                                                          {"Client-Email", "ada@example.org"},
                                                          {"Client-Name", "Ada Quill"},
                                                          {"Client-Company", "Quill & Sons (Ltd)"},
                                                          {"Client-Date", "2026-03-04 05:06:07"},
                                                          {"Client-System", "NRV"},
                                                          {"Bug-Code", "0"},
                                                          {"Bug-Message", "''[NOE]"},
                                                          {"Client-Message", "It stopped.\nThen 1+1 = 2, 100% sure"},
                                                      }));
    EXPECT_FALSE(form->PushButton1->isEnabled());
    EXPECT_TRUE(form->aCloseButton->isEnabled());
}

TEST_F(ReportFormsTest, EmptyFormsAreSentWithEmptyValuesAndTheirNoAnswers)
{
    SendFeedback* feedback = SendFeedback::Instance();
    SendAndWait(feedback);
    EXPECT_TRUE(BodyOf(peer.LastRequest()).contains("&Client%2DEmail=&Client%2DName=&Keep%2DMe%2DInformed=NO&"));
    EXPECT_TRUE(BodyOf(peer.LastRequest()).endsWith("&Client%2DMessage="));

    SendBugReport* bug = SendBugReport::Instance();
    bug->EmailField->setText(QStringLiteral("x"));
    bug->EmailField->clear();
    EXPECT_FALSE(bug->KeepMeInformedCheckBox->isChecked());
    EXPECT_FALSE(bug->KeepMeInformedCheckBox->isEnabled()) << "only the address changes it";
    SendAndWait(bug);
    EXPECT_TRUE(BodyOf(peer.LastRequest()).contains("&KeepMe+Informed=No.&"));
}

TEST_F(ReportFormsTest, OnlyATwoHundredReplyCountsAsSent)
{
    ClosedPortPeer closed;
    ASSERT_TRUE(closed.IsReady());
    const struct {
        const char* label;
        HttpPeerReply reply;
        bool sent;
    } cases[] = {
        {"200", HttpPeerReply::Status(200), true},
        {"204", HttpPeerReply::Status(204), true},
        {"500", HttpPeerReply::Status(500, "oops"), false},
        {"404", HttpPeerReply::Status(404), false},
        {"302", HttpPeerReply::Status(302, "", {{"Location", "http://127.0.0.1:1/"}}), false},
        {"closed without a reply", HttpPeerReply::CloseAtOnce(), false},
        {"garbage", HttpPeerReply::Raw("nonsense\r\n\r\n"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        peer.On("/emu.php", c.reply);
        SendFeedback* form = SendFeedback::Instance();
        SendAndWait(form);
        EXPECT_EQ(ui.Messages().constLast(), c.sent ? kSent : kNotSent);
        EXPECT_EQ(form->PushButton1->isEnabled(), !c.sent);
        EXPECT_TRUE(form->aCloseButton->isEnabled());
        EXPECT_TRUE(form->ChasingArrows1->isHidden());
        form->close();
    }

    // Nobody listening.
    preferences->SetProperty(ProgramSettings::kReportEndpointURL,
                             QStringLiteral("http://127.0.0.1:%1").arg(closed.Port()));
    SendFeedback* form = SendFeedback::Instance();
    SendAndWait(form);
    EXPECT_EQ(ui.Messages().constLast(), kNotSent);
    EXPECT_TRUE(form->PushButton1->isEnabled());
}

TEST_F(ReportFormsTest, ASilentServiceFailsTenSecondsAfterTheLastProgress)
{
    peer.On("/emu.php", HttpPeerReply::NeverAnswer());
    SendBugReport* form = SendBugReport::Instance();
    QElapsedTimer timer;
    timer.start();
    SendAndWait(form, 20000);
    EXPECT_EQ(ui.Messages().constLast(), kNotSent);
    EXPECT_GE(timer.elapsed(), ReportPost::kTimeoutSeconds * 1000 - 200);
    EXPECT_LT(timer.elapsed(), ReportPost::kTimeoutSeconds * 1000 + 4000);
    EXPECT_TRUE(form->PushButton1->isEnabled());
}

TEST_F(ReportFormsTest, AFailedSendKeepsTheTextsAndASecondPressSendsANewReport)
{
    ClosedPortPeer closed;
    preferences->SetProperty(ProgramSettings::kReportEndpointURL,
                             QStringLiteral("http://127.0.0.1:%1/").arg(closed.Port()));
    SendFeedback* form = SendFeedback::Instance();
    Fill(form);
    SendAndWait(form);
    EXPECT_EQ(ui.Messages().constLast(), kNotSent);
    EXPECT_EQ(form->NameField->text(), "Ada Quill");

    preferences->SetProperty(ProgramSettings::kReportEndpointURL, peer.Url(QString()));
    clock.AdvanceSeconds(65);
    form->NameField->setText(QStringLiteral("Ada Q."));
    SendAndWait(form);
    EXPECT_EQ(ui.Messages().constLast(), kSent);
    const Pairs pairs = DecodeForm(BodyOf(peer.LastRequest()));
    EXPECT_TRUE(pairs.contains({"Client-Date", "2026-03-04 05:07:12"}));
    EXPECT_TRUE(pairs.contains({"Client-Name", "Ada Q."}));
}

TEST_F(ReportFormsTest, WhileSendingTheFeedbackFormRefusesToCloseOrToQuit)
{
    peer.On("/emu.php", HttpPeerReply::Pieces({"HTTP/1.0 200 OK\r\n", "\r\n"}, 1500));
    SendFeedback* form = SendFeedback::Instance();
    form->PushButton1->click();
    EXPECT_TRUE(form->IsSending());
    EXPECT_FALSE(form->PushButton1->isEnabled());
    EXPECT_FALSE(form->aCloseButton->isEnabled());
    EXPECT_FALSE(form->ChasingArrows1->isHidden());
    ASSERT_TRUE(peer.WaitForRequests(1, 5000));

    EXPECT_FALSE(form->close());
    QTest::keyClick(form, Qt::Key_Escape);
    FrameworkApplication::Instance()->RequestQuit(0);
    EXPECT_FALSE(FrameworkApplication::Instance()->IsQuitting());
    EXPECT_FALSE(form->IsClosed());
    EXPECT_EQ(ui.Beeps(), 2) << "the close and the quit, each with a beep";
    form->PushButton1->click();
    EXPECT_EQ(peer.RequestCount(), 1) << "no second post meanwhile";

    ASSERT_TRUE(SpinUntil([&] { return !ui.Messages().isEmpty() && !form->IsSending(); }));
    EXPECT_EQ(ui.Messages().constLast(), kSent);
    EXPECT_TRUE(form->close());
    EXPECT_EQ(SendFeedback::Existing(), nullptr);
}

TEST_F(ReportFormsTest, TheBugFormClosesWhileSendingAndItsPostIsDropped)
{
    peer.On("/emu.php", HttpPeerReply::NeverAnswer());
    QPointer<SendBugReport> form = SendBugReport::Instance();
    const qsizetype told = ui.Messages().size();
    form->PushButton1->click();
    ASSERT_TRUE(peer.WaitForRequests(1, 5000));
    EXPECT_TRUE(form->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());

    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(SpinUntil([] { return WorkerTask::RunningWorkers() == 0; }, 5000));
    EXPECT_LT(timer.elapsed(), 3000) << "the post ends at its abort, not its time-out";
    EXPECT_TRUE(peer.WaitUntilIdle(5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(ui.Messages().size(), told) << "nothing is told about a dropped post";
}

TEST_F(ReportFormsTest, ReturnAndEscapePressTheFormsButtons)
{
    // The feedback form: both keys close it, nothing is sent.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        SendFeedback* form = SendFeedback::Instance();
        Fill(form);
        form->NameField->setFocus();
        QTest::keyClick(form->NameField, key);
        EXPECT_TRUE(form->IsClosed());
    }
    EXPECT_EQ(peer.RequestCount(), 0);
    EXPECT_EQ(SendFeedback::Instance()->NameField->text(), "") << "a new, empty form";

    // The bug form: Return sends, Escape closes; in the message Return is a line.
    SendBugReport* bug = SendBugReport::Instance();
    bug->MessageField->setFocus();
    QTest::keyClicks(bug->MessageField, QStringLiteral("a"));
    QTest::keyClick(bug->MessageField, Qt::Key_Return);
    EXPECT_EQ(bug->MessageField->toPlainText(), "a\n");
    EXPECT_EQ(peer.RequestCount(), 0);
    bug->NameField->setFocus();
    const qsizetype told = ui.Messages().size();
    QTest::keyClick(bug->NameField, Qt::Key_Return);
    ASSERT_TRUE(SpinUntil([&] { return ui.Messages().size() > told; }));
    EXPECT_EQ(peer.RequestCount(), 1);
    QTest::keyClick(bug->NameField, Qt::Key_Return);
    EXPECT_EQ(peer.RequestCount(), 1) << "Send is disabled once sent";
    QTest::keyClick(bug->NameField, Qt::Key_Escape);
    EXPECT_TRUE(bug->IsClosed());
}

TEST_F(ReportFormsTest, TheAccessorGivesTheOpenFormUntilItCloses)
{
    SendFeedback* form = SendFeedback::Instance();
    EXPECT_EQ(form->windowTitle(), "Send Report");
    EXPECT_EQ(form->size(), QSize(546, 409));
    EXPECT_TRUE(form->isVisible());
    form->MessageField->setPlainText(QStringLiteral("kept"));
    EXPECT_EQ(SendFeedback::Instance(), form);
    EXPECT_EQ(form->MessageField->toPlainText(), "kept");
    form->aCloseButton->click();
    SendFeedback* fresh = SendFeedback::Instance();
    EXPECT_NE(fresh, form);
    EXPECT_EQ(fresh->MessageField->toPlainText(), "");
    EXPECT_TRUE(fresh->PushButton1->isEnabled());

    SendBugReport* bug = SendBugReport::Instance();
    EXPECT_EQ(bug->windowTitle(), "Bug Reporter");
    EXPECT_EQ(bug->size(), QSize(548, 451));
    EXPECT_TRUE(bug->ErrorCode->isReadOnly());
    EXPECT_TRUE(bug->ErrorMessage->isReadOnly());
}

TEST(ReportEndpoint, ThePostGoesToEmuPhpAtTheRootOfTheSetting)
{
    const struct {
        const char* setting;
        const char* endpoint;
    } cases[] = {
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080/emu.php"},
        {"http://127.0.0.1:8080/", "http://127.0.0.1:8080/emu.php"},
        {"https://reports.example.org/some/path?x=1#top", "https://reports.example.org/emu.php"},
        {"https://reports.example.org/emu.php", "https://reports.example.org/emu.php"},
        {"HTTP://[::1]:9000", "http://[::1]:9000/emu.php"},
        {"http://user:secret@127.0.0.1/", "http://127.0.0.1/emu.php"},
        {"ftp://reports.example.org/", ""},
        {"file:///etc/passwd", ""},
        {"-o /tmp/x", ""},
        {"reports.example.org", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReportPost::EndpointURL(QString::fromUtf8(c.setting)), QString::fromUtf8(c.endpoint)) << c.setting;
}

TEST_F(ReportFormsTest, AnEndpointThatIsNoWebAddressSendsNothing)
{
    preferences->SetProperty(ProgramSettings::kReportEndpointURL, QStringLiteral("file:///etc/passwd"));
    SendAndWait(SendFeedback::Instance());
    EXPECT_EQ(ui.Messages().constLast(), kNotSent);
    EXPECT_EQ(peer.RequestCount(), 0);
    // Without a setting the built-in service is the address.
    preferences->SetProperty(ProgramSettings::kReportEndpointURL, QString());
    EXPECT_EQ(ReportPost::EndpointURL(), "https://www.norvane.example/emu.php");
}
