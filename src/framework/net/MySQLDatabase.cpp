/*
 * Runs one MySQL connection through the C client library, from creating the handle to closing it.
 * Create makes the handle, Connect sets its options and opens it, and the query methods then
 * return record sets that own their results. SQLSelect streams its rows, so its set must be
 * destroyed before the connection takes another query, while TableSchema and FieldSchema hand back
 * rows already held in memory. The connection handle is shared with Cancel, which may run on
 * another thread; a mutex keeps Close from freeing it meanwhile.
 */
#include "framework/net/MySQLDatabase.h"

#include <QHash>
#include <cstring>
#include <mysql.h>
#include <vector>

namespace {

const QByteArray kCharacterSet = QByteArrayLiteral("utf8mb4");
const QByteArray kTables = QByteArrayLiteral("SHOW TABLES");
const QByteArray kColumnList = QByteArrayLiteral(
    "SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? "
    "ORDER BY ORDINAL_POSITION");
const QString kNoRows = QStringLiteral(" LIMIT 0");
const QString kSelectAll = QStringLiteral("SELECT * FROM ");
const QString kColumnName = QStringLiteral("ColumnName");
const QString kFieldType = QStringLiteral("FieldType");
const QString kCancelled = QStringLiteral("Cancelled before the connection began.");
// Column names are at most 64 characters, four bytes each in utf8mb4.
constexpr unsigned long kNameBytes = 64 * 4 + 1;

std::once_flag theLibraryStarted;

QByteArray Utf8(const QString& text)
{
    return text.toUtf8();
}

// A NUL-terminated copy for the C API, or nullptr for an empty text where
// the library takes nullptr as "none".
const char* OrNull(const QByteArray& bytes)
{
    return bytes.isEmpty() ? nullptr : bytes.constData();
}

}  // namespace

std::unique_ptr<MySQLDatabase> MySQLDatabase::Create()
{
    // The library's set-up is not thread-safe; mysql_init would do it
    // implicitly on whichever thread came first.
    std::call_once(theLibraryStarted, [] { mysql_library_init(0, nullptr, nullptr); });
    MYSQL* connection = mysql_init(nullptr);
    if (!connection)
        return nullptr;
    return std::unique_ptr<MySQLDatabase>(new MySQLDatabase(connection));
}

MySQLDatabase::~MySQLDatabase()
{
    Close();
}

void MySQLDatabase::NoteError()
{
    // Copies the library's latest message for this handle; without a handle the stored message is
    // cleared.
    myError = myConnection ? QString::fromUtf8(mysql_error(myConnection)) : QString();
}

bool MySQLDatabase::Connect()
{
    if (!myConnection)
        return false;
    unsigned int connectTimeout = kConnectTimeoutSeconds;
    unsigned int readTimeout = kReadTimeoutSeconds;
    unsigned int writeTimeout = kWriteTimeoutSeconds;
    // A server may answer any query with a request for a local file; the
    // browser never sends one.
    unsigned int noLocalFiles = 0;
    // Options take effect only when set before mysql_real_connect, so they all come first.
    mysql_options(myConnection, MYSQL_OPT_CONNECT_TIMEOUT, &connectTimeout);
    mysql_options(myConnection, MYSQL_OPT_READ_TIMEOUT, &readTimeout);
    mysql_options(myConnection, MYSQL_OPT_WRITE_TIMEOUT, &writeTimeout);
    mysql_options(myConnection, MYSQL_OPT_LOCAL_INFILE, &noLocalFiles);
    mysql_options(myConnection, MYSQL_SET_CHARSET_NAME, kCharacterSet.constData());

    const QByteArray host = Utf8(Host);
    const QByteArray user = Utf8(UserName);
    const QByteArray password = Utf8(Password);
    const QByteArray database = Utf8(DatabaseName);
    // Port 0 lets the library use its default, so a setting out of range such as 70000 falls back
    // to that instead of being cut to 16 bits.
    const unsigned int port = Port > 0 && Port <= 65535 ? static_cast<unsigned int>(Port) : 0;
    // myCancelled is never reset, so after a Cancel each later Connect on this object ends here
    // too.
    if (myCancelled) {
        myError = kCancelled;
        return false;
    }
    // An empty host or database name goes in as nullptr, meaning the library's default host and no
    // selected database. The connect runs without holding myGuard, since Cancel needs that lock to
    // interrupt it.
    if (!mysql_real_connect(myConnection, OrNull(host), user.constData(), password.constData(), OrNull(database),
                            port, nullptr, 0)) {
        NoteError();
        return false;
    }
    myConnected = true;
    myError.clear();
    return true;
}

std::unique_ptr<MySQLRecordSet> MySQLDatabase::TableSchema()
{
    if (!myConnected || mysql_real_query(myConnection, kTables.constData(), kTables.size()) != 0) {
        NoteError();
        return nullptr;
    }
    // Stores the whole answer on the client, which leaves the connection free for other queries
    // while the caller walks through the table names.
    MYSQL_RES* result = mysql_store_result(myConnection);
    if (!result) {
        NoteError();
        return nullptr;
    }
    return std::make_unique<MySQLRecordSet>(result);
}

std::unique_ptr<MySQLRecordSet> MySQLDatabase::FieldSchema(const QString& table)
{
    if (!myConnected)
        return nullptr;
    // The client's type of each column, from the table's own result head.
    std::unique_ptr<MySQLRecordSet> head = SQLSelect(kSelectAll + QuoteIdentifier(table) + kNoRows);
    if (!head)
        return nullptr;
    // Keyed by lower-case name because the types come from one query and the order from another;
    // the lookup below lowers its key the same way.
    QHash<QString, int> types;
    // IdxField counts from 1 and ColumnTypes from 0, so field 1 pairs with type 0.
    for (int i = 1; i <= head->FieldCount(); ++i)
        types.insert(head->IdxField(i).Name.toLower(), head->ColumnTypes().value(i - 1));
    // This set streams from the connection. Until it is freed, the library would refuse the next
    // command as out of sync.
    head.reset();

    // The columns in the table's order, the name bound to the query.
    MYSQL_STMT* statement = mysql_stmt_init(myConnection);
    if (!statement) {
        NoteError();
        return nullptr;
    }
    const QByteArray name = Utf8(table);
    // A bind holds pointers, not copies: name and nameLength must live until the execute, and the
    // column variables until the last fetch.
    MYSQL_BIND parameter {};
    parameter.buffer_type = MYSQL_TYPE_STRING;
    parameter.buffer = const_cast<char*>(name.constData());
    parameter.buffer_length = static_cast<unsigned long>(name.size());
    unsigned long nameLength = static_cast<unsigned long>(name.size());
    parameter.length = &nameLength;

    char column[kNameBytes] = {};
    unsigned long columnLength = 0;
    my_bool columnIsNull = 0;
    MYSQL_BIND answer {};
    answer.buffer_type = MYSQL_TYPE_STRING;
    answer.buffer = column;
    answer.buffer_length = sizeof column;
    answer.length = &columnLength;
    answer.is_null = &columnIsNull;

    QList<MySQLRecordSet::Row> rows;
    // Stops at the first step that fails, so the statement still holds that step's error when it
    // is read below.
    bool ok = mysql_stmt_prepare(statement, kColumnList.constData(), kColumnList.size()) == 0 &&
              mysql_stmt_bind_param(statement, &parameter) == 0 && mysql_stmt_execute(statement) == 0 &&
              mysql_stmt_bind_result(statement, &answer) == 0;
    while (ok) {
        const int fetched = mysql_stmt_fetch(statement);
        if (fetched == MYSQL_NO_DATA)
            break;
        if (fetched != 0 && fetched != MYSQL_DATA_TRUNCATED) {
            ok = false;
            break;
        }
        // columnLength is the full length of the value even when it was cut to fit. The limit
        // keeps the read inside the buffer: of 300 bytes reported, 256 are taken.
        const QString columnName =
            QString::fromUtf8(column, static_cast<qsizetype>(std::min<unsigned long>(columnLength, sizeof column - 1)));
        // A column that the head query did not show gets type -1. The code is stored as decimal
        // text, which IntegerValue turns back into a number.
        rows.append({columnName.toUtf8(), QByteArray::number(types.value(columnName.toLower(), -1))});
    }
    // Copied before the close, which frees the statement along with its message.
    if (!ok)
        myError = QString::fromUtf8(mysql_stmt_error(statement));
    mysql_stmt_close(statement);
    if (!ok)
        return nullptr;
    return std::make_unique<MySQLRecordSet>(QStringList{kColumnName, kFieldType}, rows);
}

std::unique_ptr<MySQLRecordSet> MySQLDatabase::SQLSelect(const QString& query)
{
    const QByteArray text = Utf8(query);
    if (!myConnected || mysql_real_query(myConnection, text.constData(), static_cast<unsigned long>(text.size())) != 0) {
        NoteError();
        return nullptr;
    }
    // Read as the rows are asked for: a large table is never held whole in
    // the client library as well.
    MYSQL_RES* result = mysql_use_result(myConnection);
    if (!result) {
        NoteError();
        return nullptr;
    }
    return std::make_unique<MySQLRecordSet>(result);
}

std::unique_ptr<MySQLRecordSet> MySQLDatabase::SelectAll(const QString& table)
{
    return SQLSelect(kSelectAll + QuoteIdentifier(table));
}

void MySQLDatabase::Close()
{
    // Held while the handle is freed and cleared, so Cancel sees either a live handle or nullptr.
    // A second Close does nothing, and Connect returns false from then on, as no new handle is
    // made.
    std::lock_guard lock(myGuard);
    if (myConnection)
        mysql_close(myConnection);
    myConnection = nullptr;
    myConnected = false;
}

void MySQLDatabase::Cancel()
{
    // Set before waiting for the lock, so a Connect that has not yet reached its check stops
    // there. The queries do not take myGuard, which lets Cancel get through while one of them is
    // blocked on the server.
    myCancelled = true;
    std::lock_guard lock(myGuard);
    if (myConnection)
        mariadb_cancel(myConnection);
}

QString MySQLDatabase::QuoteIdentifier(const QString& name)
{
    QString quoted = name;
    // Doubling comes before the outer quotes are added, so those stay single: a`b becomes `a``b`.
    quoted.replace(QLatin1Char('`'), QStringLiteral("``"));
    return QLatin1Char('`') + quoted + QLatin1Char('`');
}
