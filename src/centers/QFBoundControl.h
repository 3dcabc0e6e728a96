// What every bound control shares: its master and data key, and the
// notification switch that is also its enabled state (a silent control is
// greyed out, a live one can be edited). Each control says how its value
// is read, loaded and cleared, so the list treats all of them alike.
#pragma once

#include <QString>

#include "centers/QFSlaveView.h"

class QWidget;

class QFBoundControl : public QFSlaveView {
public:
    void AttachMasterView(QFMasterView* master, const QString& dataKey) override;
    QString GetDataKey() const override { return myDataKey; }

    // Disables the control, then turns its reports off.
    void DisableNotifications();
    // Enables the control, then turns its reports on.
    void EnableNotifications();
    bool SendsNotifications() const { return mySendNotifications; }

    // The value as the list writes it on a report.
    virtual QString ReadValue() const = 0;
    // Shows a stored value; the change it makes reports like any other.
    virtual void LoadValue(const QString& value) = 0;
    // Shows no value.
    virtual void ClearValue() = 0;

protected:
    explicit QFBoundControl(QWidget* self) : mySelf(self) {}
    ~QFBoundControl() override = default;

    // Tells the master of a change of value, when the switch is on and there
    // is a master; otherwise the change goes nowhere.
    void Report();

private:
    QWidget* mySelf;
    QFMasterView* myMasterView = nullptr;
    QString myDataKey;
    bool mySendNotifications = false;
};
