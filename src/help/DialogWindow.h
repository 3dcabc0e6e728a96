// A window of the modal dialog frames (the preferences and the report
// forms): no menu bar, application-modal while it is up, a default button
// that Return presses and a cancel button that Escape presses while they
// are enabled, and ShowModal, which returns once the window has closed. A
// closed dialog is gone: it is deleted, and its accessor makes a new one.
#pragma once

#include <QPointer>
#include <functional>

#include "framework/desktop/FrameworkWindow.h"

class QPushButton;

class DialogWindow : public FrameworkWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DialogWindow)
public:
    // Shows the window and returns once it has closed.
    void ShowModal();

    bool IsClosed() const { return myIsClosed; }

signals:
    void Closed();

protected:
    DialogWindow();

    // Runs step, which may run an event loop of its own (a message box),
    // keeping the window in memory meanwhile even when it is closed there:
    // it is deleted once step has returned. Answers whether the window is
    // still open then.
    bool HoldWhile(const std::function<void()>& step);

    void SetDefaultButton(QPushButton* button);
    void SetCancelButton(QPushButton* button);
    // Moves the window to the middle of the main screen.
    void PlaceCentred();

    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QPointer<QPushButton> myDefaultButton;
    QPointer<QPushButton> myCancelButton;
    bool myIsClosed = false;
    int myHolds = 0;
    bool myDeletePending = false;
};
