// An ordered list of strings with a selection mark, for rows handed from
// one tool to another.
#pragma once

#include <QStringList>

class QFStringList {
public:
    QFStringList() { Constructor(); }
    virtual ~QFStringList() = default;

    // Empties the list; the selection mark keeps its value.
    virtual void Constructor();
    // Adds s at the end and sets the selection mark.
    virtual void Append(const QString& s);

    QStringList myArray;
    bool mySelected = false;
};
