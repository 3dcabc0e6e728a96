// The report forms that the application's error path and quit sequence
// show: the bug-report form and the feedback form. The help layer provides
// them; until one is installed there is none and those steps are left out.
#pragma once

#include <QString>

class ReportForms {
public:
    virtual ~ReportForms() = default;

    // The bug-report form with its error-code and error-message fields
    // already holding the texts, shown modally; returns when it has closed.
    virtual void ShowBugReport(const QString& errorCode, const QString& errorMessage) = 0;
    // The feedback form, shown modally; returns when it has closed.
    virtual void ShowFeedback() = 0;

    // The installed forms, or nullptr.
    static ReportForms* Current();
    // Installs forms (not owned); nullptr removes them.
    static void Install(ReportForms* forms);
};
