// Listing, moving, adding, changing, cloning and deleting records through
// the record model, against real store files.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <sqlite3.h>
#include <thread>

#include "RecordsTestSupport.h"
#include "records/QFModelDB_Commands.h"
#include "records/QFModelDB_Notify.h"
#include "support/RecordingUserInterface.h"
#include "support/TempHome.h"

namespace {

const QString kCommands = QStringLiteral("commands");
const QString kNotifications = QStringLiteral("notifications");

// What the bound list does to list a table: the keys and one column, row by
// row, asking Count before every row.
QList<QPair<QString, QString>> List(QFModel& model, const QString& table, const QString& dataKey)
{
    QList<QPair<QString, QString>> rows;
    model.MoveFirst(table);
    // The loop is bounded by Count, so MoveNext is called once more after the last row has been
    // read; an empty table gives an empty list.
    for (int row = 0; row < model.Count(table); ++row) {
        rows.append({model.GetKeyValue(table), model.GetDataForKey(dataKey)});
        model.MoveNext(table);
    }
    return rows;
}

// Turns a position counted from 0 into the record's key, so tests need not assume rowids. It also
// leaves the store's cursor on that row, which some callers rely on and others reset with MoveTo.
QString KeyOfRow(QFModel& model, const QString& table, int row)
{
    model.MoveFirst(table);
    for (int i = 0; i < row; ++i)
        model.MoveNext(table);
    return model.GetKeyValue(table);
}

// Every test starts on a new store file that already holds seven commands; the counts of 6, 7 and
// 8 below follow from that. Most tests compare FileRows, read past the model, with what the model
// and the view report.
class CommandEditing : public ::testing::Test {
protected:
    void SetUp() override
    {
        store = std::make_unique<QFModelDB_Commands>(&view);
        file = store->DatabaseFile();
        // Opening a new store reports the creation of its file; clearing that lets the tests
        // compare whole message lists.
        ui.Clear();
    }
    QList<QStringList> FileRows() const
    {
        // Ordering by rowid puts a record just added last, which is why the tests look for it with
        // last().
        return RawDb::Rows(file, "SELECT rowid, name, command, description, comtype FROM commands ORDER BY rowid");
    }

    // Members are destroyed in reverse order, so the store goes first, while the view it points
    // to, the message recorder and the home folder still exist. Keep the store declared after
    // them.
    TempHome home;
    RecordingUserInterface ui;
    RecordingView view;
    std::unique_ptr<QFModelDB_Commands> store;
    QString file;
};

}  // namespace

TEST_F(CommandEditing, ListingWalksEveryRecordWithItsRowidAsKey)
{
    const auto listed = List(*store, kCommands, "commands.name");
    const auto rows = FileRows();
    // An assertion that stops the test, since the loop indexes both lists by the same number.
    ASSERT_EQ(listed.size(), rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(listed.at(i).first, rows.at(i).at(0));
        EXPECT_EQ(listed.at(i).second, rows.at(i).at(1));
    }
    EXPECT_TRUE(view.events.isEmpty()) << "listing notifies nobody";
    EXPECT_TRUE(ui.Messages().isEmpty());
}

TEST_F(CommandEditing, NewRecordNotifiesOnceWithTheRecordAlreadyInTheRecordSet)
{
    // No count can be -1, so this value surviving would show that the callback never ran.
    int countSeen = -1;
    QStringList namesSeen;
    view.onNotify = [&](QFModel* model) {
        countSeen = model->Count(kCommands);
        // Walk the loaded set without reloading it.
        for (int i = 0; i < countSeen; ++i) {
            // Reading starts wherever NewRecord left the cursor. Calling MoveFirst here could load
            // the set afresh and hide a record set that was stale when the view was told.
            namesSeen.append(model->GetDataForKey("commands.name"));
            model->MoveNext(kCommands);
        }
    };
    store->NewRecord(kCommands);
    EXPECT_EQ(view.events, QStringList({"changed"}));
    EXPECT_EQ(view.models, QList<QFModel*>({store.get()}));
    EXPECT_EQ(countSeen, 8);
    EXPECT_TRUE(namesSeen.contains("Unnamed [please rename]"));
    // mid(1) drops the rowid. A new command gets a name and "ping"; its description and type stay
    // NULL.
    EXPECT_EQ(FileRows().last().mid(1), QStringList({"Unnamed [please rename]", "ping", "<NULL>", "<NULL>"}));
    EXPECT_TRUE(ui.Messages().isEmpty());
}

TEST_F(CommandEditing, ARefusedInsertIsReportedAndNeverNotified)
{
    // This first insert succeeds and takes the placeholder name, so that the second one collides
    // with it.
    store->NewRecord(kCommands);
    view.events.clear();
    const auto before = FileRows();

    store->NewRecord(kCommands);  // the name is UNIQUE
    EXPECT_EQ(ui.Messages(), QStringList({"A command named \"Unnamed [please rename]\" already exists. Please rename it "
                                          "before you add another one."}));
    EXPECT_TRUE(view.events.isEmpty());
    EXPECT_EQ(FileRows(), before);

    // The failed transaction was rolled back: the next write goes through.
    ui.Clear();
    // Row 7, counted from 0, is the eighth record: the one the first NewRecord added to the seven.
    // Renaming it also frees the placeholder name.
    store->SetDataForKey("commands.name", KeyOfRow(*store, kCommands, 7), "Renamed");
    EXPECT_TRUE(ui.Messages().isEmpty()) << ui.Messages().join(" | ").toStdString();
    EXPECT_EQ(FileRows().last().at(1), "Renamed");
}

TEST_F(CommandEditing, AChangeOfLetterCaseIsWrittenAndAnEqualTextIsNot)
{
    const QString key = KeyOfRow(*store, kCommands, 1);
    // The same text as stored, including the spaces at both ends; a trimmed or otherwise altered
    // text would count as a change.
    store->SetDataForKey("commands.command", key, " ping -c 10 %s ");
    EXPECT_TRUE(view.events.isEmpty()) << "the stored text again writes nothing";

    QString seenInNotification;
    view.onNotify = [&](QFModel* model) { seenInNotification = model->GetDataForKey("commands.command"); };
    store->SetDataForKey("commands.command", key, "ls -L");
    // Differs from the text just written only in the case of one letter, so the second "selected"
    // shows that the comparison heeds case.
    store->SetDataForKey("commands.command", key, "ls -l");
    EXPECT_EQ(view.events, QStringList({"selected", "selected"}));
    EXPECT_EQ(seenInNotification, "ls -l") << "the current record holds the new text when the view is told";
    EXPECT_EQ(store->GetKeyValue(kCommands), key) << "the cursor stays on the written record";
    // The key is bound as text; SQLite converts it to a number when it compares it with the rowid.
    EXPECT_EQ(RawDb::Rows(file, "SELECT command FROM commands WHERE rowid = ?1", {key}), QList<QStringList>({{"ls -l"}}));
    EXPECT_TRUE(ui.Messages().isEmpty());
}

TEST_F(CommandEditing, AKeyThatNamesNoRecordTouchesNoRecord)
{
    const auto before = FileRows();
    // A rowid past the end, zero, SQL text, a negative number and an empty key. "1 OR 1=1" would
    // match every row if it were pasted into a statement instead of being treated as a value.
    for (const QString& key : {QString("9999"), QString("0"), QString("1 OR 1=1"), QString("-1"), QString("")}) {
        store->SetDataForKey("commands.command", key, "rm -rf /");
        EXPECT_EQ(store->GetKeyValue(kCommands), "") << "past the last record for " << key.toStdString();
        // The failed write left no current record, so deleting and cloning must find nothing to
        // act on rather than fall back to some other record.
        store->DeleteSelectedRecord(kCommands);
        store->CloneSelectedRecord(kCommands);
    }
    EXPECT_EQ(FileRows(), before);
    EXPECT_TRUE(view.events.isEmpty());
    EXPECT_TRUE(ui.Messages().isEmpty());
}

TEST_F(CommandEditing, NamesFromDataKeysMustBeColumnsOfTheTable)
{
    const QString key = KeyOfRow(*store, kCommands, 0);
    const auto before = FileRows();
    store->SetDataForKey("commands.nosuch", key, "x");
    // The field is the text after the first point, here name" = 'x' --. Pasted between quotes it
    // would end the column name and comment out the rest, the condition on the record included, so
    // names must be matched against the table's columns.
    store->SetDataForKey("commands.name\" = 'x' --", key, "x");
    // The rowid is a real key but not a field to edit, hence the different third message.
    store->SetDataForKey("commands.rowid", key, "99");
    const QString refused = "The change to the record \"Open URL \" could not be saved: the database file's table "
                            "is not laid out as this program expects.";
    EXPECT_EQ(ui.Messages(), QStringList({refused, refused, "The record key cannot be changed."}));
    EXPECT_TRUE(view.events.isEmpty());
    EXPECT_EQ(FileRows(), before);

    ui.Clear();
    DictionaryRef values = Dictionary::Create();
    values->SetValue("name", "x");
    // One good column beside a bad one: the whole insert must be refused, not just the bad field,
    // so the file stays as it was.
    values->SetValue("name) VALUES ('y'); --", "z");
    EXPECT_FALSE(store->NewRecordWithoutNotification(kCommands, values));
    EXPECT_EQ(ui.Messages(), QStringList({"The new record \"x\" could not be saved: the database file's table is not laid out as this program expects."}));
    EXPECT_EQ(FileRows(), before);
}

TEST_F(CommandEditing, HostileTextIsStoredLiterally)
{
    // Each text would come back altered if a layer interpreted it: the first ends an SQL
    // statement, the second mixes quote marks, shell syntax and percent signs, the third holds
    // control characters and UTF-8 of two to four bytes, the last has spaces a trim would remove.
    const QStringList hostile = {
        "Robert'); DROP TABLE commands;--",
        "a\"b'c`d; rm -rf / -- $(reboot) %s %%",
        QString::fromUtf8("\x01\x02\x1f\x7f\t\r\n caf\xc3\xa9 \xe2\x9c\x93 \xf0\x9f\x98\x80 \xc3\xbf"),
        "  leading and trailing  ",
    };
    const QString key = KeyOfRow(*store, kCommands, 2);
    for (const QString& text : hostile) {
        store->SetDataForKey("commands.description", key, text);
        store->MoveTo(kCommands, key);
        // Read back twice, through the model and straight from the file, so that an error made in
        // writing and undone in reading cannot hide.
        EXPECT_EQ(store->GetDataForKey("commands.description"), text);
        EXPECT_EQ(RawDb::Rows(file, "SELECT description FROM commands WHERE rowid = ?1", {key}),
                  QList<QStringList>({{text}}));
    }
    DictionaryRef values = Dictionary::Create();
    values->SetValue("name", hostile.at(0));
    values->SetValue("command", hostile.at(1));
    values->SetValue("comtype", hostile.at(2));
    ASSERT_TRUE(store->NewRecordWithoutNotification(kCommands, values));
    // The four fields are name, command, description and comtype; no description was given, so it
    // is NULL.
    EXPECT_EQ(FileRows().last().mid(1, 4), QStringList({hostile.at(0), hostile.at(1), "<NULL>", hostile.at(2)}));
    // Seven commands plus the new one: the table outlived the DROP TABLE text.
    EXPECT_EQ(RawDb::Rows(file, "SELECT count(*) FROM commands"), QList<QStringList>({{"8"}}));
    EXPECT_TRUE(ui.Messages().isEmpty());
}

TEST_F(CommandEditing, DeleteRemovesTheCurrentRecordOnlyAndNotifiesOnce)
{
    auto before = FileRows();
    const QString key = KeyOfRow(*store, kCommands, 3);
    store->MoveTo(kCommands, key);
    store->DeleteSelectedRecord(kCommands);
    EXPECT_EQ(view.events, QStringList({"changed"}));
    // Taking row 3 out of the earlier list gives the expected file, so the check covers the other
    // six records as well as the deleted one.
    before.removeAt(3);
    EXPECT_EQ(FileRows(), before);
    store->MoveFirst(kCommands);
    EXPECT_EQ(store->Count(kCommands), 6);
}

TEST_F(CommandEditing, ACopyOfARecordWithAUniqueNameIsRefused)
{
    // A clone copies the name too, and the column is UNIQUE, so the insert fails. The notification
    // test further down covers a clone that succeeds.
    store->MoveTo(kCommands, KeyOfRow(*store, kCommands, 0));
    store->CloneSelectedRecord(kCommands);
    EXPECT_EQ(ui.Messages(), QStringList({"A command named \"Open URL \" already exists. Please rename it before you "
                                          "add another one."}));
    EXPECT_TRUE(view.events.isEmpty());
}

TEST_F(CommandEditing, AWriteThatCannotGetTheFileIsReportedAndNotNotified)
{
    // Fetched before the lock is taken, so the time measured below belongs to the write alone.
    const QString key = KeyOfRow(*store, kCommands, 0);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // Another writer holds the file longer than the busy time-out; readers
    // still read, so the record is found and only the write fails.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    QElapsedTimer clock;
    clock.start();
    store->SetDataForKey("commands.command", key, "changed");
    // Rolled back only after the call has returned, so the lock covers the whole wait.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(other);
    // The bound lies below the time-out to leave room for timer differences; a write that gave up
    // at once would take a few milliseconds.
    EXPECT_GE(clock.elapsed(), 4000) << "the engine waited for the lock";
    EXPECT_TRUE(view.events.isEmpty());
    EXPECT_EQ(ui.Messages(), QStringList({"The change to the record \"Open URL \" could not be saved: another program "
                                          "is using the database file; please try again."}));
    EXPECT_EQ(RawDb::Rows(file, "SELECT command FROM commands WHERE rowid = ?1", {key}),
              QList<QStringList>({{" open %s "}}));
}

TEST_F(CommandEditing, AWriteWaitsForABriefLockInsteadOfFailing)
{
    const QString key = KeyOfRow(*store, kCommands, 0);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // The record is made current before the lock, so only the deletion meets it.
    store->MoveTo(kCommands, key);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // The deletion blocks this thread, so another one has to end the lock, after 300 ms and well
    // within the time the store waits.
    std::thread release([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });
    store->DeleteSelectedRecord(kCommands);
    // Joined before the connection is closed, because the thread still uses it; a std::thread
    // destroyed unjoined would also end the program.
    release.join();
    sqlite3_close_v2(other);
    EXPECT_EQ(view.events, QStringList({"changed"}));
    EXPECT_TRUE(ui.Messages().isEmpty()) << ui.Messages().join(" | ").toStdString();
    EXPECT_EQ(RawDb::Rows(file, "SELECT count(*) FROM commands"), QList<QStringList>({{"6"}}));
}

TEST_F(CommandEditing, QueriesAreReadOnlyAndOneStatementEach)
{
    store->RunQuery(kCommands, "delete from commands");
    store->RunQuery(kCommands, "select * from commands; drop table commands");
    EXPECT_EQ(ui.Messages(), QStringList({"No recordset found : only a query can be read as a record set",
                                          "No recordset found : only one SQL statement may be run at a time"}));
    // All seven commands are still there, so neither the delete nor the statement behind the
    // semicolon was run.
    EXPECT_EQ(RawDb::Rows(file, "SELECT count(*) FROM commands"), QList<QStringList>({{"7"}}));
}

TEST(NotificationEditing, CloneCopiesEveryFieldButTheKey)
{
    TempHome home;
    RecordingUserInterface ui;
    RecordingView view;
    QFModelDB_Notify store(&view);
    ui.Clear();
    store.NewRecord(kNotifications);
    const QString key = KeyOfRow(store, kNotifications, 0);
    store.SetDataForKey("notifications.title", key, "Pager");
    store.SetDataForKey("notifications.email", key, "ops@example.invalid\nduty@example.invalid");
    store.SetDataForKey("notifications.url", key, "http://127.0.0.1/hook");
    store.SetDataForKey("notifications.growl", key, "true");
    store.SetDataForKey("notifications.sound", key, "true");
    // Written as "true" first, so this "false" replaces a stored value, while "speak" below gets
    // its "false" in a column still NULL. The clone must carry both.
    store.SetDataForKey("notifications.sound", key, "false");
    store.SetDataForKey("notifications.speak", key, "false");
    view.events.clear();

    int countSeen = 0;
    view.onNotify = [&](QFModel* model) { countSeen = model->Count(kNotifications); };
    // Cloning works on the current record, so the cursor is set explicitly after the edits.
    store.MoveTo(kNotifications, key);
    store.CloneSelectedRecord(kNotifications);
    EXPECT_EQ(view.events, QStringList({"changed"}));
    EXPECT_EQ(countSeen, 2);
    const auto rows = RawDb::Rows(store.DatabaseFile(),
                                  "SELECT rowid, title, email, sms, url, growl, sound, speak FROM notifications ORDER BY rowid");
    ASSERT_EQ(rows.size(), 2);
    // The copy must get a rowid of its own; the remaining columns are compared below without it.
    EXPECT_NE(rows.at(0).at(0), rows.at(1).at(0));
    // A column never written (sms) is copied as its empty text.
    EXPECT_EQ(rows.at(1).mid(1), QStringList({"Pager", "ops@example.invalid\nduty@example.invalid", "",
                                              "http://127.0.0.1/hook", "true", "false", "false"}));
    EXPECT_EQ(rows.at(0).mid(1, 2), rows.at(1).mid(1, 2));
    EXPECT_TRUE(ui.Messages().isEmpty());
}

TEST(NotificationEditing, NewProfileHoldsOnlyItsTitle)
{
    TempHome home;
    RecordingUserInterface ui;
    QFModelDB_Notify store(nullptr);
    store.NewRecord(kNotifications);
    // The file holds NULL in the six other columns, while the model reads such a column as empty
    // text, as checked below.
    EXPECT_EQ(RawDb::Rows(store.DatabaseFile(), "SELECT title, email, sms, url, growl, sound, speak FROM notifications"),
              QList<QStringList>({{"[untitled]", "<NULL>", "<NULL>", "<NULL>", "<NULL>", "<NULL>", "<NULL>"}}));
    store.MoveFirst(kNotifications);
    EXPECT_EQ(store.GetDataForKey("notifications.title"), "[untitled]");
    EXPECT_EQ(store.GetDataForKey("notifications.growl"), "") << "a column never written reads as empty text";
    // The part after the second point is ignored, so this reads the title.
    EXPECT_EQ(store.GetDataForKey("notifications.title.more"), "[untitled]");
}

TEST(TableWithoutRecordSet, ReadsAsEmptyAndTellsOfTheFailedQuery)
{
    TempHome home;
    RecordingUserInterface ui;
    RecordingView view;
    QFModelDB_Notify store(&view);
    store.NewRecord(kNotifications);
    // Kept now, because no key can be read once the table's query has been replaced by one that
    // fails.
    const QString key = KeyOfRow(store, kNotifications, 0);
    view.events.clear();
    ui.Clear();

    // Only the table part of the name counts: the query is stored for "notifications", as the next
    // line shows.
    store.RunQuery("notifications.title", "select * from nosuch");
    EXPECT_EQ(store.GetQueryForName(kNotifications), "select * from nosuch");
    EXPECT_EQ(ui.Messages(), QStringList({"No recordset found : no such table: nosuch"}));
    EXPECT_EQ(store.Count(kNotifications), 0);
    // "(NULL)" means there is no record set at all; a column holding NULL reads as "", and so does
    // the key past the last record.
    EXPECT_EQ(store.GetDataForKey("notifications.title"), "(NULL)");
    EXPECT_EQ(store.GetKeyValue(kNotifications), "(NULL)");

    ui.Clear();
    store.DeleteSelectedRecord(kNotifications);
    store.CloneSelectedRecord(kNotifications);
    store.MovePrevious(kNotifications);
    store.MoveLast(kNotifications);
    EXPECT_TRUE(ui.Messages().isEmpty());
    // Of the calls made here without a record set, MoveNext is the one that reports it; the four
    // before it do nothing and stay silent.
    store.MoveNext(kNotifications);
    EXPECT_EQ(ui.Messages(), QStringList({"Move...: No RS"}));

    ui.Clear();
    store.SetDataForKey("notifications.title", key, "x");
    // The last message shows that the stored query was run again in search of the record. It fails
    // as before, so the valid key finds nothing and nothing is written.
    EXPECT_EQ(ui.Messages(), QStringList({"Move...: No RS", "Move...: No RS", "No recordset found : no such table: nosuch"}));
    EXPECT_TRUE(view.events.isEmpty());
    EXPECT_EQ(RawDb::Rows(store.DatabaseFile(), "SELECT title FROM notifications"), QList<QStringList>({{"[untitled]"}}));
}

TEST(TableWithoutRecordSet, MoveFirstOnATableNeverQueriedRunsTheEmptyQuery)
{
    TempHome home;
    RecordingUserInterface ui;
    QFModelDB_Notify store(nullptr);
    ui.Clear();
    store.MoveFirst("other");
    // The order shows the path: no record set is found, the stored query turns out to be empty,
    // and running it fails as well.
    EXPECT_EQ(ui.Messages(), QStringList({"Move...: No RS", "QFModelDB: Empty query",
                                          "No recordset found : the statement holds no SQL"}));
    EXPECT_EQ(store.Count("other"), 0);
}

TEST(StoreWithoutView, WritesWithoutTellingAnyone)
{
    TempHome home;
    RecordingUserInterface ui;
    QFModelDB_Notify store(nullptr);
    EXPECT_EQ(store.GetView(), nullptr);
    store.NewRecord(kNotifications);
    const QString key = KeyOfRow(store, kNotifications, 0);
    store.SetDataForKey("notifications.title", key, "x");
    // The record is selected again by key before the clone and before the deletion, so neither
    // depends on where the previous call left the cursor.
    store.MoveTo(kNotifications, key);
    store.CloneSelectedRecord(kNotifications);
    store.MoveTo(kNotifications, key);
    store.DeleteSelectedRecord(kNotifications);
    // The clone made two records titled "x" and the deletion took one, so a single row remains.
    EXPECT_EQ(RawDb::Rows(store.DatabaseFile(), "SELECT title FROM notifications"), QList<QStringList>({{"x"}}));
}
