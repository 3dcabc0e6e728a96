/*
 * Drives NetworkScanWindow without touching a network: the interfaces come from a replaced lister
 * and the scanner's commands go to a RecordingShell that answers from a shared script. A press of
 * Start runs the scanner as a thread, its finds gather in a dictionary, and Timer1_Action or
 * UpdateList brings them into the rows. From there the selected rows become sensors in the
 * QFServerManager that the fixture installs globally. The lister and the engine have to be in
 * place before a window opens.
 */
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QDeadlineTimer>
#include <QMutexLocker>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "RecordingShell.h"
#include "framework/desktop/ProgressBar.h"
#include "framework/net/NetworkInterfaces.h"
#include "monitor/EngineLock.h"
#include "monitor/QFAppGlobals.h"
#include "monitor/QFServerManager.h"
#include "monitor/SensorProperty.h"
#include "support/QtPrinters.h"
#include "support/RecordingUserInterface.h"
#include "support/TempHome.h"
#include "tools/NetworkScanWindow.h"
#include "tools/QFNetworkScanner.h"

namespace {

// Upper bound for a scan to end; a scripted scan needs far less, so reaching it means that the
// thread hangs.
constexpr int kBoundMs = 10000;

// Lines as arp prints them: name, address in brackets, hardware address and interface. A "?"
// stands where no name is known, and the rows show it unchanged.
const QByteArray kTable =
    "alpha.test (192.0.2.11) at 02:00:00:00:00:11 [ether] on nvbr\n"
    "? (192.0.2.12) at 02:00:00:00:00:12 [ether] on nvbr\n"
    "gamma.test (192.0.2.13) at 02:00:00:00:00:13 [ether] on nvbr\n";

class FinderWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lambda reads the member at the time of the call, so a test can change interfaces
        // until it opens the window.
        NetworkInterfaces::SetLister([this] { return interfaces; });
        engine = std::make_unique<QFServerManager>();
        // The global is a plain pointer; the fixture keeps the ownership.
        QFAppGlobals::theSeverWatcher = engine.get();
        script->table = kTable;
        ui.Clear();  // the engine's log store was just created
    }
    void TearDown() override
    {
        // The window goes first, then whatever it left for deferred deletion, and only then the
        // engine, so nothing that is being destroyed finds the engine gone. The lister is reset
        // last because it captures this fixture.
        if (window)
            delete window;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QFAppGlobals::theSeverWatcher = nullptr;
        engine.reset();
        NetworkInterfaces::SetLister({});
    }
    NetworkScanWindow* Open()
    {
        window = NetworkScanWindow::Instance();
        // The factory has to be set before the first Start. Each shell shares the one script, so
        // the commands of successive scans add up in one list.
        window->myNSC->SetShellFactory([this] { return std::make_unique<RecordingShell>(script); });
        return window;
    }
    // Presses Start with the method and waits for the scan's end.
    void Start(int method)
    {
        window->MethodPopupMenu->setCurrentIndex(method);
        window->BevelButton1->click();
        // The wait blocks this thread without running its event loop, so Timer1 does not fire
        // meanwhile and the tests call its action themselves.
        ASSERT_TRUE(window->myNSC->wait(QDeadlineTimer(kBoundMs)));
    }
    QStringList Rows()
    {
        QStringList rows;
        for (int i = 0; i < window->ListBox1->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = window->ListBox1->topLevelItem(i);
            rows << row->text(0) + "|" + row->text(1) + "|" + row->text(2);
        }
        return rows;
    }

    TempHome home;
    RecordingUserInterface ui;
    std::unique_ptr<QFServerManager> engine;
    // The second interface has a mask wider than a /24 and the third is not IPv4, so both limits
    // of the broadcast rule show up in the popup.
    QList<NetworkInterface> interfaces{{"eth0", "192.0.2.1", "255.255.255.0"},
                                       {"eth1", "198.51.100.7", "255.255.0.0"},
                                       {"tun0", "fe80::1", "ffff::"}};
    std::shared_ptr<ShellScript> script = std::make_shared<ShellScript>();
    // Turns null by itself when the window is deleted, which lets TearDown tell whether there is
    // still one to delete.
    QPointer<NetworkScanWindow> window;
};

}  // namespace

TEST(FinderAddresses, TheBroadcastAddressReplacesTheLastOfFourParts)
{
    EXPECT_EQ(NetworkScanWindow::GetBroadcastAssdress("192.168.1.23"), "192.168.1.255");
    // Too few parts, too many parts and an IPv6 address come back as they were.
    for (const char* unchanged : {"", "192.168.1", "1.2.3.4.5", "fe80::1"})
        EXPECT_EQ(NetworkScanWindow::GetBroadcastAssdress(unchanged), unchanged);
}

TEST_F(FinderWindow, ListsEveryInterfaceAsItsBroadcastAddressAndMaskFirstChosen)
{
    Open();
    EXPECT_EQ(window->windowTitle(), "Find Devices");
    ASSERT_EQ(window->NetworksPopupMenu->count(), 3);
    EXPECT_EQ(window->NetworksPopupMenu->itemText(0), "192.0.2.255 | 255.255.255.0");
    EXPECT_EQ(window->NetworksPopupMenu->itemText(1), "198.51.100.255 | 255.255.0.0");
    EXPECT_EQ(window->NetworksPopupMenu->itemText(2), "fe80::1 | ffff::");
    EXPECT_EQ(window->NetworksPopupMenu->currentIndex(), 0);
    EXPECT_EQ(window->MethodPopupMenu->currentText(), "Faster");
    EXPECT_EQ(window->BevelButton1->text(), "Start");
    EXPECT_FALSE(window->AddToRepositoryButton->isEnabled());
    EXPECT_FALSE(window->ProgressBar1->isVisible());
    EXPECT_EQ(window->ListBox1->headerItem()->text(2), "Comment");
}

TEST_F(FinderWindow, WithoutAnInterfaceItSaysSoAndCloses)
{
    interfaces.clear();
    Open()->show();
    EXPECT_EQ(ui.Messages(),
              QStringList{"Sorry, no network interface found. Please enable at least one network interface."});
    // The message is there at once, but the closing is only checked after pending events have run.
    // The window object still exists then, because processEvents leaves deferred deletions alone.
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->IsClosed());
}

TEST_F(FinderWindow, FasterAndBetterScanTheChosenNetworkAndTicksShowProgress)
{
    Open();
    window->NetworksPopupMenu->setCurrentIndex(1);
    Start(0);
    EXPECT_EQ(script->Commands().first(), (QStringList{"ping", "-b", "-c", "4", "198.51.100.255"}));
    EXPECT_EQ(window->myNSC->myNetworkMask, "255.255.0.0");
    // The end of the thread does not turn the caption back, so the next click counts as a Cancel
    // and a new scan needs one more.
    EXPECT_EQ(window->BevelButton1->text(), "Cancel");
    EXPECT_TRUE(window->Timer1->isActive());
    EXPECT_EQ(window->Timer1->interval(), 1000);
    EXPECT_FALSE(window->ProgressBar1->isHidden());

    // Each tick: one more step, then the bar goes on the 21st.
    for (int tick = 1; tick <= 20; ++tick) {
        window->Timer1_Action();
        EXPECT_EQ(window->ProgressBar1->Value(), tick);
        EXPECT_FALSE(window->ProgressBar1->isHidden());
    }
    window->Timer1_Action();
    EXPECT_TRUE(window->ProgressBar1->isHidden());
    EXPECT_EQ(Rows(), (QStringList{"192.0.2.11|alpha.test|MAC '02:00:00:00:00:11' on 'nvbr'",
                                   "192.0.2.12|?|MAC '02:00:00:00:00:12' on 'nvbr'",
                                   "192.0.2.13|gamma.test|MAC '02:00:00:00:00:13' on 'nvbr'"}));

    // A Cancel after the scan ended only turns the caption back; "Better"
    // then scans the /24 of the first network.
    window->BevelButton1->click();
    EXPECT_EQ(window->BevelButton1->text(), "Start");
    window->NetworksPopupMenu->setCurrentIndex(0);
    Start(1);
    EXPECT_EQ(window->myNSC->myScanMode, QFNetworkScanner::kMediumMode);
    // The first scan left 2 commands, so index 2 is the first of the second scan. The 508 are
    // twice the 254 host addresses of a /24.
    EXPECT_EQ(script->Commands().size(), 2 + 508);
    EXPECT_EQ(script->Commands().at(2), (QStringList{"ping", "-c", "1", "192.0.2.1"}));
    window->Timer1_Action();
    // A new start begins the bar again from zero, so one tick gives 1 and not 21.
    EXPECT_EQ(window->ProgressBar1->Value(), 1);
    EXPECT_EQ(Rows().size(), 3);
}

TEST_F(FinderWindow, RowsFollowTheDictionaryAndKeepDevicesFoundEarlier)
{
    Open();
    Start(0);
    window->UpdateList();
    ASSERT_EQ(Rows().size(), 3);
    // The second table drops .11 and .13, changes the hardware address of .12 and adds .14. The
    // expected rows keep the dropped ones, update .12 in place and append the new one.
    script->table = "? (192.0.2.12) at 02:00:00:00:00:aa [ether] on nvbr\n"
                    "? (192.0.2.14) at 02:00:00:00:00:14 [ether] on nvbr\n";
    // The caption still says "Cancel" after the first scan; without this click the one in Start
    // would cancel instead of scanning.
    window->BevelButton1->click();  // Cancel
    Start(0);
    window->UpdateList();
    EXPECT_EQ(Rows(), (QStringList{"192.0.2.11|alpha.test|MAC '02:00:00:00:00:11' on 'nvbr'",
                                   "192.0.2.12|?|MAC '02:00:00:00:00:aa' on 'nvbr'",
                                   "192.0.2.13|gamma.test|MAC '02:00:00:00:00:13' on 'nvbr'",
                                   "192.0.2.14|?|MAC '02:00:00:00:00:14' on 'nvbr'"}));
}

TEST_F(FinderWindow, AddToRepositoryMakesOneNewSensorPerSelectedRowInRowOrder)
{
    Open();
    Start(0);
    window->UpdateList();
    // Row 2 is selected before row 0, so the order of the sensors shows that rows and not clicks
    // decide it.
    window->ListBox1->topLevelItem(2)->setSelected(true);
    EXPECT_TRUE(window->AddToRepositoryButton->isEnabled());
    window->ListBox1->topLevelItem(0)->setSelected(true);
    window->AddToRepositoryButton->click();
    window->AddToRepositoryButton->click();  // the same devices again

    // The sensor list belongs to the engine and is read under its lock, which is released before
    // the window is used again.
    QMutexLocker lock(&EngineLock());
    const auto& sensors = engine->GetServerList();
    ASSERT_EQ(sensors.size(), 4u);
    const QStringList expected[] = {{"192.0.2.11", "alpha.test"}, {"192.0.2.13", "gamma.test"}};
    // Two presses with two rows make four sensors, since known addresses are not merged; i % 2
    // maps the second pair onto the same expectations.
    for (size_t i = 0; i < sensors.size(); ++i) {
        EXPECT_EQ(sensors[i]->GetProperty(SensorProperty::Address), expected[i % 2].at(0));
        EXPECT_EQ(sensors[i]->GetProperty(SensorProperty::Name), expected[i % 2].at(1));
        EXPECT_EQ(sensors[i]->GetProperty(SensorProperty::Kind), SensorKind::Undefined);
    }
    lock.unlock();
    window->ListBox1->clearSelection();
    EXPECT_FALSE(window->AddToRepositoryButton->isEnabled());
}

TEST_F(FinderWindow, CancelStopsTheScanAndClosingEndsItsCommandsAndItsScanner)
{
    Open();
    // With ping held, the scan is still inside its first command when Cancel is pressed, so a
    // count of one command proves that nothing was started after it.
    script->holdProgram = "ping";
    window->BevelButton1->click();
    ASSERT_TRUE(script->WaitForCommands(1));
    window->BevelButton1->click();  // Cancel
    EXPECT_FALSE(window->myNSC->isRunning());
    EXPECT_GE(script->stops, 1);
    EXPECT_EQ(script->Commands().size(), 1);
    EXPECT_EQ(window->BevelButton1->text(), "Start");

    // Start again; then close the window in the middle of the scan.
    window->BevelButton1->click();
    ASSERT_TRUE(script->WaitForCommands(2));
    // The plain pointer stays valid after close() because the scanner is only deleted with the
    // deferred deletions below; the QPointer then shows that it is really gone.
    QFNetworkScanner* scanner = window->myNSC;
    QPointer<QFNetworkScanner> watched(scanner);
    const int stopsBefore = script->stops;
    window->close();
    EXPECT_FALSE(scanner->isRunning());
    EXPECT_GT(script->stops, stopsBefore);
    EXPECT_EQ(script->Commands().size(), 2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());

    // The next window starts empty with a scanner of its own.
    Open();
    EXPECT_NE(window->myNSC, nullptr);
    EXPECT_EQ(window->ListBox1->topLevelItemCount(), 0);
    EXPECT_EQ(window->myNSC->GetItems(), nullptr);
}
