/*
 * Shows messages in a box when a QApplication exists and on stderr otherwise, beeps, and ends the
 * program. Callers reach an interface through Current, which gives the installed one or a built-in
 * default. A quit is also recorded in shared atomics, so QuitRequested and QuitCode can answer for
 * it later.
 */
#include "framework/UserInterface.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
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
    QCoreApplication* app = QCoreApplication::instance();
    if (qobject_cast<QApplication*>(app)) {
        if (QThread::currentThread() == app->thread()) {
            QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(), text, QMessageBox::Ok);
            box.exec();
        } else {
            // A background thread (a store written by the polling engine)
            // must not build widgets, nor wait on the user: the box is shown
            // by the event loop and the thread goes on.
            QMetaObject::invokeMethod(app, [text] { UserInterface::Current().MessageBox(text); },
                                      Qt::QueuedConnection);
        }
        return;
    }
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

void UserInterface::Beep()
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::beep();
}

void UserInterface::Quit(int code)
{
    NoteQuit(code);
    if (EventLoopRunning()) {
        QCoreApplication::exit(code);
        return;
    }
    // With no event loop running, QCoreApplication::exit would do nothing, so the process is ended
    // directly.
    std::exit(code);
}

void UserInterface::NoteQuit(int code)
{
    // The code is stored before the flag, so a thread that sees the request also sees its code.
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
    // Only the pointer is kept and it is not deleted here, so ui must stay alive while installed;
    // nullptr brings back the default. Any earlier quit request is forgotten.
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
