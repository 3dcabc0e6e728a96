// The observer of a record model: told when records appear, vanish or
// change, so that a bound list can reload or rewrite its rows.
#pragma once

class QFModel;

class QFView {
public:
    virtual ~QFView() = default;

    // The model's records changed as a whole (insert, clone, delete) or a
    // reload is wanted; model may be nil.
    virtual void NotifyModelChanged(QFModel* model) = 0;
    // One field of the model's current record was written.
    virtual void NotifyModelSelectedDataChanged(QFModel* model) = 0;
};
