// One sitting at the board with the engine running against loopback peers:
// a sensor of each kind added through "+" and the menu, one made in the
// explorer, every tile turning "up", then editing, columns, scrolling and
// removing.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "board/ApacheServerpropertiesWindow.h"
#include "board/BoardCanvas.h"
#include "board/GenericSensorInspectorWindow.h"
#include "board/GenericWatcherProperties.h"
#include "board/MainWindow.h"
#include "board/SimpleHTTPWatcherProperties.h"
#include "board/TCPWatcherProperties.h"
#include "support/HttpPeer.h"
#include "support/TcpListenerPeer.h"
#include "BoardFixture.h"
#include "ModalScript.h"

namespace {

// The peers stand in for the servers the sensors poll, and the test body reads their addresses and
// port only after they have started. On the way down the engine is stopped first and the peers
// last, so it does not go on polling servers that have gone.
class UserSessionTest : public BoardFixture {
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        // A fatal failure here makes GoogleTest skip the test body, but TearDown still runs, so it
        // has to cope with a peer that did not start.
        ASSERT_TRUE(myWeb.Start());
        ASSERT_TRUE(myPort.Start());
        myWeb.On("/server-status?auto", HttpPeerReply::Body("Total Accesses: 10\nTotal kBytes: 5\nUptime: 100\n"));
        myWeb.On("/page", HttpPeerReply::Body("hello"));
        // The help reply has one feature per line, key before the colon and description after it.
        // The two replies below answer for the keys cpu and mem.
        myWeb.On("/g.php?op=help", HttpPeerReply::Body("cpu:CPU load\nmem:Free memory\n"));
        myWeb.On("/g.php?op=cpu", HttpPeerReply::Body("42"));
        myWeb.On("/g.php?op=mem", HttpPeerReply::Body("512"));
    }
    void TearDown() override
    {
        // The quit flag is set before the wait, which is bounded so that a stuck engine cannot
        // hang the run.
        Engine().myDoQuit = true;
        Engine().StopAndWait(5000);
        BoardFixture::TearDown();
        myWeb.Stop();
        myPort.Stop();
    }
    // The engine lock is held for the whole walk because the engine may be running meanwhile. The
    // caller gets a list of its own and can compare or print it without the lock.
    QStringList Statuses()
    {
        QStringList statuses;
        QMutexLocker locker(&EngineLock());
        for (const auto& s : Engine().GetServerList())
            statuses.append(s->GetProperty(SensorProperty::Status));
        return statuses;
    }

    HttpPeer myWeb;
    TcpListenerPeer myPort;
};

}  // namespace

TEST_F(UserSessionTest, EveryKindIsAddedTurnsUpAndIsEditedAndRemoved)
{
    MainWindow board;
    board.show();
    // The engine runs before the first sensor exists, so the sensors below join a live list.
    Engine().SetDelay(100);
    Engine().Run();

    // Apache through "+".
    ModalScript apache;
    // The step must be queued before the action that opens the sheet, since AllRun is checked as
    // soon as that action returns. An ASSERT inside the lambda leaves only the lambda, not the
    // test.
    apache.Then([&](QWidget* w) {
        auto* sheet = qobject_cast<ApacheServerpropertiesWindow*>(w);
        ASSERT_NE(sheet, nullptr);
        sheet->NameField->setText(QStringLiteral("Apache"));
        sheet->AddressField->setText(myWeb.Url(QStringLiteral("/")));
        QTest::mouseClick(sheet->SaveButton, Qt::LeftButton);
    });
    board.BevelButton1_Action(0);
    ASSERT_TRUE(apache.AllRun());

    // Simple HTTP and TCP through the menu items.
    ModalScript http;
    http.Then([&](QWidget* w) {
        auto* sheet = qobject_cast<SimpleHTTPWatcherProperties*>(w);
        ASSERT_NE(sheet, nullptr);
        sheet->NameField->setText(QStringLiteral("Page"));
        sheet->AddressField->setText(myWeb.Url(QStringLiteral("/page")));
        QTest::mouseClick(sheet->SaveButton, Qt::LeftButton);
    });
    board.InvokeMenuHandler(QStringLiteral("AddSimpleHTTPPing"));
    ASSERT_TRUE(http.AllRun());
    ModalScript tcp;
    tcp.Then([&](QWidget* w) {
        auto* sheet = qobject_cast<TCPWatcherProperties*>(w);
        ASSERT_NE(sheet, nullptr);
        sheet->NameField->setText(QStringLiteral("Port"));
        sheet->AddressField->setText(QStringLiteral("127.0.0.1"));
        // The port comes from the running peer, so the test needs no fixed number.
        sheet->PortField->setText(QString::number(myPort.Port()));
        QTest::mouseClick(sheet->SaveButton, Qt::LeftButton);
    });
    board.InvokeMenuHandler(QStringLiteral("AddTCPLatency"));
    ASSERT_TRUE(tcp.AllRun());

    // Generic through "+", its feature loaded from the script.
    ModalScript generic;
    generic.Then([&](QWidget* w) {
        auto* sheet = qobject_cast<GenericWatcherProperties*>(w);
        ASSERT_NE(sheet, nullptr);
        sheet->NameField->setText(QStringLiteral("CPU"));
        sheet->AddressField->setText(myWeb.Url(QStringLiteral("/g.php")));
        // The spy exists before the click so the signal cannot be missed. The wait spins the event
        // loop and counts a signal that arrives during it, so the load has to finish after the
        // click returns.
        QSignalSpy loaded(sheet, &GenericWatcherProperties::LoadFinished);
        QTest::mouseClick(sheet->BevelButton1, Qt::LeftButton);
        ASSERT_TRUE(loaded.wait(8000));
        // The line "cpu:CPU load" is shown with spaces around the colon, and the first feature is
        // current without being picked. Saving now makes a cpu sensor.
        ASSERT_EQ(sheet->PropertiesPopup->currentText(), QStringLiteral("cpu : CPU load"));
        QTest::mouseClick(sheet->SaveButton, Qt::LeftButton);
    });
    board.BevelButton1_Action(4);
    ASSERT_TRUE(generic.AllRun());

    // One more from the explorer.
    {
        GenericSensorInspectorWindow* explorer = GenericSensorInspectorWindow::Instance();
        explorer->show();
        explorer->URLField->setText(myWeb.Url(QStringLiteral("/g.php")));
        QSignalSpy retrieved(explorer, &GenericSensorInspectorWindow::RetrieveFinished);
        QTest::mouseClick(explorer->BevelButton1, Qt::LeftButton);
        ASSERT_TRUE(retrieved.wait(8000));
        ASSERT_EQ(explorer->ResultListBox->topLevelItemCount(), 2);
        // Row 1 is the second help line, mem. The sensor made from it must therefore read 512 and
        // not the 42 of cpu.
        explorer->ResultListBox->topLevelItem(1)->setSelected(true);
        explorer->MainCMM_Action(GenericSensorInspectorWindow::CreateInstanceItemText());
        explorer->close();
    }
    // In order of adding, the indexes are Apache 0, Page 1, Port 2, CPU 3 and the mem sensor 4.
    // The checks below rely on this order.
    ASSERT_EQ(SensorCount(), 5);

    // Comparing with a list of five "up" entries checks the count and the states at once. The
    // failure text reads the statuses again, so it may be newer than the last comparison.
    EXPECT_TRUE(WaitUntil([&] { return Statuses() == QStringList(5, SensorStatus::Up); }, 15000))
        << Statuses().join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(SensorAt(4)->GetProperty(SensorProperty::GenericValue), QStringLiteral("512"));
    // The board's timer takes each pass's flag.
    EXPECT_TRUE(WaitUntil([&] { return !Engine().IsDirty(); }, 3000));

    // Columns and scrolling.
    for (int n = 1; n <= 5; ++n) {
        // The scroll range is expected to stay at 320 for each column count, even when the tiles
        // need fewer rows.
        board.SetColumns(n);
        board.Canvas1->repaint();
        EXPECT_EQ(board.ScrollBar1->maximum(), 320);
    }
    board.SetColumns(1);
    board.ScrollBar1->setValue(160);
    // The numbers fit tiles 80 pixels high in one column: scrolled by 160, a point 10 down lies at
    // 170, and 170 / 80 gives index 2.
    EXPECT_EQ(board.GetClickedIndex(10, 10), 2);

    // A double click on the TCP tile (now at the top) edits it.
    ModalScript rename;
    rename.Then([](QWidget* w) {
        auto* sheet = qobject_cast<TCPWatcherProperties*>(w);
        ASSERT_NE(sheet, nullptr);
        sheet->NameField->setText(QStringLiteral("Port renamed"));
        QTest::mouseClick(sheet->SaveButton, Qt::LeftButton);
    });
    // Two presses on the same spot count as a double click, and the point still maps to index 2
    // from the check above.
    board.Canvas1_MouseDown(10, 10);
    board.Canvas1_MouseDown(10, 10);
    ASSERT_TRUE(rename.AllRun());
    // The new name at the same index and the unchanged count show an edit in place, not a second
    // sensor.
    EXPECT_EQ(SensorAt(2)->GetProperty(SensorProperty::Name), QStringLiteral("Port renamed"));
    EXPECT_EQ(SensorCount(), 5);

    // "-" removes it.
    ASSERT_TRUE(board.DeleteButton->isEnabled());
    QTest::mouseClick(board.DeleteButton, Qt::LeftButton);
    EXPECT_EQ(SensorCount(), 4);
    // With index 2 gone, CPU moves up from index 3 to 2.
    EXPECT_EQ(SensorAt(2)->GetProperty(SensorProperty::Name), QStringLiteral("CPU"));
}
