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
const QString kFieldWriteFailed = QStringLiteral("SDFK:  ");
const QString kInsertFailed = QStringLiteral("The record could not be stored: ");
const QString kDeleteFailed = QStringLiteral("The record could not be deleted: ");
const QString kTableFailed = QStringLiteral("The database table could not be created: ");
const QString kKeyIsFixed = QStringLiteral("the record key cannot be changed");
const QString kNoDatabase = QStringLiteral("no database is open");

// The creation messages. The first names the product itself, the others the
// application's reported name.
const QString kFolderNotWriteable =
    QStringLiteral("Please copy Norvane to a writeable directory.") + kEndOfLine + kEndOfLine +
    QStringLiteral("Norvane's current directory isn't writeable.") + kEndOfLine + kEndOfLine +
    QStringLiteral("Thus, Norvane can't create a new database nor can't Norvane use an existing database file.") +
    kEndOfLine + kEndOfLine + QStringLiteral("Norvane will quit now.");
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
    return !info.exists() || (!info.isSymLink() && info.isFile() && info.size() == 0);
}

// The process's own rights decide, as the engine will meet them; for root
// without the override capability this is the plain permission bits.
bool CanWriteFolder(const QString& folder)
{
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

void QFModelDB::Constructor(QFView* view)
{
    QFModel::Constructor(view);
    myRSDict.clear();
    ConnectToDB();
}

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

void QFModelDB::QuitApplication(int code)
{
    myQuitRequested = true;
    Ui::Quit(code);
}

void QFModelDB::ConnectToDB()
{
    const QString file = myDBFolderItem.isEmpty() ? StoreFile() : myDBFolderItem;
    const QString folder = QFileInfo(file).absolutePath();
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

void QFModelDB::ConnectToDBUsingFolderItem(const QString& file)
{
    db = std::make_unique<Database>(file);
    if (NeedsCreating(file)) {
        CreateEmptyDatabase();
        if (myQuitRequested)
            return;
    }
    if (!db || !db->Connect()) {
        Ui::MsgBox(kFailedToOpen);
        QuitApplication(1);
        return;
    }
    myDBFolderItem = file;
}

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

std::optional<QString> QFModelDB::Transact(const std::function<bool()>& write, bool useTransaction)
{
    if (!db || !db->IsConnected())
        return kNoDatabase;
    auto lock = db->Lock();
    if (useTransaction && !BeginTransaction())
        return db->ErrorMessage();
    if (!write()) {
        const QString message = db->ErrorMessage();
        if (useTransaction)
            db->Rollback();
        return message;
    }
    if (useTransaction && !EndTransaction()) {
        const QString message = db->ErrorMessage();
        db->Rollback();
        return message;
    }
    return std::nullopt;
}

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

void QFModelDB::SetQueryForName(const QString& table, const QString& query)
{
    myRSDict[TableOf(table)].query = query;
}

void QFModelDB::RunQuery(const QString& table, const QString& query)
{
    SetQueryForName(table, query);
    if (RecordSetRef old = GetRSForName(table)) {
        old->Close();
        SetRSForName(table, nullptr);
    }
    if (query.isEmpty())
        Ui::MsgBox(kEmptyQuery);
    RecordSetRef result;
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

void QFModelDB::MoveTo(const QString& table, const QString& keyValue)
{
    if (!GetRSForName(table))
        Ui::MsgBox(kNoRecordSet);
    MoveFirst(table);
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
    if (!WriteCurrentField(table, FieldOf(dataKey), value, kFieldWriteFailed))
        return;
    NotifySelectedDataChanged();
}

bool QFModelDB::WriteCurrentField(const QString& table, const QString& column, const QString& value,
                                  const QString& prefix)
{
    RecordSetRef rs = GetRSForName(table);
    const std::optional<qint64> rowid = CurrentRowid(table);
    if (!rs || !rowid)
        return false;
    if (column.compare(kRowid, Qt::CaseInsensitive) == 0) {
        Ui::MsgBox(prefix + kKeyIsFixed);
        return false;
    }
    const std::optional<QString> failure =
        Transact([&] { return db->UpdateField(table, column, *rowid, value); }, true);
    if (failure) {
        Ui::MsgBox(prefix + *failure);
        return false;
    }
    rs->SetField(rs->ColumnPosition(column), value);
    return true;
}

bool QFModelDB::DeleteCurrentRecord(const QString& table, const Alongside& alongside)
{
    const std::optional<qint64> rowid = CurrentRowid(table);
    if (!rowid)
        return false;
    return ChangeWith([&] { return db->DeleteRecord(table, *rowid); }, alongside, *rowid, kDeleteFailed);
}

bool QFModelDB::ChangeWith(const std::function<bool()>& change, const Alongside& alongside, const qint64& rowid,
                           const QString& refusalPrefix)
{
    bool refusedAlongside = false;
    const std::optional<QString> failure = Transact(
        [&] {
            if (!change())
                return false;
            refusedAlongside = alongside && !alongside(rowid);
            return !refusedAlongside;
        },
        true);
    if (refusedAlongside)
        return false;
    if (failure) {
        Ui::MsgBox(refusalPrefix + *failure);
        return false;
    }
    return true;
}

void QFModelDB::DeleteSelectedRecord(const QString& table)
{
    if (DeleteCurrentRecord(table))
        NotifyChanged();
}

DictionaryRef QFModelDB::CurrentRecordWithoutKey(const QString& table)
{
    RecordSetRef rs = GetRSForName(table);
    if (!rs || rs->AtEnd())
        return nullptr;
    DictionaryRef values = Dictionary::Create();
    for (int position = 1; position <= rs->FieldCount(); ++position) {
        const QString column = rs->ColumnName(position);
        if (column.compare(kRowid, Qt::CaseInsensitive) != 0)
            values->SetValue(column, rs->Field(position));
    }
    return values;
}

void QFModelDB::CloneSelectedRecord(const QString& table)
{
    if (DictionaryRef values = CurrentRecordWithoutKey(table))
        NewRecord(table, values, true);
}

bool QFModelDB::NewRecord(const QString& table, const DictionaryRef& values, bool useTransaction)
{
    if (!NewRecordWithoutNotification(table, values, useTransaction))
        return false;
    const QString query = GetQueryForName(table);
    if (!query.isEmpty())
        RunQuery(table, query);
    NotifyChanged();
    return true;
}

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

bool QFModelDB::InsertRecord(const QString& table, const DatabaseRecord& record, bool useTransaction, qint64* rowid)
{
    const std::optional<QString> failure = Transact([&] { return db->Insert(table, record, rowid); }, useTransaction);
    if (failure) {
        Ui::MsgBox(kInsertFailed + *failure);
        return false;
    }
    return true;
}

bool QFModelDB::InsertRecordWith(const QString& table, const DatabaseRecord& record, qint64* rowid,
                                 const Alongside& alongside)
{
    qint64 newRowid = 0;
    if (!ChangeWith([&] { return db->Insert(table, record, &newRowid); }, alongside, newRowid, kInsertFailed))
        return false;
    if (rowid)
        *rowid = newRowid;
    return true;
}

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
