// The SQLite layer: private files, bound values, checked names, read-only
// single-statement queries, and waiting for another connection's lock.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <sys/stat.h>
#include <thread>

#include "framework/store/Database.h"
#include "framework/store/RecordSet.h"

namespace {

int Mode(const QString& path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

class DatabaseFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("store.db");
        db.SetFile(path);
        ASSERT_TRUE(db.CreateDatabaseFile()) << db.ErrorMessage().toStdString();
        ASSERT_TRUE(db.Execute("create table t( name UNIQUE, value, rowid INTEGER PRIMARY KEY)"));
    }
    QStringList Column(const QString& sql)
    {
        QStringList values;
        RecordSetRef rs = db.Select(sql);
        if (!rs)
            return {QStringLiteral("<error> ") + db.ErrorMessage()};
        for (rs->MoveFirst(); !rs->AtEnd(); rs->MoveNext())
            values.append(rs->Field(1));
        return values;
    }

    QTemporaryDir dir;
    QString path;
    Database db;
};

}  // namespace

TEST_F(DatabaseFile, ANewFileIsPrivateAndNeverReplacesWhatIsThere)
{
    EXPECT_EQ(Mode(path), 0600);
    Database again(path);
    EXPECT_FALSE(again.CreateDatabaseFile());
    ASSERT_TRUE(QFile::link(dir.filePath("target"), dir.filePath("link.db")));
    Database linked(dir.filePath("link.db"));
    EXPECT_FALSE(linked.CreateDatabaseFile()) << "a link in the file's place is not followed";
    EXPECT_FALSE(QFile::exists(dir.filePath("target")));

    Database missing(dir.filePath("missing.db"));
    EXPECT_FALSE(missing.Connect());
    EXPECT_FALSE(QFile::exists(dir.filePath("missing.db")));

    // An empty file of our own, as a creation cut short leaves it, is taken
    // over; an empty file behind a link is not.
    QFile empty(dir.filePath("empty.db"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    Database adopted(empty.fileName());
    ASSERT_TRUE(adopted.CreateDatabaseFile()) << adopted.ErrorMessage().toStdString();
    EXPECT_TRUE(adopted.Execute("create table t( x )"));
    EXPECT_EQ(Mode(empty.fileName()), 0600);
    ASSERT_TRUE(QFile::link(empty.fileName() + "-other", dir.filePath("empty-link.db")));
    QFile other(empty.fileName() + "-other");
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    Database throughLink(dir.filePath("empty-link.db"));
    EXPECT_FALSE(throughLink.CreateDatabaseFile());
    EXPECT_EQ(other.size(), 0);
}

TEST_F(DatabaseFile, ConnectProvesTheFileIsADatabaseAndTightensItsMode)
{
    QFile text(dir.filePath("notes.db"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("just some notes, long enough to be read as a database header...........\n");
    text.close();
    Database notes(text.fileName());
    EXPECT_FALSE(notes.Connect());
    EXPECT_EQ(notes.ErrorMessage(), "file is not a database");
    EXPECT_FALSE(notes.IsConnected());

    db.Close();
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                                QFileDevice::ReadOther));
    ASSERT_TRUE(db.Connect());
    EXPECT_EQ(Mode(path), 0600);
}

// Making, opening and tightening a file all name it by the same bytes, so a
// name outside ASCII is one file, not two.
TEST_F(DatabaseFile, ANameOutsideAsciiIsOneAndTheSameFile)
{
    const QString folder = dir.filePath(QString::fromUtf8("Datenb\xc3\xa4nke \xe2\x9c\x93"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString name = QString::fromUtf8("Konten \xc3\xbc\xc3\x9f.nvdb");
    Database store(folder + QLatin1Char('/') + name);
    ASSERT_TRUE(store.CreateDatabaseFile()) << store.ErrorMessage().toStdString();
    ASSERT_TRUE(store.Execute("create table t( value, rowid INTEGER PRIMARY KEY)"));
    store.Close();
    ASSERT_TRUE(QFile::setPermissions(store.File(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                        QFileDevice::ReadOther));
    ASSERT_TRUE(store.Connect()) << store.ErrorMessage().toStdString();
    EXPECT_EQ(Mode(store.File()), 0600);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({name}));
}

TEST_F(DatabaseFile, ValuesAreBoundAndStoredLiterally)
{
    const QStringList hostile = {"x'); DROP TABLE t; --", "?1 ?2 :name @v $x", QString::fromUtf8("\x01\x7f \xe2\x9c\x93"),
                                 ""};
    for (const QString& value : hostile) {
        DatabaseRecord record;
        record.SetColumn("NAME", value);  // names match the schema's in any letter case
        record.SetColumn("value", value);
        qint64 rowid = 0;
        ASSERT_TRUE(db.Insert("T", record, &rowid)) << db.ErrorMessage().toStdString();
        RecordSetRef rs = db.Select("SELECT name, value FROM t WHERE rowid = ?1", {QString::number(rowid)});
        ASSERT_TRUE(rs);
        ASSERT_EQ(rs->RecordCount(), 1);
        EXPECT_EQ(rs->Field(1), value);
        EXPECT_EQ(rs->Field("VALUE"), value);
    }
    EXPECT_EQ(Column("SELECT count(*) FROM t"), QStringList({"4"}));
    RecordSetRef matched = db.Select("SELECT name FROM t WHERE value = ?1", {hostile.at(0)});
    ASSERT_TRUE(matched);
    EXPECT_EQ(matched->RecordCount(), 1);
}

TEST_F(DatabaseFile, NamesAreCheckedAgainstTheTablesOwnColumns)
{
    DatabaseRecord record;
    record.SetColumn("name", "a");
    record.SetColumn("value\") VALUES ('x'); --", "b");
    EXPECT_FALSE(db.Insert("t", record));
    EXPECT_EQ(db.ErrorMessage(), "table t has no column named value\") VALUES ('x'); --");
    EXPECT_FALSE(db.Insert("t; DROP TABLE t", DatabaseRecord()));
    EXPECT_EQ(db.ErrorMessage(), "no such table: t; DROP TABLE t");
    EXPECT_FALSE(db.UpdateField("t", "value = 1 --", 1, "x"));
    EXPECT_EQ(db.Columns("t"), QStringList({"name", "value", "rowid"}));
    EXPECT_EQ(db.TableName("T"), "t");
    EXPECT_EQ(Column("SELECT count(*) FROM t"), QStringList({"0"}));

    ASSERT_TRUE(db.Insert("t", DatabaseRecord())) << "an empty record takes the defaults";
    EXPECT_EQ(Column("SELECT count(*) FROM t"), QStringList({"1"}));
}

TEST_F(DatabaseFile, ARowidThatMatchesNoRowChangesNothing)
{
    DatabaseRecord record;
    record.SetColumn("name", "only");
    qint64 rowid = 0;
    ASSERT_TRUE(db.Insert("t", record, &rowid));
    EXPECT_FALSE(db.UpdateField("t", "name", rowid + 1, "other"));
    EXPECT_EQ(db.ErrorMessage(), QStringLiteral("no record has the key %1").arg(rowid + 1));
    EXPECT_FALSE(db.DeleteRecord("t", rowid + 1));
    EXPECT_EQ(Column("SELECT name FROM t"), QStringList({"only"}));
    ASSERT_TRUE(db.UpdateField("t", "name", rowid, "changed"));
    EXPECT_EQ(Column("SELECT name FROM t"), QStringList({"changed"}));
    ASSERT_TRUE(db.DeleteRecord("t", rowid));
    EXPECT_TRUE(Column("SELECT name FROM t").isEmpty());
}

TEST_F(DatabaseFile, QueriesAreReadOnlySingleStatementsWithTheirValues)
{
    EXPECT_FALSE(db.Select("DELETE FROM t"));
    EXPECT_FALSE(db.Select("SELECT 1; DROP TABLE t"));
    EXPECT_FALSE(db.Select("SELECT ?1"));
    EXPECT_FALSE(db.Select(""));
    EXPECT_FALSE(db.Select("select * from nosuch"));
    EXPECT_EQ(db.ErrorMessage(), "no such table: nosuch");
    EXPECT_TRUE(db.Select("SELECT 1;"));
    EXPECT_EQ(db.Columns("t").size(), 3) << "the table is still there";
}

TEST_F(DatabaseFile, AFailedWriteIsRolledBackSoTheNextTransactionStarts)
{
    DatabaseRecord record;
    record.SetColumn("name", "same");
    ASSERT_TRUE(db.Insert("t", record));
    ASSERT_TRUE(db.BeginTransaction());
    EXPECT_FALSE(db.Insert("t", record));
    EXPECT_EQ(db.ErrorMessage(), "UNIQUE constraint failed: t.name");
    db.Rollback();
    EXPECT_EQ(db.ErrorMessage(), "UNIQUE constraint failed: t.name") << "the rollback keeps the failure's message";
    EXPECT_FALSE(db.InTransaction());
    ASSERT_TRUE(db.BeginTransaction());
    record.SetColumn("name", "other");
    ASSERT_TRUE(db.Insert("t", record));
    ASSERT_TRUE(db.Commit());
    EXPECT_EQ(Column("SELECT count(*) FROM t"), QStringList({"2"}));
}

TEST_F(DatabaseFile, AWriterWaitsForAnotherConnectionsTransaction)
{
    Database other(path);
    ASSERT_TRUE(other.Connect());
    ASSERT_TRUE(other.BeginTransaction());
    DatabaseRecord theirs;
    theirs.SetColumn("name", "theirs");
    ASSERT_TRUE(other.Insert("t", theirs));
    std::thread commit([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other.Commit();
    });
    // Reading meanwhile holds no lock and sees the committed state only.
    EXPECT_EQ(Column("SELECT count(*) FROM t"), QStringList({"0"}));
    ASSERT_TRUE(db.BeginTransaction()) << db.ErrorMessage().toStdString();
    DatabaseRecord ours;
    ours.SetColumn("name", "ours");
    EXPECT_TRUE(db.Insert("t", ours));
    EXPECT_TRUE(db.Commit());
    commit.join();
    EXPECT_EQ(Column("SELECT name FROM t ORDER BY rowid"), QStringList({"theirs", "ours"}));
}

TEST_F(DatabaseFile, TheUserVersionHoldsANumberOfOurOwn)
{
    qint64 version = -1;
    ASSERT_TRUE(db.UserVersion(version));
    EXPECT_EQ(version, 0);
    ASSERT_TRUE(db.SetUserVersion(123456789));
    Database other(path);
    ASSERT_TRUE(other.Connect());
    ASSERT_TRUE(other.UserVersion(version));
    EXPECT_EQ(version, 123456789);
    EXPECT_TRUE(db.SetSecureDelete(true));
}

TEST(RecordSetCursor, MovesWithinItsRowsAndReadsFieldsByNameOrPosition)
{
    RecordSet rs({"name", "Value", "rowid"}, {{"a", QString(), "1"}, {"b", "2", "7"}});
    EXPECT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(rs.FieldCount(), 3);
    EXPECT_EQ(rs.ColumnName(2), "Value");
    EXPECT_EQ(rs.ColumnPosition("VALUE"), 2);
    EXPECT_EQ(rs.ColumnPosition("missing"), 0);
    EXPECT_EQ(rs.Field("rowid"), "1");
    EXPECT_TRUE(rs.Field("value").isNull()) << "SQL NULL";
    rs.MoveNext();
    rs.MoveNext();
    EXPECT_TRUE(rs.AtEnd());
    rs.MoveNext();
    EXPECT_TRUE(rs.AtEnd());
    EXPECT_EQ(rs.Field(1), "");
    rs.SetField(1, "ignored");
    rs.MovePrevious();
    EXPECT_EQ(rs.Field("name"), "b");
    rs.SetField(2, "3");
    EXPECT_EQ(rs.Field(2), "3");
    rs.MoveFirst();
    rs.MovePrevious();
    EXPECT_EQ(rs.Field(1), "a");
    rs.MoveLast();
    EXPECT_EQ(rs.Field(3), "7");
    rs.Close();
    EXPECT_EQ(rs.RecordCount(), 0);
    EXPECT_TRUE(rs.AtEnd());
}
