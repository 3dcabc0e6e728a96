#include "help/DialogWindow.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>

DialogWindow::DialogWindow()
{
    setWindowModality(Qt::ApplicationModal);
}

void DialogWindow::ShowModal()
{
    QPointer<DialogWindow> self(this);
    QEventLoop loop;
    connect(this, &DialogWindow::Closed, &loop, &QEventLoop::quit);
    show();
    raise();
    activateWindow();
    if (self && !myIsClosed)
        loop.exec();
}

bool DialogWindow::HoldWhile(const std::function<void()>& step)
{
    ++myHolds;
    step();
    --myHolds;
    if (myHolds == 0 && myDeletePending)
        deleteLater();
    return !myIsClosed;
}

void DialogWindow::SetDefaultButton(QPushButton* button)
{
    myDefaultButton = button;
    // The look only: outside a QDialog Qt presses no default button itself.
    button->setDefault(true);
}

void DialogWindow::SetCancelButton(QPushButton* button)
{
    myCancelButton = button;
}

void DialogWindow::PlaceCentred()
{
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void DialogWindow::keyPressEvent(QKeyEvent* event)
{
    // Keys a field did not take: one-line fields pass Return and Escape on,
    // a multi-line field keeps Return for itself.
    QPushButton* button = nullptr;
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            button = myDefaultButton;
        else if (event->key() == Qt::Key_Escape)
            button = myCancelButton;
    }
    if (button && button->isEnabled()) {
        button->click();
        return;
    }
    FrameworkWindow::keyPressEvent(event);
}

void DialogWindow::closeEvent(QCloseEvent* event)
{
    FrameworkWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    myIsClosed = true;
    emit Closed();
    // Deleted once control is back in the loop that closed it; a window
    // closed inside a nested loop of its own code waits for that code.
    if (myHolds > 0)
        myDeletePending = true;
    else
        deleteLater();
}
