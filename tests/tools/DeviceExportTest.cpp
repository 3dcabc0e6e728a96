/*
 * Checks the export of scanned devices to an Excel file, from the scan window to the bytes on
 * disk. Each test feeds a scripted device table through a scan, exports it, and looks at the file,
 * the recorded messages and the progress window. The file is judged both byte by byte and by what
 * Python's xlrd reads from it. Failing exports are provoked with a missing scan, a missing folder,
 * a file size limit and a full device.
 */
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "RecordingShell.h"
#include "framework/desktop/ProgressBar.h"
#include "framework/net/NetworkInterfaces.h"
#include "support/QtPrinters.h"
#include "support/RecordingUserInterface.h"
#include "support/TempHome.h"
#include "tools/ExportProgressWindow.h"
#include "tools/NetworkScanWindow.h"
#include "tools/QFNetworkScanner.h"

namespace {

// The longest a test waits for a scan to end.
constexpr int kBoundMs = 10000;
const QString kFailed = "Failed to create EXCEL file.";
// Debian's xlrd, which another python3 earlier on PATH may lack.
const QString kPython = "/usr/bin/python3";
// Prints each cell of the first sheet as "row,column:value", and each
// cell's font as xlrd reads it.
const QString kReadBack = R"(
import sys, xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True, logfile=sys.stderr)
sheet = book.sheet_by_index(0)
for r in range(sheet.nrows):
    for c in range(sheet.ncols):
        cell = sheet.cell(r, c)
        font = book.font_list[book.xf_list[cell.xf_index].font_index]
        print("%d,%d:%s bold=%d height=%d" % (r, c, cell.value, font.bold, font.height))
)";

// The members are built before SetUp runs, so the temporary folders and the recording interface
// are in place when the window is fetched.
class DeviceExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One made-up interface replaces the machine's own, so the scan does not depend on where
        // the test runs.
        NetworkInterfaces::SetLister([] { return QList<NetworkInterface>{{"eth0", "192.0.2.1", "255.255.255.0"}}; });
        window = NetworkScanWindow::Instance();
        // Every shell made gets the same script object, so a test changes what the next scan sees
        // by changing script.
        window->myNSC->SetShellFactory([this] { return std::make_unique<RecordingShell>(script); });
    }
    void TearDown() override
    {
        delete window;
        if (ExportProgressWindow* progress = ExportProgressWindow::Instance())
            delete progress;
        // Objects given to deleteLater go only when an event loop runs or their events are sent by
        // hand; without this they would live on into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        NetworkInterfaces::SetLister({});
    }
    // The table must be set before the click that starts the scan. A failed ASSERT here leaves
    // only this helper; the test itself goes on.
    void Scan(const QByteArray& table)
    {
        script->table = table;
        window->BevelButton1->click();
        ASSERT_TRUE(window->myNSC->wait(QDeadlineTimer(kBoundMs)));
    }
    QString Path() const { return folder.filePath("devices.xls"); }
    QByteArray Bytes() const
    {
        // A file that cannot be opened reads as empty.
        QFile file(Path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Gives one string for each cell, and an empty list for a sheet without cells. With -c, the
    // path after the script text becomes sys.argv[1].
    QStringList ReadBack()
    {
        QProcess python;
        python.start(kPython, {"-c", kReadBack, Path()});
        EXPECT_TRUE(python.waitForFinished(30000));
        EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        return QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    }

    TempHome home;
    RecordingUserInterface ui;
    QTemporaryDir folder;
    std::shared_ptr<ShellScript> script = std::make_shared<ShellScript>();
    // Becomes null when the window is destroyed elsewhere, which makes the delete in TearDown
    // harmless.
    QPointer<NetworkScanWindow> window;
};

// Lines in the style of arp -a. The second has no host name, and the last address is longer than
// the others.
const QByteArray kThreeDevices =
    "a (192.0.2.11) at 02:00:00:00:00:11 [ether] on eth0\n"
    "? (192.0.2.12) at 02:00:00:00:00:12 [ether] on eth0\n"
    "c (192.0.2.130) at 02:00:00:00:00:13 [ether] on eth0\n";

}  // namespace

TEST_F(DeviceExport, EveryDeviceIsARowOfItsQuotedAddressThatXlrdReads)
{
    Scan(kThreeDevices);
    window->DoExportAsExcel(Path());
    EXPECT_TRUE(ui.Messages().isEmpty());
    // The double quotes belong to the cell's text, and the rows keep the order of the table.
    EXPECT_EQ(ReadBack(), (QStringList{"0,0:\"192.0.2.11\" bold=1 height=280", "1,0:\"192.0.2.12\" bold=1 height=280",
                                       "2,0:\"192.0.2.130\" bold=1 height=280"}));
    const QByteArray bytes = Bytes();
    ASSERT_TRUE(bytes.startsWith(QByteArray::fromHex("0900040002001000")));
    // The first cell: bold (font 1), right-aligned, in A1.
    EXPECT_TRUE(bytes.contains(QByteArray::fromHex("04001400 0000 0000 004003 0c").replace(' ', "") +
                               "\"192.0.2.11\""));
    EXPECT_TRUE(bytes.endsWith(QByteArray::fromHex("0a000000")));
    // Success puts the progress window away, while the failing exports below leave it visible.
    EXPECT_TRUE(ExportProgressWindow::Instance()->isHidden() || ExportProgressWindow::Instance()->IsClosed());
}

// An empty result is still a result: the export succeeds, unlike one before any scan. The whole
// file is then 68 bytes, compared in full.
TEST_F(DeviceExport, AFinishedScanWithoutDevicesGivesTheSheetWithoutCells)
{
    Scan("");
    window->DoExportAsExcel(Path());
    EXPECT_TRUE(ui.Messages().isEmpty());
    const QByteArray expected = QByteArray::fromHex(
        "0900040002001000"
        "31000a0018010000" "05417269616c"
        "31000a0018010100" "05417269616c"
        "14000700" "06486561646572"
        "15000700" "06466f6f746572"
        "220002000000"
        "0a000000");
    EXPECT_EQ(Bytes().toHex(), expected.toHex());
    EXPECT_TRUE(ReadBack().isEmpty());
}

TEST_F(DeviceExport, BeforeAnyScanOrIntoAnUnmakableFileItFailsAndLeavesTheProgressOpen)
{
    // No scan has run in this test yet, so there is nothing to export and no file may appear.
    window->DoExportAsExcel(Path());
    EXPECT_EQ(ui.Messages(), QStringList{kFailed});
    EXPECT_FALSE(QFile::exists(Path()));
    ExportProgressWindow* progress = ExportProgressWindow::Instance();
    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(progress->MessageText->text(), "Exporting Data...");
    EXPECT_EQ(progress->SuccessCountField->text(), "0");

    Scan(kThreeDevices);
    // Drops the first failure's message, so the list below holds the second one alone.
    ui.Clear();
    window->DoExportAsExcel(folder.filePath("missing/devices.xls"));
    EXPECT_EQ(ui.Messages(), QStringList{kFailed});
    EXPECT_TRUE(ExportProgressWindow::Instance()->isVisible());
    // The bar was already set up for the three devices, but none was counted because the file
    // could not be made.
    EXPECT_EQ(ExportProgressWindow::Instance()->MainProgressBar->Maximum(), 3);
    EXPECT_EQ(ExportProgressWindow::Instance()->MainProgressBar->Value(), 0);
}

TEST_F(DeviceExport, AFileCutShortOnTheWayIsRemovedAndADeviceIsNeverRemoved)
{
    Scan(kThreeDevices);
    // The system refuses to let the file grow past 40 bytes.
    rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    // Going past the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write fail with an error that the export can report. It must be ignored before the limit
    // drops.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    // Only the soft limit is lowered, so the old value can be set again without privileges.
    small.rlim_cur = 40;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    window->DoExportAsExcel(Path());
    ::setrlimit(RLIMIT_FSIZE, &before);
    // The limit is back by now, so the signal can no longer be raised by it.
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(ui.Messages(), QStringList{kFailed});
    EXPECT_FALSE(QFile::exists(Path()));

    // This device opens normally but fails every write for lack of space, so the export reaches
    // its clean-up with a path that is no regular file. Run as root, a careless removal would
    // succeed.
    if (!QFile::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    ui.Clear();
    window->DoExportAsExcel("/dev/full");
    EXPECT_EQ(ui.Messages(), QStringList{kFailed});
    EXPECT_TRUE(QFile::exists("/dev/full"));
}

// The click sets the flag and nothing else: the window stays open with its text unchanged.
TEST_F(DeviceExport, CancelOnlyRecordsTheWish)
{
    ExportProgressWindow* progress = ExportProgressWindow::Instance();
    EXPECT_EQ(progress->windowTitle(), "Untitled");
    EXPECT_FALSE(progress->IsCanceled());
    progress->show();
    progress->PushButton1->click();
    EXPECT_TRUE(progress->IsCanceled());
    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(progress->MessageText->text(), "Exporting Data...");
}
