// The bound list and its controls in the record windows, over real store
// files: counts and help texts, loading without writing, writing each
// edit and refreshing only the selected row, add, delete, clone, and the
// popup and check-box rules.
#include <QAbstractItemModelTester>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

#include "centers/ConfigureCommandsWindow.h"
#include "centers/NotificationEditWindow.h"
#include "centers/QFBevelButton.h"
#include "centers/QFCheckBox.h"
#include "centers/QFEditField.h"
#include "centers/QFListBox.h"
#include "centers/QFPopupMenu.h"
#include "centers/QFStaticText.h"
#include "CentersFixture.h"
#include "framework/base/ProgramFolders.h"
#include "records/QFModelDB_Notify.h"
#include "support/QtPrinters.h"

namespace {

const QString kCommandsFile = QStringLiteral("Commands.nvdb");
const QString kNotificationsFile = QStringLiteral("Notifications.qfNR");

// The rows of a table as the file holds them, NULL as "<NULL>".
QList<QStringList> FileRows(const QString& file, const QString& sql)
{
    QList<QStringList> rows;
    sqlite3* db = nullptr;
    // A read-only connection of its own sees what has been committed to the file, not what a
    // window merely shows. If the file is missing it is not created, and the result is an empty
    // list.
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            QStringList row;
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                // SQLite converts numbers to text here, so key 5 is compared as "5". A null
                // pointer means SQL NULL, kept apart from an empty string. The text is valid only
                // until the next step, hence the copy into a QString.
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
                row << (text ? QString::fromUtf8(text) : QStringLiteral("<NULL>"));
            }
            rows << row;
        }
    }
    // Reached on failure too: the statement is then still null, which sqlite3_finalize accepts.
    sqlite3_finalize(statement);
    sqlite3_close_v2(db);
    return rows;
}

QStringList Column(const QFListBox* list, int column)
{
    // Reads the cells as the list holds them, so a test can set them against FileRows and catch a
    // list and a file that differ.
    QStringList cells;
    for (int row = 0; row < list->ListCount(); ++row)
        cells << list->Cell(row, column);
    return cells;
}

class RecordList : public CentersTest {
protected:
    // A notifications file with these titles (other fields as given).
    void SeedProfiles(const QStringList& rows)
    {
        // The folder has to be there before Exec opens the file, as SQLite creates files but not
        // folders.
        ProgramFolders::DataFolder();
        Exec(DataFile(kNotificationsFile), "create table notifications( title, email, sms, url, growl, sound, speak, "
                                           "rowid INTEGER PRIMARY KEY)");
        // The values go into the SQL as they stand, so callers write seven of them with their own
        // quotes. The key is added here as NULL, which numbers the records 1, 2, 3 in the order
        // given.
        for (const QString& values : rows)
            Exec(DataFile(kNotificationsFile), "insert into notifications values (" + values + ", NULL)");
    }
};

}  // namespace

TEST_F(RecordList, CountAndHelpTextFollowTheRows)
{
    struct Case {
        int rows;
        QString count;
    };
    // Zero and one have wordings of their own; 2 and 12 check the general form with one and two
    // digits.
    for (const Case& c : {Case{0, "No items"}, Case{1, "One item"}, Case{2, "2 items"}, Case{12, "12 items"}}) {
        // The passes share one data folder, and "create table" would fail on the file left by the
        // pass before. The window that used it has already been destroyed by CloseNow. On the
        // first pass there is nothing to remove.
        QFile::remove(DataFile(kNotificationsFile));
        QStringList rows;
        for (int i = 0; i < c.rows; ++i)
            rows << QString("'p%1', '', '', '', '', '', ''").arg(i);
        SeedProfiles(rows);
        NotificationEditWindow* window = Open<NotificationEditWindow>();
        EXPECT_EQ(window->ListBox1->ListCount(), c.rows);
        EXPECT_EQ(window->CountInfoField->text(), c.count);
        EXPECT_EQ(window->NotificationListHelpText->isVisible(), c.rows == 0) << c.rows;
        EXPECT_EQ(window->ListBox1->ListIndex(), -1);
        // Nothing is selected: the editors and delete and clone wait.
        for (QWidget* control : {static_cast<QWidget*>(window->TitleField), static_cast<QWidget*>(window->GrowlCheckBox),
                                 static_cast<QWidget*>(window->DeleteButton), static_cast<QWidget*>(window->CloneButton)})
            EXPECT_FALSE(control->isEnabled());
        // Adding needs no selected record, so this button is live even when the list is empty.
        EXPECT_TRUE(window->AddButton->isEnabled());
        QAbstractItemModelTester tester(window->ListBox1->Rows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        // Without this the next Open would return the same window, still showing the rows of the
        // removed file.
        CloseNow(window);
    }
    EXPECT_TRUE(ui.Messages().isEmpty()) << ui.Messages().join(" | ").toStdString();
}

TEST_F(RecordList, SelectingLoadsEveryControlAndWritesNothing)
{
    // The two records differ in their check-box values on purpose. "true" counts in whatever
    // letter case, while "false", "no" and the empty value leave a box unchecked.
    SeedProfiles({"'Ops', 'a@example.invalid', '', 'http://127.0.0.1/', 'TRUE', 'false', ''",
                  "'Night', '', '', '', 'no', 'True', 'true'"});
    NotificationEditWindow* window = Open<NotificationEditWindow>();
    QAbstractItemModelTester tester(window->ListBox1->Rows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Made after the window has opened, so that commits made while opening the store do not count;
    // from here on a commit can only come from the selection changes.
    CommitWatch commits(DataFile(kNotificationsFile));

    window->ListBox1->SetListIndex(0);
    EXPECT_EQ(window->TitleField->Text(), "Ops");
    EXPECT_EQ(window->EmailField->Text(), "a@example.invalid");
    EXPECT_EQ(window->URLField->Text(), "http://127.0.0.1/");
    EXPECT_TRUE(window->GrowlCheckBox->isChecked()) << "TRUE counts as true";
    EXPECT_FALSE(window->SoundCheckBox->isChecked());
    EXPECT_FALSE(window->SpeakCheckBox->isChecked()) << "an empty value clears the box";
    for (QWidget* control : {static_cast<QWidget*>(window->TitleField), static_cast<QWidget*>(window->SpeakCheckBox),
                             static_cast<QWidget*>(window->DeleteButton), static_cast<QWidget*>(window->CloneButton)})
        EXPECT_TRUE(control->isEnabled());

    // Going straight from one record to the other flips all three boxes. If loading were taken for
    // an edit, these flips would be written to the file.
    window->ListBox1->SetListIndex(1);
    EXPECT_EQ(window->TitleField->Text(), "Night");
    EXPECT_FALSE(window->GrowlCheckBox->isChecked());
    EXPECT_TRUE(window->SoundCheckBox->isChecked());
    EXPECT_TRUE(window->SpeakCheckBox->isChecked());
    // Deselecting clears the controls, which is again a change of their contents that must not
    // reach the record shown before.
    window->ListBox1->SetListIndex(-1);
    EXPECT_EQ(window->TitleField->Text(), "");
    EXPECT_FALSE(window->TitleField->isEnabled());
    EXPECT_FALSE(window->SoundCheckBox->isChecked());
    EXPECT_FALSE(commits.Committed()) << "loading and clearing the controls wrote to the file";

    // Typing into a cleared, silent field reaches nobody.
    window->TitleField->SetNewValue("typed while silent");
    // SetNewValue bypasses the keyboard, so the disabled state alone would not stop it; the field
    // must also have stopped reporting its changes.
    EXPECT_FALSE(commits.Committed());
}

TEST_F(RecordList, EachKeystrokeIsWrittenAndRefreshesOnlyTheSelectedRow)
{
    SeedProfiles({"'One', '', '', '', '', '', ''", "'Two', '', '', '', '', '', ''", "'Three', '', '', '', '', '', ''"});
    NotificationEditWindow* window = Open<NotificationEditWindow>();
    QAbstractItemModelTester tester(window->ListBox1->Rows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    window->ListBox1->SetListIndex(1);
    // Set up after the row is selected, so the counts below come from the edits alone.
    QSignalSpy changed(window->ListBox1->Rows(), &QAbstractItemModel::dataChanged);
    // With the old title selected, the first key replaces it. The field then goes through "D",
    // "Da" and "Day", which makes three writes and three refreshes.
    window->TitleField->LineEdit()->selectAll();
    QTest::keyClicks(window->TitleField->LineEdit(), "Day");
    EXPECT_EQ(FileRows(DataFile(kNotificationsFile), "select title from notifications"),
              QList<QStringList>({{"One"}, {"Day"}, {"Three"}}));
    ASSERT_EQ(changed.size(), 3) << "one refresh per keystroke";
    for (const QList<QVariant>& signal : changed) {
        // Arguments 0 and 1 of dataChanged are the top left and bottom right cells; both lying in
        // row 1 means that the refresh did not spill over to the neighbours.
        EXPECT_EQ(signal.at(0).toModelIndex().row(), 1);
        EXPECT_EQ(signal.at(1).toModelIndex().row(), 1);
    }
    EXPECT_EQ(Column(window->ListBox1, 0), QStringList({"One", "Day", "Three"}));

    // A change of letter case is an edit; the same text is not.
    changed.clear();
    // The first call turns "Day" into "DAY" and must be written, so the comparison with the old
    // text respects letter case. The second brings the same text and must raise no further signal.
    window->TitleField->SetNewValue("DAY");
    window->TitleField->SetNewValue("DAY");
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(FileRows(DataFile(kNotificationsFile), "select title from notifications where rowid = 2"),
              QList<QStringList>({{"DAY"}}));

    // A held field changes the file, never the shown column.
    changed.clear();
    QTest::keyClicks(window->EmailField->TextEdit(), "a@example.invalid");
    // Return in this field starts a new line instead of ending the edit, and the break is stored
    // as a single "\n" between the two addresses.
    QTest::keyClick(window->EmailField->TextEdit(), Qt::Key_Return);
    QTest::keyClicks(window->EmailField->TextEdit(), "b@example.invalid");
    EXPECT_EQ(FileRows(DataFile(kNotificationsFile), "select email from notifications where rowid = 2"),
              QList<QStringList>({{"a@example.invalid\nb@example.invalid"}}));
    // The seeded value is empty, so the box starts unchecked. The first click stores "true"; the
    // second stores "false" and does not go back to the empty value.
    window->SoundCheckBox->click();
    EXPECT_EQ(FileRows(DataFile(kNotificationsFile), "select sound from notifications where rowid = 2"),
              QList<QStringList>({{"true"}}));
    window->SoundCheckBox->click();
    EXPECT_EQ(FileRows(DataFile(kNotificationsFile), "select sound from notifications where rowid = 2"),
              QList<QStringList>({{"false"}}));
    EXPECT_EQ(Column(window->ListBox1, 0), QStringList({"One", "DAY", "Three"}));
    EXPECT_TRUE(ui.Messages().isEmpty()) << ui.Messages().join(" | ").toStdString();
}

TEST_F(RecordList, AddDeleteAndCloneKeepTheRulesOfTheSelection)
{
    SeedProfiles({"'A', 'a', '', '', 'true', '', ''", "'B', 'b', '', '', '', '', ''", "'C', 'c', '', '', '', '', ''"});
    NotificationEditWindow* window = Open<NotificationEditWindow>();
    QFListBox* list = window->ListBox1;
    QAbstractItemModelTester tester(list->Rows(), QAbstractItemModelTester::FailureReportingMode::Fatal);

    // Add appends a default profile and leaves the selection as it was.
    list->SetListIndex(1);
    // The new record goes to the end with key 4. Row 1 stays selected and its editors keep showing
    // "B", so an add does not disturb an edit in progress.
    window->AddButton->click();
    EXPECT_EQ(Column(list, 0), QStringList({"A", "B", "C", "[untitled]"}));
    EXPECT_EQ(list->ListIndex(), 1);
    EXPECT_EQ(window->TitleField->Text(), "B");
    EXPECT_EQ(window->CountInfoField->text(), "4 items");

    // Delete of a middle row: the next record moves up, selected and loaded.
    window->DeleteButton->click();
    EXPECT_EQ(Column(list, 0), QStringList({"A", "C", "[untitled]"}));
    EXPECT_EQ(list->ListIndex(), 1);
    EXPECT_EQ(window->TitleField->Text(), "C");
    EXPECT_EQ(window->EmailField->Text(), "c");
    EXPECT_EQ(window->CountInfoField->text(), "3 items");

    // Clone copies every field but the key and keeps the original selected.
    list->SetListIndex(0);
    // SQLite gives a new record the highest key plus one, so the copy gets 5 and the gap at 2
    // stays open. In the expected rows, "C" has an empty growl value because it was seeded so,
    // while the added profile has NULL in the fields that its defaults leave unset.
    window->CloneButton->click();
    EXPECT_EQ(FileRows(DataFile(kNotificationsFile), "select title, email, growl, rowid from notifications"),
              QList<QStringList>({{"A", "a", "true", "1"}, {"C", "c", "", "3"}, {"[untitled]", "<NULL>", "<NULL>", "4"},
                                  {"A", "a", "true", "5"}}));
    EXPECT_EQ(list->ListIndex(), 0);
    // The keys tell the original from its copy, which the equal titles cannot: the selected row 0
    // is still key 1.
    EXPECT_EQ(list->RowTag(0), "1");
    EXPECT_EQ(list->RowTag(3), "5");

    // Delete of the last row: nothing selected, controls cleared and silent.
    list->SetListIndex(3);
    window->DeleteButton->click();
    EXPECT_EQ(list->ListIndex(), -1);
    EXPECT_EQ(window->TitleField->Text(), "");
    EXPECT_FALSE(window->TitleField->isEnabled());
    EXPECT_FALSE(window->DeleteButton->isEnabled());
    EXPECT_FALSE(window->CloneButton->isEnabled());

    // Down to the empty list: the help text comes back.
    for (int i = 0; i < 3; ++i) {
        // Three records are left. After the first two passes the next record has moved up into row
        // 0; the third pass removes the last one.
        list->SetListIndex(0);
        window->DeleteButton->click();
    }
    EXPECT_EQ(list->ListCount(), 0);
    EXPECT_EQ(window->CountInfoField->text(), "No items");
    EXPECT_TRUE(window->NotificationListHelpText->isVisible());
    EXPECT_TRUE(ui.Messages().isEmpty()) << ui.Messages().join(" | ").toStdString();
}

TEST_F(RecordList, AReloadAfterAnotherInstanceDeletedRowsTrimsFromTheBottom)
{
    SeedProfiles({"'A', '', '', '', '', '', ''", "'B', '', '', '', '', '', ''", "'C', '', '', '', '', '', ''"});
    NotificationEditWindow* window = Open<NotificationEditWindow>();
    QFListBox* list = window->ListBox1;
    QAbstractItemModelTester tester(list->Rows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    list->SetListIndex(1);
    // Deleted over another connection, so the list hears nothing of it and still has three rows
    // until it is told to reload.
    Exec(DataFile(kNotificationsFile), "delete from notifications where title = 'A'");
    QSignalSpy removed(list->Rows(), &QAbstractItemModel::rowsRemoved);
    // Asks for the reload by hand. The list rewrites rows 0 and 1 with "B" and "C" and then drops
    // what is left over, instead of working out which record went.
    list->NotifyModelChanged(nullptr);
    EXPECT_EQ(Column(list, 0), QStringList({"B", "C"}));
    ASSERT_EQ(removed.size(), 1);
    // Argument 1 of rowsRemoved is the first removed row. It is 2, although the deleted record had
    // been shown in row 0.
    EXPECT_EQ(removed.at(0).at(1).toInt(), 2) << "the surplus row goes from the bottom";
    // Index 1 meant "B" before the reload and means "C" after it, because the selection is kept by
    // position and not by key.
    EXPECT_EQ(list->ListIndex(), 1) << "the selection index stays while its row exists";
    // The controls were not reloaded: they still show the record loaded before.
    EXPECT_EQ(window->TitleField->Text(), "B");
    // Another action message does nothing.
    const auto before = FileRows(DataFile(kNotificationsFile), "select * from notifications");
    list->PerformAction(nullptr, "QFL.Nothing");
    // The trailing space makes this a different message: letter case is ignored, but blanks are
    // not trimmed.
    list->PerformAction(nullptr, "qfl.clonerecord ");
    EXPECT_EQ(FileRows(DataFile(kNotificationsFile), "select * from notifications"), before);
    // Row 1 is selected, so a clone has a record to copy and the two rows become three.
    list->PerformAction(nullptr, "qfl.CLONERECORD");
    EXPECT_EQ(list->ListCount(), 3) << "the messages are compared with letter case ignored";
}

TEST_F(RecordList, ThePopupChoosesTheLaterMatchOrNoneAndWritesItsChoice)
{
    ProgramFolders::DataFolder();
    // One value that differs from the menu's item in letter case, one that no item has, and a
    // NULL.
    Exec(DataFile(kCommandsFile),
         "create table commands( name UNIQUE, command , description, comtype, rowid INTEGER PRIMARY KEY);"
         "insert into commands values ('host', 'ping %s', '', 'HOST', NULL);"
         "insert into commands values ('none', 'x', '', 'Printer', NULL);"
         "insert into commands values ('empty', 'y', '', NULL, NULL);");
    ConfigureCommandsWindow* window = Open<ConfigureCommandsWindow>();
    QFPopupMenu* popup = window->ApplicablePopup;
    EXPECT_EQ(popup->currentText(), "URL") << "as laid out, before any selection";
    EXPECT_FALSE(popup->isEnabled());
    // A second item of the same text: a stored value picks the later one.
    popup->addItem("host");

    struct Case {
        int row;
        int index;
    };
    // "HOST" matches items 0 and 3 when case is ignored, and the later one wins. "Printer" and
    // NULL match none and give -1, so that the menu does not show a kind the record does not have.
    for (const Case& c : {Case{0, 3}, Case{1, -1}, Case{2, -1}}) {
        window->ListBox1->SetListIndex(c.row);
        EXPECT_EQ(popup->currentIndex(), c.index) << c.row;
        EXPECT_TRUE(popup->isEnabled()) << "live even when no item matches";
    }
    CommitWatch commits(DataFile(kCommandsFile));
    EXPECT_FALSE(commits.Committed());
    // The loop left row 2, the record "empty", selected, so the choice is written there. What is
    // stored is the item's own text, "Host".
    popup->setCurrentIndex(0);
    EXPECT_EQ(FileRows(DataFile(kCommandsFile), "select comtype from commands where name = 'empty'"),
              QList<QStringList>({{"Host"}}));
    // The kind is not among the list's columns, so both shown columns must be the same as before
    // the write.
    EXPECT_EQ(Column(window->ListBox1, 0), QStringList({"host", "none", "empty"}));
    EXPECT_EQ(Column(window->ListBox1, 1), QStringList({"ping %s", "x", "y"}));
    EXPECT_TRUE(ui.Messages().isEmpty()) << ui.Messages().join(" | ").toStdString();
}

TEST_F(RecordList, ANewCommandsFileListsTheDefaultsAndATakenNameIsToldInPlainWords)
{
    // Nothing is seeded, so opening the window makes the store create its file and fill it with
    // the seven defaults.
    ConfigureCommandsWindow* window = Open<ConfigureCommandsWindow>();
    ASSERT_EQ(ui.Messages().size(), 1) << "the store's one-time creation message";
    // Drops the creation message so that the later comparisons see just what adding and renaming
    // say.
    ui.Clear();
    QFListBox* list = window->ListBox1;
    EXPECT_EQ(list->ListCount(), 7);
    EXPECT_EQ(window->CountInfoField->text(), "7 items");
    EXPECT_FALSE(window->LagerListHelpText->isVisible());

    // A selection away from both ends, to show that neither the successful add nor the refused one
    // moves it.
    list->SetListIndex(2);
    window->AddInvButton->click();
    EXPECT_TRUE(ui.Messages().isEmpty());
    EXPECT_EQ(list->Cell(7, 0), "Unnamed [please rename]");
    EXPECT_EQ(list->Cell(7, 1), "ping");
    // The default name is already taken by the record just added, so this add must fail, with a
    // message and no eighth-plus-one row in the list.
    window->AddInvButton->click();
    EXPECT_EQ(ui.Messages(), QStringList({"A command named \"Unnamed [please rename]\" already exists. Please "
                                          "rename it before you add another one."}));
    EXPECT_EQ(list->ListCount(), 8);
    EXPECT_EQ(list->ListIndex(), 2) << "the list is as it was";

    // A new command has no kind: no item chosen.
    list->SetListIndex(7);
    // Had the menu kept the item of the command selected before, the new one would seem to have a
    // kind that was not stored.
    EXPECT_EQ(window->ApplicablePopup->currentIndex(), -1);

    // Typing a name that another command has on the way: that one write is
    // refused, the list keeps the stored name, the next keystroke goes through.
    ui.Clear();
    window->NameField->LineEdit()->selectAll();
    // The first five keys rename the record step by step, up to "Telne". The sixth would make
    // "Telnet", a name that another command holds, and is the one write refused.
    QTest::keyClicks(window->NameField->LineEdit(), "Telnet");
    EXPECT_EQ(ui.Messages(), QStringList({"The command \"Telne\" could not be renamed to \"Telnet\": a command of "
                                          "that name already exists."}));
    EXPECT_EQ(list->Cell(7, 0), "Telne");
    // The field itself still reads "Telnet" after the refusal, so this key makes "Telnets", which
    // is free. The record goes from "Telne" to "Telnets" in one write.
    QTest::keyClicks(window->NameField->LineEdit(), "s");
    EXPECT_EQ(list->Cell(7, 0), "Telnets");
    // Key 8 is the command added above, after the seven defaults; the file must agree with the
    // list.
    EXPECT_EQ(FileRows(DataFile(kCommandsFile), "select name from commands where rowid = 8"),
              QList<QStringList>({{"Telnets"}}));
}
