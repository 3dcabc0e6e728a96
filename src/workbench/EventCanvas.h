// A plain canvas control of the workbench and its side editors: it hands
// its paint, mouse, context-menu and drop events to the window that owns it,
// which decides what they mean.
#pragma once

#include <QWidget>
#include <functional>

class QMimeData;

class EventCanvas : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EventCanvas)
public:
    explicit EventCanvas(QWidget* parent);

    // Paint gets a painter on the canvas and the area to draw.
    std::function<void(QPainter& painter, const QRect& exposed)> Paint;
    // MouseDown answers whether MouseDrag and MouseUp of the press follow.
    std::function<bool(int x, int y)> MouseDown;
    std::function<void(int x, int y)> MouseDrag;
    std::function<void(int x, int y)> MouseUp;
    // A contextual click (the secondary button or the menu key) at a canvas
    // point; globalPos is where its menu shows.
    std::function<void(int x, int y, const QPoint& globalPos)> ContextualMenu;
    // Drops of data under DropFlavour (none accepted while it is empty).
    QString DropFlavour;
    std::function<void(const QMimeData* item, int x, int y, Qt::KeyboardModifiers modifiers)> DropObject;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool myTracking = false;
};
