// The workbench's painting: the background and connection lines, every
// element in list order, the selection mark, or the hint of an empty
// workbench; composed off-screen and copied to the target in one step.
#include <QFontMetrics>
#include <QMutexLocker>
#include <QPainter>
#include <QTextLayout>
#include <cmath>
#include <functional>

#include "core/Pictures.h"
#include "core/QFAppGlobalsIcons.h"
#include "framework/draw/Graphics.h"
#include "monitor/EngineLock.h"
#include "workbench/EventCanvas.h"
#include "workbench/WorkbenchWindow.h"

namespace {

const QColor kBackground(0xFF, 0xFF, 0xFF);
const QColor kHintColor(0x11, 0x11, 0x11);
const QColor kNameColor(0x00, 0x00, 0x00);
const QColor kTextColor(0x11, 0x11, 0x11);
const QColor kTextFrameColor(0xDD, 0xDD, 0xDD);
const QColor kMarkColor(0x8E, 0x8E, 0x8E);
const QColor kBandColor(0x8E, 0x8E, 0x8E);
// The name plate: white under a mask of &h555555, so about two thirds opaque.
const QColor kPlateColor(0xFF, 0xFF, 0xFF, 0xFF - 0x55);
const int kChartWidth = 200;
const int kTileHeight = 80;
const int kChartGap = 10;
const int kTextInset = 4;
const int kTextWrapMeasure = 300;
const int kNameMeasure = 100;
const int kMarkOutset = 2;
const int kMarkPen = 2;
const int kMarkCorner = 4;
const int kBandPen = 2;

// Rounds toward zero, so halves on either side of the origin move toward it: 33.5 gives 33 and
// -3.5 gives -3.
qint32 Trunc(double value)
{
    return static_cast<qint32>(std::trunc(value));
}

// This width sets where charts, tiles and the down flag start, whatever icon the element itself
// shows. PaintBounds uses it too, so that both agree.
int FirstIconWidth()
{
    const PictureRef first = QFAppGlobals::myIcons.empty() ? PictureRef() : QFAppGlobals::myIcons.front();
    return first ? first->width() : 48;
}

// An element at x = 10 with width 47 has its centre at 33. Connection lines and the Connect band
// start from this point.
QPoint Centre(const QFVisualObject& e)
{
    return QPoint(Trunc(e.myXCoordinate + e.myWidth / 2.0), Trunc(e.myYCoordinate + e.myHeight / 2.0));
}

// Lines of the surface's default font, measured as Graphics measures them.
class Metrics {
public:
    Metrics() : myFont(Graphics::DefaultFont()), myMetrics(myFont) {}
    const QFont& Font() const { return myFont; }
    int Width(const QString& text) const { return myMetrics.horizontalAdvance(text); }
    int LineHeight() const { return myMetrics.height(); }

private:
    // Must stay declared before myMetrics, which is built from it; members are initialised in the
    // order of declaration.
    QFont myFont;
    QFontMetrics myMetrics;
};

const Metrics& TextMetrics()
{
    // Built on the first call and not at program start, because Qt's fonts need the application
    // object to exist.
    static const Metrics metrics;
    return metrics;
}

// A pen of width x width pixels drawn inside the outline's box, as the
// element outlines are laid out; a pen of no width draws no outline.
void Outline(QPainter& g, int x, int y, int w, int h, int pen, const QColor& color)
{
    if (pen <= 0 || w <= 0 || h <= 0)
        return;
    // When two pen widths fill the box, the strips below would overlap or get a negative size, so
    // the box is filled whole.
    if (2 * pen >= w || 2 * pen >= h) {
        g.fillRect(x, y, w, h, color);
        return;
    }
    // Top and bottom take the full width and the sides fit between them: a 100 x 40 box with pen 3
    // has two strips of 100 x 3 and two of 3 x 34.
    g.fillRect(x, y, w, pen, color);
    g.fillRect(x, y + h - pen, w, pen, color);
    g.fillRect(x, y + pen, pen, h - 2 * pen, color);
    g.fillRect(x + w - pen, y + pen, pen, h - 2 * pen, color);
}

void Line(QPainter& g, QPoint from, QPoint to, int pen, const QColor& color)
{
    if (pen <= 0)
        return;
    g.setPen(QPen(color, pen, Qt::SolidLine, Qt::SquareCap));
    g.drawLine(from, to);
}

// text wrapped at wrap, its left end at x and its first baseline at y.
void WrappedText(QPainter& g, const QString& text, int x, int y, int wrap)
{
    if (text.isEmpty())
        return;
    QString laid = text;
    // QTextLayout breaks lines at the Unicode line separator, not at a newline. The pair is
    // replaced first, since otherwise "\r\n" would turn into two breaks.
    laid.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    laid.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    laid.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laid, TextMetrics().Font(), g.device());
    QTextOption option;
    // Breaks between words where it can, and inside a word that is wider than the box.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal top = 0;
    qreal ascent = -1;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A box of no width still needs a line width of at least one pixel.
        line.setLineWidth(qMax(wrap, 1));
        line.setPosition(QPointF(0, top));
        if (ascent < 0)
            ascent = line.ascent();
        top += line.height();
    }
    layout.endLayout();
    g.setPen(kTextColor);
    // draw takes the top of the layout, so the first line's ascent is taken off: for a baseline at
    // 100 and an ascent of 12 the layout starts at 88.
    layout.draw(&g, QPointF(x, y - ascent));
}

}  // namespace

// Paints the whole picture. DoHandleClick uses it for the snapshot behind the rubber band.
void WorkbenchWindow::RedrawWorkbench(QImage& picture)
{
    QPainter g(&picture);
    RedrawWorkbench(g, picture.width(), picture.height());
}

// Composes the exposed area in an image of its own and copies it to g at the end, so no half-drawn
// state shows. An empty exposed rectangle stands for the whole surface.
void WorkbenchWindow::RedrawWorkbench(QPainter& g, int width, int height, const QRect& exposed)
{
    // Held for the whole painting, with the engine lock taken inside it. Code that needs both
    // locks must take them in this order, or two threads could block each other.
    QMutexLocker section(&myCriticalSection);
    const QRect surface(0, 0, width, height);
    const QRect area = exposed.isEmpty() ? surface : exposed.intersected(surface);
    QImage p(area.size(), QImage::Format_RGB32);
    // Also reached when the exposed area lies outside the surface: the intersection is empty and
    // there is nothing to paint.
    if (p.isNull())
        return;
    p.fill(kBackground);
    {
        QPainter pg(&p);
        // From here on drawing uses canvas coordinates, although the image covers just the exposed
        // area.
        pg.translate(-area.topLeft());
        pg.setFont(TextMetrics().Font());
        if (myVisuals.empty()) {
            const Metrics& m = TextMetrics();
            pg.setPen(kHintColor);
            pg.drawText(Trunc(width / 2.0 - m.Width(EmptyHintLine1()) / 2.0), Trunc(height / 2.0), EmptyHintLine1());
            pg.drawText(Trunc(width / 2.0 - m.Width(EmptyHintLine2()) / 2.0),
                        Trunc(height / 2.0 + m.LineHeight() + 3), EmptyHintLine2());
        } else {
            // Held while the sensors are read and draw themselves, so that their values do not
            // change halfway through an element.
            QMutexLocker engine(&EngineLock());
            // Connections come first, so that the lines run beneath the elements they join.
            RedrawWorkbenchBackLayer(pg, area);
            const int w0 = FirstIconWidth();
            const Metrics& m = TextMetrics();
            for (const QFVisualObjectRef& ref : myVisuals) {
                const QFVisualObject& e = *ref;
                // Connections are already drawn. For the others PaintBounds has to cover whatever
                // is drawn below, since an element whose bounds miss the area is left out whole.
                if (e.myType == QFVisualObject::kTypeConnection || !PaintBounds(e).intersects(area))
                    continue;
                const int x = e.myXCoordinate, y = e.myYCoordinate, w = e.myWidth, h = e.myHeight;
                const QFServerDefintionRef& sensor = e.myServerDefinition;
                if (e.myShowName && sensor) {
                    const QString name = sensor->GetProperty(SensorProperty::Name);
                    const int sw = m.Width(name);
                    const int lh = m.LineHeight();
                    // Centres the name under the box: for x = 100, a width of 48 and a name 80
                    // wide, it starts at 84.
                    const int nx = Trunc(x + w / 2.0 - sw / 2.0);
                    if (sw > 0 && lh > 0)
                        pg.fillRect(nx, y + h, sw, lh, kPlateColor);
                    pg.setPen(kNameColor);
                    // drawText takes the baseline, which is put on the plate's lower edge.
                    pg.drawText(nx, y + h + lh, name);
                }
                // The chart is as high as the element, so an element without height has none.
                if (e.myShowHistogram && sensor && h > 0) {
                    QImage chart = Graphics::NewPicture(kChartWidth, h);
                    if (!chart.isNull()) {
                        {
                            // The inner scope ends the drawing on the chart before the chart
                            // itself is drawn, and the tile below is handled the same way.
                            Graphics cg(chart);
                            sensor->DrawHistogramPure(cg);
                        }
                        pg.drawImage(x + w0 + kChartGap, y, chart);
                    }
                }
                if (e.myShowDetails && sensor) {
                    QImage tile = Graphics::NewPicture(kChartWidth, kTileHeight);
                    {
                        Graphics tg(tile);
                        sensor->DrawStatus(tg, false);
                    }
                    // Same place as the chart. With both switched on, the tile goes over the
                    // chart's upper 80 rows.
                    pg.drawImage(x + w0 + kChartGap, y, tile);
                }
                switch (e.myType) {
                case QFVisualObject::kTypeSensor:
                    // The icon index is checked against the present set, and an entry may be null;
                    // in both cases the element is drawn without a picture.
                    if (e.myIconIndex >= 0 && e.myIconIndex < static_cast<qint32>(QFAppGlobals::myIcons.size()) &&
                        QFAppGlobals::myIcons[e.myIconIndex])
                        pg.drawImage(x, y, *QFAppGlobals::myIcons[e.myIconIndex]);
                    // The flag of a sensor that is down starts right of the icon column and half
                    // an icon width above the element's top, which is why PaintBounds reaches
                    // above the box.
                    if (sensor && SameText(sensor->GetProperty(SensorProperty::Status), SensorStatus::Down)) {
                        if (const PictureRef flag = flag32())
                            pg.drawImage(x + w0, Trunc(y - w0 / 2.0), *flag);
                    }
                    break;
                case QFVisualObject::kTypeRectangle:
                    Outline(pg, x, y, w, h, e.myLineWidth, e.myColor);
                    break;
                case QFVisualObject::kTypeText:
                    // The baseline lies one line height plus the inset below the top. The frame is
                    // drawn after the text and so stays on top of it.
                    WrappedText(pg, e.myText, x + kTextInset, y + m.LineHeight() + kTextInset, w);
                    Outline(pg, x, y, w, h, e.myLineWidth, kTextFrameColor);
                    break;
                default:
                    break;
                }
            }
            // Drawn after the loop, so that no element covers the mark.
            if (IsVisualSelected()) {
                const QFVisualObject& s = *myVisuals[mySelectedVisual];
                pg.setRenderHint(QPainter::Antialiasing, true);
                pg.setPen(QPen(kMarkColor, kMarkPen));
                pg.setBrush(Qt::NoBrush);
                // The 2-pixel pen inside the mark's box, 2 outside the element's.
                pg.drawRoundedRect(QRectF(s.myXCoordinate - kMarkOutset + kMarkPen / 2.0,
                                          s.myYCoordinate - kMarkOutset + kMarkPen / 2.0,
                                          s.myWidth + 2 * kMarkOutset - kMarkPen, s.myHeight + 2 * kMarkOutset - kMarkPen),
                                   kMarkCorner / 2.0, kMarkCorner / 2.0);
            }
        }
    }
    g.drawImage(area.topLeft(), p);
}

// Fills the ground and draws the connections that touch the exposed area. The caller holds the
// engine lock.
void WorkbenchWindow::RedrawWorkbenchBackLayer(QPainter& g, const QRect& exposed)
{
    g.fillRect(exposed, kBackground);
    for (const QFVisualObjectRef& ref : myVisuals) {
        const QFVisualObject& e = *ref;
        if (e.myType != QFVisualObject::kTypeConnection)
            continue;
        // The ends are positions in the list; a connection with one out of range is skipped, not
        // indexed.
        if (!IsVisualSelected(e.myIndex1) || !IsVisualSelected(e.myIndex2))
            continue;
        const QPoint a = Centre(*myVisuals[e.myIndex1]);
        const QPoint b = Centre(*myVisuals[e.myIndex2]);
        // Half the pen and its square caps reach beyond the line between the centres, and a level
        // line has hardly any height of its own, so the box is widened before the test.
        const int pad = e.myLineWidth + 1;
        if (!QRect(a, b).normalized().adjusted(-pad, -pad, pad, pad).intersects(exposed))
            continue;
        Line(g, a, b, e.myLineWidth, e.myColor);
    }
}

// The area an element may paint: box, mark, name, chart, tile and flag. Painting skips by it and
// updates are requested with it, so anything drawn outside it would be cut off or left behind
// after a move. Whatever is added to the painting must be added here.
QRect WorkbenchWindow::PaintBounds(const QFVisualObject& e) const
{
    // Leaves room for the selection mark even when the element is not selected: at least 5 pixels.
    const int pad = qMax(e.myLineWidth, kMarkOutset + kMarkPen) + 1;
    QRect bounds(e.myXCoordinate, e.myYCoordinate, qMax(e.myWidth, 0), qMax(e.myHeight, 0));
    bounds.adjust(-pad, -pad, pad, pad);
    if (e.myType == QFVisualObject::kTypeText && !e.myText.isEmpty()) {
        // Wrapped text may run past the box's right edge and below it.
        const int lines = static_cast<int>(e.myText.size()) + 1;
        bounds |= QRect(e.myXCoordinate, e.myYCoordinate, qMax(e.myWidth, 0) + TextMetrics().Width(QStringLiteral("W")) + kTextInset,
                        qMax(e.myHeight, 0) + lines * TextMetrics().LineHeight());
    }
    if (e.myServerDefinition) {
        const int w0 = FirstIconWidth();
        // The name's plate, centred under the box, may be wider than it.
        QString name;
        {
            // RedrawWorkbench and Timer1_Action hold this lock already when they call, so it must
            // allow the same thread to take it again.
            QMutexLocker engine(&EngineLock());
            name = e.myServerDefinition->GetProperty(SensorProperty::Name);
        }
        const int sw = TextMetrics().Width(name);
        const int lh = TextMetrics().LineHeight();
        // The name counts even when it is switched off.
        bounds |= QRect(Trunc(e.myXCoordinate + e.myWidth / 2.0 - sw / 2.0) - 1, e.myYCoordinate + e.myHeight,
                        sw + 2, lh + 2);
        // Chart and tile share their place, so the taller of the two that are shown decides.
        if (e.myShowHistogram || e.myShowDetails)
            bounds |= QRect(e.myXCoordinate + w0 + kChartGap, e.myYCoordinate, kChartWidth,
                            qMax(e.myShowHistogram ? e.myHeight : 0, e.myShowDetails ? kTileHeight : 0));
        if (e.myType == QFVisualObject::kTypeSensor) {
            const PictureRef flag = flag32();
            const QSize size = flag ? flag->size() : QSize();
            bounds |= QRect(e.myXCoordinate + w0, Trunc(e.myYCoordinate - w0 / 2.0), size.width(), size.height());
        }
    }
    return bounds;
}

// The rubber band

QRect WorkbenchWindow::RubberBandBounds() const
{
    QPoint from(myStartClickX, myStartClickY);
    if (GetCurrentAction() == kToolConnect) {
        const qint32 start = GetVisualIndexForCoordinates(myStartClickX, myStartClickY);
        if (!IsVisualSelected(start))
            return QRect();
        from = Centre(*myVisuals[start]);
    }
    return QRect(from, QPoint(myEndClickX, myEndClickY)).normalized().adjusted(-kBandPen - 1, -kBandPen - 1,
                                                                               kBandPen + 1, kBandPen + 1);
}

void WorkbenchWindow::PaintGesture(QPainter& g, const QRect& exposed)
{
    // Restores the backdrop under the old band from the snapshot; the elements are not drawn again
    // during the gesture.
    g.drawImage(exposed.topLeft(), myBufferedPicture, exposed);
    if (!myBandShown)
        return;
    switch (GetCurrentAction()) {
    case kToolConnect: {
        const qint32 start = GetVisualIndexForCoordinates(myStartClickX, myStartClickY);
        if (IsVisualSelected(start))
            Line(g, Centre(*myVisuals[start]), QPoint(myEndClickX, myEndClickY), kBandPen, kBandColor);
        break;
    }
    case kToolRegion:
    case kToolText: {
        // Dragged up or left, the band is the same rectangle, normalised.
        const QRect band = QRect(QPoint(myStartClickX, myStartClickY), QPoint(myEndClickX, myEndClickY)).normalized();
        // A QRect made from two points includes both, so 10 to 30 is 21 wide. Taking 1 off gives
        // the 20 that the finished element gets from DoHandleDragEnd.
        Outline(g, band.x(), band.y(), band.width() - 1, band.height() - 1, kBandPen, kBandColor);
        break;
    }
    default:
        break;
    }
}

void WorkbenchWindow::MainCanvas_Paint(QPainter& g, const QRect& exposed)
{
    const int tool = GetCurrentAction();
    const bool banded = tool == kToolConnect || tool == kToolRegion || tool == kToolText;
    // The snapshot replaces the live painting just for the tools that draw a band, and when it
    // could be allocated; otherwise everything is painted anew.
    if (myGestureActive && banded && !myBufferedPicture.isNull()) {
        PaintGesture(g, exposed);
        return;
    }
    RedrawWorkbench(g, MainCanvas->width(), MainCanvas->height(), exposed);
}

// The repaint timer

size_t WorkbenchWindow::Fingerprint(const QFVisualObject& e) const
{
    size_t seed = qHashMulti(0, e.myXCoordinate, e.myYCoordinate, e.myWidth, e.myHeight, e.myIconIndex, e.myType,
                             e.myColor.rgb(), e.myLineWidth, e.myShowDetails, e.myShowHistogram, e.myShowName);
    seed = qHashMulti(seed, e.myIndex1, e.myIndex2, e.myText);
    if (const QFServerDefintionRef& sensor = e.myServerDefinition) {
        // Status decides whether the flag is shown.
        seed = qHashMulti(seed, sensor->GetProperty(SensorProperty::Name), sensor->GetProperty(SensorProperty::Status));
        if (e.myShowDetails || e.myShowHistogram) {
            // The tile and the chart draw from any of the sensor's texts.
            const DictionaryRef saved = sensor->GetDictionary();
            for (int i = 0; i < saved->Count(); ++i)
                seed = qHashMulti(seed, saved->ValueAt(i).toString());
            seed = qHashMulti(seed, sensor->GetHistory());
            const std::optional<QDateTime> down = sensor->GetDownSinceDate();
            // -1 stands for a sensor without a down date, so that gaining or losing one changes
            // the result.
            seed = qHashMulti(seed, down ? down->toMSecsSinceEpoch() : -1);
        }
    }
    return seed;
}

// Compares the elements with their state at the previous run and repaints the places that differ.
// That is how changes made by the engine reach the canvas.
void WorkbenchWindow::Timer1_Action()
{
    // myPaintedStates stays as it is, so a change made meanwhile is found on the next run.
    if (myIsDoingEdit)
        return;
    std::vector<PaintedState> now;
    now.reserve(myVisuals.size());
    {
        // One hold for the whole list, so that the recorded states belong to the same moment. It
        // ends before the comparison, which needs just the copies.
        QMutexLocker engine(&EngineLock());
        for (const QFVisualObjectRef& e : myVisuals)
            now.push_back(PaintedState{Fingerprint(*e), PaintBounds(*e), Centre(*e)});
    }
    // Positions shifted (an element added or removed): everything may have
    // moved.
    if (now.size() != myPaintedStates.size()) {
        MainCanvas->update();
    } else {
        for (size_t i = 0; i < now.size(); ++i) {
            // Both places are needed: the old bounds to clear the element away, the new ones to
            // draw it.
            if (now[i].fingerprint != myPaintedStates[i].fingerprint)
                MainCanvas->update(now[i].bounds.united(myPaintedStates[i].bounds));
        }
        // A connection follows its ends: repaint every line touching a
        // changed element.
        for (size_t i = 0; i < now.size(); ++i) {
            const QFVisualObject& e = *myVisuals[i];
            if (e.myType != QFVisualObject::kTypeConnection || !IsVisualSelected(e.myIndex1) ||
                !IsVisualSelected(e.myIndex2))
                continue;
            // Valid for both state lists, since in this branch they are as long as myVisuals.
            const size_t a = static_cast<size_t>(e.myIndex1), b = static_cast<size_t>(e.myIndex2);
            if (now[a].fingerprint != myPaintedStates[a].fingerprint ||
                now[b].fingerprint != myPaintedStates[b].fingerprint) {
                // Covers the line before and after the move. If one end goes from (10, 10) to (10,
                // 50) and the other stays at (90, 10), the area is 10 to 90 across and 10 to 50
                // down, plus the pen's margin.
                const QRect line = QRect(now[a].centre, now[b].centre).normalized().united(
                    QRect(myPaintedStates[a].centre, myPaintedStates[b].centre).normalized());
                MainCanvas->update(line.adjusted(-e.myLineWidth - 1, -e.myLineWidth - 1, e.myLineWidth + 1,
                                                 e.myLineWidth + 1));
            }
        }
    }
    // Replaced after both loops, as the second still reads the old centres.
    myPaintedStates = std::move(now);
}
