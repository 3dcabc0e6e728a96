// The record model: named tables of text records, one current record per
// table, values exchanged as text under data keys "table.field", and at most
// one view that hears of changes. By itself it is a small in-memory model
// (a bound list's placeholder until its window hands it a store); the
// stores derive from it through QFModelDB.
#pragma once

#include <QList>
#include <QString>

#include "framework/base/Dictionary.h"

class QFView;

class QFModel {
public:
    QFModel() = default;
    virtual ~QFModel() = default;
    QFModel(const QFModel&) = delete;
    QFModel& operator=(const QFModel&) = delete;

    virtual int Count(const QString& table);
    virtual void RunQuery(const QString& table, const QString& query);
    virtual void MoveFirst(const QString& table);
    virtual void MovePrevious(const QString& table);
    virtual void MoveNext(const QString& table);
    virtual void MoveLast(const QString& table);
    virtual QString GetDataForKey(const QString& dataKey);
    virtual void NewRecord(const QString& table);
    // Two-phase construction, so that a store's own file name and creation
    // procedure are in force while its base opens the file.
    virtual void Constructor(QFView* view);
    virtual void SetDataForKey(const QString& dataKey, const QString& keyValue, const QString& value);
    virtual void DeleteSelectedRecord(const QString& table);
    virtual QString GetKeyValue(const QString& table);
    virtual void MoveTo(const QString& table, const QString& keyValue);
    virtual void CloneSelectedRecord(const QString& table);
    virtual QFView* GetView();
    // Whether records of the table carry the field of dataKey; a list
    // tells the user once when a field it shows is missing.
    virtual bool HasField(const QString& dataKey);

    // The parts of a table argument or data key: the text before the first
    // "." and the text between the first and the second ".".
    static QString TableOf(const QString& tableOrDataKey);
    static QString FieldOf(const QString& dataKey);

protected:
    void NotifyChanged();
    void NotifySelectedDataChanged();

    QFView* myView = nullptr;
    QList<DictionaryRef> myData;
    int myCurrentIndex = -1;

private:
    bool HasCurrentRecord() const;
};
