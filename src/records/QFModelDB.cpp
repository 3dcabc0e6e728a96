/*
 * Backs the record model with a database file. Constructor opens the file, creating it first when
 * there is none, and quits the program if it is write protected or does not open. Each table has
 * an entry with its last query and the recordset that query gave; reading and moving work on that
 * recordset. Changes find their record by rowid and run through Transact, which leaves the kind of
 * failure in myLastFailure for the message to the user. After a change, either the recordset is
 * patched in place or the query is run again, and then the view is told.
 */
#include "records/QFModelDB.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <unistd.h>

#include "framework/base/ProgramFolders.h"
#include "framework/base/UserInterface.h"

namespace {

const QString kEndOfLine = QStringLiteral("\n");
const QString kReturn = QStringLiteral("\r");

const QString kWriteProtected =
    QStringLiteral("The database's folder or the database file itself is write protected.") + kEndOfLine + kEndOfLine +
    QStringLiteral("Please disable the write protection or copy the application and its database file to a writeable "
                   "directory.") +
    kEndOfLine + kEndOfLine + QStringLiteral("The application will quit now.");
const QString kFailedToOpen = QStringLiteral("Failed to open the database");
const QString kEmptyQuery = QStringLiteral("QFModelDB: Empty query");
const QString kNoRecordSetFound = QStringLiteral("No recordset found : ");
const QString kNoRecordSet = QStringLiteral("Move...: No RS");
const QString kTableFailed = QStringLiteral("The database table could not be created: ");
const QString kKeyIsFixed = QStringLiteral("The record key cannot be changed.");

// Refusals, in the program's words: which record, then why.
const QString kFieldRefused = QStringLiteral("The change to the record \"%1\" could not be saved: %2.");
// In the unnamed texts %1 is the reason; in the named ones %1 is the record and %2 the reason.
const QString kFieldRefusedUnnamed = QStringLiteral("The change to a record without a name could not be saved: %1.");
const QString kInsertRefused = QStringLiteral("The new record \"%1\" could not be saved: %2.");
const QString kInsertRefusedUnnamed = QStringLiteral("The new record could not be saved: %1.");
const QString kDeleteRefused = QStringLiteral("The record \"%1\" could not be deleted: %2.");
const QString kDeleteRefusedUnnamed = QStringLiteral("A record without a name could not be deleted: %1.");
const QString kReasonDuplicate = QStringLiteral("another record already has the same value in a field that must be unique");
const QString kReasonBusy = QStringLiteral("another program is using the database file; please try again");
const QString kReasonDiskFull = QStringLiteral("the disk is full");
const QString kReasonReadOnly = QStringLiteral("the database file cannot be written");
const QString kReasonDiskError = QStringLiteral("the disk could not be read or written");
const QString kReasonDamaged = QStringLiteral("the database file is damaged");
const QString kReasonNoSuchRecord = QStringLiteral("the record is no longer in the database file");
const QString kReasonSchema = QStringLiteral("the database file's table is not laid out as this program expects");
const QString kReasonOther = QStringLiteral("the database refused it");
const QString kNoDatabase = QStringLiteral("no database is open");

// The creation messages. The first names the product itself, the others the
// application's reported name.
const QString kFolderNotWriteable =
    QStringLiteral("Please copy Norvane to a writeable directory.") + kEndOfLine + kEndOfLine +
    QStringLiteral("Norvane's current directory isn't writeable.") + kEndOfLine + kEndOfLine +
    QStringLiteral("Thus, Norvane can't create a new database nor can't Norvane use an existing database file.") +
    kEndOfLine + kEndOfLine + QStringLiteral("Norvane will quit now.");
// This text and those below that start with a blank are put after the application's name.
const QString kCantLocateFileLocation = QStringLiteral(" can't locate its own file location [E-1002]");
const QString kCantLocateFolder = QStringLiteral(" can't locate its ownfolder [E-1003]");
const QString kNoWriteAccess = QStringLiteral(" can't create a new database. You don't have write access! [E-1004]");
const QString kCreateFailedNoFolder = QStringLiteral(" ailed to create the database file [E-1001]");
const QString kFailedToFind = QStringLiteral("Failed to find ");
const QString kFilesFolder = QStringLiteral("'s file folder.");
const QString kCreateFailed = QStringLiteral(" failed to create the database file");
const QString kFileSystemTrouble = QStringLiteral("File system trouble [E-1005]");

const QString kRowid = QStringLiteral("rowid");

bool IsFolder(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

// No file there, or an empty one: a creation cut short (a crash, a full
// disk) before the engine wrote the first page leaves a file of 0 bytes,
// which holds no table and would refuse every row for good.
bool NeedsCreating(const QString& file)
{
    const QFileInfo info(file);
    // A link to an empty file does not count as one to create; a link whose target is gone does,
    // as exists() follows it.
    return !info.exists() || (!info.isSymLink() && info.isFile() && info.size() == 0);
}

// The process's own rights decide, as the engine will meet them; for root
// without the override capability this is the plain permission bits.
bool CanWriteFolder(const QString& folder)
{
    // Making a file in a folder takes the right to search it as well as the right to write it.
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

bool CanWriteFile(const QString& file)
{
    return ::access(QFile::encodeName(file).constData(), W_OK) == 0;
}

QString ApplicationName()
{
    return QCoreApplication::applicationName();
}

}  // namespace

QFModelDB::~QFModelDB() = default;

// The base is reset first, since it sets the view. Recordsets of an earlier connection are dropped
// before the file is opened.
void QFModelDB::Constructor(QFView* view)
{
    QFModel::Constructor(view);
    myRSDict.clear();
    ConnectToDB();
}

// A derived store supplies its file name here, and StoreFile puts it after the data folder.
QString QFModelDB::DBName()
{
    return QString();
}

void QFModelDB::CreateEmptyDatabase()
{
}

QString QFModelDB::StoreFile()
{
    return ProgramFolders::DataFolder() + QLatin1Char('/') + DBName();
}

// The flag lets the code that called for a creation see that the program is ending, and stop
// instead of going on to connect.
void QFModelDB::QuitApplication(int code)
{
    myQuitRequested = true;
    Ui::Quit(code);
}

// Opens the file chosen earlier, or else the store's own file. Write protection is checked before
// anything is opened, so that the user hears the cause rather than a failed open.
void QFModelDB::ConnectToDB()
{
    const QString file = myDBFolderItem.isEmpty() ? StoreFile() : myDBFolderItem;
    const QString folder = QFileInfo(file).absolutePath();
    // A folder that does not exist is not reported as protected; that trouble shows up when the
    // file is created or opened.
    const bool folderProtected = IsFolder(folder) && !CanWriteFolder(folder);
    const bool fileProtected = QFileInfo::exists(file) && !CanWriteFile(file);
    if (folderProtected || fileProtected) {
        Ui::Beep();
        Ui::MsgBox(kWriteProtected);
        QuitApplication(0);
        return;
    }
    ConnectToDBUsingFolderItem(file);
}

// Creates the file if needed, then connects. CreateEmptyDatabase is the derived store's step and
// may end in a request to quit, which is checked before connecting.
void QFModelDB::ConnectToDBUsingFolderItem(const QString& file)
{
    db = std::make_unique<Database>(file);
    if (NeedsCreating(file)) {
        CreateEmptyDatabase();
        if (myQuitRequested)
            return;
    }
    // db may be another object by now, since CreateStoreDatabase puts a new one in its place.
    if (!db || !db->Connect()) {
        Ui::MsgBox(kFailedToOpen);
        QuitApplication(1);
        return;
    }
    // Remembered only after a successful connect; from then on ConnectToDB uses this path instead
    // of StoreFile.
    myDBFolderItem = file;
}

// Creates the store's file with its table and default rows. The checks run from the folder inwards
// so that the message names the first obstacle. Only a write-protected folder asks the program to
// quit here; the other checks show their message and return to the caller.
void QFModelDB::CreateStoreDatabase(const CreationPlan& plan)
{
    db = std::make_unique<Database>();
    const QString file = StoreFile();
    const QString folder = QFileInfo(file).absolutePath();
    const QString name = ApplicationName();

    if (IsFolder(folder) && !CanWriteFolder(folder)) {
        Ui::Beep();
        Ui::MsgBox(kFolderNotWriteable);
        QuitApplication(0);
        return;
    }

    const QString appFolder = ProgramFolders::DataFolder();
    if (appFolder.isEmpty()) {
        Ui::MsgBox(name + kCantLocateFileLocation);
        return;
    }
    if (!IsFolder(appFolder)) {
        Ui::MsgBox(name + kCantLocateFolder);
        return;
    }
    if (!CanWriteFolder(appFolder)) {
        Ui::MsgBox(name + kNoWriteAccess);
        return;
    }

    db->SetFile(file);
    if (!db->CreateDatabaseFile()) {
        if (folder.isEmpty())
            Ui::MsgBox(name + kCreateFailedNoFolder + kReturn + kReturn + kFailedToFind + name + kFilesFolder);
        else
            Ui::MsgBox(name + kCreateFailed + kReturn + kReturn + QFileInfo(file).absoluteFilePath());
        return;
    }

    // Linux files carry no creator or type codes and no hidden-extension flag;
    // the file's type comes from its name.

    // The table and its default rows are one transaction: a program killed
    // half way leaves no table rather than a table that lacks defaults the
    // next start would never add.
    const std::optional<QString> failure = Transact(
        [&] { return db->Execute(plan.tableStatement) && (!plan.fillTable || plan.fillTable()); }, true);
    // Transact's answer is the error text, empty of value on success. The success message below is
    // shown only when the file exists and the table was made.
    if (failure)
        Ui::MsgBox(kTableFailed + *failure);

    if (!QFileInfo::exists(file))
        Ui::MsgBox(kFileSystemTrouble);
    else if (!failure)
        Ui::MsgBox(plan.successMessage(file));
    myDBFolderItem = file;
}

bool QFModelDB::BeginTransaction()
{
    return db && db->BeginTransaction();
}

bool QFModelDB::EndTransaction()
{
    return db && db->Commit();
}

// Runs write and answers nothing on success or the database's error text on failure, with its kind
// in myLastFailure. With useTransaction false it neither begins, commits nor rolls back, which
// leaves that to a caller that has its own transaction open.
std::optional<QString> QFModelDB::Transact(const std::function<bool()>& write, bool useTransaction)
{
    if (!db || !db->IsConnected())
        return kNoDatabase;
    // Held until the return, so that the error code and text read below belong to this write and
    // not to one from another thread.
    auto lock = db->Lock();
    myLastFailure = Database::Failure::Other;
    const auto failed = [this] {
        myLastFailure = Database::KindOf(db->ErrorCode());
        return db->ErrorMessage();
    };
    if (useTransaction && !BeginTransaction())
        return failed();
    if (!write()) {
        // The error is read before the rollback, which is a database call of its own and could
        // replace it.
        const QString message = failed();
        if (useTransaction)
            db->Rollback();
        return message;
    }
    // A refused commit can leave the transaction open, so it is rolled back as well.
    if (useTransaction && !EndTransaction()) {
        const QString message = failed();
        db->Rollback();
        return message;
    }
    return std::nullopt;
}

// Takes a table name or a data key: "hosts" and "hosts.name" find the same entry. The answer is
// null without an entry, and also when the last query failed.
RecordSetRef QFModelDB::GetRSForName(const QString& table)
{
    auto entry = myRSDict.constFind(TableOf(table));
    return entry == myRSDict.constEnd() ? nullptr : entry->recordset;
}

void QFModelDB::SetRSForName(const QString& table, const RecordSetRef& recordSet)
{
    myRSDict[TableOf(table)].recordset = recordSet;
}

QString QFModelDB::GetQueryForName(const QString& table)
{
    auto entry = myRSDict.constFind(TableOf(table));
    return entry == myRSDict.constEnd() ? QString() : entry->query;
}

// Makes the entry if there is none and leaves its recordset alone, so until RunQuery replaces it
// the recordset may stem from an older query.
void QFModelDB::SetQueryForName(const QString& table, const QString& query)
{
    myRSDict[TableOf(table)].query = query;
}

// Replaces the table's recordset with the query's result and stands on its first record. The query
// is remembered before it runs, so that MoveFirst can repeat it even after a failure.
void QFModelDB::RunQuery(const QString& table, const QString& query)
{
    SetQueryForName(table, query);
    // The old recordset is closed and dropped first; if the new query fails, the table has none
    // rather than outdated records.
    if (RecordSetRef old = GetRSForName(table)) {
        old->Close();
        SetRSForName(table, nullptr);
    }
    if (query.isEmpty())
        Ui::MsgBox(kEmptyQuery);
    RecordSetRef result;
    // Stands as the reason when no database is connected; a refused query replaces it with the
    // database's own text.
    QString error = kNoDatabase;
    if (db && db->IsConnected()) {
        auto lock = db->Lock();
        result = db->Select(query);
        if (!result)
            error = db->ErrorMessage();
    }
    SetRSForName(table, result);
    if (!result) {
        Ui::MsgBox(kNoRecordSetFound + error);
        return;
    }
    result->MoveFirst();
}

// Goes to the first record by running the remembered query again, so it also picks up changes made
// since. Any recordset a caller still holds for this table is closed by it.
void QFModelDB::MoveFirst(const QString& table)
{
    if (!GetRSForName(table))
        Ui::MsgBox(kNoRecordSet);
    RunQuery(table, GetQueryForName(table));
}

void QFModelDB::MoveNext(const QString& table)
{
    RecordSetRef rs = GetRSForName(table);
    if (!rs) {
        Ui::MsgBox(kNoRecordSet);
        return;
    }
    rs->MoveNext();
}

void QFModelDB::MovePrevious(const QString& table)
{
    if (RecordSetRef rs = GetRSForName(table))
        rs->MovePrevious();
}

void QFModelDB::MoveLast(const QString& table)
{
    if (RecordSetRef rs = GetRSForName(table))
        rs->MoveLast();
}

// Runs the query again and walks to the record whose rowid equals keyValue. Without a match the
// recordset ends up at its end, so callers have to test AtEnd before they use the record. The
// query has to select rowid for this to find anything.
void QFModelDB::MoveTo(const QString& table, const QString& keyValue)
{
    if (!GetRSForName(table))
        Ui::MsgBox(kNoRecordSet);
    MoveFirst(table);
    // Fetched after MoveFirst, which has replaced the recordset.
    RecordSetRef rs = GetRSForName(table);
    if (!rs)
        return;
    while (!rs->AtEnd() && rs->Field(kRowid).compare(keyValue, Qt::CaseInsensitive) != 0)
        rs->MoveNext();
}

int QFModelDB::Count(const QString& table)
{
    RecordSetRef rs = GetRSForName(table);
    return rs ? rs->RecordCount() : 0;
}

QString QFModelDB::GetKeyValue(const QString& table)
{
    RecordSetRef rs = GetRSForName(table);
    return rs ? rs->Field(kRowid) : kNullText;
}

QString QFModelDB::GetDataForKey(const QString& dataKey)
{
    RecordSetRef rs = GetRSForName(TableOf(dataKey));
    return rs ? rs->Field(FieldOf(dataKey)) : kNullText;
}

// Answers nothing without a recordset, past the last record, or when the rowid field is no whole
// number. Writes and deletes depend on this to name exactly one record.
std::optional<qint64> QFModelDB::CurrentRowid(const QString& table)
{
    RecordSetRef rs = GetRSForName(table);
    if (!rs || rs->AtEnd())
        return std::nullopt;
    bool ok = false;
    const qint64 rowid = rs->Field(kRowid).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return rowid;
}

// Moves to the record, writes the one field and tells the view. The record stays current
// afterwards, even when nothing was written. As MoveTo runs the query again, the comparison below
// is with freshly read text.
void QFModelDB::SetDataForKey(const QString& dataKey, const QString& keyValue, const QString& value)
{
    const QString table = TableOf(dataKey);
    MoveTo(table, keyValue);
    RecordSetRef rs = GetRSForName(table);
    // No record with that key: nothing is written, to it or to any other.
    if (!rs || rs->AtEnd())
        return;
    // Only an exactly equal text is skipped: a change of letter case is an
    // edit like any other (a command "ls -L" to "ls -l").
    if (GetDataForKey(dataKey) == value)
        return;
    if (!WriteCurrentField(table, FieldOf(dataKey), value))
        return;
    NotifySelectedDataChanged();
}

// Writes one field of the current record in a transaction of its own and answers whether it was
// saved. It does not tell the view; that is left to the caller.
bool QFModelDB::WriteCurrentField(const QString& table, const QString& column, const QString& value)
{
    RecordSetRef rs = GetRSForName(table);
    const std::optional<qint64> rowid = CurrentRowid(table);
    if (!rs || !rowid)
        return false;
    // MoveTo and CurrentRowid find records by this column, so it is not open to edits. The
    // comparison ignores case, so "RowID" is refused too.
    if (column.compare(kRowid, Qt::CaseInsensitive) == 0) {
        Ui::MsgBox(kKeyIsFixed);
        return false;
    }
    const std::optional<QString> failure =
        Transact([&] { return db->UpdateField(table, column, *rowid, value); }, true);
    if (failure) {
        Ui::MsgBox(RefusalMessage(Change::Field, CurrentName(table), value, myLastFailure));
        return false;
    }
    // Patched only after the commit, so the recordset does not show a value the file refused. The
    // position is kept, and the query need not run again.
    rs->SetField(rs->ColumnPosition(column), value);
    return true;
}

// Deletes the current record, together with whatever alongside does, in one transaction. It
// neither runs the query again nor tells the view.
bool QFModelDB::DeleteCurrentRecord(const QString& table, const Alongside& alongside)
{
    const std::optional<qint64> rowid = CurrentRowid(table);
    if (!rowid)
        return false;
    // Read before the delete, for the message in case it is refused.
    const QString name = CurrentName(table);
    return ChangeWith([&] { return db->DeleteRecord(table, *rowid); }, alongside, *rowid,
                      [&](Database::Failure failure) { return RefusalMessage(Change::Delete, name, {}, failure); });
}

// Runs change and then alongside in one transaction, so that either both are kept or neither is.
// rowid is a reference for a reason: on an insert the variable behind it is filled by change, just
// before alongside gets it. Passed by value, it would still be 0.
bool QFModelDB::ChangeWith(const std::function<bool()>& change, const Alongside& alongside, const qint64& rowid,
                           const Refusal& refusal)
{
    bool refusedAlongside = false;
    const std::optional<QString> failure = Transact(
        [&] {
            if (!change())
                return false;
            // An empty alongside counts as agreement. A false answer makes the whole write fail,
            // and Transact rolls back the change as well.
            refusedAlongside = alongside && !alongside(rowid);
            return !refusedAlongside;
        },
        true);
    // Checked before failure, because Transact's error text is then not about the change itself.
    // No message is shown here for a refusal by alongside.
    if (refusedAlongside)
        return false;
    if (failure) {
        Ui::MsgBox(refusal(myLastFailure));
        return false;
    }
    return true;
}

void QFModelDB::DeleteSelectedRecord(const QString& table)
{
    if (DeleteCurrentRecord(table))
        NotifyChanged();
}

// Copies the current record's fields by column name, without its rowid, so that an insert of the
// copy gets a key of its own. Answers null when there is no current record.
DictionaryRef QFModelDB::CurrentRecordWithoutKey(const QString& table)
{
    RecordSetRef rs = GetRSForName(table);
    if (!rs || rs->AtEnd())
        return nullptr;
    DictionaryRef values = Dictionary::Create();
    // Columns are counted from 1, so the last one is FieldCount() itself.
    for (int position = 1; position <= rs->FieldCount(); ++position) {
        const QString column = rs->ColumnName(position);
        if (column.compare(kRowid, Qt::CaseInsensitive) != 0)
            values->SetValue(column, rs->Field(position));
    }
    return values;
}

// The copy has the same text in its other columns, so a field that must be unique makes the
// database refuse it, and InsertRecord tells the user.
void QFModelDB::CloneSelectedRecord(const QString& table)
{
    if (DictionaryRef values = CurrentRecordWithoutKey(table))
        NewRecord(table, values, true);
}

// Inserts, then runs the remembered query again so that the recordset includes the new record, and
// only then tells the view. The current record is the first one afterwards, not the new one.
bool QFModelDB::NewRecord(const QString& table, const DictionaryRef& values, bool useTransaction)
{
    if (!NewRecordWithoutNotification(table, values, useTransaction))
        return false;
    const QString query = GetQueryForName(table);
    // A table that was not queried yet has no recordset to refresh, and running an empty query
    // would show a message.
    if (!query.isEmpty())
        RunQuery(table, query);
    NotifyChanged();
    return true;
}

// Turns keys and values into columns as text; null values give a record without columns.
DatabaseRecord QFModelDB::RecordOf(const DictionaryRef& values)
{
    DatabaseRecord record;
    if (values) {
        for (int i = 0; i < values->Count(); ++i)
            record.SetColumn(values->Key(i).toString(), values->ValueAt(i).toString());
    }
    return record;
}

bool QFModelDB::NewRecordWithoutNotification(const QString& table, const DictionaryRef& values, bool useTransaction)
{
    return NewRecordWithoutNotification(table, RecordOf(values), useTransaction);
}

bool QFModelDB::NewRecordWithoutNotification(const QString& table, const DatabaseRecord& record, bool useTransaction)
{
    return InsertRecord(table, record, useTransaction, nullptr);
}

// Inserts without refreshing or telling the view, which suits a caller that adds several records.
// rowid may be null when the new key is not needed. After a refusal the message names the record
// by its name column.
bool QFModelDB::InsertRecord(const QString& table, const DatabaseRecord& record, bool useTransaction, qint64* rowid)
{
    const std::optional<QString> failure = Transact([&] { return db->Insert(table, record, rowid); }, useTransaction);
    if (failure) {
        Ui::MsgBox(RefusalMessage(Change::Insert, record.Column(NameColumn()), {}, myLastFailure));
        return false;
    }
    return true;
}

// Inserts a record together with whatever alongside does for it, such as rows that refer to the
// new rowid. The insert fills newRowid, and ChangeWith hands that same variable to alongside.
bool QFModelDB::InsertRecordWith(const QString& table, const DatabaseRecord& record, qint64* rowid,
                                 const Alongside& alongside)
{
    qint64 newRowid = 0;
    const auto refusal = [&](Database::Failure failure) {
        return RefusalMessage(Change::Insert, record.Column(NameColumn()), {}, failure);
    };
    if (!ChangeWith([&] { return db->Insert(table, record, &newRowid); }, alongside, newRowid, refusal))
        return false;
    // Set only once everything is committed, so after a failure the caller's variable is
    // unchanged.
    if (rowid)
        *rowid = newRowid;
    return true;
}

// Inserts, refreshes and tells the view, then answers the new rowid. The refresh stands on the
// first record, so a caller that wants the new one has to go there with MoveTo.
std::optional<qint64> QFModelDB::InsertDefaultRecord(const QString& table, const DatabaseRecord& record,
                                                     const Alongside& alongside)
{
    qint64 rowid = 0;
    if (!InsertRecordWith(table, record, &rowid, alongside))
        return std::nullopt;
    RunQuery(table, GetQueryForName(table));
    NotifyChanged();
    return rowid;
}

// Without a recordset the answer is true, as nothing shows that the field is missing. Column
// positions start at 1, so anything lower means that there is no such column.
bool QFModelDB::HasField(const QString& dataKey)
{
    RecordSetRef rs = GetRSForName(TableOf(dataKey));
    return !rs || rs->ColumnPosition(FieldOf(dataKey)) > 0;
}

// An empty answer, for no current record or an empty name, selects the unnamed form of a refusal.
QString QFModelDB::CurrentName(const QString& table)
{
    RecordSetRef rs = GetRSForName(table);
    return rs && !rs->AtEnd() ? rs->Field(NameColumn()) : QString();
}

QString QFModelDB::ReasonOf(Database::Failure failure)
{
    switch (failure) {
    case Database::Failure::Duplicate:
        return kReasonDuplicate;
    case Database::Failure::Busy:
        return kReasonBusy;
    case Database::Failure::DiskFull:
        return kReasonDiskFull;
    case Database::Failure::ReadOnly:
        return kReasonReadOnly;
    case Database::Failure::DiskError:
        return kReasonDiskError;
    case Database::Failure::Damaged:
        return kReasonDamaged;
    case Database::Failure::NoSuchRecord:
        return kReasonNoSuchRecord;
    case Database::Failure::Schema:
        return kReasonSchema;
    case Database::Failure::Other:
        // Leaves the switch for the general reason below, which also covers a value not listed
        // here.
        break;
    }
    return kReasonOther;
}

// Puts the record's name and the reason into the text for the kind of change. Both go in through
// one arg call, which does not look for place markers in the inserted text, so a record named
// "Disk %2" appears as it is.
QString QFModelDB::RefusalMessage(Change change, const QString& name, const QString&, Database::Failure failure)
{
    const QString reason = ReasonOf(failure);
    const bool named = !name.isEmpty();
    switch (change) {
    case Change::Field:
        return named ? kFieldRefused.arg(name, reason) : kFieldRefusedUnnamed.arg(reason);
    case Change::Insert:
        return named ? kInsertRefused.arg(name, reason) : kInsertRefusedUnnamed.arg(reason);
    case Change::Delete:
        return named ? kDeleteRefused.arg(name, reason) : kDeleteRefusedUnnamed.arg(reason);
    }
    return reason;
}
