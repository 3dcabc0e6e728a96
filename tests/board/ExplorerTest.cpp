// The generic sensor explorer against a loopback HTTP peer: the rows of a
// feature list, the failure messages, the sensor made from a row, and
// closing the window while a request waits.
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "board/GenericSensorInspectorWindow.h"
#include "core/QFAppPreferences.h"
#include "core/QFGlobals.h"
#include "framework/desktop/BusyIndicator.h"
#include "framework/desktop/FrameworkApplication.h"
#include "support/HttpPeer.h"
#include "BoardFixture.h"

namespace {

// Both failure messages tested below end with this text, so it is kept once and appended to each
// expected string.
const QString kEnd = QStringLiteral("\n\nYou might wish to change the specified URL.");

// Each test gets a running peer and a visible explorer. Requests run outside the test's own call,
// so the helpers wait for signals or poll instead of reading results at once.
class ExplorerTest : public BoardFixture {
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        // A failed assertion here skips the test body, but TearDown still runs, then with no
        // explorer.
        ASSERT_TRUE(myPeer.Start());
        myExplorer = GenericSensorInspectorWindow::Instance();
        myExplorer->show();
    }
    void TearDown() override
    {
        // The pointer is null when SetUp stopped early or when a test has closed and deleted the
        // window itself.
        if (myExplorer)
            myExplorer->close();
        BoardFixture::TearDown();
        myPeer.Stop();
    }

    void Retrieve(const HttpPeerReply& reply)
    {
        // The peer answers at "/g.php?op=help" while the field gets only "/g.php": the explorer
        // adds the query itself. Calling this again puts a new reply on the same path.
        myPeer.On("/g.php?op=help", reply);
        myExplorer->URLField->setText(myPeer.Url(QStringLiteral("/g.php")));
        // The spy is connected before the click, so the signal cannot be missed.
        QSignalSpy finished(myExplorer.data(), &GenericSensorInspectorWindow::RetrieveFinished);
        // A failed ASSERT in a helper returns from the helper only, and the calling test goes on.
        // Callers therefore check the size of a list before they index it.
        ASSERT_TRUE(myExplorer->BevelButton1->isEnabled());
        QTest::mouseClick(myExplorer->BevelButton1, Qt::LeftButton);
        ASSERT_TRUE(finished.wait(8000));
    }

    QList<QStringList> Rows() const
    {
        QList<QStringList> rows;
        for (int i = 0; i < myExplorer->ResultListBox->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = myExplorer->ResultListBox->topLevelItem(i);
            rows.append({item->text(0), item->text(1)});
        }
        return rows;
    }

    // A press of button on row's place in the list; answers whether a
    // contextual menu came up (it is closed again, choosing item when given).
    bool PressOnRow(int row, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                    const QString& choose = QString())
    {
        QTreeWidget* list = myExplorer->ResultListBox;
        // A negative row stands for the empty area: a point 5 pixels above the bottom of the
        // viewport, which lies below the rows as long as the list is short.
        const QPoint at = row >= 0 ? list->visualItemRect(list->topLevelItem(row)).center()
                                   : QPoint(10, list->viewport()->height() - 5);
        bool menuShown = false;
        QTimer poll;
        poll.setInterval(5);
        // The timer has to be running before the press. A menu that runs its own event loop would
        // keep sendEvent from returning, and only a timer firing inside that loop could then
        // inspect and close it.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            menuShown = true;
            // Stopped at the first menu found, so the checks and the choice below are made once
            // for each press.
            poll.stop();
            // Stays null when no action has the wanted text. That includes the default empty
            // choose, for which the menu is just closed.
            QAction* chosen = nullptr;
            for (QAction* a : menu->actions()) {
                if (a->text() == choose)
                    chosen = a;
            }
            EXPECT_EQ(menu->actions().size(), 1);
            EXPECT_EQ(menu->actions().value(0)->text(), QStringLiteral("Create instance in Repository..."));
            if (chosen) {
                menu->setActiveAction(chosen);
                QTest::keyClick(menu, Qt::Key_Return);
            } else {
                menu->close();
            }
        });
        poll.start();
        QMouseEvent press(QEvent::MouseButtonPress, at, list->viewport()->mapToGlobal(at), button, button,
                          modifiers);
        QApplication::sendEvent(list->viewport(), &press);
        // On release no button is held any more, so the set of pressed buttons is empty while the
        // button that caused the event is still named.
        QMouseEvent release(QEvent::MouseButtonRelease, at, list->viewport()->mapToGlobal(at), button,
                            Qt::NoButton, modifiers);
        QApplication::sendEvent(list->viewport(), &release);
        // Leaves time for several ticks of the 5 ms timer, in case the menu was opened without
        // blocking the press.
        QTest::qWait(20);
        poll.stop();
        return menuShown;
    }

    HttpPeer myPeer;
    // Turns null by itself when the closed window is deleted, which lets tests check the deletion
    // and TearDown skip it.
    QPointer<GenericSensorInspectorWindow> myExplorer;
};

}  // namespace

TEST_F(ExplorerTest, ItOpensWithTheHelpTextAndRetrieveDisabled)
{
    EXPECT_EQ(myExplorer->Title(), QStringLiteral("Generic Sensor Explorer"));
    EXPECT_TRUE(myExplorer->HelpItemText->isVisible());
    EXPECT_TRUE(myExplorer->HelpItemText->text().contains(QStringLiteral("Generic Sensor Propeties")));
    EXPECT_FALSE(myExplorer->BevelButton1->isEnabled());
    EXPECT_FALSE(myExplorer->ChasingArrows1->isVisible());
    EXPECT_EQ(myExplorer->ResultListBox->headerItem()->text(0), QStringLiteral("Feature"));
    EXPECT_EQ(myExplorer->ResultListBox->headerItem()->text(1), QStringLiteral("Description"));
    EXPECT_EQ(myExplorer->ResultListBox->columnWidth(0), 180);
    // One explorer at a time.
    EXPECT_EQ(GenericSensorInspectorWindow::Instance(), myExplorer.data());
}

TEST_F(ExplorerTest, RetrieveNeedsMoreThanEightCharacters)
{
    QTest::keyClicks(myExplorer->URLField, QStringLiteral("http://a"));
    EXPECT_FALSE(myExplorer->BevelButton1->isEnabled());
    QTest::keyClicks(myExplorer->URLField, QStringLiteral("/"));
    EXPECT_TRUE(myExplorer->BevelButton1->isEnabled());
}

TEST_F(ExplorerTest, AListOfThreeGivesThreeRowsInOrderWithAlternatingColours)
{
    // The blank line gives no row, and the others are split at the colon without trimming: "disk :
    // Disk use" becomes "disk " and " Disk use", spaces included.
    Retrieve(HttpPeerReply::Body("cpu:CPU load\r\nmem:Free memory\r\n\r\ndisk : Disk use\r\n"));
    EXPECT_EQ(Rows(), QList<QStringList>({{"cpu", "CPU load"}, {"mem", "Free memory"}, {"disk ", " Disk use"}}));
    EXPECT_FALSE(myExplorer->HelpItemText->isVisible());
    EXPECT_FALSE(myExplorer->ChasingArrows1->isVisible());
    const QColor white(0xFF, 0xFF, 0xFF), blue(0xE1, 0xEB, 0xFF);
    QTreeWidget* list = myExplorer->ResultListBox;
    // Rows 0 and 2 are white and row 1 is blue. The colour is set for each column, so both columns
    // are sampled.
    EXPECT_EQ(list->topLevelItem(0)->background(0).color(), white);
    EXPECT_EQ(list->topLevelItem(1)->background(0).color(), blue);
    EXPECT_EQ(list->topLevelItem(1)->background(1).color(), blue);
    EXPECT_EQ(list->topLevelItem(2)->background(1).color(), white);
    EXPECT_TRUE(myUi.Messages().isEmpty());
}

TEST_F(ExplorerTest, ADuplicateFeatureGivesTwoRows)
{
    // Rows are not merged by feature name; both descriptions stay, in the order received.
    Retrieve(HttpPeerReply::Body("cpu:one\ncpu:two\n"));
    EXPECT_EQ(Rows(), QList<QStringList>({{"cpu", "one"}, {"cpu", "two"}}));
}

TEST_F(ExplorerTest, OnlyLineEndsGiveNoRowTheHelpTextAndNoMessage)
{
    // This body is not empty, so it counts as a successful retrieval with no features. A reply of
    // zero bytes is treated as a failure and brings a message.
    Retrieve(HttpPeerReply::Body("\r\n\r\n"));
    EXPECT_TRUE(Rows().isEmpty());
    EXPECT_TRUE(myExplorer->HelpItemText->isVisible());
    EXPECT_TRUE(myUi.Messages().isEmpty());
}

TEST_F(ExplorerTest, AnEmptyOrNotFoundReplyShowsItsReason)
{
    Retrieve(HttpPeerReply::Body(QByteArray()));
    ASSERT_EQ(myUi.Messages().size(), 1);
    EXPECT_EQ(myUi.Messages()[0],
              QStringLiteral("Failed to retrieve properties.\n\nMost like the specified web-server does not "
                             "exist or is currently not available.") + kEnd);
    EXPECT_FALSE(myExplorer->ChasingArrows1->isVisible());

    // Drops the first message, so the count after the second request is again one.
    myUi.Clear();
    Retrieve(HttpPeerReply::Status(404, "<h1>Not Found</h1>"));
    ASSERT_EQ(myUi.Messages().size(), 1);
    EXPECT_EQ(myUi.Messages()[0],
              QStringLiteral("Failed to retrieve properties.\n\nAlthough the specified server exists, the generic "
                             "sensor's URL could no be retrieved.") + kEnd);
    EXPECT_EQ(myUi.Beeps(), 0);
}

TEST_F(ExplorerTest, AFailureAfterASuccessLeavesTheListEmptyAndTheHelpHidden)
{
    Retrieve(HttpPeerReply::Body("cpu:CPU load\n"));
    ASSERT_EQ(Rows().size(), 1);
    // The peer now closes the connection without a reply. The row from the first request must be
    // gone, but the help text hidden by that success does not come back.
    Retrieve(HttpPeerReply::CloseAtOnce());
    EXPECT_TRUE(Rows().isEmpty());
    EXPECT_FALSE(myExplorer->HelpItemText->isVisible());
    EXPECT_EQ(myUi.Messages().size(), 1);
}

TEST_F(ExplorerTest, AContextualClickOnASelectedRowCreatesASensorFromIt)
{
    Retrieve(HttpPeerReply::Body("cpu:CPU load\nfree mem:Free memory\n"));
    // Without a selected row no menu opens.
    EXPECT_FALSE(PressOnRow(-1, Qt::RightButton, Qt::NoModifier));
    EXPECT_EQ(SensorCount(), 0);

    // The row is selected by code, as the menu depends on a selected row and not just on where the
    // press lands.
    myExplorer->ResultListBox->topLevelItem(1)->setSelected(true);
    // The URL typed after the rows came is the one the sensor gets.
    myExplorer->URLField->setText(myPeer.Url(QStringLiteral("/other.php")));
    // Resets the dirty flag, so the later check shows that creating the sensor marked the
    // repository as changed.
    Engine().SetClean();
    EXPECT_TRUE(PressOnRow(1, Qt::RightButton, Qt::NoModifier, QStringLiteral("Create instance in Repository...")));
    ASSERT_EQ(SensorCount(), 1);
    QFServerDefintionRef made = SensorAt(0);
    EXPECT_EQ(made->GetProperty(SensorProperty::Name), QStringLiteral("Generic [free mem]"));
    EXPECT_EQ(made->GetProperty(SensorProperty::Kind), SensorKind::Generic);
    EXPECT_EQ(made->GetProperty(SensorProperty::URL), myPeer.Url(QStringLiteral("/other.php")));
    EXPECT_TRUE(made->HasProperty(SensorProperty::Password));
    EXPECT_EQ(made->GetProperty(SensorProperty::Password), QString());
    EXPECT_EQ(made->GetProperty(SensorProperty::Feature), QStringLiteral("free mem"));
    // The password is stored even though empty, but the expected value is not stored at all.
    EXPECT_FALSE(made->HasProperty(SensorProperty::ExpectedValue));
    EXPECT_EQ(made->GetProperty(SensorProperty::Status), SensorStatus::New);
    EXPECT_TRUE(Engine().IsDirty());

    // Control-click is contextual too; each choice makes another sensor.
    EXPECT_TRUE(PressOnRow(1, Qt::LeftButton, Qt::ControlModifier, QStringLiteral("Create instance in Repository...")));
    EXPECT_EQ(SensorCount(), 2);
    EXPECT_NE(SensorAt(1), made);
    // A plain click opens nothing.
    EXPECT_FALSE(PressOnRow(0, Qt::LeftButton, Qt::NoModifier));
}

TEST_F(ExplorerTest, ClosingTheWindowWhileARequestWaitsIsSafe)
{
    myPeer.On("/g.php?op=help", HttpPeerReply::NeverAnswer());
    myExplorer->URLField->setText(myPeer.Url(QStringLiteral("/g.php")));
    QTest::mouseClick(myExplorer->BevelButton1, Qt::LeftButton);
    // Waits until the request has reached the peer, so that the window is closed during a real
    // wait and not before the connection was made.
    ASSERT_TRUE(myPeer.WaitForRequests(1, 5000));
    EXPECT_TRUE(myExplorer->ChasingArrows1->isVisible());
    EXPECT_TRUE(myExplorer->IsRetrieving());
    // No second request while one waits.
    EXPECT_FALSE(myExplorer->BevelButton1->isEnabled());
    // The button is disabled, so this click must have no effect; the request count of one at the
    // end confirms it.
    QTest::mouseClick(myExplorer->BevelButton1, Qt::LeftButton);

    myExplorer->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(myExplorer.isNull());
    // The window is gone before its worker has ended. After the worker stops, 50 ms more are
    // allowed for a late result to arrive, which must not raise a message.
    EXPECT_TRUE(WaitUntil([] { return WorkerTask::RunningWorkers() == 0; }, 5000));
    QTest::qWait(50);
    EXPECT_TRUE(myUi.Messages().isEmpty());
    EXPECT_EQ(myPeer.RequestCount(), 1);

    // The next use builds a new, empty explorer.
    myExplorer = GenericSensorInspectorWindow::Instance();
    EXPECT_TRUE(myExplorer->URLField->text().isEmpty());
}

TEST_F(ExplorerTest, MovingStoresThePositionAndTheNextExplorerOpensThereAtTheDefaultSize)
{
    // The position is kept in the preferences, so this test needs an object to store it in; it is
    // removed again at the end.
    QFGlobals::SetPreferences(std::make_shared<QFAppPreferences>());
    // Windows open once the application's Open has returned.
    emit FrameworkApplication::Instance()->Opened();
    ASSERT_TRUE(myExplorer->HasOpened());
    // The new size is there to be forgotten: only the position is stored, and the next explorer
    // must open at 644 by 344 and not at 700 by 400.
    myExplorer->resize(700, 400);
    myExplorer->move(210, 220);
    // The position need not be stored at the moment of the move, so the test waits up to two
    // seconds for the text "210,220".
    EXPECT_TRUE(WaitUntil([] {
        return QFGlobals::GetPreferences()->GetProperty(QStringLiteral("winPrefixwindows.genericSensorInspector"))
                   .toString() == QStringLiteral("210,220");
    }, 2000));
    myExplorer->close();
    // The old window must really be deleted, since Instance() returns the existing explorer as
    // long as there is one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    myExplorer = GenericSensorInspectorWindow::Instance();
    myExplorer->show();
    emit FrameworkApplication::Instance()->Opened();
    EXPECT_EQ(myExplorer->pos(), QPoint(210, 220));
    EXPECT_EQ(myExplorer->size(), QSize(644, 344));
    QFGlobals::SetPreferences(nullptr);
}
