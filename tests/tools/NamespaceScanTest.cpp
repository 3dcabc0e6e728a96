// Real scans with the system's ping and arp, inside the test network's
// namespaces only (support/TestNetwork): never on a real interface.
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/TestNetwork.h"

namespace {

// Three minutes, because the medium mode works through a whole range of addresses with real pings
// and most of them get no answer.
constexpr int kProbeBoundMs = 180000;

class NamespaceScan : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, so no probe starts unless the network
        // has been built.
        const QString why = TestNetwork::WhyUnavailable();
        if (!why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        if (!network.Up())
            GTEST_SKIP() << "cannot build the test network here: " << network.LastError().toStdString();
    }

    // Runs the probe in the scanning namespace; answers its output lines.
    QStringList Probe(const QStringList& arguments)
    {
        // The probe gets data and preference folders of its own, so it neither reads nor changes
        // those of the user. They are removed when this function returns, after the wait for the
        // probe.
        QTemporaryDir home;
        QProcess probe;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("NORVANE_HOME", home.filePath("data"));
        environment.insert("NORVANE_PREFS_DIR", home.filePath("prefs"));
        probe.setProcessEnvironment(environment);
        QStringList command = network.InScanNamespace() << QStringLiteral(NORVANE_TOOLS_PROBE) << arguments;
        // takeFirst() removes the program from the list, and start() takes the list by reference,
        // so it sees only the remaining arguments.
        probe.start(command.takeFirst(), command);
        EXPECT_TRUE(probe.waitForFinished(kProbeBoundMs));
        const QString output = QString::fromUtf8(probe.readAllStandardOutput());
        // The probe's output and error text appear only when the exit code is not 0.
        EXPECT_EQ(probe.exitCode(), 0) << output.toStdString() << probe.readAllStandardError().toStdString();
        return output.split('\n', Qt::SkipEmptyParts);
    }

    TestNetwork network;
};

// An entry reads address = name|hardware address|interface. The second host has no name, so it
// gets the "?" that arp prints.
const QString kHost1Entry = TestNetwork::kHost1 + " = " + TestNetwork::kHost1Name + "|" + TestNetwork::kHost1Mac + "|nvbr";
const QString kHost2Entry = TestNetwork::kHost2 + " = ?|" + TestNetwork::kHost2Mac + "|nvbr";

}  // namespace

TEST_F(NamespaceScan, TheQuickModeFindsBothHostsWithTheirHardwareAddresses)
{
    QStringList found = Probe({"scan", "quick", TestNetwork::kBroadcast});
    // Sorted because the order in which the hosts turn up is not part of the check.
    found.sort();
    EXPECT_EQ(found, (QStringList{kHost1Entry, kHost2Entry}));
}

TEST_F(NamespaceScan, TheMediumModeFindsBothHostsAndNoAddressNobodyAnswered)
{
    QStringList found = Probe({"scan", "medium", TestNetwork::kBroadcast});
    found.sort();
    // The whole list is compared, so an entry for an address that did not answer would fail the
    // test.
    EXPECT_EQ(found, (QStringList{kHost1Entry, kHost2Entry}));
}

TEST_F(NamespaceScan, TheFinderListsTheNetworkShowsTheHostsAndAddsThemAsSensors)
{
    const QStringList lines = Probe({"finder"});
    // Each kind of output line has its own first word: network, row or sensor. Here only the
    // presence of the line counts; the rows and sensors below have to match completely.
    EXPECT_TRUE(lines.contains("network " + TestNetwork::kBroadcast + " | " + TestNetwork::kMask)) << lines.join('\n').toStdString();
    QStringList rows = lines.filter(QRegularExpression("^row "));
    rows.sort();
    EXPECT_EQ(rows, (QStringList{"row " + TestNetwork::kHost1 + "|" + TestNetwork::kHost1Name + "|MAC '" +
                                     TestNetwork::kHost1Mac + "' on 'nvbr'",
                                 "row " + TestNetwork::kHost2 + "|?|MAC '" + TestNetwork::kHost2Mac + "' on 'nvbr'"}));
    QStringList sensors = lines.filter(QRegularExpression("^sensor "));
    sensors.sort();
    EXPECT_EQ(sensors, (QStringList{"sensor " + TestNetwork::kHost1 + "|" + TestNetwork::kHost1Name + "|typeUndefined",
                                    "sensor " + TestNetwork::kHost2 + "|?|typeUndefined"}));
}
