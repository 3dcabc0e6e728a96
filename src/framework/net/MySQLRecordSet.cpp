/*
 * Walks through the rows of a query one at a time, from a list in memory or from a client library
 * result. Both constructors load the first row through Fetch, so a caller reads fields until IsEOF
 * and calls MoveNext after each record. Fetch picks its source by whether myResult is set, and
 * copies the row into myCurrent, which the field methods read.
 */
#include "framework/net/MySQLRecordSet.h"

#include <mysql.h>

MySQLRecordSet::MySQLRecordSet(QStringList columns, QList<Row> rows)
    : myColumns(std::move(columns)), myRows(std::move(rows))
{
    Fetch();
}

MySQLRecordSet::MySQLRecordSet(st_mysql_res* result) : myResult(result)
{
    const unsigned int count = mysql_num_fields(result);
    const MYSQL_FIELD* fields = mysql_fetch_fields(result);
    for (unsigned int i = 0; i < count; ++i) {
        myColumns.append(QString::fromUtf8(fields[i].name, static_cast<qsizetype>(fields[i].name_length)));
        myTypes.append(static_cast<int>(fields[i].type));
    }
    Fetch();
}

MySQLRecordSet::~MySQLRecordSet()
{
    // Reads and drops what the server still sends, so the connection can
    // take the next query.
    if (myResult)
        mysql_free_result(myResult);
}

void MySQLRecordSet::Fetch()
{
    if (!myResult) {
        // With two rows, the constructor takes row 0 and the first MoveNext row 1; the second
        // finds myNext at 2 and sets the end.
        myAtEnd = myNext >= myRows.size();
        myCurrent = myAtEnd ? Row() : myRows.at(myNext++);
        return;
    }
    MYSQL_ROW row = mysql_fetch_row(myResult);
    if (!row) {
        myAtEnd = true;
        myCurrent.clear();
        // With the rows read as they come, the end and an error look alike.
        MYSQL* connection = myResult->handle;
        myFailed = connection && mysql_errno(connection) != 0;
        return;
    }
    // Values may contain zero bytes, so each is copied by its length. The copy is needed because
    // the library's row lasts only until the next fetch.
    const unsigned long* lengths = mysql_fetch_lengths(myResult);
    myCurrent.clear();
    myCurrent.reserve(myColumns.size());
    for (qsizetype i = 0; i < myColumns.size(); ++i) {
        if (row[i])
            myCurrent.append(QByteArray(row[i], static_cast<qsizetype>(lengths[i])));
        else
            myCurrent.append(std::nullopt);
    }
    myAtEnd = false;
}

void MySQLRecordSet::MoveNext()
{
    if (!myAtEnd)
        Fetch();
}

MySQLField MySQLRecordSet::IdxField(int index) const
{
    if (index < 1 || index > FieldCount())
        return {};
    const qsizetype at = index - 1;
    // Past the end myCurrent is empty, so a valid index still gives the column's name, with a null
    // value.
    return {myColumns.at(at), at < myCurrent.size() ? myCurrent.at(at) : std::nullopt};
}

MySQLField MySQLRecordSet::Field(const QString& name) const
{
    for (qsizetype i = 0; i < myColumns.size(); ++i) {
        // When columns share a name, the first one wins.
        if (myColumns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return IdxField(static_cast<int>(i + 1));
    }
    return {name, std::nullopt};
}
