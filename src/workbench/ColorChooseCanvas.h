// The colour well of the workbench's tool bar: a framed square of one
// colour; a click lets the user pick another in the colour picker. The
// window gives that colour to the rectangles, connections and text boxes
// drawn from then on.
#pragma once

#include <QColor>
#include <QWidget>

class ColorChooseCanvas : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ColorChooseCanvas)
public:
    static inline const QColor kInitialColor = QColor(0x8E, 0x8E, 0x8E);
    static inline const QColor kFrameColor = QColor(0x3F, 0x3F, 0x3F);
    static const QString& PickerPrompt();

    explicit ColorChooseCanvas(QWidget* parent);

    QColor GetColor() const { return myColor; }

    // The well's events.
    void Open();
    bool MouseDown(int x, int y);
    void Paint(QPainter& g, int width, int height);

    QColor myColor = kInitialColor;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
