/*
 * Runs the network scanner against a recording shell and checks the commands it issues, the
 * dictionary it publishes and how a stop cuts a run short. The fixture and the shells made by its
 * factory share one script: a test sets the table and the program to hold, starts a run, waits for
 * the scanner to end, then compares the command log and the entries. The parser for single lines
 * of "arp -a" output is checked first, on its own, from a list of sample lines.
 */
#include <QDeadlineTimer>
#include <gtest/gtest.h>

#include "RecordingShell.h"
#include "tools/ArpTableLine.h"
#include "tools/QFNetworkScanner.h"

namespace {

// Bounds a wait for the scanner's end, so that a run that hangs fails its test instead of blocking
// the whole program.
constexpr int kBoundMs = 10000;

// Only the first two rows become entries: the .255 row is a broadcast address and the last one has
// no hardware address. The counts of 2 in the scan tests rest on this.
const QByteArray kTable =
    "alpha.test (192.0.2.11) at 02:00:00:00:00:11 [ether] on nvscan0\n"
    "? (192.0.2.12) at 02:00:00:00:00:12 [ether] on nvscan0\n"
    "? (192.0.2.255) at ff:ff:ff:ff:ff:ff [ether] on nvscan0\n"
    "? (192.0.2.40) at <incomplete> on nvscan0\n";

class Scanner : public ::testing::Test {
protected:
    void SetUp() override
    {
        script->table = kTable;
        // Every shell gets its own share of the script, so the log stays complete when the scanner
        // drops a shell.
        scanner.SetShellFactory([this] { return std::make_unique<RecordingShell>(script); });
    }
    // Runs one scan to its end.
    void Scan(qint32 mode, const QString& network)
    {
        scanner.SetScanMode(mode);
        scanner.SetNetworkAndMask(network, "255.255.255.0");
        scanner.Run();
        // A failed ASSERT returns from this helper only; the calling test goes on with its next
        // line.
        ASSERT_TRUE(scanner.wait(QDeadlineTimer(kBoundMs)));
    }
    QStringList Entries()
    {
        QStringList entries;
        const DictionaryRef items = scanner.GetItems();
        for (int i = 0; i < scanner.ItemCount(items); ++i)
            entries << scanner.ItemKey(items, i) + " = " + scanner.ItemValue(items, i);
        return entries;
    }

    // Declared before the scanner and so destroyed after it: the scanner's factory reads this
    // member through the fixture.
    std::shared_ptr<ShellScript> script = std::make_shared<ShellScript>();
    QFNetworkScanner scanner;
};

}  // namespace

TEST(ArpTableLine, ReadsTheTwoFormsAndRefusesWhatIsNoDevice)
{
    struct Case {
        const char* line;
        const char* address;  // nullptr: no device
        const char* value;
    };
    // A value joins name, hardware address and interface with bars, so a bar inside a field must
    // be refused: "a|b" would give four parts instead of three.
    const Case cases[] = {
        // The BSD form: the interface in field 5, more fields after it.
        {"router.lan (192.168.1.1) at 0:1b:2c:3d:4e:5f on en0 ifscope [ethernet]", "192.168.1.1",
         "router.lan|0:1b:2c:3d:4e:5f|en0"},
        // Linux: the hardware type, then "on" and the interface.
        {"alpha.test (192.0.2.11) at 02:00:00:00:00:11 [ether] on nvscan0", "192.0.2.11",
         "alpha.test|02:00:00:00:00:11|nvscan0"},
        {"? (10.1.2.3) at 02:00:00:00:00:05 [ether] PERM on eth0", "10.1.2.3", "?|02:00:00:00:00:05|eth0"},
        // Nobody answered for these addresses.
        {"? (192.0.2.40) at <incomplete> on eth0", nullptr, nullptr},
        {"? (192.168.1.9) at (incomplete) on en0 ifscope [ethernet]", nullptr, nullptr},
        // Broadcast entries, and any address ending in those digits.
        {"? (192.0.2.255) at ff:ff:ff:ff:ff:ff [ether] on eth0", nullptr, nullptr},
        {"? (10.0.1.255) at 02:00:00:00:00:01 [ether] on eth0", nullptr, nullptr},
        // Short lines, the tool's own messages and damaged fields.
        {"", nullptr, nullptr},
        {"? (192.0.2.7) at 02:00:00:00:00:07", nullptr, nullptr},
        {"arp: in 3 entries no match found.", nullptr, nullptr},
        {"?  (192.0.2.7) at 02:00:00:00:00:07 [ether] on eth0", nullptr, nullptr},
        {"? (192.0.2.300) at 02:00:00:00:00:07 [ether] on eth0", nullptr, nullptr},
        {"? (192.0.2.7; at 02:00:00:00:00:07 [ether] on eth0", nullptr, nullptr},
        {"a|b (192.0.2.7) at 02:00:00:00:00:07 [ether] on eth0", nullptr, nullptr},
        {"? (192.0.2.7) at 02:00:00:00:00:07 [ether] on e|th0", nullptr, nullptr},
        {"? (192.0.2.7) at zz:00:00:00:00:07 [ether] on eth0", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        QString address;
        QString value;
        const bool device = ArpTableLine::Parse(QString::fromUtf8(c.line), &address, &value);
        EXPECT_EQ(device, c.address != nullptr) << c.line;
        // Both conditions are needed: a line accepted or refused by mistake is reported just
        // above, and a null expectation is never compared.
        if (device && c.address) {
            EXPECT_EQ(address, QLatin1String(c.address)) << c.line;
            EXPECT_EQ(value, QLatin1String(c.value)) << c.line;
        }
    }
}

TEST_F(Scanner, QuickModePingsTheBroadcastAddressThenReadsTheTableOnce)
{
    // Before the first finished run the dictionary is null, not empty.
    EXPECT_EQ(scanner.GetItems(), nullptr);
    Scan(QFNetworkScanner::kQuickMode, "192.0.2.255");
    EXPECT_EQ(script->Commands(), (QList<QStringList>{{"ping", "-b", "-c", "4", "192.0.2.255"}, {"arp", "-a"}}));
    EXPECT_EQ(Entries(), (QStringList{"192.0.2.11 = alpha.test|02:00:00:00:00:11|nvscan0",
                                      "192.0.2.12 = ?|02:00:00:00:00:12|nvscan0"}));
    EXPECT_FALSE(scanner.IsActive());
}

TEST_F(Scanner, MediumModePingsEveryHostOfTheSlash24WithATableReadAfterEach)
{
    Scan(QFNetworkScanner::kMediumMode, "192.0.2.255");
    const QList<QStringList> commands = script->Commands();
    // 254 hosts with two commands each make 508; .0 and .255 are left out. Checked with ASSERT
    // because the loop indexes the list.
    ASSERT_EQ(commands.size(), 508);
    for (int n = 1; n <= 254; ++n) {
        // The ping of host n stands at index 2(n-1) and its table read right after it: n = 1 gives
        // 0 and 1, n = 254 gives 506 and 507.
        EXPECT_EQ(commands.at(2 * (n - 1)), (QStringList{"ping", "-c", "1", QStringLiteral("192.0.2.%1").arg(n)}));
        EXPECT_EQ(commands.at(2 * (n - 1) + 1), (QStringList{"arp", "-a"}));
    }
    // The same table was read 254 times, yet each address has one entry.
    EXPECT_EQ(scanner.ItemCount(scanner.GetItems()), 2);
}

TEST_F(Scanner, NothingIsPublishedUntilTheFirstRunEndsThenTheSameDictionaryGrows)
{
    script->holdProgram = "ping";
    scanner.SetScanMode(QFNetworkScanner::kMediumMode);
    scanner.SetNetworkAndMask("192.0.2.255", "");
    scanner.Run();
    // The stop must come after the first ping has started, or the log could be empty and the count
    // of 1 below would not hold.
    ASSERT_TRUE(script->WaitForCommands(1));
    EXPECT_EQ(scanner.GetItems(), nullptr);
    EXPECT_TRUE(scanner.IsActive());
    scanner.StopDiscover();
    ASSERT_TRUE(scanner.wait(QDeadlineTimer(kBoundMs)));
    // Stopped during its first ping: no table read, nothing published.
    EXPECT_EQ(script->Commands().size(), 1);
    EXPECT_EQ(scanner.GetItems(), nullptr);

    // After a stop the next run scans normally.
    script->holdProgram.clear();
    Scan(QFNetworkScanner::kQuickMode, "192.0.2.255");
    // Kept to show further down that a later run fills this same dictionary and does not publish
    // another.
    const DictionaryRef first = scanner.GetItems();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Entries().size(), 2);

    // A later run adds and replaces; devices gone keep their entries.
    script->table = "? (192.0.2.12) at 02:00:00:00:00:aa [ether] on nvscan0\n"
                    "? (192.0.2.13) at 02:00:00:00:00:13 [ether] on nvscan0\n";
    Scan(QFNetworkScanner::kQuickMode, "192.0.2.255");
    EXPECT_EQ(scanner.GetItems(), first);
    // .11 is missing from the new table and stays, .12 takes the new hardware address ending in
    // aa, and .13 is added.
    EXPECT_EQ(Entries(), (QStringList{"192.0.2.11 = alpha.test|02:00:00:00:00:11|nvscan0",
                                      "192.0.2.12 = ?|02:00:00:00:00:aa|nvscan0",
                                      "192.0.2.13 = ?|02:00:00:00:00:13|nvscan0"}));
}

TEST_F(Scanner, AStopDuringThePingEndsTheRunBeforeTheTableAndKeepsEarlierEntries)
{
    Scan(QFNetworkScanner::kQuickMode, "192.0.2.255");
    script->holdProgram = "ping";
    // A new address, so that a table read after the stop would show as a third entry at the end.
    script->table = "? (192.0.2.99) at 02:00:00:00:00:99 [ether] on nvscan0\n";
    scanner.Run();
    // The finished quick scan logged two commands, so the third is the ping now being held.
    ASSERT_TRUE(script->WaitForCommands(3));
    scanner.StopDiscover();
    scanner.Kill();
    EXPECT_FALSE(scanner.isRunning());
    const QList<QStringList> commands = script->Commands();
    ASSERT_EQ(commands.size(), 3);
    EXPECT_EQ(commands.last().first(), "ping");
    // Only a minimum: how many of the two calls above reach the shell is left open.
    EXPECT_GE(script->stops, 1);
    EXPECT_EQ(Entries().size(), 2);
}

TEST_F(Scanner, NoModeOrNoDottedNetworkRunsNoCommand)
{
    // 0 and 7 are neither the quick nor the medium mode, so the run ends without a command even
    // for a good network.
    Scan(0, "192.0.2.255");
    Scan(7, "192.0.2.255");
    // The network goes to ping as one argument; only an address is scanned.
    Scan(QFNetworkScanner::kQuickMode, "-f");
    Scan(QFNetworkScanner::kMediumMode, "192.0.2");
    Scan(QFNetworkScanner::kQuickMode, "fe80::1");
    // The log covers all five runs above, so one stray command in any of them fails here.
    EXPECT_TRUE(script->Commands().isEmpty());
    EXPECT_EQ(scanner.GetItems(), nullptr);
}
