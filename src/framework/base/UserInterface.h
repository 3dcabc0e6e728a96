// The one seam through which the program tells the user something, beeps
// and quits. This base serves a program without windows (the message goes
// to standard error); the desktop part's implementation shows message boxes,
// and tests install a recording one in its place.
#pragma once

#include <QString>

class UserInterface {
public:
    virtual ~UserInterface() = default;

    // A modal message box with one OK button; returns when it is closed.
    // Here: the text on standard error.
    virtual void MessageBox(const QString& text);
    // Here: nothing.
    virtual void Beep();
    // Ends the program with the exit code. When the event loop runs it is
    // asked to end and the caller returns; before the loop runs the process
    // ends here.
    virtual void Quit(int code);

    // The implementation in use; the default one when none is installed.
    static UserInterface& Current();
    // Installs ui (not owned) in place of the current one; nullptr restores
    // the default. Either way the run starts again with no quit requested.
    static void Install(UserInterface* ui);

    // Whether Quit was called during this run: code that asked to quit stops
    // what it was doing instead of carrying on with a half-made state.
    static bool QuitRequested();
    static int QuitCode();

protected:
    static void NoteQuit(int code);
};

// Short forms used throughout the program.
namespace Ui {
inline void MsgBox(const QString& text) { UserInterface::Current().MessageBox(text); }
inline void Beep() { UserInterface::Current().Beep(); }
inline void Quit(int code) { UserInterface::Current().Quit(code); }
}  // namespace Ui
