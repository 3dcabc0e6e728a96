// The rows of one query, read completely into memory, with a cursor over
// them. Because nothing stays open on the file, a reader never holds a lock
// that another connection's writer would have to wait for.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class RecordSet;
using RecordSetRef = std::shared_ptr<RecordSet>;

class RecordSet {
public:
    // Each row holds one text per column; a null QString stands for SQL NULL.
    RecordSet(QStringList columns, QList<QStringList> rows);

    int RecordCount() const { return static_cast<int>(myRows.size()); }
    int FieldCount() const { return static_cast<int>(myColumns.size()); }
    // Column names and fields are numbered from 1, as the record model asks.
    QString ColumnName(int position) const;
    // The position of the column, letter case ignored as SQLite does; 0 when
    // the result has no such column.
    int ColumnPosition(const QString& column) const;

    // The cursor: on a record, or past the last one (also when empty).
    bool AtEnd() const { return myPosition >= RecordCount(); }
    void MoveFirst() { myPosition = 0; }
    void MoveNext();
    void MovePrevious();
    void MoveLast();

    // Fields of the current record; empty text without a current record or
    // for a column the result lacks. NULL reads as empty text.
    QString Field(int position) const;
    QString Field(const QString& column) const;
    // Replaces a field of the current record in memory, after the same change
    // has been written to the file.
    void SetField(int position, const QString& value);

    // Drops the rows; the set then reads as empty.
    void Close();

private:
    QStringList myColumns;
    QList<QStringList> myRows;
    int myPosition = 0;
};
