// The small window the device-list export shows while it writes: a message,
// a bar, a count and a Cancel button that only records the wish.
#pragma once

#include "tools/ToolWindow.h"

class ProgressBar;
class QLabel;
class QPushButton;

class ExportProgressWindow : public ToolWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ExportProgressWindow)
public:
    // The open window, or a new one.
    static ExportProgressWindow* Instance();

    void SetMaximum(qint32 n);
    void SetValue(qint32 n);
    void SetSucessCount(qint32 n);
    void SetText(const QString& s);
    bool IsCanceled() const { return myIsCanceled; }

    void PushButton1_Action();

    bool myIsCanceled = false;
    QLabel* MessageText = nullptr;
    ProgressBar* MainProgressBar = nullptr;
    QLabel* StaticText2 = nullptr;
    QLabel* SuccessCountField = nullptr;
    QPushButton* PushButton1 = nullptr;

private:
    ExportProgressWindow();
};
