// The workbench: a canvas on which the user lays out a diagram of live
// sensor icons taken from the polling engine, rectangles framing regions,
// text boxes and connection lines, with its tool bar, context menu, stored
// shell commands, document (File > Save) and picture copy (Edit > Copy).
// The elements live in memory only; closing the window discards them.
#pragma once

#include <QImage>
#include <QMutex>
#include <QString>
#include <vector>

#include "framework/desktop/ControlAnchors.h"
#include "framework/desktop/FrameworkWindow.h"
#include "workbench/QFVisualObject.h"

class ColorChooseCanvas;
class EventCanvas;
class MenuItem;
class QComboBox;
class QFrame;
class QLabel;
class QMimeData;
class QTimer;
class QToolButton;

class WorkbenchWindow : public FrameworkWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WorkbenchWindow)
public:
    // The tool codes (GetCurrentAction, SetCurrentAction).
    static constexpr int kToolNone = -1;
    static constexpr int kToolConnect = 1;
    static constexpr int kToolReserved = 2;
    static constexpr int kToolRegion = 3;
    static constexpr int kToolSelect = 4;
    static constexpr int kToolText = 5;

    static constexpr int kTimerMilliseconds = 5000;
    static const QString& SaveFailedMessage();
    static const QString& DefaultDocumentName();
    static const QString& EmptyHintLine1();
    static const QString& EmptyHintLine2();

    // The open workbench, or a new, empty one (opened and shown).
    static WorkbenchWindow* Instance();
    // The open workbench, or nullptr; creates none.
    static WorkbenchWindow* Existing();

    WorkbenchWindow();
    ~WorkbenchWindow() override;

    // One entry of a context menu: a store item (a line when it is a
    // separator), with the entries of its submenu when it is one. The store
    // keeps its items where they are: a menu only refers to them.
    struct ContextEntry {
        MenuItem* item = nullptr;
        std::vector<ContextEntry> children;
    };
    using ContextMenu = std::vector<ContextEntry>;

    // The canvas's events (canvas coordinates).
    bool MainCanvas_MouseDown(int x, int y);
    void MainCanvas_MouseDrag(int x, int y);
    void MainCanvas_MouseUp(int x, int y);
    void MainCanvas_DropObject(const QMimeData* item, int x, int y, Qt::KeyboardModifiers modifiers);
    void MainCanvas_Open();
    void MainCanvas_Paint(QPainter& g, const QRect& exposed);
    bool MainCanvas_ConstructContextualMenu(ContextMenu& root, int x, int y);
    bool MainCanvas_ContextualMenuAction(MenuItem* item);
    void Timer1_Action();
    void BevelButton2_Action() { DoEditWorkbenchProperties(); }
    void SelectAction_Action() { SetCurrentAction(kToolSelect); }
    void ConnectAction_Action() { SetCurrentAction(kToolConnect); }
    void RegionAction_Action() { SetCurrentAction(kToolRegion); }
    void TextAction_Action() { SetCurrentAction(kToolText); }

    // The menu commands.
    bool _EditCopy_Action();
    bool _FileSave_Action();

    // The gesture (WorkbenchWindowEditing.cpp).
    void DoHandleClick(int x, int y);
    void DoHandleDrag(int x, int y);
    void DoHandleDragEnd(int x, int y);
    qint32 GetVisualIndexForCoordinates(int x, int y) const;
    static void SwapInts(qint32& a, qint32& b);
    void DoCreateAndEditVisual(const QString& kind);
    void DoDeleteVisual(qint32 index);
    void DoDeleteSelectedVisual() { DoDeleteVisual(mySelectedVisual); }

    // Painting (WorkbenchWindowPainting.cpp): the whole workbench into g,
    // whose surface is width x height; only what lies in exposed is drawn
    // (the whole surface when it is empty).
    void RedrawWorkbench(QPainter& g, int width, int height, const QRect& exposed = QRect());
    void RedrawWorkbench(QImage& picture);
    void RedrawWorkbenchBackLayer(QPainter& g, const QRect& exposed);
    // Where an element paints, its name, chart, tile and flag included.
    QRect PaintBounds(const QFVisualObject& element) const;

    // Commands (WorkbenchWindowCommands.cpp).
    void HandleCommand(MenuItem* item);

    // The document and the copy (WorkbenchWindowDocument.cpp).
    void SaveToFile(const QString& path);
    // The document's root dictionary as it would be saved now.
    DictionaryRef DocumentDictionary() const;
    static void InvalidatePicture(QImage* p);
    // The overlay's lines for a picture of width x height, in drawing order.
    static QList<QLine> OverlayLines(int width, int height);
    // The picture Edit > Copy puts on the clipboard.
    QImage CopyPicture();

    void DoEditWorkbenchProperties();
    void DoEditVisual(const QFVisualObjectRef& element, QWidget* parent);
    bool IsVisualSelected() const { return IsVisualSelected(mySelectedVisual); }
    bool IsVisualSelected(qint32 index) const;

    QColor GetColor() const;
    int GetCurrentAction() const;
    int GetLineWidth() const;
    void SetCurrentAction(int code);

    void EnableMenuItems() override;

    // Fields.
    std::vector<QFVisualObjectRef> myVisuals;
    qint32 mySelectedVisual = 0;
    qint32 myStartClickX = 0;
    qint32 myStartClickY = 0;
    qint32 myEndClickX = 0;
    qint32 myEndClickY = 0;
    QImage myBufferedPicture;
    bool myIsDoingEdit = false;
    QString myAuthorName;
    QString myDateCreation;
    QString myComment;
    QString myDateModification;
    QMutex myCriticalSection;

    // Controls.
    QToolButton* SelectAction = nullptr;
    QToolButton* ConnectAction = nullptr;
    QLabel* StaticText1 = nullptr;
    QToolButton* RegionAction = nullptr;
    QToolButton* TextAction = nullptr;
    ColorChooseCanvas* ColorChooseCanvas1 = nullptr;
    QComboBox* WidthPopup = nullptr;
    QToolButton* BevelButton2 = nullptr;
    QFrame* Separator1 = nullptr;
    EventCanvas* MainCanvas = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    void Open() override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Shows the menu at globalPos and answers the entry chosen (nullptr
    // when it was dismissed).
    virtual MenuItem* RunContextMenu(const ContextMenu& menu, const QPoint& globalPos);
    // Asks for the document's file (the save dialog); empty when cancelled.
    virtual QString ChooseDocumentFile();

private:
    void AddMenuHandlers();
    void ShowContextMenuAt(int x, int y, const QPoint& globalPos);
    // The gesture's rubber band over the buffered picture.
    void PaintGesture(QPainter& g, const QRect& exposed);
    QRect RubberBandBounds() const;
    // After the selected element moved: the palette shows where it is now.
    void RefreshPaletteFor(const QFVisualObjectRef& element);
    void AddElement(const QFVisualObjectRef& element);
    void ChooseIconFor(const QFVisualObjectRef& element);
    void RunStoredCommand(const QFVisualObjectRef& element, const QString& name);
    void FillSensorMenu(ContextMenu& root, const QFVisualObjectRef& element);

    // What each element showed at the last timer tick, so that a tick
    // repaints only the elements whose look changed.
    struct PaintedState {
        size_t fingerprint;
        QRect bounds;
        QPoint centre;
    };
    size_t Fingerprint(const QFVisualObject& element) const;
    std::vector<PaintedState> myPaintedStates;

    QWidget* myContent = nullptr;
    ControlAnchors myAnchors;
    bool myGestureActive = false;
    bool myBandShown = false;
    QRect myBandBounds;
};
