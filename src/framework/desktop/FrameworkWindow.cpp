/*
 * Carries a top-level window from first showing to closing: showing leads to a single Open call, a
 * close is put to CancelClose first, and activation is reported to the application. Menu commands
 * are looked up by item name in the window's own handler table, while the menu bar is filled from
 * the application's shared model.
 */
#include "framework/desktop/FrameworkWindow.h"

#include <QCloseEvent>
#include <QDialog>
#include <QEvent>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

#include "framework/desktop/FrameworkApplication.h"
#include "framework/desktop/MenuItem.h"

FrameworkWindow::FrameworkWindow(Style style, QWidget* parent)
    : QWidget(parent, style == Style::Floating ? Qt::Tool : Qt::Window), myStyle(style)
{
}

FrameworkWindow::~FrameworkWindow() = default;

void FrameworkWindow::AddMenuHandler(const QString& itemName, std::function<bool()> handler)
{
    myHandlers.insert(itemName, std::move(handler));
}

bool FrameworkWindow::InvokeMenuHandler(const QString& itemName)
{
    auto it = myHandlers.constFind(itemName);
    if (it == myHandlers.constEnd())
        return false;
    // Works on a copy, so a handler that replaces its own entry or adds others while it runs does
    // not destroy the function being executed.
    const auto handler = *it;
    return handler();
}

void FrameworkWindow::InstallMenuBar()
{
    FrameworkApplication* app = FrameworkApplication::Instance();
    // A call made before the application has its menus does nothing, so a later call can still
    // build the bar; once built, further calls are ignored.
    if (myMenuBar || IsFloating() || !app || !app->MenuBar())
        return;
    myMenuBar = new QMenuBar(this);
    MenuItem* bar = app->MenuBar();
    for (int i = 0; i < bar->Count(); ++i)
        myMenuBar->addMenu(bar->Item(i)->Menu());
    if (!layout())
        new QVBoxLayout(this);
    layout()->setMenuBar(myMenuBar);
    // The shortcuts of the shared actions work in this window too.
    for (MenuItem* item : bar->AllItems()) {
        if (!item->IsMenu() && !item->IsSeparator())
            addAction(item->Action());
    }
}

QWidget* FrameworkWindow::InstallContentArea(const QSize& minimum)
{
    auto* content = new QWidget(this);
    content->setMinimumSize(minimum);
    // Expects a window without a layout, as a QWidget holds only one.
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(content);
    // Comes after the layout is in place: InstallMenuBar then uses this one instead of creating
    // another with default margins.
    InstallMenuBar();
    return content;
}

void FrameworkWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The pending flag keeps a window that is hidden and shown again during the wait from
    // connecting twice.
    if (myHasOpened || myOpenPending)
        return;
    FrameworkApplication* app = FrameworkApplication::Instance();
    if (app && !app->IsOpened()) {
        myOpenPending = true;
        connect(app, &FrameworkApplication::Opened, this, [this] {
            myOpenPending = false;
            RaiseOpen();
        }, Qt::SingleShotConnection);
        return;
    }
    RaiseOpen();
}

void FrameworkWindow::closeEvent(QCloseEvent* event)
{
    FrameworkApplication* app = FrameworkApplication::Instance();
    if (CancelClose(app && app->IsQuitting())) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void FrameworkWindow::RaiseOpen()
{
    if (myHasOpened)
        return;
    // Set before Open runs, so a show event raised from inside Open cannot start it again.
    myHasOpened = true;
    Open();
}

void FrameworkWindow::changeEvent(QEvent* event)
{
    // Qt sends this event on losing activation as well, hence the second test.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        if (FrameworkApplication* app = FrameworkApplication::Instance())
            app->NoteWindowActivated(this);
    }
    QWidget::changeEvent(event);
}

bool FrameworkWindow::event(QEvent* event)
{
    if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate) {
        if (FrameworkApplication* app = FrameworkApplication::Instance())
            app->NoteWindowActivated(this);
    }
    return QWidget::event(event);
}

int ShowModalWithin(QDialog* dialog, QWidget* parent)
{
    // Passing the flags along matters: setParent without them would clear the window flags and
    // embed the dialog as a child widget.
    if (parent && dialog->parentWidget() != parent)
        dialog->setParent(parent, dialog->windowFlags() | Qt::Dialog);
    dialog->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    return dialog->exec();
}
