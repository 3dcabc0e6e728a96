// The log window over a real log file: newest first, red "high" rows,
// stripes down to the bottom of the list, "Update" showing what the
// engine's own store wrote, deleting, placement; and a store file whose
// table lacks a field that a window binds.
#include <QAbstractItemModelTester>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "centers/ConfigureCommandsWindow.h"
#include "centers/LogWindow.h"
#include "centers/QFBevelButton.h"
#include "centers/QFEditField.h"
#include "centers/QFListBox.h"
#include "centers/QFPopupMenu.h"
#include "centers/QFStaticText.h"
#include "CentersFixture.h"
#include "framework/base/ProgramFolders.h"
#include "records/QFModelDB_Log.h"
#include "support/QtPrinters.h"

namespace {

const QString kLogFile = QStringLiteral("LogMessages.nvlo");

// Tests here seed or alter the file through connections of their own and then look at the window,
// so what they compare is what went through the store file.
class LogWindowTest : public CentersTest {
protected:
    // A log whose rows carry these severities, the first the oldest.
    void SeedLog(const QStringList& severities)
    {
        // Called ahead of Exec for its effect, the result being dropped: SQLite can create a
        // missing database file but not a missing folder.
        ProgramFolders::DataFolder();
        Exec(DataFile(kLogFile),
             "create table logs( sensor, title, detail, timestamp, severity, rowid INTEGER PRIMARY KEY)");
        // The first arg(i) fills both places marked %1, and the second pads the seconds to two
        // digits so that the timestamps also sort as text. Row 6 becomes sensor "s6", title "row
        // 6", time 05:06:06. The NULL key makes SQLite number the records from 1, so "s0" has key
        // 1. An empty list leaves a table without rows.
        for (int i = 0; i < severities.size(); ++i)
            Exec(DataFile(kLogFile), QString("insert into logs values ('s%1', 'row %1', '', '2026-03-04 05:06:%2', "
                                             "'%3', NULL)")
                                         .arg(i)
                                         .arg(i, 2, 10, QLatin1Char('0'))
                                         .arg(severities.at(i)));
    }
    static QColor TextColour(QFListBox* list, int row)
    {
        // A row for which the model gives no brush yields a default QBrush, whose colour is black,
        // so "no colour set" and "black" read the same here.
        return list->Rows()->index(row, 0).data(Qt::ForegroundRole).value<QBrush>().color();
    }
};

}  // namespace

TEST_F(LogWindowTest, HighRowsAreRedInAnyCaseAndRowsStripeDownToTheBottom)
{
    // Three spellings of "high" must turn red, while "highest" shows that the whole word is
    // compared and not its beginning. The empty severity must be accepted as an ordinary row.
    // Newest first turns the order round: "low" is row 0 and the first "high" is row 6.
    const QStringList severities = {"high", "HIGH", "High", "Normal", "", "highest", "low"};
    SeedLog(severities);
    LogWindow* window = Open<LogWindow>();
    QFListBox* list = window->ListBox1;
    QAbstractItemModelTester tester(list->Rows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(list->ListCount(), 7);
    EXPECT_EQ(window->CountInfoField->text(), "7 items");
    EXPECT_EQ(list->Cell(0, 0), "s6") << "newest first";
    EXPECT_EQ(list->Cell(0, 1), "2026-03-04 05:06:06");
    EXPECT_EQ(list->Cell(0, 2), "row 6");
    EXPECT_TRUE(list->isColumnHidden(3)) << "the severity is held, not shown";
    // The expected colour is worked out from the severity held in hidden column 3 of the same row,
    // so the check does not depend on the sort order.
    for (int row = 0; row < list->ListCount(); ++row) {
        const QString severity = list->Cell(row, 3);
        const bool red = severity.compare("high", Qt::CaseInsensitive) == 0;
        EXPECT_EQ(TextColour(list, row), red ? QColor(0xFF, 0, 0) : QColor(0, 0, 0)) << severity.toStdString();
    }

    // Row 0 white, row 1 light blue, and on below the last row (row 0 as
    // the model gives it: on screen it carries the focus and hover marks).
    window->resize(489, 600);
    // Lets the resize reach the list and its layout before the picture is taken; otherwise the
    // grab could still have the old height.
    QCoreApplication::processEvents();
    const QImage shown = list->viewport()->grab().toImage();
    const int height = list->RowHeight();
    // Three pixels in from the right edge, to sample the stripe's background away from the cell
    // text.
    const int x = shown.width() - 3;
    // The loop below samples up to the middle of row 11, and a shorter picture would have no pixel
    // there. With seven records, rows 7 to 11 are the empty space under the list.
    ASSERT_GT(shown.height(), 12 * height);
    EXPECT_EQ(list->Rows()->index(0, 1).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(0xFF, 0xFF, 0xFF));
    for (int row = 1; row < 12; ++row) {
        // Odd rows are blue, even ones white. Row 7 has no record but must still be blue,
        // continuing from white row 6.
        const QColor expected = row % 2 == 1 ? QColor(0xE1, 0xEB, 0xFF) : QColor(0xFF, 0xFF, 0xFF);
        EXPECT_EQ(shown.pixelColor(x, row * height + height / 2), expected) << "row " << row;
    }
}

TEST_F(LogWindowTest, UpdateShowsWhatTheEnginesStoreWroteAndDeleteKeepsItsRecord)
{
    SeedLog({"Normal", "high"});
    LogWindow* window = Open<LogWindow>();
    QFListBox* list = window->ListBox1;
    // In Fatal mode the tester ends the program at the first breach of the item model rules, so
    // the reload and the deletions below are checked for correct insert and remove signals as well
    // as for their results.
    QAbstractItemModelTester tester(list->Rows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    list->SetListIndex(1);  // s0, the older row
    EXPECT_TRUE(window->DeleteInvButton->isEnabled());

    // A store object of its own, writing to the same file behind the window's back, as another
    // part of the program would.
    QFModelDB_Log engine(nullptr);
    ASSERT_TRUE(engine.AddLogMessage("web", "down", "no answer", "high"));
    EXPECT_EQ(list->ListCount(), 2) << "a snapshot until Update";
    // Press and release are sent apart so that the count can be read in between; a click() would
    // not show which of the two caused the reload.
    QTest::mousePress(window->DeleteInvButton1, Qt::LeftButton);
    EXPECT_EQ(list->ListCount(), 3) << "the reload happens as the mouse goes down";
    QTest::mouseRelease(window->DeleteInvButton1, Qt::LeftButton);
    EXPECT_EQ(list->Cell(0, 0), "web");
    EXPECT_EQ(TextColour(list, 0), QColor(0xFF, 0, 0));

    // The highlighted row is now s1's, and delete acts on that record.
    ASSERT_EQ(list->ListIndex(), 1);
    // Read before the delete, because afterwards row 1 holds another record. The reload put "web"
    // at row 0 and moved "s1" to row 1, so the kept index now means key 2, not the "s0" that was
    // selected at first.
    const QString highlighted = list->RowTag(1);
    window->DeleteInvButton->click();
    // A fresh store looks the key up in the file, independent of what the window holds; a key that
    // is not found leaves the key value empty.
    QFModelDB_Log check(nullptr);
    check.MoveTo("logs", highlighted);
    EXPECT_EQ(check.GetKeyValue("logs"), "") << "the highlighted record is gone";
    EXPECT_EQ(list->ListCount(), 2);

    // Deleting the last rows empties the list and shows the help text.
    while (list->ListCount() > 0) {
        // Selected anew on each pass, since deleting the bottom row leaves nothing selected and
        // the button disabled. Two records remain, so the loop runs twice.
        list->SetListIndex(list->ListCount() - 1);
        window->DeleteInvButton->click();
    }
    EXPECT_EQ(window->CountInfoField->text(), "No items");
    EXPECT_TRUE(window->LagerListHelpText->isVisible());
    EXPECT_EQ(window->LagerListHelpText->text(), "\n\n\n\nLog Messages\n\nCurrently, no messages are available.");
    EXPECT_FALSE(window->DeleteInvButton->isEnabled());
    EXPECT_TRUE(ui.Messages().isEmpty()) << ui.Messages().join(" | ").toStdString();
}

TEST_F(LogWindowTest, ASecondCommandShowsTheSameWindowAndAClosedOneReadsAfresh)
{
    SeedLog({"Normal"});
    LogWindow* window = Open<LogWindow>();
    window->ListBox1->SetListIndex(0);
    // Open raises the Opened event again for the window that already exists; the selection checked
    // next must survive that.
    EXPECT_EQ(Open<LogWindow>(), window);
    EXPECT_EQ(window->ListBox1->ListIndex(), 0);
    // A QPointer turns null when its object is destroyed, which tells a deleted window from one
    // that is merely hidden.
    QPointer<LogWindow> watched(window);
    // Cmd-W closes the log window when it is in front.
    QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
    // Closing leaves the deletion as a posted event, and no event loop runs here to deliver it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
    Exec(DataFile(kLogFile), "delete from logs");
    EXPECT_EQ(Open<LogWindow>()->ListBox1->ListCount(), 0);
}

TEST_F(LogWindowTest, PlaceAndSizeAreUsedOnlyWhenBothNumbersAreNonZero)
{
    SeedLog({});
    struct Case {
        QString position;
        QString size;
        bool placed;
        bool sized;
    };
    // The carriage return is part of both keys. Without it the stored values would not be found
    // and the first case would fail.
    const QString key = "logWindow\r";
    // The middle cases put the zero in x and height, then in y and width, so either number alone
    // being zero must discard its pair. The last case stands for values that are empty.
    for (const Case& c : {Case{"210,160", "600,400", true, true}, Case{"0,160", "600,0", false, false},
                          Case{"210,0", "0,400", false, false}, Case{"", "", false, false}}) {
        // Both values are set before opening, because the window takes its place and size from
        // them as it opens. They are overwritten on each pass, as the preferences outlive the
        // window.
        QFGlobals::GetPreferences()->SetProperty("winPrefix" + key, c.position);
        QFGlobals::GetPreferences()->SetProperty("windowPrefix_" + key, c.size);
        LogWindow* window = Open<LogWindow>();
        if (c.placed)
            EXPECT_EQ(window->frameGeometry().topLeft(), QPoint(210, 160));
        else
            EXPECT_NE(window->frameGeometry().topLeft(), QPoint(210, 160)) << c.position.toStdString();
        if (c.sized)
            EXPECT_EQ(window->size(), QSize(600, 400));
        else
            EXPECT_EQ(window->Content()->size(), QSize(489, 304)) << c.size.toStdString();
        // The window must really be gone before the next pass, or Instance() would hand back this
        // one, already placed.
        CloseNow(window);
    }
}

TEST_F(LogWindowTest, ATableThatLostABoundFieldIsToldOnceAndNothingBreaks)
{
    ProgramFolders::DataFolder();
    Exec(DataFile(kLogFile), "create table logs( sensor, title, detail, timestamp, rowid INTEGER PRIMARY KEY);"
                             "insert into logs values ('web', 'down', '', '2026-03-04 05:06:07', NULL);");
    LogWindow* log = Open<LogWindow>();
    // Comparing the whole list, not just its first entry, is what proves that the message came
    // once.
    EXPECT_EQ(ui.Messages(), QStringList({"The table \"logs\" of this database file has no field \"severity\". It "
                                          "can be neither shown nor changed here; the file may have been made by "
                                          "another program."}));
    ASSERT_EQ(log->ListBox1->ListCount(), 1);
    EXPECT_EQ(log->ListBox1->Cell(0, 0), "web");
    // The missing field does not stop a delete, since the record is found by its key, which this
    // table still has.
    log->ListBox1->SetListIndex(0);
    log->DeleteInvButton->click();
    EXPECT_EQ(log->ListBox1->ListCount(), 0);

    // A commands table without its kind and description: the others edit
    // as ever, the popup and the description stay greyed out.
    ui.Clear();
    // Two fields are missing this time, which calls for the plural wording and both names in a
    // single message.
    Exec(DataFile("Commands.nvdb"), "create table commands( name UNIQUE, command, rowid INTEGER PRIMARY KEY);"
                                    "insert into commands values ('Ping', 'ping %s', NULL);");
    ConfigureCommandsWindow* commands = Open<ConfigureCommandsWindow>();
    EXPECT_EQ(ui.Messages(), QStringList({"The table \"commands\" of this database file has no fields \"comtype\", "
                                          "\"description\". They can be neither shown nor changed here; the file "
                                          "may have been made by another program."}));
    commands->ListBox1->SetListIndex(0);
    EXPECT_TRUE(commands->NameField->isEnabled());
    EXPECT_FALSE(commands->ApplicablePopup->isEnabled());
    EXPECT_FALSE(commands->CommentField->isEnabled());
    // Five keystrokes, so five edits of a record in the incomplete table. The message count below
    // must still be 1, which shows that writing does not repeat the complaint.
    QTest::keyClicks(commands->CommandField->LineEdit(), " -c 1");
    EXPECT_EQ(commands->ListBox1->Cell(0, 1), "ping %s -c 1");
    EXPECT_EQ(ui.Messages().size(), 1) << ui.Messages().join(" | ").toStdString();
}
