// The user's database accounts: table "dbaccounts" in
// "DatabaseAccounts.nvdb", edited in the database-account window. The
// accounts' passwords live in the desktop's secret store, one item per
// account, never in the file; a password an older version left in the
// column is moved there the first time it is read.
#pragma once

#include <memory>

#include "framework/store/SecretStore.h"
#include "records/QFModelDB.h"

class QFModelDB_DBCenter : public QFModelDB {
public:
    // Opens (creating on first use) the file and loads the table. secrets is
    // where passwords go (not owned); nullptr means the desktop's secret
    // store.
    explicit QFModelDB_DBCenter(QFView* view, SecretStore* secrets = nullptr);

    using QFModelDB::NewRecord;
    void NewRecord(const QString& table) override;
    void Constructor(QFView* view) override;
    void CreateEmptyDatabase() override;
    QString DBName() override;

    // "dbaccounts.password" is served from the secret store; every other
    // field as the record model serves it.
    QString GetDataForKey(const QString& dataKey) override;
    void SetDataForKey(const QString& dataKey, const QString& keyValue, const QString& value) override;
    // A deleted account takes its password item with it; a clone gets a copy
    // of it.
    void DeleteSelectedRecord(const QString& table) override;
    void CloneSelectedRecord(const QString& table) override;

    // The random id of this database file, kept in the file itself, so that a
    // re-created file never meets the items of its predecessor. 0 when none
    // could be given.
    qint64 FileId() const { return myFileId; }
    // The secret-store key of the account with this rowid in this file.
    QString SecretKeyFor(qint64 rowid) const;

    // The server of a new account: this machine, over TCP.
    static const QString kLocalServer;

private:
    static bool IsPasswordKey(const QString& dataKey);
    static bool IsAccountTable(const QString& table);
    bool EnsureFileId();
    struct PasswordRead {
        // The password; the column's text when the secret store could not
        // be read.
        QString password;
        // False when the secret store could not be read; error says why.
        bool fromStore = true;
        QString error;
    };
    // The current account's password; migrates a plaintext column. A failed
    // read is told to the user when warn is set.
    PasswordRead CurrentPassword(const QString& table, bool warn = true);
    // Tells the user once that reading or saving failed, until the secret
    // store works again: a password is written at every keystroke, and one
    // box is enough.
    void TellUnavailable(bool& told, const QString& text, const QString& error);
    // text, then the secret store's reason.
    static QString WithReason(const QString& text, const QString& error);
    void SecretStoreWorked() { myToldNotRead = myToldNotSaved = false; }

    std::unique_ptr<SecretStore> myOwnSecrets;
    SecretStore* mySecrets = nullptr;
    qint64 myFileId = 0;
    bool myToldNotRead = false;
    bool myToldNotSaved = false;
};
