/*
 * Opens or creates the store file through SQLite and serves reads and writes over that connection.
 * Connect or CreateDatabaseFile has to succeed first; both go through Open and Configure. SQL text
 * goes to Prepare, which keeps statements by their text, and then to Run, or is stepped in Select
 * when rows are wanted. Writes first pass ResolveColumns, which gives names as the schema spells
 * them. A recursive mutex guards the shared state and lets one locked method call another, as
 * Insert reaches Select. Failures end in Fail, which keeps message and code.
 */
#include "framework/store/Database.h"

#include <QByteArray>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Statements the program keeps prepared; a handful of texts per store, so
// the cache only needs a ceiling against an unexpected stream of queries.
constexpr int kStatementCacheLimit = 64;

// Identifiers cannot be bound like values, so they go into the SQL text in double quotes with
// inner quotes doubled: a"b becomes "a""b".
QString Quoted(const QString& identifier)
{
    QString inner = identifier;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

// Judges what the engine left unread after the first statement: "COMMIT; " leaves a blank and
// passes, "COMMIT; BEGIN" does not, nor does a trailing SQL comment. Null counts as blank.
bool OnlyBlanks(const char* text)
{
    for (; text && *text; ++text) {
        if (*text != ' ' && *text != '\t' && *text != '\n' && *text != '\r' && *text != ';')
            return false;
    }
    return true;
}

}  // namespace

// Only stores the name; the file is not touched until Connect or CreateDatabaseFile.
Database::Database(const QString& file) : myFile(file)
{
}

Database::~Database()
{
    Close();
}

void Database::SetFile(const QString& file)
{
    std::lock_guard lock(myMutex);
    // An open connection belongs to the old file, so a new name closes it and the caller must
    // connect again; the same name leaves it open.
    if (file != myFile)
        Close();
    myFile = file;
}

bool Database::IsConnected() const
{
    std::lock_guard lock(myMutex);
    return myDb != nullptr;
}

// Statements are finalized first, because sqlite3_close_v2 keeps a connection alive for as long as
// statements remain on it. A second call finds nothing left to release, so failure paths and the
// destructor can call it in any state.
void Database::Close()
{
    std::lock_guard lock(myMutex);
    ClearCaches();
    for (sqlite3_stmt* statement : std::as_const(myStatements))
        sqlite3_finalize(statement);
    myStatements.clear();
    if (myDb) {
        sqlite3_close_v2(myDb);
        myDb = nullptr;
    }
}

// Answers false so that a caller can record a failure and return it in one line. Success does not
// clear the two fields, so they have a meaning only after a call has failed.
bool Database::Fail(const QString& message, int code)
{
    myErrorMessage = message;
    myErrorCode = code;
    return false;
}

// Has to run right after the failing engine call, since a later call on the connection may replace
// its message and code.
bool Database::FailFromEngine()
{
    if (!myDb)
        return Fail(QStringLiteral("no database is open"), SQLITE_MISUSE);
    return Fail(QString::fromUtf8(sqlite3_errmsg(myDb)), sqlite3_extended_errcode(myDb));
}

// Expects extended codes. A unique violation, 2067 (19 + 8 * 256), is matched whole, while a NOT
// NULL violation, 1299, shares the low byte 19 but ends as Other. For the remaining codes the low
// byte decides: 517, a busy snapshot, gives 5, which is SQLITE_BUSY.
Database::Failure Database::KindOf(int code)
{
    if (code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY)
        return Failure::Duplicate;
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Failure::Busy;
    case SQLITE_FULL:
        return Failure::DiskFull;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
        return Failure::ReadOnly;
    case SQLITE_IOERR:
        return Failure::DiskError;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return Failure::Damaged;
    case SQLITE_NOTFOUND:
        return Failure::NoSuchRecord;
    case SQLITE_ERROR:
    case SQLITE_SCHEMA:
        return Failure::Schema;
    default:
        return Failure::Other;
    }
}

QString Database::ErrorMessage() const
{
    std::lock_guard lock(myMutex);
    return myErrorMessage;
}

// SQLite takes an empty file for an empty database, so the file is made here with its mode set,
// and the engine then opens it without leave to create one. The mode is set again on the
// descriptor because a file taken over may have a wider one.
bool Database::CreateDatabaseFile()
{
    std::lock_guard lock(myMutex);
    if (myFile.isEmpty())
        return Fail(QStringLiteral("the database has no file"), SQLITE_CANTOPEN);
    Close();
    const QByteArray path = QFile::encodeName(myFile);
    // O_EXCL and O_NOFOLLOW: never adopt a file or a link someone else put
    // in our place. Journals inherit the file's mode, so they are 0600 too.
    int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    const bool made = fd >= 0;
    // A refusal leaves errno at EEXIST again, so the message below says that the file exists.
    if (!made && errno == EEXIST)
        fd = OpenEmptyFileOfOurOwn(path);
    if (fd < 0)
        return Fail(QString::fromLocal8Bit(std::strerror(errno)), SQLITE_CANTOPEN);
    ::fchmod(fd, 0600);
    ::close(fd);
    if (!Open(SQLITE_OPEN_READWRITE)) {
        const QString message = myErrorMessage;
        const int code = myErrorCode;
        // A file that was taken over, not made here, stays in place.
        if (made)
            ::unlink(path.constData());  // the empty file made just now
        return Fail(message, code);
    }
    return true;
}

// The checks use the open descriptor rather than the path, so they hold for the very file returned
// even if the path is replaced meanwhile. Refusals set errno last, as close may change it and the
// caller builds its message from it. The caller closes the descriptor.
int Database::OpenEmptyFileOfOurOwn(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        errno = EEXIST;
        return -1;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size != 0 || info.st_uid != ::geteuid()) {
        ::close(fd);
        errno = EEXIST;
        return -1;
    }
    return fd;
}

bool Database::Connect()
{
    std::lock_guard lock(myMutex);
    if (myDb)
        return true;
    if (myFile.isEmpty())
        return Fail(QStringLiteral("the database has no file"), SQLITE_CANTOPEN);
    if (!Open(SQLITE_OPEN_READWRITE))
        return false;
    // A file made by an older version may be readable by others; it holds
    // commands we run and account data.
    struct stat info;
    const QByteArray path = QFile::encodeName(myFile);
    // Drops the bits of group and others and keeps the owner's: 0644 becomes 0600.
    if (::stat(path.constData(), &info) == 0 && info.st_uid == ::geteuid() && (info.st_mode & 077))
        ::chmod(path.constData(), info.st_mode & 0700);
    return true;
}

// Overwrites myDb, so no connection may be open on entry; CreateDatabaseFile closes it first and
// Connect returns early.
bool Database::Open(int flags)
{
    const QByteArray path = QFile::encodeName(myFile);
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.constData(), &db, flags | SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_EXRESCODE, nullptr);
    if (rc != SQLITE_OK) {
        // The engine can hand out a handle even when opening fails; it carries the message and
        // still has to be closed. Without a handle the text comes from the code alone.
        const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        return Fail(message, rc);
    }
    // Set before Configure, whose Select works on myDb; Close takes it back on failure.
    myDb = db;
    if (!Configure()) {
        const QString message = myErrorMessage;
        const int code = myErrorCode;
        Close();
        return Fail(message, code);
    }
    return true;
}

bool Database::Configure()
{
    sqlite3_extended_result_codes(myDb, 1);
    // Set before the first read, so that reading the schema below already waits for another
    // connection's lock.
    sqlite3_busy_timeout(myDb, kBusyTimeoutMs);
    // A store file is outside input: its schema must not be able to run
    // functions or corrupt the file through the program.
    sqlite3_db_config(myDb, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(myDb, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // The engine opens lazily; reading the schema proves the file is a
    // database (and not, say, a text file under the store's name).
    return Select(QStringLiteral("SELECT count(*) FROM sqlite_master")) != nullptr;
}

// Forgets table names and columns only. Prepared statements stay, as the engine prepares them anew
// by itself after a schema change.
void Database::ClearCaches()
{
    myTables.clear();
}

// The cache owns the statement returned, so callers must not finalize it. A later Prepare may
// empty the cache, so a caller uses its statement before preparing another. The caller holds the
// mutex.
sqlite3_stmt* Database::Prepare(const QString& sql)
{
    if (!myDb) {
        FailFromEngine();
        return nullptr;
    }
    auto cached = myStatements.constFind(sql);
    if (cached != myStatements.constEnd()) {
        // A statement may come back here half-way or with old values, as after a failed Select;
        // binding to one that is not reset would be refused.
        sqlite3_reset(*cached);
        sqlite3_clear_bindings(*cached);
        return *cached;
    }
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v3(myDb, text.constData(), static_cast<int>(text.size()), SQLITE_PREPARE_PERSISTENT, &statement,
                           &tail) != SQLITE_OK) {
        FailFromEngine();
        return nullptr;
    }
    // Empty text or a lone comment prepares without an error but yields no statement.
    if (!statement) {
        Fail(QStringLiteral("the statement holds no SQL"), SQLITE_MISUSE);
        return nullptr;
    }
    if (!OnlyBlanks(tail)) {
        sqlite3_finalize(statement);
        Fail(QStringLiteral("only one SQL statement may be run at a time"), SQLITE_MISUSE);
        return nullptr;
    }
    // The cache is emptied as a whole: the 65th distinct text finalizes the 64 before it and is
    // then the only entry.
    if (myStatements.size() >= kStatementCacheLimit) {
        for (sqlite3_stmt* old : std::as_const(myStatements))
            sqlite3_finalize(old);
        myStatements.clear();
    }
    myStatements.insert(sql, statement);
    return statement;
}

bool Database::Run(sqlite3_stmt* statement)
{
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    }
    const bool ok = rc == SQLITE_DONE;
    if (!ok)
        FailFromEngine();
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return ok;
}

// The table cache is dropped even when the statement fails; the next use of a table reads its
// columns anew.
bool Database::Execute(const QString& statement)
{
    std::lock_guard lock(myMutex);
    sqlite3_stmt* prepared = Prepare(statement);
    if (!prepared)
        return false;
    const bool ok = Run(prepared);
    ClearCaches();  // the statement may have changed the schema
    return ok;
}

RecordSetRef Database::Select(const QString& query, const QStringList& values)
{
    std::lock_guard lock(myMutex);
    sqlite3_stmt* statement = Prepare(query);
    if (!statement)
        return nullptr;
    if (!sqlite3_stmt_readonly(statement)) {
        Fail(QStringLiteral("only a query can be read as a record set"), SQLITE_MISUSE);
        return nullptr;
    }
    // The engine counts by the highest parameter number, so a query that uses ?1 twice still asks
    // for one value.
    if (sqlite3_bind_parameter_count(statement) != values.size()) {
        Fail(QStringLiteral("the query asks for %1 values, %2 given")
                 .arg(sqlite3_bind_parameter_count(statement))
                 .arg(values.size()),
             SQLITE_RANGE);
        return nullptr;
    }
    for (int i = 0; i < values.size(); ++i) {
        const QByteArray value = values.at(i).toUtf8();
        // SQLITE_TRANSIENT makes the engine copy the bytes, since value is gone after this pass.
        // Parameters count from 1, the list from 0.
        sqlite3_bind_text(statement, i + 1, value.constData(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    }
    const int columnCount = sqlite3_column_count(statement);
    QStringList columns;
    for (int i = 0; i < columnCount; ++i)
        columns.append(QString::fromUtf8(sqlite3_column_name(statement, i)));
    QList<QStringList> rows;
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        QStringList row;
        row.reserve(columnCount);
        for (int i = 0; i < columnCount; ++i) {
            if (sqlite3_column_type(statement, i) == SQLITE_NULL) {
                row.append(QString());
            } else {
                // The text is fetched before its length: the first call converts the field to
                // UTF-8, so a number 42 becomes "42", and the second then counts those bytes.
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
                row.append(QString::fromUtf8(text, sqlite3_column_bytes(statement, i)));
            }
        }
        rows.append(std::move(row));
    }
    // Rows read before the error are discarded, so a caller never gets a partial result.
    if (rc != SQLITE_DONE) {
        FailFromEngine();
        sqlite3_reset(statement);
        return nullptr;
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return std::make_shared<RecordSet>(std::move(columns), std::move(rows));
}

// SQLite does not nest BEGIN, so a call inside an open transaction fails.
bool Database::BeginTransaction()
{
    std::lock_guard lock(myMutex);
    sqlite3_stmt* statement = Prepare(QStringLiteral("BEGIN IMMEDIATE TRANSACTION"));
    return statement && Run(statement);
}

// A refused COMMIT, for instance on a busy file, can leave the transaction open; the caller then
// tries again or calls Rollback.
bool Database::Commit()
{
    std::lock_guard lock(myMutex);
    sqlite3_stmt* statement = Prepare(QStringLiteral("COMMIT"));
    return statement && Run(statement);
}

void Database::Rollback()
{
    std::lock_guard lock(myMutex);
    // Autocommit is off only inside a transaction. The engine may have rolled back by itself after
    // a severe error such as a full disk, and a ROLLBACK would then fail.
    if (!myDb || sqlite3_get_autocommit(myDb))
        return;
    // Keep the message of the failure that made us roll back.
    const QString message = myErrorMessage;
    const int code = myErrorCode;
    if (sqlite3_stmt* statement = Prepare(QStringLiteral("ROLLBACK")))
        Run(statement);
    myErrorMessage = message;
    myErrorCode = code;
}

bool Database::InTransaction() const
{
    std::lock_guard lock(myMutex);
    return myDb && !sqlite3_get_autocommit(myDb);
}

// The lower-case key lets "Users" and "users" share one entry. Only tables that were found are
// remembered, so a missing one is looked up again on each call.
bool Database::ResolveColumns(const QString& table, QString& tableName, QStringList& columns)
{
    const QString key = table.toLower();
    auto known = myTables.constFind(key);
    if (known != myTables.constEnd()) {
        tableName = known->name;
        columns = known->columns;
        return true;
    }
    RecordSetRef names = Select(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE"), {table});
    if (!names)
        return false;
    if (names->RecordCount() == 0)
        return Fail(QStringLiteral("no such table: %1").arg(table), SQLITE_ERROR);
    tableName = names->Field(1);
    RecordSetRef info = Select(QStringLiteral("SELECT name FROM pragma_table_info(?1)"), {tableName});
    if (!info)
        return false;
    columns.clear();
    for (info->MoveFirst(); !info->AtEnd(); info->MoveNext())
        columns.append(info->Field(1));
    myTables.insert(key, {tableName, columns});
    return true;
}

// Leaves canonical untouched and records no error when nothing matches; the caller words the
// failure.
bool Database::CheckedColumn(const QStringList& columns, const QString& column, QString& canonical) const
{
    for (const QString& known : columns) {
        if (known.compare(column, Qt::CaseInsensitive) == 0) {
            canonical = known;
            return true;
        }
    }
    return false;
}

// A missing table and an engine failure both give an empty name; the recorded error tells them
// apart.
QString Database::TableName(const QString& table)
{
    std::lock_guard lock(myMutex);
    QString name;
    QStringList columns;
    return ResolveColumns(table, name, columns) ? name : QString();
}

QStringList Database::Columns(const QString& table)
{
    std::lock_guard lock(myMutex);
    QString name;
    QStringList columns;
    return ResolveColumns(table, name, columns) ? columns : QStringList();
}

// Columns a and b of table t give INSERT INTO "t" ("a","b") VALUES (?1,?2). Values stay out of the
// text, so records with the same columns in the same order reuse one prepared statement. Columns
// the record lacks get their defaults.
bool Database::Insert(const QString& table, const DatabaseRecord& record, qint64* rowid)
{
    std::lock_guard lock(myMutex);
    QString tableName;
    QStringList columns;
    if (!ResolveColumns(table, tableName, columns))
        return false;
    QString sql = QStringLiteral("INSERT INTO ") + Quoted(tableName);
    if (record.IsEmpty()) {
        sql += QStringLiteral(" DEFAULT VALUES");
    } else {
        QStringList names;
        QStringList places;
        for (int i = 0; i < record.Count(); ++i) {
            QString canonical;
            if (!CheckedColumn(columns, record.ColumnName(i), canonical))
                return Fail(QStringLiteral("table %1 has no column named %2").arg(tableName, record.ColumnName(i)),
                            SQLITE_ERROR);
            names.append(Quoted(canonical));
            places.append(QStringLiteral("?%1").arg(i + 1));
        }
        sql += QStringLiteral(" (") + names.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") +
               places.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    sqlite3_stmt* statement = Prepare(sql);
    if (!statement)
        return false;
    // Runs in the same order as the loop that numbered the places, so value i meets ?i+1; an empty
    // record binds nothing.
    for (int i = 0; i < record.Count(); ++i) {
        const QByteArray value = record.Value(i).toUtf8();
        sqlite3_bind_text(statement, i + 1, value.constData(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    }
    if (!Run(statement))
        return false;
    // Read while the mutex is still held, before another insert on this connection can replace it.
    // On failure the caller's variable is left as it was.
    if (rowid)
        *rowid = sqlite3_last_insert_rowid(myDb);
    return true;
}

bool Database::UpdateField(const QString& table, const QString& column, qint64 rowid, const QString& value)
{
    std::lock_guard lock(myMutex);
    QString tableName;
    QStringList columns;
    if (!ResolveColumns(table, tableName, columns))
        return false;
    QString canonical;
    if (!CheckedColumn(columns, column, canonical))
        return Fail(QStringLiteral("no such column: %1").arg(column), SQLITE_ERROR);
    // Both names go in with a single arg call, so a "%2" inside a table name is not taken for a
    // place to fill.
    sqlite3_stmt* statement =
        Prepare(QStringLiteral("UPDATE %1 SET %2 = ?1 WHERE rowid = ?2").arg(Quoted(tableName), Quoted(canonical)));
    if (!statement)
        return false;
    const QByteArray text = value.toUtf8();
    sqlite3_bind_text(statement, 1, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(statement, 2, rowid);
    if (!Run(statement))
        return false;
    // An UPDATE that matches no row is no error to the engine, so the count decides. A row given
    // the text it already had still counts as changed.
    if (sqlite3_changes(myDb) == 0)
        return Fail(QStringLiteral("no record has the key %1").arg(rowid), SQLITE_NOTFOUND);
    return true;
}

// Deleting the same rowid twice succeeds once; the second call fails with SQLITE_NOTFOUND, which
// KindOf turns into NoSuchRecord.
bool Database::DeleteRecord(const QString& table, qint64 rowid)
{
    std::lock_guard lock(myMutex);
    QString tableName;
    QStringList columns;
    if (!ResolveColumns(table, tableName, columns))
        return false;
    sqlite3_stmt* statement = Prepare(QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(Quoted(tableName)));
    if (!statement)
        return false;
    sqlite3_bind_int64(statement, 1, rowid);
    if (!Run(statement))
        return false;
    if (sqlite3_changes(myDb) == 0)
        return Fail(QStringLiteral("no record has the key %1").arg(rowid), SQLITE_NOTFOUND);
    return true;
}

// On failure value keeps what it held, so the answer has to be checked before it is used.
bool Database::UserVersion(qint64& value)
{
    std::lock_guard lock(myMutex);
    RecordSetRef result = Select(QStringLiteral("SELECT user_version FROM pragma_user_version"));
    if (!result || result->RecordCount() == 0)
        return false;
    value = result->Field(1).toLongLong();
    return true;
}

// The number is stored in the file's header, so inside a transaction it is kept or undone with the
// other changes.
bool Database::SetUserVersion(qint64 value)
{
    std::lock_guard lock(myMutex);
    // A pragma takes no bound values; the number is ours, never outside text.
    sqlite3_stmt* statement = Prepare(QStringLiteral("PRAGMA user_version = %1").arg(static_cast<qint32>(value)));
    return statement && Run(statement);
}

// Call it outside a transaction, as SQLite does not change to or from write-ahead mode within one.
bool Database::SetWriteAheadLog()
{
    std::lock_guard lock(myMutex);
    sqlite3_stmt* statement = Prepare(QStringLiteral("PRAGMA journal_mode = WAL"));
    if (!statement)
        return false;
    QString mode;
    // Stepped here instead of through Run, which would drop the row that names the mode now in
    // force.
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW)
        mode = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    const bool failed = rc != SQLITE_ROW && rc != SQLITE_DONE;
    if (failed)
        FailFromEngine();
    sqlite3_reset(statement);
    if (failed)
        return false;
    // A refused switch may come back as a plain row with the old mode, such as "delete", and not
    // as an error.
    if (mode.compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
        return Fail(QStringLiteral("the file keeps its rollback journal (") + mode + QLatin1Char(')'), SQLITE_ERROR);
    // In write-ahead mode a commit is in the file's log when it returns, so
    // a killed program keeps it; only the checkpoints wait for the disk.
    return Execute(QStringLiteral("PRAGMA synchronous = NORMAL"));
}

bool Database::SetSecureDelete(bool on)
{
    std::lock_guard lock(myMutex);
    sqlite3_stmt* statement = Prepare(on ? QStringLiteral("PRAGMA secure_delete = ON") : QStringLiteral("PRAGMA secure_delete = OFF"));
    return statement && Run(statement);
}
