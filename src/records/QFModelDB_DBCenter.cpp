#include "records/QFModelDB_DBCenter.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRandomGenerator>

#include "framework/base/UserInterface.h"
#include "framework/store/SecretServiceStore.h"

namespace {
const QString kFileName = QStringLiteral("DatabaseAccounts.nvdb");
const QString kTable = QStringLiteral("dbaccounts");
const QString kQuery = QStringLiteral("select * from dbaccounts");
const QString kTableStatement =
    QStringLiteral("create table dbaccounts( title, server, port, dbname, userid, password, rowid INTEGER PRIMARY KEY)");
const QString kCreated = QStringLiteral(" created a new 'Database Account' database.");
const QString kOnlyOnce = QStringLiteral("This operation is performed only once.");
const QString kFileNamed = QStringLiteral("The default database file is named: '");
const QString kDefaultTitle = QStringLiteral("Untitled [please rename]");
const QString kDefaultPort = QStringLiteral("3306");
const QString kPassword = QStringLiteral("password");

const QString kPasswordNotSaved =
    QStringLiteral("The password could not be saved: the desktop's secret store is not available.");
const QString kPasswordNotRead =
    QStringLiteral("The saved password could not be read: the desktop's secret store is not available.");
const QString kAccountNotDeleted = QStringLiteral(
    "The account was not deleted: its password could not be removed from the desktop's secret store.");
const QString kAccountNotAdded = QStringLiteral(
    "The account was not added: the desktop's secret store could not make sure that no older password is left "
    "under its number.");
const QString kAccountNotCloned = QStringLiteral(
    "The account was not cloned: its password could not be copied in the desktop's secret store.");
const QString kPasswordNotRestored = QStringLiteral(
    "The account was kept, but its password could not be put back into the desktop's secret store.");
const QString kNoFileId = QStringLiteral("The passwords of this database file cannot be kept: ");
const QString kNoSecureDelete = QStringLiteral("Deleted account data may stay readable in the database file: ");
}  // namespace

const QString QFModelDB_DBCenter::kLocalServer = QStringLiteral("127.0.0.1");

QFModelDB_DBCenter::QFModelDB_DBCenter(QFView* view, SecretStore* secrets) : mySecrets(secrets)
{
    if (!mySecrets) {
        myOwnSecrets = std::make_unique<SecretServiceStore>();
        mySecrets = myOwnSecrets.get();
    }
    Constructor(view);
}

void QFModelDB_DBCenter::Constructor(QFView* view)
{
    QFModelDB::Constructor(view);
    if (!IsConnected())
        return;
    // Emptied password columns and deleted accounts are overwritten in the
    // file, not merely unlinked from its pages.
    if (!db->SetSecureDelete(true))
        Ui::MsgBox(kNoSecureDelete + db->ErrorMessage());
    EnsureFileId();
    RunQuery(kTable, kQuery);
}

QString QFModelDB_DBCenter::DBName()
{
    return kFileName;
}

void QFModelDB_DBCenter::CreateEmptyDatabase()
{
    CreationPlan plan;
    plan.tableStatement = kTableStatement;
    plan.successMessage = [](const QString& file) {
        return QCoreApplication::applicationName() + kCreated + QStringLiteral("\n\n") + kOnlyOnce +
               QStringLiteral("\n\n") + kFileNamed + QFileInfo(file).fileName() + QLatin1Char('\'');
    };
    CreateStoreDatabase(plan);
}

bool QFModelDB_DBCenter::EnsureFileId()
{
    qint64 id = 0;
    // Inside one write transaction, so two instances opening an older file at
    // once agree on one id.
    const std::optional<QString> failure = Transact(
        [&] {
            if (!db->UserVersion(id))
                return false;
            if (id != 0)
                return true;
            id = QRandomGenerator::system()->bounded(1, 0x7fffffff);
            return db->SetUserVersion(id);
        },
        true);
    if (failure) {
        Ui::MsgBox(kNoFileId + *failure);
        myFileId = 0;
        return false;
    }
    myFileId = id;
    return true;
}

QString QFModelDB_DBCenter::SecretKeyFor(qint64 rowid) const
{
    return QStringLiteral("dbaccounts/%1/%2").arg(myFileId).arg(rowid);
}

bool QFModelDB_DBCenter::IsPasswordKey(const QString& dataKey)
{
    return IsAccountTable(dataKey) && FieldOf(dataKey).compare(kPassword, Qt::CaseInsensitive) == 0;
}

bool QFModelDB_DBCenter::IsAccountTable(const QString& table)
{
    return TableOf(table).compare(kTable, Qt::CaseInsensitive) == 0;
}

void QFModelDB_DBCenter::TellUnavailable(bool& told, const QString& text, const QString& error)
{
    if (told)
        return;
    told = true;
    Ui::MsgBox(WithReason(text, error));
}

QString QFModelDB_DBCenter::WithReason(const QString& text, const QString& error)
{
    return error.isEmpty() ? text : text + QStringLiteral("\n\n") + error;
}

QFModelDB_DBCenter::PasswordRead QFModelDB_DBCenter::CurrentPassword(const QString& table, bool warn)
{
    PasswordRead read;
    RecordSetRef rs = GetRSForName(table);
    if (!rs) {
        read.password = kNullText;
        return read;
    }
    const std::optional<qint64> rowid = CurrentRowid(table);
    if (!rowid)
        return read;
    const QString column = rs->Field(kPassword);
    read.password = column;
    if (myFileId == 0)
        return read;
    const QString key = SecretKeyFor(*rowid);
    QString secret;
    switch (mySecrets->Read(key, secret, read.error)) {
    case SecretStore::Result::Ok:
        SecretStoreWorked();
        read.password = secret;
        return read;
    case SecretStore::Result::Unavailable:
        // The column may still hold an older plaintext; it stays answered.
        read.fromStore = false;
        if (warn)
            TellUnavailable(myToldNotRead, kPasswordNotRead, read.error);
        return read;
    case SecretStore::Result::NotFound:
        break;
    }
    if (column.isEmpty())
        return read;
    // An older version kept the password in the column: move it to the
    // secret store, then blank the column.
    QString error;
    if (mySecrets->Write(key, column, error) != SecretStore::Result::Ok) {
        TellUnavailable(myToldNotSaved, kPasswordNotSaved, error);
        return read;
    }
    SecretStoreWorked();
    WriteCurrentField(table, kPassword, QStringLiteral(""));
    return read;
}

QString QFModelDB_DBCenter::GetDataForKey(const QString& dataKey)
{
    if (IsPasswordKey(dataKey))
        return CurrentPassword(TableOf(dataKey)).password;
    return QFModelDB::GetDataForKey(dataKey);
}

void QFModelDB_DBCenter::SetDataForKey(const QString& dataKey, const QString& keyValue, const QString& value)
{
    if (!IsPasswordKey(dataKey)) {
        QFModelDB::SetDataForKey(dataKey, keyValue, value);
        return;
    }
    const QString table = TableOf(dataKey);
    MoveTo(table, keyValue);
    const std::optional<qint64> rowid = CurrentRowid(table);
    if (!rowid)
        return;
    if (CurrentPassword(table, false).password == value)
        return;
    if (myFileId == 0) {
        TellUnavailable(myToldNotSaved, kPasswordNotSaved, QString());
        return;
    }
    const QString key = SecretKeyFor(*rowid);
    QString error;
    const SecretStore::Result result =
        value.isEmpty() ? mySecrets->Remove(key, error) : mySecrets->Write(key, value, error);
    if (result == SecretStore::Result::Unavailable) {
        // Not saved, and never put into the column instead.
        TellUnavailable(myToldNotSaved, kPasswordNotSaved, error);
        return;
    }
    SecretStoreWorked();
    RecordSetRef rs = GetRSForName(table);
    if (rs && !rs->Field(kPassword).isEmpty() &&
        !WriteCurrentField(table, kPassword, QStringLiteral("")))
        return;
    NotifySelectedDataChanged();
}

void QFModelDB_DBCenter::NewRecord(const QString& table)
{
    DatabaseRecord record;
    const bool accounts = table.compare(kTable, Qt::CaseInsensitive) == 0;
    if (accounts) {
        record.SetColumn(QStringLiteral("title"), kDefaultTitle);
        record.SetColumn(QStringLiteral("port"), kDefaultPort);
        record.SetColumn(QStringLiteral("server"), kLocalServer);
    }
    QString error;
    bool refused = false;
    InsertDefaultRecord(table, record, [&](qint64 rowid) {
        if (!accounts || myFileId == 0)
            return true;
        // A rowid the engine hands out again must not find the item of an
        // account removed behind the store's back: the item goes, or the
        // account is not added.
        refused = mySecrets->Remove(SecretKeyFor(rowid), error) == SecretStore::Result::Unavailable;
        return !refused;
    });
    if (refused)
        Ui::MsgBox(WithReason(kAccountNotAdded, error));
}

void QFModelDB_DBCenter::DeleteSelectedRecord(const QString& table)
{
    const std::optional<qint64> rowid = CurrentRowid(table);
    if (!rowid)
        return;
    if (!IsAccountTable(table) || myFileId == 0) {
        QFModelDB::DeleteSelectedRecord(table);
        return;
    }
    const QString key = SecretKeyFor(*rowid);
    QString secret;
    QString error;
    // Read first, so that an account the file keeps after all gets its
    // password back.
    const SecretStore::Result found = mySecrets->Read(key, secret, error);
    if (found == SecretStore::Result::Unavailable) {
        Ui::MsgBox(WithReason(kAccountNotDeleted, error));
        return;
    }
    bool refused = false;
    bool removed = false;
    // An item left behind would be handed to the next account that gets
    // this rowid, so the account goes only together with its item.
    const bool deleted = DeleteCurrentRecord(table, [&](qint64) {
        if (found == SecretStore::Result::NotFound)
            return true;
        refused = mySecrets->Remove(key, error) == SecretStore::Result::Unavailable;
        removed = !refused;
        return !refused;
    });
    if (refused) {
        Ui::MsgBox(WithReason(kAccountNotDeleted, error));
        return;
    }
    if (!deleted) {
        // The file kept the account (and said why): so the password stays.
        if (removed && mySecrets->Write(key, secret, error) == SecretStore::Result::Unavailable)
            Ui::MsgBox(WithReason(kPasswordNotRestored, error));
        return;
    }
    SecretStoreWorked();
    NotifyChanged();
}

void QFModelDB_DBCenter::CloneSelectedRecord(const QString& table)
{
    DictionaryRef values = CurrentRecordWithoutKey(table);
    if (!values)
        return;
    if (!IsAccountTable(table) || myFileId == 0) {
        QFModelDB::CloneSelectedRecord(table);
        return;
    }
    // The copy gets the same password, or there is no copy.
    const PasswordRead current = CurrentPassword(table, false);
    if (!current.fromStore) {
        Ui::MsgBox(WithReason(kAccountNotCloned, current.error));
        return;
    }
    // The copy's column stays empty even when the original still holds a
    // plaintext password; its password goes to its own item.
    for (int i = 0; i < values->Count(); ++i) {
        if (values->Key(i).toString().compare(kPassword, Qt::CaseInsensitive) == 0)
            values->SetValue(values->Key(i), QStringLiteral(""));
    }
    DatabaseRecord record;
    for (int i = 0; i < values->Count(); ++i)
        record.SetColumn(values->Key(i).toString(), values->ValueAt(i).toString());
    QString error;
    bool refused = false;
    std::optional<QString> written;
    const bool stored = InsertRecordWith(table, record, nullptr, [&](qint64 rowid) {
        const QString key = SecretKeyFor(rowid);
        // Without a password, an item an earlier account left under this
        // rowid must go.
        const SecretStore::Result result = current.password.isEmpty()
                                               ? mySecrets->Remove(key, error)
                                               : mySecrets->Write(key, current.password, error);
        refused = result == SecretStore::Result::Unavailable;
        if (!refused && !current.password.isEmpty())
            written = key;
        return !refused;
    });
    if (refused) {
        Ui::MsgBox(WithReason(kAccountNotCloned, error));
        return;
    }
    if (!stored) {
        // The file refused the copy (and said why). Should the copied item
        // stay as well, the next account given this rowid removes it first.
        if (written)
            mySecrets->Remove(*written, error);
        return;
    }
    SecretStoreWorked();
    const QString query = GetQueryForName(table);
    if (!query.isEmpty())
        RunQuery(table, query);
    NotifyChanged();
}
