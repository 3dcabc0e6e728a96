/*
 * Passes value changes of a bound control to its master view while notifications are on.
 */
#include "centers/QFBoundControl.h"

#include <QWidget>

#include "centers/QFMasterView.h"

void QFBoundControl::AttachMasterView(QFMasterView* master, const QString& dataKey)
{
    myMasterView = master;
    myDataKey = dataKey;
}

void QFBoundControl::DisableNotifications()
{
    // Enabled state and flag change together, so a greyed-out control never reports.
    mySelf->setEnabled(false);
    mySendNotifications = false;
}

void QFBoundControl::EnableNotifications()
{
    mySelf->setEnabled(true);
    mySendNotifications = true;
}

void QFBoundControl::Report()
{
    if (mySendNotifications && myMasterView)
        myMasterView->NotifySlaveChanged(this);
}
