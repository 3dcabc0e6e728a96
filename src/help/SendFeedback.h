// The feedback form, "Send Report": the user's message to the maker with
// name, e-mail address and company, sent to the report service. It refuses
// to close, with a beep, while its report is on its way.
#pragma once

#include "help/ReportFormWindow.h"

class SendFeedback : public ReportFormWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SendFeedback)
public:
    // The open feedback form, else a new, empty one, shown.
    static SendFeedback* Instance();
    static SendFeedback* Existing();

    // True refuses: while Close is disabled, that is while a send runs.
    bool CancelClose(bool appQuitting) override;

    QLabel* StaticText4 = nullptr;
    QLabel* StaticText5 = nullptr;
    QLabel* StaticText6 = nullptr;

protected:
    DictionaryRef MakeReport() const override;

private:
    SendFeedback();
};
