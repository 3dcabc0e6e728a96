// The record model over one SQLite file per store: finds, tests, creates
// and opens the store's file in the program's data folder, keeps one record
// set and query per table, and reads, writes, deletes, clones and inserts
// records. The base of the four stores; never used by itself.
#pragma once

#include <QMap>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "framework/base/Dictionary.h"
#include "framework/store/Database.h"
#include "framework/store/DatabaseRecord.h"
#include "framework/store/RecordSet.h"
#include "records/QFModel.h"

class QFModelDB : public QFModel {
public:
    ~QFModelDB() override;

    // The record-model operations.
    int Count(const QString& table) override;
    void RunQuery(const QString& table, const QString& query) override;
    void MoveFirst(const QString& table) override;
    void MovePrevious(const QString& table) override;
    void MoveNext(const QString& table) override;
    void MoveLast(const QString& table) override;
    QString GetDataForKey(const QString& dataKey) override;
    void Constructor(QFView* view) override;
    void SetDataForKey(const QString& dataKey, const QString& keyValue, const QString& value) override;
    void DeleteSelectedRecord(const QString& table) override;
    QString GetKeyValue(const QString& table) override;
    void MoveTo(const QString& table, const QString& keyValue) override;
    void CloneSelectedRecord(const QString& table) override;
    using QFModel::NewRecord;

    // Opening the store's file.
    virtual void ConnectToDB();
    virtual void CreateEmptyDatabase();
    virtual QString DBName();
    // Both answer whether the engine accepted the statement; a failed write
    // is rolled back by its caller.
    virtual bool BeginTransaction();
    virtual bool EndTransaction();

    // The table registry.
    virtual RecordSetRef GetRSForName(const QString& table);
    virtual void SetRSForName(const QString& table, const RecordSetRef& recordSet);
    virtual QString GetQueryForName(const QString& table);
    virtual void SetQueryForName(const QString& table, const QString& query);

    // Inserting records. Each answers whether the row was stored; a refused
    // insert has been reported to the user.
    virtual bool NewRecord(const QString& table, const DictionaryRef& values, bool useTransaction);
    virtual bool NewRecordWithoutNotification(const QString& table, const DictionaryRef& values, bool useTransaction);
    virtual bool NewRecordWithoutNotification(const QString& table, const DatabaseRecord& record, bool useTransaction);

    void ConnectToDBUsingFolderItem(const QString& file);

    // The open database file; empty until the connection is open.
    QString DatabaseFile() const { return myDBFolderItem; }
    bool IsConnected() const { return db && db->IsConnected(); }

    // Whether the table's record set has the field of dataKey. True when
    // the table has no record set: its failed query was reported already.
    bool HasField(const QString& dataKey) override;

    // The kinds of change a user is told were refused.
    enum class Change { Field, Insert, Delete };

protected:
    QFModelDB() = default;

    // What a store's file creation differs in.
    struct CreationPlan {
        QString tableStatement;
        // The message shown once the file exists, given the file's path.
        std::function<QString(const QString& file)> successMessage;
        // Writes the default rows inside the table statement's transaction;
        // false when one could not be written.
        std::function<bool()> fillTable;
    };
    // The creation procedure every store's CreateEmptyDatabase runs.
    void CreateStoreDatabase(const CreationPlan& plan);

    // The store's file in the data folder.
    QString StoreFile();
    // Quits the application through the user-interface seam and marks this
    // instance as finished, so nothing further is done with it.
    void QuitApplication(int code);
    bool QuitRequested() const { return myQuitRequested; }

    // The rowid of the table's current record; nothing when the table has no
    // record set or its cursor stands past the last record.
    std::optional<qint64> CurrentRowid(const QString& table);
    // A record with a column for every key of values, each value's text.
    static DatabaseRecord RecordOf(const DictionaryRef& values);
    // One insert, in a transaction of its own when asked; reports a refusal.
    bool InsertRecord(const QString& table, const DatabaseRecord& record, bool useTransaction, qint64* rowid);
    // What goes with a change of the file: runs inside its transaction,
    // before the commit, given the record's rowid; answering false rolls the
    // change back, and it reports its own failure.
    using Alongside = std::function<bool(qint64 rowid)>;
    // One insert in a transaction of its own, with alongside (when given)
    // before the commit; the engine's refusal is reported here. Answers
    // whether the record was stored; rowid receives its rowid then.
    bool InsertRecordWith(const QString& table, const DatabaseRecord& record, qint64* rowid,
                          const Alongside& alongside);
    // Inserts the store's default record, refreshes and notifies: the body
    // of every store's NewRecord (table). Answers the new rowid when stored.
    std::optional<qint64> InsertDefaultRecord(const QString& table, const DatabaseRecord& record,
                                              const Alongside& alongside = {});
    // The fields of the current record but its rowid, for a clone.
    DictionaryRef CurrentRecordWithoutKey(const QString& table);
    // Deletes the current record in a transaction of its own, with
    // alongside (when given) before the commit; reports the engine's refusal
    // and answers whether the record is gone.
    bool DeleteCurrentRecord(const QString& table, const Alongside& alongside = {});
    // Writes one field of the current record in a transaction of its own and
    // mirrors it into the record set; reports a refusal.
    bool WriteCurrentField(const QString& table, const QString& column, const QString& value);
    // What the user is told of a refused change, given the failure.
    using Refusal = std::function<QString(Database::Failure failure)>;
    // Runs change in a transaction of its own, then alongside (when given)
    // with rowid as it stands after the change; reports the engine's refusal
    // through refusal. Answers whether both went through.
    bool ChangeWith(const std::function<bool()>& change, const Alongside& alongside, const qint64& rowid,
                    const Refusal& refusal);

    // The message of a change the file refused, for the record named name
    // (a field set to value, an insert, a delete): which record, and the
    // reason in the program's own words, never in the engine's.
    virtual QString RefusalMessage(Change change, const QString& name, const QString& value,
                                   Database::Failure failure);
    // The column that names a record to the user.
    virtual QString NameColumn() const { return QStringLiteral("title"); }
    // The name of the table's current record; empty without one.
    QString CurrentName(const QString& table);
    // The program's words for a failure.
    static QString ReasonOf(Database::Failure failure);
    // Runs write under the connection's lock, inside "begin" and "commit"
    // when asked. Answers nothing on success, else the engine's message after
    // the transaction was rolled back. Messages are shown by the caller once
    // the lock is released, so a modal box never holds up the other thread.
    std::optional<QString> Transact(const std::function<bool()>& write, bool useTransaction);

    // What a read answers when the table has no record set.
    static inline const QString kNullText = QStringLiteral("(NULL)");

    QString myDBFolderItem;
    struct TableEntry {
        RecordSetRef recordset;
        QString query;
    };
    QMap<QString, TableEntry> myRSDict;
    std::unique_ptr<Database> db;
    // The failure behind Transact's last refusal.
    Database::Failure myLastFailure = Database::Failure::Other;

private:
    bool myQuitRequested = false;
};
