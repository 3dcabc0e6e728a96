#include "app/AppUserInterface.h"

#include <QThread>
#include <cstdlib>

#include "framework/desktop/FrameworkApplication.h"

void AppUserInterface::Quit(int code)
{
    NoteQuit(code);
    FrameworkApplication* app = FrameworkApplication::Instance();
    if (!app) {
        std::exit(code);
    }
    if (QThread::currentThread() != app->thread()) {
        QMetaObject::invokeMethod(app, [app, code] { app->RequestQuit(code); }, Qt::QueuedConnection);
        return;
    }
    // Before the event loop runs there is nothing to close yet; the quit
    // takes effect as soon as it starts.
    if (QThread::currentThread()->loopLevel() == 0) {
        QMetaObject::invokeMethod(app, [app, code] { app->RequestQuit(code); }, Qt::QueuedConnection);
        return;
    }
    app->RequestQuit(code);
}
