/*
 * Keeps the columns in a list searched from the front, so the order of setting is kept and no name
 * appears twice.
 */
#include "framework/store/DatabaseRecord.h"

void DatabaseRecord::SetColumn(const QString& column, const QString& value)
{
    for (auto& entry : myColumns) {
        if (entry.first.compare(column, Qt::CaseInsensitive) == 0) {
            // Setting "ID" and then "id" keeps the place and the spelling "ID".
            entry.second = value;
            return;
        }
    }
    myColumns.append({column, value});
}

QString DatabaseRecord::Column(const QString& column) const
{
    for (const auto& entry : myColumns) {
        if (entry.first.compare(column, Qt::CaseInsensitive) == 0)
            return entry.second;
    }
    return QString();
}
