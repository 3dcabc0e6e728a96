// The generic sensor editor against a loopback HTTP peer serving a feature
// list: "Load", the popup it fills, the enabling rules, Save, and what
// closing the sheet while a request waits does.
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "board/GenericWatcherProperties.h"
#include "board/MainWindow.h"
#include "framework/desktop/BusyIndicator.h"
#include "support/HttpPeer.h"
#include "BoardFixture.h"
#include "ModalScript.h"

namespace {

// Drives the real editor sheet with simulated mouse and key input while a local peer returns
// canned replies. A typical test opens the sheet on a sensor, directly or through the board's
// modal call, presses "Load", waits for LoadFinished and then reads the popup, buttons, message
// and beep count. Saving is checked through the sensor's properties and the engine's sensor list
// and dirty flag. A reply has to be registered with the peer before "Load" is pressed, and a modal
// script needs its step before the board call that blocks on the sheet.
QStringList Rows(QComboBox* popup)
{
    QStringList rows;
    for (int i = 0; i < popup->count(); ++i)
        rows.append(popup->itemText(i));
    return rows;
}

class GenericEditorTest : public BoardFixture {
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        // A fatal failure here makes the framework skip the test body, but TearDown still runs.
        ASSERT_TRUE(myPeer.Start());
    }
    void TearDown() override
    {
        // The sheet is closed first, while the base fixture and the peer are still up; the peer is
        // stopped last.
        if (mySheet)
            mySheet->close();
        BoardFixture::TearDown();
        myPeer.Stop();
    }

    // Shows the sheet without a modal loop, so the call returns at once and the test can work the
    // controls itself. The sensor is handed over before the sheet becomes visible.
    GenericWatcherProperties* Open(const QFServerDefintionRef& sensor)
    {
        mySheet = GenericWatcherProperties::Instance();
        mySheet->StartEdit(sensor);
        mySheet->show();
        return mySheet;
    }
    // Opens a new sensor's sheet with the peer's script URL and presses
    // "Load", waiting for it to end.
    GenericWatcherProperties* Load(const QByteArray& body, int boundMilliseconds = 8000)
    {
        // The reply is registered under the path with the help query, while LoadFrom types the URL
        // without it; the sheet has to add the query for the two to meet.
        myPeer.On("/sensor.php?op=help", HttpPeerReply::Body(body));
        return LoadFrom(QFServerDefintion::Create(), boundMilliseconds);
    }
    GenericWatcherProperties* LoadFrom(const QFServerDefintionRef& sensor, int boundMilliseconds = 8000)
    {
        GenericWatcherProperties* sheet = Open(sensor);
        sheet->AddressField->setText(myPeer.Url(QStringLiteral("/sensor.php")));
        // The spy has to exist before the click or it could miss the signal. Its wait also runs
        // the event loop in which the load ends.
        QSignalSpy finished(sheet, &GenericWatcherProperties::LoadFinished);
        EXPECT_TRUE(sheet->BevelButton1->isEnabled());
        QTest::mouseClick(sheet->BevelButton1, Qt::LeftButton);
        // A non-fatal check, because the fatal ASSERT forms only compile in functions returning
        // void. After a timeout the caller still gets the sheet and its own checks run.
        EXPECT_TRUE(finished.wait(boundMilliseconds));
        return sheet;
    }

    HttpPeer myPeer;
    // Becomes null by itself if the sheet is destroyed, so TearDown never closes a dead one. Only
    // Open sets it; sheets shown through the board are not tracked here.
    QPointer<GenericWatcherProperties> mySheet;
};

}  // namespace

TEST_F(GenericEditorTest, ANewSensorOpensEmptyWithSaveAndLoadDisabled)
{
    GenericWatcherProperties* sheet = Open(QFServerDefintion::Create());
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Untitled"));
    EXPECT_EQ(sheet->size(), QSize(518, 284));
    EXPECT_EQ(sheet->NameField->text(), QStringLiteral("[unnamed]"));
    EXPECT_TRUE(sheet->AddressField->text().isEmpty());
    EXPECT_TRUE(sheet->RealmPasswordField->text().isEmpty());
    EXPECT_TRUE(sheet->ExpectedValueField->text().isEmpty());
    EXPECT_EQ(sheet->PropertiesPopup->count(), 0);
    EXPECT_FALSE(sheet->PropertiesPopup->isEnabled());
    EXPECT_FALSE(sheet->SaveButton->isEnabled());
    EXPECT_FALSE(sheet->BevelButton1->isEnabled());
    EXPECT_FALSE(sheet->ChasingArrows1->isVisible());
    EXPECT_FALSE(sheet->InfoText->isVisible());
    EXPECT_EQ(sheet->RealmPasswordField->echoMode(), QLineEdit::Password);
}

TEST_F(GenericEditorTest, LoadNeedsMoreThanEightCharactersOfURL)
{
    GenericWatcherProperties* sheet = Open(QFServerDefintion::Create());
    // This URL is exactly 8 characters, one too few. The ninth enables "Load" and deleting it
    // disables the button again, so the rule has to be applied on each edit, in both directions.
    QTest::keyClicks(sheet->AddressField, QStringLiteral("http://a"));
    EXPECT_EQ(sheet->AddressField->text().size(), 8);
    EXPECT_FALSE(sheet->BevelButton1->isEnabled());
    QTest::keyClicks(sheet->AddressField, QStringLiteral("b"));
    EXPECT_TRUE(sheet->BevelButton1->isEnabled());
    QTest::keyClick(sheet->AddressField, Qt::Key_Backspace);
    EXPECT_FALSE(sheet->BevelButton1->isEnabled());
}

TEST_F(GenericEditorTest, LoadFillsThePopupFromAnLFList)
{
    GenericWatcherProperties* sheet = Load("cpu:CPU load\nmem:Free memory\n");
    // A row is the feature and description joined by " : ", not the bare colon of the reply.
    EXPECT_EQ(Rows(sheet->PropertiesPopup), QStringList({"cpu : CPU load", "mem : Free memory"}));
    EXPECT_EQ(sheet->PropertiesPopup->currentIndex(), 0);
    EXPECT_TRUE(sheet->PropertiesPopup->isEnabled());
    EXPECT_TRUE(sheet->SaveButton->isEnabled());
    EXPECT_TRUE(sheet->BevelButton1->isEnabled());
    EXPECT_FALSE(sheet->ChasingArrows1->isVisible());
    EXPECT_FALSE(sheet->InfoText->isVisible());
    EXPECT_EQ(myUi.Beeps(), 0);
    // The request is the script's URL with the help query and no password.
    const QByteArray request = myPeer.LastRequest();
    EXPECT_TRUE(request.startsWith("GET /sensor.php?op=help HTTP/1.0\r\n")) << request.constData();
    EXPECT_FALSE(request.contains("X-Browser"));
}

TEST_F(GenericEditorTest, LoadReadsCRLFLinesAndTheOddLineForms)
{
    // The spaces around the first colon are kept and the row adds its own, hence two on each side.
    // The blank line gives no row, "a:b:c" loses its third part, and ":x" gives a row with an
    // empty feature.
    GenericWatcherProperties* sheet = Load("cpu : CPU load\r\nuptime\r\n\r\na:b:c\r\n:x\r\n");
    EXPECT_EQ(Rows(sheet->PropertiesPopup),
              QStringList({"cpu  :  CPU load", "uptime : ", "a : b", " : x"}));
}

TEST_F(GenericEditorTest, ADuplicateFeatureGivesOneRowWithTheLaterDescription)
{
    GenericWatcherProperties* sheet = Load("cpu:first\nmem:m\ncpu:second\n");
    EXPECT_EQ(Rows(sheet->PropertiesPopup), QStringList({"cpu : second", "mem : m"}));
}

TEST_F(GenericEditorTest, ANotFoundBodyFailsWithBeepAndRedMessage)
{
    // The body also holds "cpu:load", which would parse as a feature. The popup staying empty
    // shows that the failure check comes before any parsing.
    myPeer.On("/sensor.php?op=help",
              HttpPeerReply::Status(404, "<html><h1>NOT found</h1>cpu:load</html>"));
    GenericWatcherProperties* sheet = LoadFrom(QFServerDefintion::Create());
    EXPECT_EQ(myUi.Beeps(), 1);
    EXPECT_TRUE(sheet->InfoText->isVisible());
    EXPECT_EQ(sheet->InfoText->text(), QStringLiteral("Retrieval failed. Please change the URL."));
    EXPECT_EQ(sheet->InfoText->palette().color(QPalette::WindowText), QColor(0xFF, 0x19, 0x00));
    EXPECT_EQ(sheet->PropertiesPopup->count(), 0);
    EXPECT_FALSE(sheet->PropertiesPopup->isEnabled());
    EXPECT_FALSE(sheet->SaveButton->isEnabled());
    EXPECT_FALSE(sheet->ChasingArrows1->isVisible());

    // A later successful Load clears the message.
    myPeer.On("/sensor.php?op=help", HttpPeerReply::Body("cpu:CPU load\n"));
    QSignalSpy finished(sheet, &GenericWatcherProperties::LoadFinished);
    QTest::mouseClick(sheet->BevelButton1, Qt::LeftButton);
    ASSERT_TRUE(finished.wait(8000));
    EXPECT_FALSE(sheet->InfoText->isVisible());
    EXPECT_EQ(sheet->PropertiesPopup->count(), 1);
}

TEST_F(GenericEditorTest, AnErrorPageWithoutNotFoundIsTakenAsAFeatureList)
{
    // The status code does not decide failure, only the body does. Neither line has a colon, so
    // each becomes a feature with an empty description.
    myPeer.On("/sensor.php?op=help", HttpPeerReply::Status(500, "Internal Server Error\nTry later"));
    GenericWatcherProperties* sheet = LoadFrom(QFServerDefintion::Create());
    EXPECT_EQ(Rows(sheet->PropertiesPopup), QStringList({"Internal Server Error : ", "Try later : "}));
    EXPECT_EQ(myUi.Beeps(), 0);
}

TEST_F(GenericEditorTest, OnlyLineEndsGiveAnEmptyPopupWithoutMessage)
{
    // Three line ends are not an empty body, so this is no failure, yet they yield no feature.
    // Save stays disabled because there is no row to store.
    GenericWatcherProperties* sheet = Load("\n\n\n");
    EXPECT_EQ(sheet->PropertiesPopup->count(), 0);
    EXPECT_FALSE(sheet->PropertiesPopup->isEnabled());
    EXPECT_FALSE(sheet->SaveButton->isEnabled());
    EXPECT_FALSE(sheet->InfoText->isVisible());
    EXPECT_EQ(myUi.Beeps(), 0);
}

TEST_F(GenericEditorTest, AStoredFeatureShowsAsTheOneRowAndSaveWritesEveryField)
{
    QFServerDefintionRef sensor = QFServerDefintion::Create();
    sensor->SetProperty(SensorProperty::Kind, SensorKind::Generic);
    sensor->SetProperty(SensorProperty::URL, QStringLiteral("http://127.0.0.1:1/s.php"));
    // The property holds the row text in its joined form, and opening the sheet shows it without
    // any request; this test never presses "Load".
    sensor->SetProperty(SensorProperty::Feature, QStringLiteral("cpu : CPU load"));
    sensor->SetProperty(SensorProperty::Password, QStringLiteral("pw"));
    GenericWatcherProperties* sheet = Open(sensor);
    EXPECT_EQ(Rows(sheet->PropertiesPopup), QStringList({"cpu : CPU load"}));
    EXPECT_TRUE(sheet->PropertiesPopup->isEnabled());
    EXPECT_TRUE(sheet->SaveButton->isEnabled());
    EXPECT_EQ(sheet->RealmPasswordField->text(), QStringLiteral("pw"));
    sheet->ExpectedValueField->setText(QStringLiteral(" 42 "));
    // Cleared just before the click, so a dirty engine afterwards can only come from the save. The
    // first save puts the sensor in the list and dirties the engine; the second finds it listed
    // and leaves the engine clean.
    Engine().SetClean();
    QTest::mouseClick(sheet->SaveButton, Qt::LeftButton);
    EXPECT_EQ(sensor->GetProperty(SensorProperty::Kind), SensorKind::Generic);
    EXPECT_EQ(sensor->GetProperty(SensorProperty::Feature), QStringLiteral("cpu : CPU load"));
    EXPECT_EQ(sensor->GetProperty(SensorProperty::ExpectedValue), QStringLiteral(" 42 "));
    EXPECT_EQ(sensor->GetProperty(SensorProperty::Password), QStringLiteral("pw"));
    ASSERT_EQ(SensorCount(), 1);
    EXPECT_TRUE(Engine().IsDirty());

    // Saved again with the expected value emptied: stored empty, one entry.
    GenericWatcherProperties* again = Open(sensor);
    again->ExpectedValueField->clear();
    Engine().SetClean();
    QTest::mouseClick(again->SaveButton, Qt::LeftButton);
    EXPECT_TRUE(sensor->HasProperty(SensorProperty::ExpectedValue));
    EXPECT_EQ(sensor->GetProperty(SensorProperty::ExpectedValue), QString());
    EXPECT_EQ(SensorCount(), 1);
    EXPECT_FALSE(Engine().IsDirty());
}

TEST_F(GenericEditorTest, ASensorWithoutFeatureCannotBeSavedUntilALoad)
{
    QFServerDefintionRef sensor = QFServerDefintion::Create();
    // A URL alone does not enable Save, as the popup has no row yet.
    sensor->SetProperty(SensorProperty::URL, QStringLiteral("http://127.0.0.1:1/s.php"));
    GenericWatcherProperties* sheet = Open(sensor);
    EXPECT_FALSE(sheet->SaveButton->isEnabled());
    myPeer.On("/sensor.php?op=help", HttpPeerReply::Body("mem:Free memory\n"));
    sheet->close();
    sheet = LoadFrom(sensor);
    EXPECT_TRUE(sheet->SaveButton->isEnabled());
    // Save needs the URL as well as a feature: the popup is still filled here, but emptying the
    // address disables the button.
    sheet->AddressField->clear();
    EXPECT_FALSE(sheet->SaveButton->isEnabled());
}

TEST_F(GenericEditorTest, ASilentServerTimesOutAfterTenSecondsAsAFailure)
{
    myPeer.On("/sensor.php?op=help", HttpPeerReply::NeverAnswer());
    // LoadFrom is not used because it returns only once the load has ended, and the checks below
    // have to run while the request is still waiting.
    GenericWatcherProperties* sheet = Open(QFServerDefintion::Create());
    sheet->AddressField->setText(myPeer.Url(QStringLiteral("/sensor.php")));
    QSignalSpy finished(sheet, &GenericWatcherProperties::LoadFinished);
    QElapsedTimer timer;
    timer.start();
    QTest::mouseClick(sheet->BevelButton1, Qt::LeftButton);
    // While it waits: the busy arrows turn, "Load" takes no second press,
    // and the sheet keeps taking input.
    EXPECT_TRUE(sheet->ChasingArrows1->isVisible());
    EXPECT_FALSE(sheet->BevelButton1->isEnabled());
    // A click on a disabled button does nothing; the request count of 1 further down confirms that
    // no second request went out.
    QTest::mouseClick(sheet->BevelButton1, Qt::LeftButton);
    QTest::keyClicks(sheet->NameField, QStringLiteral("typing meanwhile"));
    EXPECT_EQ(sheet->NameField->text(), QStringLiteral("[unnamed]typing meanwhile"));
    // The bound is well above the sheet's ten seconds, and the lower limit of 9000 leaves a second
    // of slack for timer differences.
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_GE(timer.elapsed(), 9000);
    EXPECT_EQ(myPeer.RequestCount(), 1);
    EXPECT_EQ(myUi.Beeps(), 1);
    EXPECT_TRUE(sheet->InfoText->isVisible());
    EXPECT_FALSE(sheet->ChasingArrows1->isVisible());
    EXPECT_TRUE(sheet->BevelButton1->isEnabled());
}

TEST_F(GenericEditorTest, CancellingWhileALoadWaitsClosesAtOnceAndChangesNothing)
{
    myPeer.On("/sensor.php?op=help", HttpPeerReply::NeverAnswer());
    MainWindow board;
    board.show();
    QFServerDefintionRef sensor = AddSensor(QStringLiteral("kept"), SensorKind::Generic);
    sensor->SetProperty(SensorProperty::URL, QStringLiteral("http://127.0.0.1:1/old.php"));
    const QString url = myPeer.Url(QStringLiteral("/sensor.php"));
    ModalScript script;
    // Queued before DoEditWatcher, which does not return until the sheet closes; the script's
    // timer runs the step inside that modal loop.
    script.Then([&](QWidget* w) {
        auto* sheet = qobject_cast<GenericWatcherProperties*>(w);
        // A failed ASSERT leaves only this lambda, not the test. The sheet would then stay up
        // until the script's time bound passes.
        ASSERT_NE(sheet, nullptr);
        sheet->AddressField->setText(url);
        QTest::mouseClick(sheet->BevelButton1, Qt::LeftButton);
        // Makes sure the request has reached the peer, so Cancel really interrupts a load under
        // way.
        ASSERT_TRUE(myPeer.WaitForRequests(1, 5000));
        QTest::mouseClick(sheet->PushButton2, Qt::LeftButton);
    });
    QElapsedTimer timer;
    timer.start();
    board.DoEditWatcher(sensor, &board);
    EXPECT_TRUE(script.AllRun());
    // Below the ten-second timeout, so passing shows that Cancel did not wait for the load to end.
    EXPECT_LT(timer.elapsed(), 8000);
    // The aborted request ends soon and its reply goes nowhere.
    EXPECT_TRUE(WaitUntil([] { return WorkerTask::RunningWorkers() == 0; }, 5000));
    // Once the worker has ended, this runs the event loop a little longer, so a result still
    // queued for the closed sheet would arrive and show up as a beep.
    QTest::qWait(50);
    EXPECT_EQ(myUi.Beeps(), 0);
    EXPECT_EQ(sensor->GetProperty(SensorProperty::URL), QStringLiteral("http://127.0.0.1:1/old.php"));
    EXPECT_EQ(sensor->GetProperty(SensorProperty::Name), QStringLiteral("kept"));
}

TEST_F(GenericEditorTest, AddingAGenericSensorThroughTheBoardWithALoad)
{
    myPeer.On("/sensor.php?op=help", HttpPeerReply::Body("cpu:CPU load\nmem:Free memory\n"));
    MainWindow board;
    board.show();
    const QString url = myPeer.Url(QStringLiteral("/sensor.php"));
    ModalScript script;
    script.Then([&](QWidget* w) {
        auto* sheet = qobject_cast<GenericWatcherProperties*>(w);
        ASSERT_NE(sheet, nullptr);
        sheet->NameField->setText(QStringLiteral("Memory"));
        sheet->AddressField->setText(url);
        // The wait runs a nested event loop inside the step. The script's timer keeps firing
        // there, but its busy flag stops it from starting anything else.
        QSignalSpy finished(sheet, &GenericWatcherProperties::LoadFinished);
        QTest::mouseClick(sheet->BevelButton1, Qt::LeftButton);
        ASSERT_TRUE(finished.wait(8000));
        // Picks the second row, so the stored feature must come from the selection and not from
        // the default first row.
        sheet->PropertiesPopup->setCurrentIndex(1);
        QTest::mouseClick(sheet->SaveButton, Qt::LeftButton);
    });
    // With 4 the board opens the generic editor, as the cast in the step and the saved kind
    // confirm.
    board.DoAddWatcher(4);
    EXPECT_TRUE(script.AllRun());
    ASSERT_EQ(SensorCount(), 1);
    const QFServerDefintionRef added = SensorAt(0);
    EXPECT_EQ(added->GetProperty(SensorProperty::Kind), SensorKind::Generic);
    EXPECT_EQ(added->GetProperty(SensorProperty::Name), QStringLiteral("Memory"));
    EXPECT_EQ(added->GetProperty(SensorProperty::URL), url);
    EXPECT_EQ(added->GetProperty(SensorProperty::Feature), QStringLiteral("mem : Free memory"));
    EXPECT_EQ(added->GetProperty(SensorProperty::ExpectedValue), QString());
}
