// The command store's reads for the workbench: all commands, and those of a
// sensor kind by SQL LIKE.
#include <gtest/gtest.h>

#include "RecordsTestSupport.h"
#include "records/QFModelDB_Commands.h"
#include "support/RecordingUserInterface.h"
#include "support/TempHome.h"

namespace {
// Runs the two list reads against a store opened after a TempHome and a RecordingUserInterface are
// in place, so both must exist before the first store is built. The expected counts rest on the
// seven commands a new store starts with: six of type Host and one of type URL. Rows added by a
// test, directly or through a second instance, are then read back as dictionaries, and the
// recorded messages show whether a read reported anything.
const QString kCommands = QStringLiteral("commands");

// Keeps row order and duplicates, so callers can check which command comes first as well as which
// are present.
QStringList Names(const QList<DictionaryRef>& rows)
{
    QStringList names;
    for (const DictionaryRef& row : rows)
        names.append(row->Value("name").toString());
    return names;
}
}  // namespace

TEST(CommandQueries, GetAllCommandsAnswersEveryRowWithEveryColumnAsText)
{
    TempHome home;
    RecordingUserInterface ui;
    QFModelDB_Commands store(nullptr);
    const QList<DictionaryRef> rows = store.GetAllCommands();
    // Fatal on a mismatch, because first() below needs a non-empty list.
    ASSERT_EQ(rows.size(), 7);
    const DictionaryRef& first = rows.first();
    ASSERT_EQ(first->Count(), 5);
    QStringList keys;
    for (const Variant& key : first->Keys())
        keys.append(key.toString());
    EXPECT_EQ(keys, QStringList({"name", "command", "description", "comtype", "rowid"}));
    EXPECT_EQ(first->Value("name").toString(), "Open URL ");
    EXPECT_EQ(first->Value("command").toString(), " open %s ");
    EXPECT_TRUE(VariantKind::IsText(first->Value("rowid")));
    // The first row must be the one with the lowest rowid, read here straight from the database
    // file.
    EXPECT_EQ(first->Value("rowid").toString(), RawDb::Rows(store.DatabaseFile(), "SELECT min(rowid) FROM commands").value(0).value(0));

    // A column without a value gives the empty text.
    store.NewRecord(kCommands);
    const DictionaryRef added = store.GetAllCommands().last();
    EXPECT_EQ(added->Value("description").toString(), "");
    EXPECT_TRUE(VariantKind::IsText(added->Value("description")));
}

TEST(CommandQueries, GetAllCommandsOfTypeMatchesByLikeWithTheTypeBound)
{
    TempHome home;
    RecordingUserInterface ui;
    QFModelDB_Commands store(nullptr);
    ui.Clear();
    // NULL LIKE anything is not true in SQL, so this row matches no pattern, not even "%".
    store.NewRecord(kCommands);  // comtype without a value
    DictionaryRef values = Dictionary::Create();
    values->SetValue("name", "mysql");
    values->SetValue("command", "mysql -h %s");
    values->SetValue("comtype", "MySQL-Server");
    ASSERT_TRUE(store.NewRecordWithoutNotification(kCommands, values));
    values = Dictionary::Create();
    values->SetValue("name", "blank type");
    values->SetValue("comtype", "");
    ASSERT_TRUE(store.NewRecordWithoutNotification(kCommands, values));
    values = Dictionary::Create();
    values->SetValue("name", "quote");
    values->SetValue("comtype", "Host' OR '1'='1");
    ASSERT_TRUE(store.NewRecordWithoutNotification(kCommands, values));

    // The table now holds 11 rows. "%" finds 10, all but the one with NULL; the empty pattern
    // finds only the blank type; "H%" finds the six Host rows plus the quoted one. Quotes in a
    // type must stay plain data.
    struct Case {
        const char* type;
        int count;
    } cases[] = {
        {"Host", 6},  {"host", 6},    {"HOST", 6},         {"URL", 1},  {"url", 1},
        {"Hos", 0},   {"Host ", 0},   {" Host", 0},        {"H%", 7},   {"_RL", 1},
        {"%", 10},    {"", 1},        {"MySQL-Server", 1}, {"mysql%", 1},
        {"Host' OR '1'='1", 1},       {"x' OR 1=1 --", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(store.GetAllCommandsOfType(QString::fromLatin1(c.type)).size(), c.count) << c.type;
    EXPECT_EQ(Names(store.GetAllCommandsOfType("URL")), QStringList({"Open URL "}));
    EXPECT_EQ(Names(store.GetAllCommandsOfType("Host")).first(), "Ping ");
    EXPECT_TRUE(ui.Messages().isEmpty());
}

TEST(CommandQueries, ReadsLeaveTheRecordSetAndSeeOtherInstancesChanges)
{
    TempHome home;
    RecordingUserInterface ui;
    QFModelDB_Commands window(nullptr);
    window.MoveFirst(kCommands);
    window.MoveNext(kCommands);
    const QString key = window.GetKeyValue(kCommands);

    QFModelDB_Commands workbench(nullptr);
    // Written after workbench was constructed, so its next read must pick up a change made through
    // another instance.
    window.SetDataForKey("commands.name", key, "Ping twice");
    EXPECT_TRUE(Names(workbench.GetAllCommands()).contains("Ping twice"));
    EXPECT_EQ(window.GetKeyValue(kCommands), key) << "the reads leave the cursor where it was";
    workbench.GetAllCommandsOfType("Host");
    // The filtered read matches six rows; a count of 7 shows it did not replace the instance's own
    // record set.
    EXPECT_EQ(workbench.Count(kCommands), 7);
}

TEST(CommandQueries, AnUnreadableTableGivesEmptyListsWithoutAMessage)
{
    TempHome home;
    RecordingUserInterface ui;
    QFModelDB_Commands store(nullptr);
    ASSERT_EQ(RawDb::Exec(store.DatabaseFile(), "DROP TABLE commands"), QString());
    // Drops messages from the setup, so the last check covers just the two failing reads.
    ui.Clear();
    EXPECT_TRUE(store.GetAllCommands().isEmpty());
    EXPECT_TRUE(store.GetAllCommandsOfType("Host").isEmpty());
    EXPECT_TRUE(ui.Messages().isEmpty());
}
