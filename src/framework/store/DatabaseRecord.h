// One row to insert: column names with their texts, in the order they were
// set. Setting a column twice (letter case ignored) replaces its text.
#pragma once

#include <QList>
#include <QPair>
#include <QString>

class DatabaseRecord {
public:
    void SetColumn(const QString& column, const QString& value);
    int Count() const { return static_cast<int>(myColumns.size()); }
    const QString& ColumnName(int index) const { return myColumns.at(index).first; }
    const QString& Value(int index) const { return myColumns.at(index).second; }
    bool IsEmpty() const { return myColumns.isEmpty(); }
    // The text set for column (letter case ignored); empty when none was.
    QString Column(const QString& column) const;

private:
    QList<QPair<QString, QString>> myColumns;
};
