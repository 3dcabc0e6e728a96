// The floating "Visual Properties" palette beside the workbench: shows and
// edits the element the workbench last handed it (its X and Y position, its
// icon through the icon chooser, its three display flags) and writes every
// change into the element at once. The workbench tells it of every change
// of the element's position, so a later write never moves the element back.
#pragma once

#include "framework/desktop/FrameworkWindow.h"
#include "framework/draw/Picture.h"
#include "workbench/QFVisualObject.h"

class EventCanvas;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;

class VisualPropertiesPalette : public FrameworkWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VisualPropertiesPalette)
public:
    static inline const QColor kEmptyWellColor = QColor(0xC2, 0xC2, 0xC2);
    static inline const QColor kWellFrameColor = QColor(0x3F, 0x3F, 0x3F);

    // The open palette, or a new one, opened and shown, attached to nothing.
    static VisualPropertiesPalette* Instance();
    // Whether a palette is open; creates none.
    static bool IsOpen();
    // The open palette, or nullptr.
    static VisualPropertiesPalette* Existing();

    ~VisualPropertiesPalette() override;

    // Edits element from now on (nullptr: nothing) and shows its values.
    void AttachToVisual(const QFVisualObjectRef& element);
    void UpdateFields();
    void SaveValues();

    // The controls' events.
    bool WidthField_KeyDown(int key);
    bool HeightField_KeyDown(int key);
    bool IconCanvas_MouseDown(int x, int y);
    void IconCanvas_Paint(QPainter& g, int width, int height);
    void ShowNameCheckBox_Action() { SaveValues(); }
    void ShowHistogramCheckBox_Action() { SaveValues(); }
    void ShowDetailsCheckBox_Action() { SaveValues(); }

    QFVisualObjectRef myAttachedObject;
    PictureRef myIcon;
    bool myIsUpdateing = false;

    QLineEdit* WidthField = nullptr;   // the X coordinate
    QLineEdit* HeightField = nullptr;  // the Y coordinate
    EventCanvas* IconCanvas = nullptr;
    QCheckBox* ShowNameCheckBox = nullptr;
    QCheckBox* ShowHistogramCheckBox = nullptr;
    QCheckBox* ShowDetailsCheckBox = nullptr;

protected:
    void Open() override;
    void moveEvent(QMoveEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    VisualPropertiesPalette();
    void TakeIcon();
};
