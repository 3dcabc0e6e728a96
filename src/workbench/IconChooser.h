// The sheet in which the user picks a workbench element's picture from the
// 76 sensor icons, shown in a grid of 12 columns: a click selects, "Done" or
// a second click on the very same point stores the choice in the element's
// icon index, "Cancel" changes nothing. Every opening starts afresh.
#pragma once

#include <QDialog>

#include "workbench/QFVisualObject.h"

class EventCanvas;
class QLabel;
class QPushButton;

class IconChooser : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IconChooser)
public:
    static constexpr int kIconCount = 76;
    static constexpr int kColumns = 12;
    static constexpr int kPitch = 42;

    // The open sheet, or a new one (shown at once; openers hide it first).
    static IconChooser* Instance();

    void AttachToVisual(const QFVisualObjectRef& element) { myAttachedObject = element; }
    void DoSaveAction();

    // The grid's events, in canvas coordinates.
    bool Canvas1_MouseDown(int x, int y);
    void Canvas1_Paint(QPainter& g, int width, int height);
    // The icon a point of the grid selects; -1 outside the icons.
    static int IconIndexAt(int x, int y);

    bool IsClosed() const { return myIsClosed; }
    void done(int result) override;

    QFVisualObjectRef myAttachedObject;
    int mySelectedIcon = 0;
    bool myHasLastClick = false;
    int myLastX = 0;
    int myLastY = 0;

    EventCanvas* Canvas1 = nullptr;
    QLabel* StaticText1 = nullptr;
    QPushButton* PushButton2 = nullptr;    // Cancel
    QPushButton* theSaveButton = nullptr;  // Done

private:
    IconChooser();
    void ShowSelection();

    bool myIsClosed = false;
};
