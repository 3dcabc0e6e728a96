// The bug-report form, "Bug Reporter", that the error path shows: the
// error's code and message, which the user cannot change, and the user's
// name, e-mail address, company and last action, sent to the report
// service. It closes whenever asked, a send under way included (the send
// is then dropped).
#pragma once

#include "help/ReportFormWindow.h"

class SendBugReport : public ReportFormWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SendBugReport)
public:
    // The open bug-report form, else a new, empty one, shown.
    static SendBugReport* Instance();
    static SendBugReport* Existing();

    // Checks the keep-me-informed box exactly while an address is typed.
    void EmailField_TextChange();

    QLabel* StaticText4 = nullptr;
    QLabel* StaticText5 = nullptr;
    QLineEdit* ErrorMessage = nullptr;
    QLineEdit* ErrorCode = nullptr;
    QLabel* StaticText6 = nullptr;
    QLabel* StaticText7 = nullptr;

protected:
    DictionaryRef MakeReport() const override;

private:
    SendBugReport();
};
