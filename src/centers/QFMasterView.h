// The master of bound controls: told by a control that the user changed
// its value, so that it can write the value into the selected record.
#pragma once

class QFSlaveView;

class QFMasterView {
public:
    virtual ~QFMasterView() = default;

    virtual void NotifySlaveChanged(QFSlaveView* control) = 0;
};
