// A drawing surface in the coordinates the tiles are laid out in: pixels from
// the top-left corner, a text's y is its baseline, one current colour for
// lines, fills and text. A thin layer over QPainter, used by the sensor tiles
// and charts and by the windows that hand them a surface. On a surface with
// a device pixel ratio above 1 (a high-density screen) the coordinates stay
// the same and every logical pixel is drawn with ratio x ratio pixels.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <memory>

class QPainter;

class Graphics {
public:
    // Paints on image for as long as this object lives; its size is the
    // image's size at the image's device pixel ratio.
    explicit Graphics(QImage& image);
    // Paints through a painter that is already active on a surface of the
    // given size; the painter's state is restored when this object goes.
    Graphics(QPainter& painter, int width, int height);
    // A surface for area of surface (which must outlive it): coordinates from
    // the area's top-left corner, everything drawn clipped to the area, a
    // fresh colour and font.
    Graphics(Graphics& surface, const QRect& area);
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    int Width() const { return myWidth; }
    int Height() const { return myHeight; }
    // Device pixels per logical pixel of the surface.
    qreal DevicePixelRatio() const { return myRatio; }

    void SetForeColor(const QColor& color);
    void SetBold(bool bold);
    void SetTextFont(const QFont& font);

    // Rectangles cover exactly width x height pixels from (x, y).
    void FillRect(int x, int y, int width, int height);
    void DrawRect(int x, int y, int width, int height);
    // Both end points are drawn; a line from a point to itself is that point.
    void DrawLine(int x1, int y1, int x2, int y2);
    // One line of text, not wrapped, its baseline at y.
    void DrawString(const QString& text, int x, int y);
    int StringWidth(const QString& text) const;
    // The height the text takes when wrapped at wrapWidth (0: no wrapping).
    int StringHeight(const QString& text, int wrapWidth) const;
    // At the picture's own size, its top-left corner at (x, y).
    void DrawPicture(const QImage& picture, int x, int y);

    // The font every new surface starts with. A fixed family and pixel size,
    // so a tile's row pitch and text widths are the same on every machine.
    static QFont DefaultFont();
    // A blank off-screen picture with 24-bit colour of width x height
    // logical pixels at the device pixel ratio (width x ratio device pixels
    // across).
    static QImage NewPicture(int width, int height, qreal ratio = 1.0);

private:
    void Begin();
    bool IsDense() const { return myRatio != 1.0; }

    std::unique_ptr<QPainter> myOwnPainter;
    QPainter* myPainter = nullptr;
    bool myRestoreState = false;
    bool myPenSet = false;
    int myWidth = 0;
    int myHeight = 0;
    qreal myRatio = 1.0;
    QColor myColor = Qt::black;
    QFont myFont;
    mutable QString myFontKey;  // myFont.key(), made when first needed
};
