#include "records/QFModelDB_DBCenter.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRandomGenerator>

#include "framework/SecretServiceStore.h"
#include "framework/UserInterface.h"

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
const QString kFieldWriteFailed = QStringLiteral("SDFK:  ");

const QString kPasswordNotSaved =
    QStringLiteral("The password could not be saved: the desktop's secret store is not available.");
const QString kPasswordNotRead =
    QStringLiteral("The saved password could not be read: the desktop's secret store is not available.");
const QString kAccountNotDeleted = QStringLiteral(
    "The account was not deleted: its password could not be removed from the desktop's secret store.");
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
    Ui::MsgBox(error.isEmpty() ? text : text + QStringLiteral("\n\n") + error);
}

QString QFModelDB_DBCenter::CurrentPassword(const QString& table, bool warn)
{
    RecordSetRef rs = GetRSForName(table);
    if (!rs)
        return kNullText;
    const std::optional<qint64> rowid = CurrentRowid(table);
    if (!rowid)
        return QString();
    const QString column = rs->Field(kPassword);
    if (myFileId == 0)
        return column;
    const QString key = SecretKeyFor(*rowid);
    QString secret;
    QString error;
    switch (mySecrets->Read(key, secret, error)) {
    case SecretStore::Result::Ok:
        SecretStoreWorked();
        return secret;
    case SecretStore::Result::Unavailable:
        if (warn)
            TellUnavailable(myToldNotRead, kPasswordNotRead, error);
        return column;
    case SecretStore::Result::NotFound:
        break;
    }
    if (column.isEmpty())
        return QString();
    // An older version kept the password in the column: move it to the
    // secret store, then blank the column.
    if (mySecrets->Write(key, column, error) != SecretStore::Result::Ok) {
        TellUnavailable(myToldNotSaved, kPasswordNotSaved, error);
        return column;
    }
    SecretStoreWorked();
    WriteCurrentField(table, kPassword, QStringLiteral(""), kFieldWriteFailed);
    return column;
}

QString QFModelDB_DBCenter::GetDataForKey(const QString& dataKey)
{
    if (IsPasswordKey(dataKey))
        return CurrentPassword(TableOf(dataKey));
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
    if (CurrentPassword(table, false) == value)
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
        !WriteCurrentField(table, kPassword, QStringLiteral(""), kFieldWriteFailed))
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
    InsertDefaultRecord(table, record, [&](qint64 rowid) {
        // A rowid the engine hands out again must not find an old item.
        if (accounts && myFileId != 0) {
            QString error;
            mySecrets->Remove(SecretKeyFor(rowid), error);
        }
    });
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
    const SecretStore::Result found = mySecrets->Read(key, secret, error);
    // An item left behind would be handed to the next account that gets
    // this rowid, so the account stays until its item can go.
    if (found == SecretStore::Result::Unavailable ||
        (found == SecretStore::Result::Ok && mySecrets->Remove(key, error) == SecretStore::Result::Unavailable)) {
        Ui::MsgBox(error.isEmpty() ? kAccountNotDeleted : kAccountNotDeleted + QStringLiteral("\n\n") + error);
        return;
    }
    SecretStoreWorked();
    if (!DeleteCurrentRecord(table)) {
        if (found == SecretStore::Result::Ok)
            mySecrets->Write(key, secret, error);  // the account stays, so does its password
        return;
    }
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
    const QString password = CurrentPassword(table);
    // The copy's column stays empty even when the original still holds a
    // plaintext password; its password goes to its own item.
    for (int i = 0; i < values->Count(); ++i) {
        if (values->Key(i).toString().compare(kPassword, Qt::CaseInsensitive) == 0)
            values->SetValue(values->Key(i), QStringLiteral(""));
    }
    DatabaseRecord record;
    for (int i = 0; i < values->Count(); ++i)
        record.SetColumn(values->Key(i).toString(), values->ValueAt(i).toString());
    qint64 rowid = 0;
    if (!InsertRecord(table, record, true, &rowid))
        return;
    const QString key = SecretKeyFor(rowid);
    QString error;
    if (password.isEmpty()) {
        mySecrets->Remove(key, error);
    } else if (mySecrets->Write(key, password, error) == SecretStore::Result::Unavailable) {
        TellUnavailable(myToldNotSaved, kPasswordNotSaved, error);
    } else {
        SecretStoreWorked();
    }
    const QString query = GetQueryForName(table);
    if (!query.isEmpty())
        RunQuery(table, query);
    NotifyChanged();
}
