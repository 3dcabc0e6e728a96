// Opening and creating the four store files in the program's data folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <memory>
#include <sys/stat.h>

#include "RecordsTestSupport.h"
#include "framework/base/ProgramFolders.h"
#include "records/QFModelDB_Commands.h"
#include "records/QFModelDB_DBCenter.h"
#include "records/QFModelDB_Log.h"
#include "records/QFModelDB_Notify.h"
#include "support/RecordingUserInterface.h"
#include "support/TempHome.h"

namespace {

const QString kOnce = QStringLiteral("\n\nThis operation is performed only once.\n\n");
const QString kWriteProtected = QStringLiteral(
    "The database's folder or the database file itself is write protected.\n\n"
    "Please disable the write protection or copy the application and its database file to a writeable directory.\n\n"
    "The application will quit now.");
const QString kFolderNotWriteable = QStringLiteral(
    "Please copy Norvane to a writeable directory.\n\n"
    "Norvane's current directory isn't writeable.\n\n"
    "Thus, Norvane can't create a new database nor can't Norvane use an existing database file.\n\n"
    "Norvane will quit now.");

// One row drives every StoreFiles test for one store. A new store needs a row here and a branch in
// StoreFiles::Open, which otherwise falls through to the account store.
struct StoreCase {
    const char* kind;  // the probe's name for it
    QString file;
    QString table;
    // Compared from position 12 on, because "create table" is 12 characters long and comes back in
    // capitals; the rest must match to the character, spaces before commas included.
    QString statement;
    // The whole text of the one event expected when the file is created, line breaks at the end of
    // kOnce included.
    QString message;
};

// The rows read kOnce while they are built, so kOnce has to stay above them: the globals of one
// source file are initialised from top to bottom.
const StoreCase kStores[] = {
    {"log", "LogMessages.nvlo", "logs",
     "create table logs( sensor, title, detail, timestamp, severity, rowid INTEGER PRIMARY KEY)",
     "Norvane created a new 'Log Messages' database." + kOnce},
    {"commands", "Commands.nvdb", "commands",
     "create table commands( name UNIQUE, command , description, comtype, rowid INTEGER PRIMARY KEY)",
     "Norvane created a new 'Commands' database." + kOnce},
    {"notify", "Notifications.qfNR", "notifications",
     "create table notifications( title, email, sms, url, growl, sound, speak, rowid INTEGER PRIMARY KEY)",
     "Norvane created a new 'Notifications' database." + kOnce},
    {"dbcenter", "DatabaseAccounts.nvdb", "dbaccounts",
     "create table dbaccounts( title, server, port, dbname, userid, password, rowid INTEGER PRIMARY KEY)",
     "Norvane created a new 'Database Account' database." + kOnce +
         "The default database file is named: 'DatabaseAccounts.nvdb'"},
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of StoreCase;
// without it a failing test would show the row as raw bytes.
void PrintTo(const StoreCase& store, std::ostream* out)
{
    *out << store.kind;
}

class StoreFiles : public ::testing::TestWithParam<StoreCase> {
protected:
    // The constructor does the opening, and the recorder is never passed in. Tests therefore
    // declare their RecordingUserInterface before calling this, or the messages of the opening
    // would be missed.
    std::unique_ptr<QFModelDB> Open()
    {
        const QString kind = QString::fromLatin1(GetParam().kind);
        if (kind == "log")
            return std::make_unique<QFModelDB_Log>(nullptr);
        if (kind == "commands")
            return std::make_unique<QFModelDB_Commands>(nullptr);
        if (kind == "notify")
            return std::make_unique<QFModelDB_Notify>(nullptr);
        // The store receives a pointer to a fixture member. That holds because the tests keep the
        // store in a local variable, which goes before the fixture does.
        return std::make_unique<QFModelDB_DBCenter>(nullptr, &secrets);
    }
    QString File() const { return home.DataFolder() + "/" + GetParam().file; }
    // The mask drops the file type but keeps the setuid, setgid and sticky bits: a plain file with
    // st_mode 0100600 gives 0600. A failed stat gives -1, which equals no mode, so a missing file
    // fails the comparison.
    static int Mode(const QString& path)
    {
        struct stat info;
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
    }

    // GoogleTest builds a new fixture for each test, so no store file made by one test is there
    // for the next.
    TempHome home;
    MemorySecretStore secrets;
};

// The result becomes the end of the test's name, as in
// EveryStore/StoreFiles.AnEmptyLinkedFileIsNotTakenOver/log. Each kind must therefore be unique
// and hold only letters, digits or underscores.
std::string CaseName(const ::testing::TestParamInfo<StoreCase>& info)
{
    return info.param.kind;
}

}  // namespace

TEST_P(StoreFiles, FirstOpeningCreatesThePrivateFileWithItsTableAndSaysSoOnce)
{
    {
        // The inner block closes the first store and drops its recorder, so the second opening
        // below meets a finished file and starts with no events recorded.
        RecordingUserInterface ui;
        auto store = Open();
        ASSERT_TRUE(store->IsConnected());
        EXPECT_EQ(ui.Events(), QStringList({GetParam().message}));
        EXPECT_EQ(store->DatabaseFile(), File());
    }
    ASSERT_TRUE(QFileInfo::exists(File()));
    EXPECT_EQ(Mode(File()), 0600);
    EXPECT_EQ(Mode(home.DataFolder()), 0700);
    // The engine keeps the statement as sent, only its leading keywords in
    // capitals.
    const QString statement = TableStatement(File(), GetParam().table);
    EXPECT_EQ(statement.left(12), "CREATE TABLE");
    EXPECT_EQ(statement.mid(12), GetParam().statement.mid(12));
    // Counting only type 'table' matters for the commands store: its UNIQUE column makes SQLite
    // add an index, which has a row of its own in sqlite_master.
    EXPECT_EQ(RawDb::Rows(File(), "SELECT count(*) FROM sqlite_master WHERE type = 'table'"),
              QList<QStringList>({{"1"}}))
        << "one table per store file";

    RecordingUserInterface ui;
    auto again = Open();
    EXPECT_TRUE(again->IsConnected());
    EXPECT_TRUE(ui.Events().isEmpty()) << ui.Events().join(" | ").toStdString();
    // Only the commands store is filled on creation. Seven after the second opening also shows
    // that the defaults were not added again.
    EXPECT_EQ(again->Count(GetParam().table), GetParam().table == "commands" ? 7 : 0);
}

TEST_P(StoreFiles, AnEmptyFileIsCreatedAsAMissingOneWouldBe)
{
    // What a creation cut short leaves behind: the file, but not one byte.
    ProgramFolders::DataFolder();
    QFile empty(File());
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    // The mode is set to 0644 outright instead of being left to the umask, so the 0600 found later
    // shows that opening the store tightened it.
    ASSERT_TRUE(QFile::setPermissions(File(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ReadGroup | QFileDevice::ReadOther));
    {
        RecordingUserInterface ui;
        auto store = Open();
        ASSERT_TRUE(store->IsConnected());
        EXPECT_EQ(ui.Events(), QStringList({GetParam().message}));
        EXPECT_EQ(store->DatabaseFile(), File());
    }
    EXPECT_EQ(Mode(File()), 0600);
    EXPECT_EQ(TableStatement(File(), GetParam().table).mid(12), GetParam().statement.mid(12));

    RecordingUserInterface ui;
    auto again = Open();
    EXPECT_TRUE(ui.Events().isEmpty()) << ui.Events().join(" | ").toStdString();
    EXPECT_EQ(again->Count(GetParam().table), GetParam().table == "commands" ? 7 : 0);
    // Writes one row to show that the adopted file is usable. The cast holds because "logs" occurs
    // only in the row for which Open makes a QFModelDB_Log.
    if (GetParam().table == "logs") {
        auto* log = static_cast<QFModelDB_Log*>(again.get());
        EXPECT_TRUE(log->AddLogMessage("web", "down", "http://127.0.0.1/", "high"));
        EXPECT_EQ(RawDb::Rows(File(), "SELECT title FROM logs"), QList<QStringList>({{"down"}}));
    }
}

TEST_P(StoreFiles, AnEmptyLinkedFileIsNotTakenOver)
{
    // Only a plain file of the store's own name is adopted; a link to an
    // empty file elsewhere stays as it is.
    ProgramFolders::DataFolder();
    const QString elsewhere = home.Root() + "/elsewhere.db";
    QFile empty(elsewhere);
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    ASSERT_TRUE(QFile::link(elsewhere, File()));
    RecordingUserInterface ui;
    auto store = Open();
    // Only the creation message is ruled out. Other events may occur, and they are printed if this
    // check fails.
    EXPECT_FALSE(ui.Messages().contains(GetParam().message)) << ui.Events().join(" | ").toStdString();
    // SQLite reads a file of no bytes as a database without tables, so the query gives 0 here; a
    // table created through the link would make it 1 or more.
    EXPECT_EQ(RawDb::Rows(elsewhere, "SELECT count(*) FROM sqlite_master"), QList<QStringList>({{"0"}}));
}

TEST_P(StoreFiles, AFileThatIsNotADatabaseEndsTheProgramWithCodeOne)
{
    // Called for its effect, as the result is dropped: the folder has to exist before the file is
    // opened, because QFile creates files but not their folders.
    ProgramFolders::DataFolder();
    QFile junk(File());
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    const QByteArray text("These are notes, not a database. They must survive being opened.\n");
    junk.write(text);
    junk.close();

    RecordingUserInterface ui;
    auto store = Open();
    // The quit is recorded as an event and the test runs on, which is why the state of the store
    // and the bytes of the file can still be checked below.
    EXPECT_EQ(ui.Events(), QStringList({"Failed to open the database", "<quit 1>"}));
    EXPECT_FALSE(store->IsConnected());
    QFile check(File());
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), text);
}

TEST_P(StoreFiles, AReadOnlyFolderEndsTheProgramBeforeAnyFileIsMade)
{
    ProgramFolders::DataFolder();
    // Mode 0500 lets the owner list and enter the folder but create nothing in it. Permission bits
    // do not bind root, so the refusal depends on the probe running without such rights.
    ASSERT_TRUE(QFile::setPermissions(home.DataFolder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const ProbeResult probe = RunProbe({"open", GetParam().kind}, QProcessEnvironment::systemEnvironment(), true);
    ASSERT_TRUE(probe.ran) << probe.failure.toStdString();
    // Write protection ends with code 0 after a beep, while a file that is no database ends with
    // code 1 and no beep.
    EXPECT_EQ(probe.Events(), QStringList({"<beep>", kWriteProtected, "<quit 0>"}));
    EXPECT_FALSE(probe.report.value("connected").toBool());
    EXPECT_FALSE(QFileInfo::exists(File()));
}

TEST_P(StoreFiles, AReadOnlyFileEndsTheProgramAndStaysAsItWas)
{
    {
        RecordingUserInterface ui;
        // The returned store is a temporary and goes at the end of this statement, so the file is
        // closed before its bytes are read.
        Open();
    }
    QFile before(File());
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray bytes = before.readAll();
    before.close();
    // The file becomes 0400 while its folder keeps its rights, so here the refusal comes from the
    // file alone. The message is the same as for a locked folder.
    ASSERT_TRUE(QFile::setPermissions(File(), QFileDevice::ReadOwner));

    const ProbeResult probe = RunProbe({"open", GetParam().kind}, QProcessEnvironment::systemEnvironment(), true);
    ASSERT_TRUE(probe.ran) << probe.failure.toStdString();
    EXPECT_EQ(probe.Events(), QStringList({"<beep>", kWriteProtected, "<quit 0>"}));
    QFile after(File());
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), bytes);
}

// Six test bodies times four rows give 24 tests.
INSTANTIATE_TEST_SUITE_P(EveryStore, StoreFiles, ::testing::ValuesIn(kStores), CaseName);

// The probe itself, in a folder it may write, opens the store as the test
// process would: the refusals above come from the permissions alone.
TEST(StoreFileRights, TheProbeWithoutRightsOpensAWriteableFolder)
{
    TempHome home;
    const ProbeResult probe = RunProbe({"open", "log"}, QProcessEnvironment::systemEnvironment(), true);
    ASSERT_TRUE(probe.ran) << probe.failure.toStdString();
    EXPECT_TRUE(probe.report.value("connected").toBool());
    EXPECT_EQ(probe.Events(), QStringList({"Norvane created a new 'Log Messages' database." + kOnce}));
    // The probe is given only arguments and an environment, yet its file must turn up in this
    // test's home: both processes have to arrive at the same data folder.
    EXPECT_TRUE(QFileInfo::exists(home.DataFolder() + "/LogMessages.nvlo"));
}

TEST(StoreFileRights, ADataFolderThatCannotBeMadeIsReportedAndEndsTheProgram)
{
    TempHome home;
    const QString locked = home.Root() + "/locked";
    ASSERT_TRUE(QDir().mkpath(locked));
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Replaces the value in this copy only, so the probe looks for its data folder below the
    // locked one while the test process keeps its own home.
    environment.insert("NORVANE_HOME", locked + "/data");

    const ProbeResult probe = RunProbe({"open", "log"}, environment, true);
    // The rights are given back before the first ASSERT after the probe, since a failing ASSERT
    // leaves the test at once and the folder would stay locked.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_TRUE(probe.ran) << probe.failure.toStdString();
    EXPECT_EQ(probe.Events(), QStringList({"Norvane can't locate its ownfolder [E-1003]", "Failed to open the database",
                                           "<quit 1>"}));
    EXPECT_FALSE(QFileInfo::exists(locked + "/data"));
}

TEST(StoreFileRights, TheCreationProcedureRefusesAFolderThatCannotBeWritten)
{
    TempHome home;
    const ProbeResult probe = RunProbe({"create-direct", "commands"}, QProcessEnvironment::systemEnvironment(), true);
    ASSERT_TRUE(probe.ran) << probe.failure.toStdString();
    // Creating directly gives a different text from opening a store, which reports
    // kWriteProtected; the beep and code 0 are the same.
    EXPECT_EQ(probe.Events(), QStringList({"<beep>", kFolderNotWriteable, "<quit 0>"}));
}

TEST(StoreFileCreation, AFileTheEngineCannotCreateIsNamedByItsPath)
{
    TempHome home;
    ProgramFolders::DataFolder();
    // A dangling link in the store's place: nothing exists there, yet the
    // file cannot be made without following the link.
    const QString file = home.DataFolder() + "/LogMessages.nvlo";
    const QString target = home.Root() + "/elsewhere/LogMessages.nvlo";
    // The folder "elsewhere" is never made, so creating the file through the link fails as well.
    // An existence check follows the link and finds nothing, which sends the store down the path
    // for a missing file.
    ASSERT_TRUE(QFile::link(target, file));

    RecordingUserInterface ui;
    QFModelDB_Log store(nullptr);
    EXPECT_EQ(ui.Events(), QStringList({"Norvane failed to create the database file\r\r" + file,
                                        "Failed to open the database", "<quit 1>"}));
    EXPECT_FALSE(store.IsConnected());
    // After a failed creation the store reports no path at all, so the path can be read only from
    // the message.
    EXPECT_TRUE(store.DatabaseFile().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST(StoreFileCreation, AFileWithoutItsTableSaysSoAndRefusesRows)
{
    TempHome home;
    ProgramFolders::DataFolder();
    const QString file = home.DataFolder() + "/LogMessages.nvlo";
    // The file is a valid database with content, so it counts as existing: no creation message is
    // expected and the logs table is not added.
    ASSERT_EQ(RawDb::Exec(file, "create table other( x )"), QString());

    RecordingUserInterface ui;
    QFModelDB_Log store(nullptr);
    EXPECT_TRUE(store.IsConnected());
    EXPECT_EQ(ui.Messages(), QStringList({"No recordset found : no such table: logs"}));
    // Without the table, reads give fallback values, a count of 0 and the text "(NULL)".
    EXPECT_EQ(store.Count("logs"), 0);
    EXPECT_EQ(store.GetDataForKey("logs.title"), "(NULL)");
    EXPECT_EQ(store.GetKeyValue("logs"), "(NULL)");

    // Drops whatever the opening and the reads reported, so the next check sees only what
    // AddLogMessage says.
    ui.Clear();
    EXPECT_FALSE(store.AddLogMessage("web", "down", "http://127.0.0.1/", "high"));
    EXPECT_EQ(ui.Messages(), QStringList({"The new record \"web\" could not be saved: the database file's table is not "
                                          "laid out as this program expects."}));
}

TEST(StoreFileCreation, TwoInstancesShareOneFileThatOnlyTheFirstCreates)
{
    TempHome home;
    RecordingUserInterface ui;
    QFModelDB_Log engine(nullptr);
    QFModelDB_Log window(nullptr);
    // Both instances are open at the same time, and the single message is the total for the two
    // constructors.
    EXPECT_EQ(ui.Messages().size(), 1);
    EXPECT_EQ(engine.DatabaseFile(), window.DatabaseFile());
}

TEST(CommandStoreDefaults, SevenDefaultCommandsAreWrittenWithTheirExactTexts)
{
    TempHome home;
    RecordingUserInterface ui;
    QFModelDB_Commands store(nullptr);
    // Spaces at either end are part of the stored texts; "Telnet" is the one name without a
    // trailing space. The columns follow the query below, with comtype before description, unlike
    // the table.
    const QList<QStringList> expected = {
        {"Open URL ", " open %s ", "URL", " Opens URL using default Browser"},
        {"Ping ", " ping -c 10 %s ", "Host", " Checks the reachability of a device"},
        {"traceroute ", " traceroute %s ", "Host", " Records the IP-route to a device"},
        {"whois ", " whois %s ", "Host", " Checks the WhoIs service"},
        {"Secure Shell ", " ssh %s ", "Host", " Connects to a remote system using a secure channel."},
        {"Telnet", " telnet %s ", "Host", " Connects to a remote system using a non-secure channel."},
        {"AppleTalk Lookup ", " atlookup L=y:= ", "Host", " Queries an AppleTalk network for all attached devices."},
    };
    EXPECT_EQ(RawDb::Rows(store.DatabaseFile(), "SELECT name, command, comtype, description FROM commands ORDER BY rowid"),
              expected);
    // The success message comes after the rows are in.
    EXPECT_EQ(ui.Messages(), QStringList({"Norvane created a new 'Commands' database." + kOnce}));

    // Deleted defaults are not written again while the file exists.
    ASSERT_EQ(RawDb::Exec(store.DatabaseFile(), "DELETE FROM commands"), QString());
    QFModelDB_Commands again(nullptr);
    // An empty table in an existing file stays empty, whereas a file of no bytes gets its seven
    // defaults.
    EXPECT_EQ(again.Count("commands"), 0);
    EXPECT_TRUE(again.GetAllCommands().isEmpty());
}
