// One connection to one SQLite file, the only place the program talks to
// the engine. Values and rowids are always bound; table and column names
// are checked against the table's own columns and quoted; every result is
// checked; query results are read completely into memory; a busy file is
// waited for (busy_timeout) instead of failing at once.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <mutex>

#include "framework/store/DatabaseRecord.h"
#include "framework/store/RecordSet.h"

struct sqlite3;
struct sqlite3_stmt;

class Database {
public:
    // How long a statement waits for another connection's lock.
    static constexpr int kBusyTimeoutMs = 5000;

    explicit Database(const QString& file = QString());
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void SetFile(const QString& file);
    QString File() const { return myFile; }

    // Makes a new, empty database file with mode 0600 and opens it. An
    // empty regular file of the user's own (what a creation cut short
    // leaves) is taken over as if it were new. Fails when anything else (a
    // file with content, a link, another user's file) is already there.
    bool CreateDatabaseFile();
    // Opens the existing file and proves that it is a database. Answers true
    // at once when the connection is already open.
    bool Connect();
    bool IsConnected() const;
    void Close();

    // Runs one statement of the program's own text (a table statement, a
    // transaction statement); never text built from values.
    bool Execute(const QString& statement);
    // Runs one read-only statement with its values bound to ?1, ?2, ...
    // and reads every row. nullptr when the engine refuses it.
    RecordSetRef Select(const QString& query, const QStringList& values = {});

    // The statements of a write. BeginTransaction takes the write lock at
    // once (waiting up to the busy time-out), so two connections never meet
    // half-way through their transactions.
    bool BeginTransaction();
    bool Commit();
    // Ends an open transaction without its changes; does nothing outside one.
    void Rollback();
    bool InTransaction() const;

    // Inserts one row; an empty record inserts the table's default values.
    // rowid, when given, receives the new row's rowid.
    bool Insert(const QString& table, const DatabaseRecord& record, qint64* rowid = nullptr);
    // Writes one field of the row with this rowid. Fails when no row has it.
    bool UpdateField(const QString& table, const QString& column, qint64 rowid, const QString& value);
    // Deletes the row with this rowid. Fails when no row has it.
    bool DeleteRecord(const QString& table, qint64 rowid);

    // The table's name and columns as the schema spells them; empty when the
    // file has no such table.
    QString TableName(const QString& table);
    QStringList Columns(const QString& table);

    // The file's user_version header field (0 on a new file).
    bool UserVersion(qint64& value);
    bool SetUserVersion(qint64 value);
    // Puts the file in write-ahead mode (it stays so for every connection)
    // and lets this connection's commits end without waiting for the disk;
    // a commit still survives a killed process. The log and index files
    // ("-wal", "-shm") take the file's own mode. False leaves the file as
    // it was, in its rollback journal mode.
    bool SetWriteAheadLog();
    // Turns on overwriting of deleted content for this connection.
    bool SetSecureDelete(bool on);

    // The engine's message for the last failure on this connection.
    QString ErrorMessage() const;
    int ErrorCode() const { return myErrorCode; }

    // What a failure code means for the user, so that a refusal can be told
    // in the program's own words rather than the engine's.
    enum class Failure { Duplicate, Busy, DiskFull, ReadOnly, DiskError, Damaged, NoSuchRecord, Schema, Other };
    static Failure KindOf(int code);

    // Held by a caller that runs several statements as one step, so another
    // thread using the same connection cannot interleave with them.
    std::unique_lock<std::recursive_mutex> Lock() const { return std::unique_lock(myMutex); }

private:
    bool Open(int flags);
    // The file at path opened for writing when it is an empty regular file
    // owned by this user (not followed through a link); -1 otherwise.
    static int OpenEmptyFileOfOurOwn(const QByteArray& path);
    bool Configure();
    sqlite3_stmt* Prepare(const QString& sql);
    bool Run(sqlite3_stmt* statement);
    bool Fail(const QString& message, int code);
    bool FailFromEngine();
    void ClearCaches();
    bool ResolveColumns(const QString& table, QString& tableName, QStringList& columns);
    bool CheckedColumn(const QStringList& columns, const QString& column, QString& canonical) const;

    QString myFile;
    sqlite3* myDb = nullptr;
    QString myErrorMessage;
    int myErrorCode = 0;
    QHash<QString, sqlite3_stmt*> myStatements;
    struct TableInfo {
        QString name;
        QStringList columns;
    };
    QHash<QString, TableInfo> myTables;
    mutable std::recursive_mutex myMutex;
};
