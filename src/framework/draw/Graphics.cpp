#include "framework/draw/Graphics.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <cmath>

namespace {

const char* const kDefaultFamily = "DejaVu Sans";
const int kDefaultPixelSize = 12;

}  // namespace

Graphics::Graphics(QImage& image)
    : myOwnPainter(std::make_unique<QPainter>(&image))
    , myPainter(myOwnPainter.get())
    , myWidth(qRound(image.deviceIndependentSize().width()))
    , myHeight(qRound(image.deviceIndependentSize().height()))
    , myRatio(image.devicePixelRatio())
{
    Begin();
}

Graphics::Graphics(QPainter& painter, int width, int height)
    : myPainter(&painter)
    , myRestoreState(true)
    , myWidth(width)
    , myHeight(height)
    , myRatio(painter.device() ? painter.device()->devicePixelRatio() : 1.0)
{
    myPainter->save();
    Begin();
}

Graphics::Graphics(Graphics& surface, const QRect& area)
    : myPainter(surface.myPainter)
    , myRestoreState(true)
    , myWidth(area.width())
    , myHeight(area.height())
    , myRatio(surface.myRatio)
{
    myPainter->save();
    myPainter->translate(area.topLeft());
    myPainter->setClipRect(QRect(0, 0, area.width(), area.height()), Qt::IntersectClip);
    Begin();
}

Graphics::~Graphics()
{
    if (myRestoreState)
        myPainter->restore();
}

void Graphics::Begin()
{
    // Lines and rectangles land on whole pixels, as the layouts assume; text
    // keeps the painter's default smoothing.
    myPainter->setRenderHint(QPainter::Antialiasing, false);
    myFont = DefaultFont();
    myPainter->setFont(myFont);
    SetForeColor(Qt::black);
}

void Graphics::SetForeColor(const QColor& color)
{
    if (color == myColor && myPenSet)
        return;
    myPenSet = true;
    myColor = color;
    QPen pen(color);
    // A cosmetic pen is one device pixel wide; on a dense surface a line is
    // one logical pixel wide, as everything else is.
    if (IsDense())
        pen.setWidthF(1.0);
    else
        pen.setWidth(0);
    pen.setCapStyle(Qt::SquareCap);
    myPainter->setPen(pen);
}

void Graphics::SetBold(bool bold)
{
    myFont.setBold(bold);
    myFontKey.clear();
    myPainter->setFont(myFont);
}

void Graphics::SetTextFont(const QFont& font)
{
    myFont = font;
    myFontKey.clear();
    myPainter->setFont(myFont);
}

void Graphics::FillRect(int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    myPainter->fillRect(x, y, width, height, myColor);
}

void Graphics::DrawRect(int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    if (width == 1 || height == 1) {
        FillRect(x, y, width, height);
        return;
    }
    // The outline is its four edges filled: on a dense surface a pen would
    // straddle whole logical pixels; where a pixel of the surface is a pixel
    // of the layout it gives the pen's pixels at a fraction of the stroker's
    // cost (every tile has a frame).
    if (IsDense() || myPainter->deviceTransform().type() <= QTransform::TxTranslate) {
        FillRect(x, y, width, 1);
        FillRect(x, y + height - 1, width, 1);
        FillRect(x, y + 1, 1, height - 2);
        FillRect(x + width - 1, y + 1, 1, height - 2);
        return;
    }
    // QPainter's outline covers one pixel more on the right and bottom.
    myPainter->setBrush(Qt::NoBrush);
    myPainter->drawRect(x, y, width - 1, height - 1);
}

void Graphics::DrawLine(int x1, int y1, int x2, int y2)
{
    // A cosmetic pen draws both end points, and a point for a line of no
    // length. On a dense surface a straight line covers the same logical
    // pixels as a fill.
    if (IsDense() && (x1 == x2 || y1 == y2)) {
        const qint64 left = qMin(x1, x2), top = qMin(y1, y2);
        const qint64 right = qMax(x1, x2), bottom = qMax(y1, y2);
        myPainter->fillRect(QRectF(left, top, right - left + 1, bottom - top + 1), myColor);
        return;
    }
    myPainter->drawLine(x1, y1, x2, y2);
}

void Graphics::DrawString(const QString& text, int x, int y)
{
    if (text.isEmpty())
        return;
    myPainter->drawText(x, y, text);
}

int Graphics::StringWidth(const QString& text) const
{
    return QFontMetrics(myFont, myPainter->device()).horizontalAdvance(text);
}

int Graphics::StringHeight(const QString& text, int wrapWidth) const
{
    // Every tile measures the same row of text, and laying it out again for
    // each one cost as much as drawing a line of it. A measurement depends on
    // nothing but the font, the surface's resolution, the text and the
    // width, so the last few are kept per thread. The font is known by its
    // key: a font object kept in the cache would outlive the application.
    struct Measured {
        QString fontKey;
        int dpi = 0;
        int wrapWidth = 0;
        QString text;
        int height = 0;
    };
    constexpr int kKept = 4;
    thread_local Measured kept[kKept];
    thread_local int next = 0;
    if (myFontKey.isEmpty())
        myFontKey = myFont.key();
    const int dpi = myPainter->device()->logicalDpiY();
    for (const Measured& m : kept) {
        if (m.dpi == dpi && m.wrapWidth == wrapWidth && m.text == text && m.fontKey == myFontKey)
            return m.height;
    }
    const QFontMetrics metrics(myFont, myPainter->device());
    const int height = wrapWidth <= 0 || text.isEmpty()
                           ? metrics.height() * (static_cast<int>(text.count(QLatin1Char('\n'))) + 1)
                           : metrics.boundingRect(QRect(0, 0, wrapWidth, 1 << 20), Qt::TextWordWrap, text).height();
    kept[next] = Measured{myFontKey, dpi, wrapWidth, text, height};
    next = (next + 1) % kKept;
    return height;
}

void Graphics::DrawPicture(const QImage& picture, int x, int y)
{
    if (picture.isNull())
        return;
    myPainter->drawImage(x, y, picture);
}

QFont Graphics::DefaultFont()
{
    QFont font(QString::fromLatin1(kDefaultFamily));
    font.setPixelSize(kDefaultPixelSize);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QImage Graphics::NewPicture(int width, int height, qreal ratio)
{
    if (!(ratio > 0))
        ratio = 1.0;
    const auto device = [ratio](int logical) { return logical > 0 ? static_cast<int>(std::ceil(logical * ratio)) : 0; };
    QImage picture(device(width), device(height), QImage::Format_RGB32);
    if (!picture.isNull()) {
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::white);
    }
    return picture;
}
