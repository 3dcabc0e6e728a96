// One entry of the program's menu model: a menu title, a submenu, a command
// or a separator. The model is shared by every window; each item owns the
// one QAction that all windows' menu bars show, so a state change made
// through any window is seen in all of them.
#pragma once

#include <QAction>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

class QMenu;

class MenuItem : public QObject {
    Q_OBJECT
public:
    enum class Kind { Plain, AppleMenu, Quit };

    explicit MenuItem(Kind kind = Kind::Plain, QObject* parent = nullptr);
    ~MenuItem() override;

    Kind ItemKind() const { return myKind; }

    QString Name() const { return myName; }
    void SetName(const QString& name);
    // The text exactly as the program sets it; "-" makes a separator.
    QString Text() const { return myText; }
    void SetText(const QString& text);
    // The framework's shortcut form: "Cmd+" and a key; Cmd is Ctrl here.
    QString KeyboardShortcut() const { return myShortcut; }
    void SetKeyboardShortcut(const QString& shortcut);
    bool AutoEnable() const { return myAutoEnable; }
    void SetAutoEnable(bool on) { myAutoEnable = on; }

    bool Enabled() const;
    void SetEnabled(bool on);
    bool Checked() const;
    void SetChecked(bool on);

    bool IsSeparator() const { return myText == QLatin1String("-"); }
    bool IsMenu() const { return !myChildren.isEmpty() || myMenu; }

    // A free value of the program's own; nothing reads it but the program.
    QVariant Tag() const { return myTag; }
    void SetTag(const QVariant& tag) { myTag = tag; }

    void Append(MenuItem* child);
    // Takes the child at index out of this item and deletes it.
    void Remove(int index);
    int Count() const { return static_cast<int>(myChildren.size()); }
    MenuItem* Item(int index) const { return myChildren.value(index); }
    MenuItem* ParentItem() const { return myParentItem; }
    // Looks the name up in this item's subtree, depth first, itself excluded.
    MenuItem* FindItem(const QString& name) const;
    // Every command and submenu in the subtree, in menu order.
    QList<MenuItem*> AllItems() const;

    // The action shown for this item in every menu bar.
    QAction* Action() const { return myAction; }
    // The popup menu of a title or submenu; made on first use.
    QMenu* Menu();

    // Turns "Cmd+O" into Ctrl+O; "" into no shortcut.
    static QKeySequence ToKeySequence(const QString& shortcut);
    // The text as a menu shows it: control characters (a trailing CR) dropped.
    static QString DisplayText(const QString& text);

signals:
    // A command item was chosen from a menu or by its shortcut.
    void Chosen(MenuItem* item);

private:
    Kind myKind;
    QString myName;
    QString myText;
    QString myShortcut;
    bool myAutoEnable = true;
    QVariant myTag;
    QList<MenuItem*> myChildren;
    MenuItem* myParentItem = nullptr;
    QAction* myAction;
    QMenu* myMenu = nullptr;
};
