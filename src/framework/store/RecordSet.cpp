/*
 * Moves a zero-based cursor over rows held in memory, while callers count columns from 1. The
 * cursor runs from 0 to RecordCount(), where the last value means past the end; reads there give
 * empty text and writes do nothing.
 */
#include "framework/store/RecordSet.h"

RecordSet::RecordSet(QStringList columns, QList<QStringList> rows)
    : myColumns(std::move(columns)), myRows(std::move(rows))
{
}

QString RecordSet::ColumnName(int position) const
{
    if (position < 1 || position > FieldCount())
        return QString();
    return myColumns.at(position - 1);
}

int RecordSet::ColumnPosition(const QString& column) const
{
    for (int i = 0; i < FieldCount(); ++i) {
        if (myColumns.at(i).compare(column, Qt::CaseInsensitive) == 0)
            return i + 1;
    }
    return 0;
}

void RecordSet::MoveNext()
{
    if (myPosition < RecordCount())
        ++myPosition;
}

void RecordSet::MovePrevious()
{
    // With three rows, 3 (past the end) goes to 2, then 1, then 0, and stays there. An empty set
    // gives -1 here, which is put back to 0 below.
    if (myPosition >= RecordCount())
        myPosition = RecordCount() - 1;
    else if (myPosition > 0)
        --myPosition;
    if (myPosition < 0)
        myPosition = 0;
}

void RecordSet::MoveLast()
{
    myPosition = RecordCount() > 0 ? RecordCount() - 1 : 0;
}

QString RecordSet::Field(int position) const
{
    if (AtEnd() || position < 1 || position > FieldCount())
        return QString();
    const QStringList& row = myRows.at(myPosition);
    return position <= row.size() ? row.at(position - 1) : QString();
}

QString RecordSet::Field(const QString& column) const
{
    // An unknown column gives position 0, which the other overload answers with empty text.
    return Field(ColumnPosition(column));
}

void RecordSet::SetField(int position, const QString& value)
{
    if (AtEnd() || position < 1 || position > FieldCount())
        return;
    QStringList& row = myRows[myPosition];
    while (row.size() < FieldCount())
        row.append(QString());
    row[position - 1] = value;
}

void RecordSet::Close()
{
    myRows.clear();
    myPosition = 0;
}
