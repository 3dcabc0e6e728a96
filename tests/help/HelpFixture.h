// What the help windows' tests share: fresh program folders with a
// preference store, the recording user interface, the event loop run until
// a state is reached, and every window of the test closed and deleted after.
#pragma once

#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "core/QFGlobals.h"
#include "support/QtPrinters.h"
#include "support/RecordingUserInterface.h"
#include "support/TempHome.h"

class QFServerManager;
class QWidget;

class HelpFixture : public ::testing::Test {
protected:
    HelpFixture();
    ~HelpFixture() override;
    void SetUp() override;
    void TearDown() override;

    // The application's Open event has returned: the windows shown so far
    // get their own Open event, as they would in the program.
    static void LetWindowsOpen();
    // Runs the event loop until done answers true or milliseconds have
    // passed; answers done().
    static bool SpinUntil(const std::function<bool()>& done, int milliseconds = 10000);
    // A store made afresh from the preference file, as at the next start.
    static QFGlobals::PreferencesRef Restart();
    // The polling engine the application would have made (not running).
    QFServerManager* MakeEngine();

    TempHome home;
    RecordingUserInterface ui;
    QFGlobals::PreferencesRef preferences;

private:
    std::unique_ptr<QFServerManager> myEngine;
};
