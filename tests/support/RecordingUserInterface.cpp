/*
 * Keeps what the program tells the user in memory, under one mutex, so calls and queries may come
 * from different threads. Each call goes into its own record and into the common event list within
 * one lock, so the two always agree.
 */
#include "support/RecordingUserInterface.h"

RecordingUserInterface::RecordingUserInterface()
{
    UserInterface::Install(this);
}

RecordingUserInterface::~RecordingUserInterface()
{
    UserInterface::Install(nullptr);
}

void RecordingUserInterface::MessageBox(const QString& text)
{
    std::lock_guard lock(myMutex);
    myMessages.append(text);
    myEvents.append(text);
}

void RecordingUserInterface::Beep()
{
    std::lock_guard lock(myMutex);
    ++myBeeps;
    myEvents.append(QStringLiteral("<beep>"));
}

void RecordingUserInterface::Quit(int code)
{
    std::lock_guard lock(myMutex);
    ++myQuits;
    myLastQuitCode = code;
    myEvents.append(QStringLiteral("<quit %1>").arg(code));
    // Runs with myMutex held, which is not recursive: nothing reached from here may call back into
    // this object.
    NoteQuit(code);
}

QStringList RecordingUserInterface::Messages() const
{
    std::lock_guard lock(myMutex);
    // The copy is made before the lock is released.
    return myMessages;
}

QStringList RecordingUserInterface::Events() const
{
    std::lock_guard lock(myMutex);
    return myEvents;
}

int RecordingUserInterface::Beeps() const
{
    std::lock_guard lock(myMutex);
    return myBeeps;
}

int RecordingUserInterface::Quits() const
{
    std::lock_guard lock(myMutex);
    return myQuits;
}

int RecordingUserInterface::LastQuitCode() const
{
    std::lock_guard lock(myMutex);
    return myLastQuitCode;
}

void RecordingUserInterface::Clear()
{
    std::lock_guard lock(myMutex);
    myMessages.clear();
    myEvents.clear();
    myBeeps = 0;
    myQuits = 0;
    myLastQuitCode = -1;
}
