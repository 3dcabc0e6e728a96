// A user-interface seam for tests: records every message box, beep and quit
// instead of showing or doing them, and installs itself while it lives.
#pragma once

#include <QStringList>
#include <mutex>

#include "framework/base/UserInterface.h"

class RecordingUserInterface : public UserInterface {
public:
    RecordingUserInterface();
    ~RecordingUserInterface() override;

    void MessageBox(const QString& text) override;
    void Beep() override;
    void Quit(int code) override;

    QStringList Messages() const;
    // Messages, beeps ("<beep>") and quits ("<quit N>") in the order they came.
    QStringList Events() const;
    int Beeps() const;
    int Quits() const;
    int LastQuitCode() const;
    void Clear();

private:
    mutable std::mutex myMutex;
    QStringList myMessages;
    QStringList myEvents;
    int myBeeps = 0;
    int myQuits = 0;
    int myLastQuitCode = -1;
};
