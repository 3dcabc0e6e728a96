/*
 * Stores headers as a list of pairs, so repeated names are kept, and lookups by name scan from the
 * front.
 */
#include "framework/net/HTTPHeaders.h"

void HTTPHeaders::Append(const QString& name, const QString& value)
{
    myEntries.append({name, value});
}

void HTTPHeaders::ContinueLast(const QString& text)
{
    // A continuation with no header before it is dropped.
    if (myEntries.isEmpty())
        return;
    QString& value = myEntries.last().second;
    // "a" continued by "b" becomes "a b"; an empty side adds no space.
    if (!value.isEmpty() && !text.isEmpty())
        value += QLatin1Char(' ');
    value += text;
}

bool HTTPHeaders::HasName(const QString& name) const
{
    for (const auto& entry : myEntries)
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString HTTPHeaders::Value(const QString& name) const
{
    for (const auto& entry : myEntries)
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return entry.second;
    // A header with an empty value looks the same; HasName tells them apart.
    return QString();
}
