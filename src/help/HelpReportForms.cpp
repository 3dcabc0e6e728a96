#include "help/HelpReportForms.h"

#include <QLineEdit>

#include "help/SendBugReport.h"
#include "help/SendFeedback.h"

void HelpReportForms::ShowBugReport(const QString& errorCode, const QString& errorMessage)
{
    SendBugReport* form = SendBugReport::Instance();
    // Never seen empty: the fields hold their texts before it shows.
    form->hide();
    form->ErrorCode->setText(errorCode);
    form->ErrorMessage->setText(errorMessage);
    form->ShowModal();
}

void HelpReportForms::ShowFeedback()
{
    SendFeedback::Instance()->ShowModal();
}
