// The status board, the program's main window "Repository": every sensor of
// the polling engine's live list as an 80-pixel tile in one to five
// columns, refreshed after each polling pass; the one place where sensors
// are added, edited (DoEditWatcher, also used by the workbench) and removed.
#pragma once

#include <QImage>
#include <QRect>

#include "framework/desktop/ControlAnchors.h"
#include "framework/desktop/FrameworkWindow.h"
#include "monitor/QFServerDefintion.h"

class BoardCanvas;
class Graphics;
class QDrag;
class QMenu;
class QMimeData;
class QScrollBar;
class QTimer;
class QToolButton;

class MainWindow : public FrameworkWindow {
    Q_OBJECT
public:
    // The board, created and shown on first use.
    static MainWindow* Instance();
    // The board when one exists, else nullptr; creates nothing.
    static MainWindow* Existing();

    MainWindow();
    ~MainWindow() override;

    static constexpr int kTileHeight = 80;
    // The drag flavour of a sensor: its index in the live list as decimal
    // text.
    static const QString& DragFlavour();
    // The drag item of the sensor at index named name.
    static QMimeData* MakeDragData(int index, const QString& name);

    // Creates a sensor of the kind code (0 Apache, 1 simple HTTP, 2 TCP,
    // 4 generic; any other code: kind undefined) and edits it; it joins the
    // engine's list only when its editor is saved.
    void DoAddWatcher(int kindCode);
    // The single entry to edit a sensor: the type chooser while its kind is
    // undefined, then the editor sheet of its kind, modal within parent.
    // Returns once every sheet it showed has closed. Does nothing while an
    // edit is already under way.
    void DoEditWatcher(const QFServerDefintionRef& definition, QWidget* parent);
    bool IsEditing() const { return myEditDepth > 0; }

    void SetColumns(int columnCount);
    void DoUpdateNow();
    void CreateSampleSensors();
    // Repaints the tiles when the engine has new results.
    void UpdateServerStatus();

    // The tile grid (also reached by the canvas's events).
    void Canvas1_Paint(Graphics& g);
    void RepaintCanvas(Graphics& g);
    int GetClickedIndex(int x, int y) const;
    bool Canvas1_MouseDown(int x, int y);
    void Canvas1_MouseDrag(int x, int y, Qt::KeyboardModifiers modifiers);
    // Where tile index lies on a canvas of width canvasWidth at the current
    // scroll offset.
    QRect TileRect(int index, int canvasWidth) const;

    void Timer1_Action();
    void BevelButton1_Action(int menuValue);
    void DeleteButton_Action();
    void ScrollBar1_ValueChanged();
    // The mouse wheel and the paging keys over the board move the scroll
    // bar's value: a notch (an angle of 120) by one tile row, Page Up and
    // Page Down by the whole rows the canvas shows, Home and End to either
    // end. Answers whether the key is one of them.
    void Canvas1_MouseWheel(int angleDelta);
    bool KeyDown(int key);

    void EnableMenuItems() override;

    // Fields of the board.
    int myColCount = 1;
    int mySelectedWatcher = -1;
    bool myIsSuspended = false;  // written by the application's Suspend Sensors
    // The last mouse-down that opened no editor; outside the canvas at first.
    int myMouseLastX = -1;
    int myMouseLastY = -1;

    // Controls.
    QTimer* Timer1 = nullptr;
    QToolButton* BevelButton1 = nullptr;
    QMenu* BevelButton1Menu = nullptr;
    QToolButton* DeleteButton = nullptr;
    BoardCanvas* Canvas1 = nullptr;
    QScrollBar* ScrollBar1 = nullptr;

protected:
    void Open() override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Runs a drag the board made until it is dropped or abandoned.
    virtual void RunDrag(QDrag* drag);

private:
    void BevelButton1_Open();
    void BevelButton1_Pressed();
    void AddMenuHandlers();
    int ColumnWidth(int canvasWidth) const;
    void ScrollBy(qint64 pixels);
    // The index of the first tile not wholly above the view at offset.
    int FirstTileInView(int offset) const;
    // Sensor index's tile with its frame, at place in the grid's picture.
    void DrawTile(Graphics& canvas, const QFServerDefintion& sensor, int index, const QRect& place);

    QWidget* myContent = nullptr;
    ControlAnchors myAnchors;
    int myEditDepth = 0;
    // What a wheel turned short of a whole pixel, in 120ths of a pixel.
    int myWheelRest = 0;
};
