// Pictures of what a sensor tile or chart must look like, painted with plain
// QPainter calls from the layout's own numbers, and a pixel-exact comparison.
#pragma once

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>
#include <gtest/gtest.h>
#include <vector>

#include "core/Pictures.h"
#include "framework/draw/Graphics.h"

namespace tile {

inline const QColor kWhite(0xFF, 0xFF, 0xFF);
inline const QColor kBlack(0x00, 0x00, 0x00);
inline const QColor kGrey(0xC2, 0xC2, 0xC2);
inline const QColor kRed(0xFF, 0x00, 0x00);
inline const QColor kBar(0x50, 0x67, 0x9D);
// What a caller painted on its surface before handing it to a tile.
inline const QColor kCallerPaint(0x12, 0x34, 0x56);

inline QFont Font(bool bold = false)
{
    QFont font = Graphics::DefaultFont();
    font.setBold(bold);
    return font;
}

// The height of "H" in a new picture's font: the distance between rows.
inline int RowPitch()
{
    return QFontMetrics(Font()).height();
}

inline QImage Surface(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(kCallerPaint);
    return image;
}

struct Text {
    QString text;
    int x;
    int row;  // baseline at row x pitch
    bool bold = false;
};

inline void PaintText(QImage& image, const Text& t, const QColor& color = kBlack)
{
    QPainter p(&image);
    p.setFont(Font(t.bold));
    p.setPen(color);
    p.drawText(t.x, t.row * RowPitch(), t.text);
}

// An outline covering exactly w x h pixels from (x, y).
inline void PaintOutline(QImage& image, int x, int y, int w, int h, const QColor& color)
{
    QPainter p(&image);
    p.fillRect(x, y, w, 1, color);
    p.fillRect(x, y + h - 1, w, 1, color);
    p.fillRect(x, y, 1, h, color);
    p.fillRect(x + w - 1, y, 1, h, color);
}

inline void PaintPicture(QImage& image, const PictureRef& picture, int x, int y)
{
    QPainter p(&image);
    p.drawImage(x, y, *picture);
}

struct Layout {
    std::vector<Text> rows;  // title and kind rows, drawn before the strip
    QString statusText;      // drawn on row 2 after the strip
    bool up = false;         // up picture in the strip
    bool chartBox = false;   // empty chart box (a sensor without history)
};

inline QImage Expected(const Layout& layout, int width = 400, int height = 80, bool selected = false)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(kWhite);
    for (const Text& t : layout.rows)
        PaintText(image, t);
    {
        QPainter p(&image);
        p.fillRect(width - 40, 0, 40, height, kWhite);
    }
    if (layout.up)
        PaintPicture(image, new32(), width - 4 - new32()->width(), 4);
    if (!layout.statusText.isEmpty())
        PaintText(image, {layout.statusText, 10, 2});
    if (layout.chartBox && width >= 360) {
        QPainter(&image).fillRect(250, 5, width - 290, 50, kWhite);
        PaintOutline(image, 250, 5, width - 290, 50, kBar);
    }
    if (selected)
        QPainter(&image).fillRect(5, height - 1, width - 9, 1, kGrey);
    return image;
}

// What DrawStatus adds for a down sensor: the flag and, with a date, the banner.
inline void AddDownMarks(QImage& image, const QString& dateText)
{
    const int flagWidth = flag32()->width();
    if (!dateText.isEmpty()) {
        const QString banner = QStringLiteral("Down ") + dateText;
        const int x = image.width() - QFontMetrics(Font()).horizontalAdvance(banner) - flagWidth - 7;
        QPainter p(&image);
        p.setFont(Font());
        p.setPen(kRed);
        p.drawText(x, image.height() - 3, banner);
    }
    PaintPicture(image, flag32(), image.width() - 4 - flagWidth, 4);
}

inline ::testing::AssertionResult SameImage(const QImage& actual, const QImage& expected,
                                            QRect region = QRect())
{
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << "sizes differ";
    if (region.isNull())
        region = actual.rect();
    int differing = 0;
    QString first;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            const QRgb a = actual.pixel(x, y) & 0xFFFFFF;
            const QRgb e = expected.pixel(x, y) & 0xFFFFFF;
            if (a != e && differing++ == 0)
                first = QStringLiteral("(%1, %2): %3 instead of %4")
                            .arg(x)
                            .arg(y)
                            .arg(a, 6, 16, QLatin1Char('0'))
                            .arg(e, 6, 16, QLatin1Char('0'));
        }
    }
    if (differing == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " pixels differ, first at " << first.toStdString();
}

inline QRgb At(const QImage& image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFF;
}

inline QRgb Rgb(const QColor& c)
{
    return c.rgb() & 0xFFFFFF;
}

}  // namespace tile
