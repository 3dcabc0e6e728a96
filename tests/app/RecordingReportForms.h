// Report forms for tests: record what the bug-report and feedback forms
// were given instead of showing them, and install themselves while they
// live.
#pragma once

#include <QStringList>
#include <functional>

#include "framework/desktop/ReportForms.h"

class RecordingReportForms : public ReportForms {
public:
    RecordingReportForms() { ReportForms::Install(this); }
    ~RecordingReportForms() override { ReportForms::Install(nullptr); }

    void ShowBugReport(const QString& errorCode, const QString& errorMessage) override
    {
        bugReports.append({errorCode, errorMessage});
        if (onShow)
            onShow(QStringLiteral("bug-report"));
    }
    void ShowFeedback() override
    {
        ++feedbacks;
        if (onShow)
            onShow(QStringLiteral("feedback"));
    }

    struct BugReport {
        QString errorCode;
        QString errorMessage;
    };
    QList<BugReport> bugReports;
    int feedbacks = 0;
    // Told of each form as it is shown.
    std::function<void(const QString& form)> onShow;
};
