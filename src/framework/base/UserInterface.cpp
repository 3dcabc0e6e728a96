/*
 * Sends messages, beeps and quits to the installed interface, or to a built-in one when none is
 * installed. The pointer and the quit record are atomics, so other threads can read them without a
 * lock. Quit notes its code first, then ends the running event loop or, without one, the process.
 */
#include "framework/base/UserInterface.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

UserInterface& DefaultInterface()
{
    static UserInterface ui;
    return ui;
}

std::atomic<UserInterface*> theInstalled{nullptr};
std::atomic<bool> theQuitRequested{false};
std::atomic<int> theQuitCode{0};

bool EventLoopRunning()
{
    return QCoreApplication::instance() && QThread::currentThread()->loopLevel() > 0;
}

}  // namespace

void UserInterface::MessageBox(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

void UserInterface::Beep()
{
}

void UserInterface::Quit(int code)
{
    NoteQuit(code);
    if (EventLoopRunning()) {
        QCoreApplication::exit(code);
        return;
    }
    std::exit(code);
}

void UserInterface::NoteQuit(int code)
{
    // The code is stored before the flag, so a thread that sees the flag set does not read a code
    // from before this call.
    theQuitCode = code;
    theQuitRequested = true;
}

UserInterface& UserInterface::Current()
{
    UserInterface* ui = theInstalled.load();
    return ui ? *ui : DefaultInterface();
}

void UserInterface::Install(UserInterface* ui)
{
    theInstalled = ui;
    theQuitRequested = false;
    theQuitCode = 0;
}

bool UserInterface::QuitRequested()
{
    return theQuitRequested;
}

int UserInterface::QuitCode()
{
    return theQuitCode;
}
