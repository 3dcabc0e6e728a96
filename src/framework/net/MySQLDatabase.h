// The MySQL client (MariaDB Connector/C): one connection to a MySQL or
// MariaDB server, read only as the browser uses it. Connects within
// kConnectTimeoutSeconds and gives up on a server that stops answering
// after kReadTimeoutSeconds; never sends a local file the server asks for.
// Table names enter queries only as quoted identifiers, and the column
// list of a table is asked for with the name bound to the query.
//
// One thread at a time uses a connection; Cancel may come from any other.
#pragma once

#include <QString>
#include <atomic>
#include <memory>
#include <mutex>

#include "framework/net/MySQLRecordSet.h"

struct st_mysql;

class MySQLDatabase {
public:
    static constexpr unsigned int kConnectTimeoutSeconds = 10;
    static constexpr unsigned int kReadTimeoutSeconds = 30;
    static constexpr unsigned int kWriteTimeoutSeconds = 30;

    // A client object, or nullptr when the library cannot make one.
    static std::unique_ptr<MySQLDatabase> Create();
    ~MySQLDatabase();
    MySQLDatabase(const MySQLDatabase&) = delete;
    MySQLDatabase& operator=(const MySQLDatabase&) = delete;

    QString Host;
    qint32 Port = 0;
    QString UserName;
    QString Password;
    QString DatabaseName;

    // Opens the connection with the settings above; false with
    // ErrorMessage telling why.
    bool Connect();
    QString ErrorMessage() const { return myError; }

    // One record per table of the database, its name in the first column;
    // nullptr when the server refuses.
    std::unique_ptr<MySQLRecordSet> TableSchema();
    // One record per column of table, in the table's order: its name in the
    // column "ColumnName" and its client type code (MYSQL_FIELD.type) in
    // "FieldType"; nullptr when there is no such table.
    std::unique_ptr<MySQLRecordSet> FieldSchema(const QString& table);
    // The rows of query, read as they are asked for; nullptr when it fails.
    std::unique_ptr<MySQLRecordSet> SQLSelect(const QString& query);
    // Every column of every row of table.
    std::unique_ptr<MySQLRecordSet> SelectAll(const QString& table);
    void Close();
    // From any thread: ends what the connection waits for at once.
    void Cancel();

    // name as a MySQL identifier: in backquotes, each backquote doubled.
    static QString QuoteIdentifier(const QString& name);

private:
    explicit MySQLDatabase(st_mysql* connection) : myConnection(connection) {}
    void NoteError();

    std::mutex myGuard;  // the connection's life against Cancel
    st_mysql* myConnection = nullptr;
    // Set by Cancel: a connect that has not begun yet does not begin.
    std::atomic<bool> myCancelled{false};
    bool myConnected = false;
    QString myError;
};
