// The sheet that asks which kind a sensor of undefined kind shall have. It
// only reports the choice: the kind is written into the sensor by the
// editor sheet's Save that follows, so cancelling either sheet leaves the
// sensor as it was.
#pragma once

#include <QDialog>
#include <QList>
#include <QRadioButton>

#include "framework/desktop/ControlAnchors.h"
#include "monitor/QFServerDefintion.h"

class QPushButton;

class WatcherTypeChooser : public QDialog {
    Q_OBJECT
public:
    // The control array of kind buttons; each knows its index.
    class ServerTypeRadio : public QRadioButton {
    public:
        ServerTypeRadio(int index, const QString& text, QWidget* parent);
        int Index() const { return myIndex; }

    private:
        int myIndex;
    };

    // The open chooser, or a new one built from the layout (not yet shown).
    static WatcherTypeChooser* Instance();

    // The kind each button stands for, by index.
    static QString KindOfButton(int index);

    // The sensor whose kind is chosen; nullptr makes OK report nothing.
    void AttacheWatcher(const QFServerDefintionRef& definition) { myWatcher = definition; }

    bool IsClosed() const { return myIsClosed; }
    void done(int result) override;

    QList<ServerTypeRadio*> ServerTypeRadios;
    QPushButton* PushButton1 = nullptr;  // OK
    QPushButton* PushButton2 = nullptr;  // Cancel

signals:
    // OK with a sensor attached: the kind of the first chosen button.
    void KindChosen(const QString& kind);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    WatcherTypeChooser();
    void PushButton1_Action();
    void PushButton2_Action();

    QFServerDefintionRef myWatcher;
    ControlAnchors myAnchors;
    bool myIsClosed = false;
};
