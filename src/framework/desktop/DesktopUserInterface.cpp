/*
 * Shows messages in a modal box and beeps through QApplication. Without a widget application a
 * message goes to the base class and a beep does nothing.
 */
#include "framework/desktop/DesktopUserInterface.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

void DesktopUserInterface::MessageBox(const QString& text)
{
    QCoreApplication* app = QCoreApplication::instance();
    // The cast also yields null for a null pointer, so this covers a missing application too.
    if (!qobject_cast<QApplication*>(app)) {
        UserInterface::MessageBox(text);
        return;
    }
    if (QThread::currentThread() == app->thread()) {
        QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(), text, QMessageBox::Ok);
        box.exec();
        return;
    }
    // A background thread must not build widgets, nor wait on the user.
    QMetaObject::invokeMethod(app, [text] { UserInterface::Current().MessageBox(text); }, Qt::QueuedConnection);
}

void DesktopUserInterface::Beep()
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::beep();
}
