/*
 * Keeps a tree of menu items in step with the Qt objects that display it. Each item wraps one
 * QAction, and a title or submenu also gets a QMenu when Menu is first called. Setters store the
 * value as given, then push its display form to the action and to a popup that already exists. A
 * triggered action comes back out as Chosen, carrying the item.
 */
#include "framework/desktop/MenuItem.h"

#include <QKeySequence>
#include <QMenu>

MenuItem::MenuItem(Kind kind, QObject* parent)
    : QObject(parent), myKind(kind), myAction(new QAction(this))
{
    connect(myAction, &QAction::triggered, this, [this] { emit Chosen(this); });
}

MenuItem::~MenuItem()
{
    // The popup has no Qt parent, since a QMenu's parent must be a widget, so it is deleted by
    // hand.
    delete myMenu;
}

void MenuItem::SetName(const QString& name)
{
    myName = name;
    setObjectName(name);
    myAction->setObjectName(name);
}

void MenuItem::SetText(const QString& text)
{
    // Stored first because IsSeparator reads it below.
    myText = text;
    myAction->setSeparator(IsSeparator());
    // A separator's text would be drawn beside its line (as a section
    // title) by Qt's styles; it is a plain line.
    myAction->setText(IsSeparator() ? QString() : DisplayText(text));
    if (myMenu)
        myMenu->setTitle(DisplayText(text));
}

void MenuItem::SetKeyboardShortcut(const QString& shortcut)
{
    myShortcut = shortcut;
    myAction->setShortcut(ToKeySequence(shortcut));
}

bool MenuItem::Enabled() const
{
    return myAction->isEnabled();
}

void MenuItem::SetEnabled(bool on)
{
    myAction->setEnabled(on);
}

bool MenuItem::Checked() const
{
    return myAction->isCheckable() && myAction->isChecked();
}

void MenuItem::SetChecked(bool on)
{
    // An unchecked item is left uncheckable: Qt toggles a checkable action when it is chosen,
    // which would tick it without a call to SetChecked.
    if (on)
        myAction->setCheckable(true);
    myAction->setChecked(on);
    if (!on)
        myAction->setCheckable(false);
}

void MenuItem::Append(MenuItem* child)
{
    // Ownership passes to this item, which deletes the child with itself.
    child->setParent(this);
    child->myParentItem = this;
    myChildren.append(child);
    // Popups are built on first use, from the finished tree; one already
    // shown takes later children as they come.
    if (myMenu)
        myMenu->addAction(child->IsMenu() ? child->Menu()->menuAction() : child->Action());
}

void MenuItem::Remove(int index)
{
    if (index < 0 || index >= myChildren.size())
        return;
    MenuItem* child = myChildren.takeAt(index);
    if (myMenu)
        myMenu->removeAction(child->IsMenu() ? child->Menu()->menuAction() : child->Action());
    // Deletes the child's whole subtree too, so pointers to any item in it end here.
    delete child;
}

QMenu* MenuItem::Menu()
{
    if (!myMenu) {
        myMenu = new QMenu(DisplayText(myText));
        myMenu->setObjectName(myName);
        myMenu->menuAction()->setObjectName(myName);
        for (MenuItem* child : std::as_const(myChildren))
            myMenu->addAction(child->IsMenu() ? child->Menu()->menuAction() : child->Action());
    }
    return myMenu;
}

MenuItem* MenuItem::FindItem(const QString& name) const
{
    for (MenuItem* child : myChildren) {
        if (child->myName == name)
            return child;
        // Descends before trying the next sibling: with File > Open followed by a top-level Open,
        // the name finds the one under File.
        if (MenuItem* found = child->FindItem(name))
            return found;
    }
    return nullptr;
}

QList<MenuItem*> MenuItem::AllItems() const
{
    QList<MenuItem*> items;
    for (MenuItem* child : myChildren) {
        // File (New, Open), Edit gives File, New, Open, Edit. Separators are listed as well, so
        // callers filter them.
        items.append(child);
        items.append(child->AllItems());
    }
    return items;
}

QKeySequence MenuItem::ToKeySequence(const QString& shortcut)
{
    if (shortcut.isEmpty())
        return {};
    QString portable = shortcut;
    // "Cmd+Option+S" becomes "Ctrl+Alt+S", which Qt's portable form reads the same in every
    // locale.
    portable.replace(QStringLiteral("Cmd+"), QStringLiteral("Ctrl+"));
    portable.replace(QStringLiteral("Option+"), QStringLiteral("Alt+"));
    return QKeySequence::fromString(portable, QKeySequence::PortableText);
}

QString MenuItem::DisplayText(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (QChar c : text) {
        // Characters are dropped, not replaced by spaces: "Save\tAs\r" shows as "SaveAs".
        if (c.unicode() >= 0x20)
            shown.append(c);
    }
    return shown;
}
