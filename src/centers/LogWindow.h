// The "Log Messages" window: the rows of the log store newest first (sensor,
// time, title), rows of severity "high" in red, the selected row deleted on
// request, and every row read afresh on "Update". The engine writes the
// rows through a store of its own, so new ones show after "Update".
#pragma once

#include "centers/RecordWindow.h"

class QFBevelButton;
class QFListBox;
class QFListBoxModel;
class QFStaticText;
class QToolButton;

class LogWindow : public RecordWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LogWindow)
public:
    // The open window, or a new one (not yet shown).
    static LogWindow* Instance();

    static inline const QString kPostfix = QStringLiteral("logWindow\r");

    QFListBox* ListBox1 = nullptr;
    QFBevelButton* DeleteInvButton = nullptr;
    QFStaticText* CountInfoField = nullptr;
    QLabel* LagerListHelpText = nullptr;
    QToolButton* DeleteInvButton1 = nullptr;

    void ListBox1_Open();
    // The text colour of a row: red for severity "high", letter case ignored.
    static QColor ListBox1_CellTextColour(const QFListBoxModel& rows, int row);
    // "Update": every row read afresh, as the mouse goes down.
    void DeleteInvButton1_MouseDown();

private:
    LogWindow();
};
