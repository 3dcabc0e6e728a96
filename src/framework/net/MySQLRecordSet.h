// The rows a MySQL query answered, read one after the other: either held
// in memory (the schema sets) or read from the server as they are asked
// for, so that a large table is never held twice. Fields are counted from
// 1; a NULL reads as the empty text.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct st_mysql_res;

struct MySQLField {
    QString Name;
    std::optional<QByteArray> Value;  // nullopt for NULL

    QString StringValue() const { return Value ? QString::fromUtf8(*Value) : QString(); }
    qint64 IntegerValue() const { return Value ? Value->trimmed().toLongLong() : 0; }
};

class MySQLRecordSet {
public:
    using Row = QList<std::optional<QByteArray>>;

    // Rows held in memory under the column names.
    MySQLRecordSet(QStringList columns, QList<Row> rows);
    // Rows read from a result the server sends as they are asked for; the
    // set owns the result.
    explicit MySQLRecordSet(st_mysql_res* result);
    ~MySQLRecordSet();
    MySQLRecordSet(const MySQLRecordSet&) = delete;
    MySQLRecordSet& operator=(const MySQLRecordSet&) = delete;

    // True past the last record (at once for an empty set): the record
    // set's EOF, named apart from the C library's macro.
    bool IsEOF() const { return myAtEnd; }
    void MoveNext();
    int FieldCount() const { return static_cast<int>(myColumns.size()); }
    // Field index (1 to FieldCount) of the current record.
    MySQLField IdxField(int index) const;
    // The field of that column name (case-insensitive); an empty field of
    // that name when there is none.
    MySQLField Field(const QString& name) const;
    // The client's type codes of the columns (MYSQL_FIELD.type), for sets
    // read from the server.
    const QList<int>& ColumnTypes() const { return myTypes; }
    // Whether reading the rows ended early on an error of the server or
    // the connection.
    bool Failed() const { return myFailed; }

private:
    void Fetch();

    QStringList myColumns;
    QList<int> myTypes;
    QList<Row> myRows;
    qsizetype myNext = 0;
    st_mysql_res* myResult = nullptr;
    Row myCurrent;
    bool myAtEnd = true;
    bool myFailed = false;
};
