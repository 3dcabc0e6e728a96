// The header lines of an HTTP reply, in the order the server sent them.
// Names are compared without regard to letter case.
#pragma once

#include <QList>
#include <QPair>
#include <QString>

class HTTPHeaders {
public:
    void Append(const QString& name, const QString& value);
    // Adds text to the value of the last header (a folded continuation line).
    void ContinueLast(const QString& text);
    void Clear() { myEntries.clear(); }

    int Count() const { return int(myEntries.size()); }
    QString Name(int index) const { return myEntries.at(index).first; }
    QString Value(int index) const { return myEntries.at(index).second; }

    bool HasName(const QString& name) const;
    // The value of the first header of that name; empty when there is none.
    QString Value(const QString& name) const;

private:
    QList<QPair<QString, QString>> myEntries;
};
