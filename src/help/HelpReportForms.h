// The report forms the application's error path and quit sequence show:
// this layer's bug-report and feedback forms behind the framework's seam.
#pragma once

#include "framework/desktop/ReportForms.h"

class HelpReportForms : public ReportForms {
public:
    // The bug-report form, filled while hidden, then shown modally.
    void ShowBugReport(const QString& errorCode, const QString& errorMessage) override;
    // The feedback form, shown modally.
    void ShowFeedback() override;
};
