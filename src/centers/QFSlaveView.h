// A control bound to a master under a data key ("table.field").
#pragma once

#include <QString>

class QFMasterView;

class QFSlaveView {
public:
    virtual ~QFSlaveView() = default;

    // Remembers the master and the data key; changes neither the control's
    // notification switch nor its enabled state.
    virtual void AttachMasterView(QFMasterView* master, const QString& dataKey) = 0;
    virtual QString GetDataKey() const = 0;
};
