// The status board's tile canvas: hands its paint and mouse events to the
// board, which draws the tiles and decides what a click or drag means.
#pragma once

#include <QWidget>

class MainWindow;

class BoardCanvas : public QWidget {
    Q_OBJECT
public:
    BoardCanvas(MainWindow* board, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    MainWindow* myBoard;
};
