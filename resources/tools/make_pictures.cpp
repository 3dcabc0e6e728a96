// Draws the program's pictures (the sensor icons, the up and down marks and
// the logo) and writes them as "<resource number>.png" into pictures/ of the
// resources folder, the desktop icon as icons/norvane.png, and the resource
// list that compiles the pictures into the program. The PNGs are kept in the
// repository; run this only to change the artwork:
//   make_pictures <resources folder> <src/core/norvane_pictures.qrc>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include <algorithm>
#include <cmath>

// Paints the pictures in code with QPainter and saves them as PNG files. main collects pairs of
// resource number and image, sorts them by number, writes one file per pair and then builds the
// resource list from the same pairs, so files and list agree. Each sensor icon is one function
// that takes a painter; kIcons holds them in icon order, and DrawIcon runs one on a blank 48 by 48
// image. The icon functions draw from back to front with shared helpers such as Box, Screen and
// Led. These helpers leave their last pen and brush set on the painter, so the order of calls
// matters for colours too.
static int IconResourceId(int n)
{
    // The two equality tests must come first: without them 15 would give 201, which 14 already
    // has, and 47 would give 232, which 46 has. As it stands 1 to 14 give 188 to 201, 16 to 46
    // give 202 to 232, 48 to 76 give 233 to 261, and 15 and 47 take 262 and 263. So the 76 icons
    // fill 188 to 263 without gap or repeat, clear of the 169, 178 and 181 that main uses.
    if (n == 15) return 262;
    if (n == 47) return 263;
    if (n < 15) return n + 187;
    if (n < 47) return n + 186;
    return n + 185;
}

// A new QImage of a given size has undefined pixels, so the fill is what makes the ground
// transparent, or white for the logo.
static QImage Blank(int w, int h, QColor fill = Qt::transparent)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

namespace {

// The base colours of the whole set. Edges, highlights and dark sides are derived from them with
// lighter() and darker(), so changing one value shifts every icon that uses it.
const QColor kSteel(122, 132, 148);
const QColor kGraphite(62, 68, 80);
const QColor kBlue(44, 110, 200);
const QColor kSky(90, 170, 230);
const QColor kGreen(52, 160, 82);
const QColor kOrange(236, 138, 38);
const QColor kRed(208, 52, 44);
const QColor kPurple(128, 84, 182);
const QColor kTeal(28, 150, 160);
const QColor kYellow(242, 198, 52);
const QColor kPaper(246, 246, 240);
const QColor kBrown(150, 100, 60);
// Cables, poles and frames: dark enough on white, still visible on dark grounds.
const QColor kWire(100, 108, 124);

// Every icon shares one light: from the top, a soft shadow on the ground.
void Shadow(QPainter& p, qreal cx, qreal y, qreal w)
{
    QRadialGradient g(QPointF(cx, y), w / 2);
    g.setColorAt(0, QColor(0, 0, 0, 70));
    g.setColorAt(1, QColor(0, 0, 0, 0));
    // The shift, the squeeze, the pen and the brush last only until restore(), so the caller goes
    // on in its own coordinates and colours.
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.translate(cx, y);
    p.scale(1, 0.25);
    p.drawEllipse(QPointF(0, 0), w / 2, w / 2);
    p.restore();
}

// A brush that runs from light at the top of r to dark at its bottom. It is tied to r in the
// painter's current coordinates, not to the shape it fills: several shapes filled with one brush
// share one run of light, and parts outside r take the nearest end colour.
QBrush Shade(const QRectF& r, const QColor& c)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, c.lighter(140));
    g.setColorAt(0.5, c);
    g.setColorAt(1, c.darker(125));
    return g;
}

// The same idea from left to right, for upright or round bodies. There is no middle stop, so the
// plain colour c itself is only passed on the way.
QBrush SideShade(const QRectF& r, const QColor& c)
{
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0, c.lighter(130));
    g.setColorAt(1, c.darker(120));
    return g;
}

// Callers mostly give edges at half units: a pen 1 wide centred on 12.5 covers exactly the pixel
// from 12 to 13, while one centred on 12 would smear over two pixels. The edge colour follows from
// c, so a box in a new colour needs no second one.
void Box(QPainter& p, const QRectF& r, const QColor& c, qreal radius = 2.5)
{
    p.setPen(QPen(c.darker(190), 1));
    p.setBrush(Shade(r, c));
    p.drawRoundedRect(r, radius, radius);
}

// The tint runs from the light upper left corner to the dark lower right one. The gloss is laid
// over it and the outline, so a caller must draw anything shown on the screen afterwards.
void Screen(QPainter& p, const QRectF& r, const QColor& tint = kBlue)
{
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, tint.lighter(160));
    g.setColorAt(0.45, tint);
    g.setColorAt(1, tint.darker(200));
    p.setPen(QPen(QColor(20, 24, 30), 1));
    p.setBrush(g);
    p.drawRect(r);
    // a glossy diagonal highlight
    QPainterPath gloss;
    // The highlight is a triangle that starts 1 inside the corner, to spare the dark outline. For
    // the desktop monitor's screen at (4.5, 10.5), 24 by 18, its corners are (5.5, 11.5), (18.9,
    // 11.5) and (5.5, 23.1).
    gloss.moveTo(r.topLeft() + QPointF(1, 1));
    gloss.lineTo(r.left() + r.width() * 0.6, r.top() + 1);
    gloss.lineTo(r.left() + 1, r.top() + r.height() * 0.7);
    gloss.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 45));
    p.drawPath(gloss);
}

// x and y are the centre, unlike the corner that the rectangle helpers take. Besides lamps it
// draws other small round parts, such as knobs, wheels and the ends of wires.
void Led(QPainter& p, qreal x, qreal y, const QColor& c, qreal r = 1.4)
{
    // The bright spot sits a third of the radius up and left of the centre, which makes the dot
    // look round. The gradient ends at 1.4 r, a little short of the farthest rim point at about
    // 1.47 r, so only the lower right rim gets the full dark colour.
    QRadialGradient g(QPointF(x - r / 3, y - r / 3), r * 1.4);
    g.setColorAt(0, c.lighter(170));
    g.setColorAt(1, c.darker(110));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QPointF(x, y), r, r);
}

// Changes the pen but not the brush, so a fill set before the call is still there after it. The
// round caps add half the width beyond both ends.
void Line(QPainter& p, const QColor& c, qreal width, QPointF a, QPointF b)
{
    p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(a, b);
}

// Draws nothing itself: it prepares the painter for the outlines that follow. Clearing the brush
// matters because drawPath() would otherwise fill an open curve with the last colour used.
void Stroke(QPainter& p, const QColor& c, qreal width)
{
    p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
}

// bands is the number of rings on the side between lid and foot; 0 gives a plain drum, as the
// router uses. The width alone sets how far the drum seems tipped towards the viewer.
void Cylinder(QPainter& p, const QRectF& r, const QColor& c, int bands)
{
    // Height of the ellipses for lid, rings and foot. They lie wholly inside r, so the straight
    // sides start and stop half of this from its top and bottom.
    const qreal eh = r.width() * 0.3;
    QPainterPath body;
    body.moveTo(r.left(), r.top() + eh / 2);
    body.lineTo(r.left(), r.bottom() - eh / 2);
    // Angles count anticlockwise from three o'clock, so 180 plus 180 runs from the left side
    // through the lowest point to the right side. The arc at the top goes back with a negative
    // sweep along the front edge of the lid.
    body.arcTo(QRectF(r.left(), r.bottom() - eh, r.width(), eh), 180, 180);
    body.lineTo(r.right(), r.top() + eh / 2);
    body.arcTo(QRectF(r.left(), r.top(), r.width(), eh), 0, -180);
    p.setPen(QPen(c.darker(190), 1));
    p.setBrush(SideShade(r, c));
    p.drawPath(body);
    for (int i = 1; i <= bands; ++i) {
        // Spaces the rings evenly between lid and foot. The database, 29 wide and 39 high from
        // 4.5, has ellipses 8.7 high, so its two rings start 10.1 and 20.2 further down, at 14.6
        // and 24.7.
        const qreal y = r.top() + (r.height() - eh) * i / (bands + 1);
        p.setBrush(Qt::NoBrush);
        // drawArc() counts in sixteenths of a degree, whereas arcTo() above takes whole degrees.
        // Only the lower half is drawn, since the back of a ring would be hidden by the body.
        p.drawArc(QRectF(r.left(), y, r.width(), eh), 180 * 16, 180 * 16);
    }
    // The lid comes last, over the upper edge of the body, and is still outlined with the pen set
    // for the body.
    p.setBrush(c.lighter(150));
    p.drawEllipse(QRectF(r.left(), r.top(), r.width(), eh));
}

void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& c, qreal width = 2.2)
{
    Line(p, c, width, from, to);
    // The line runs from the tip back to the tail, so turning it 30 degrees either way gives two
    // barbs that trail behind the tip. Taken from tail to tip they would stick out ahead of it. At
    // width 2.6 each barb is 6.24 long.
    const QLineF l(to, from);
    QLineF a = l;
    a.setLength(width * 2.4);
    a.setAngle(l.angle() + 30);
    QLineF b = l;
    b.setLength(width * 2.4);
    b.setAngle(l.angle() - 30);
    QPolygonF head{to, a.p2(), b.p2()};
    p.setPen(QPen(c, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(c);
    p.drawPolygon(head);
}

// Builds one closed outline from four ellipses and a block. All measures are fractions of r and
// the lowest part ends at 0.98 of its height, so the cloud stays inside r at any size.
QPainterPath CloudPath(const QRectF& r)
{
    const qreal w = r.width(), h = r.height();
    const QRectF parts[] = {
        {r.left(), r.top() + h * 0.42, w * 0.4, h * 0.55},
        {r.left() + w * 0.18, r.top() + h * 0.12, w * 0.45, h * 0.7},
        {r.left() + w * 0.45, r.top(), w * 0.42, h * 0.78},
        {r.left() + w * 0.62, r.top() + h * 0.38, w * 0.38, h * 0.6}};
    QPainterPath path;
    // The block fills the notches that the round parts would leave along the bottom.
    path.addRect(QRectF(r.left() + w * 0.2, r.top() + h * 0.6, w * 0.62, h * 0.37));
    for (const QRectF& part : parts) {
        QPainterPath puff;
        puff.addEllipse(part);
        // united() removes the lines inside the overlaps. With the ellipses simply added to one
        // path, the pen would draw each of them in full across the cloud.
        path = path.united(puff);
    }
    return path;
}

void Cloud(QPainter& p, const QRectF& r, const QColor& c)
{
    p.setPen(QPen(c.darker(170), 1));
    p.setBrush(Shade(r, c));
    p.drawPath(CloudPath(r));
}

// The size is in pixels, not points, so the lettering keeps its proportion to the icon whatever
// resolution the image reports. The text is centred but not shrunk to fit: px has to suit the
// rectangle.
void Text(QPainter& p, const QRectF& r, const QString& text, const QColor& c, int px, bool bold = true)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(px);
    font.setBold(bold);
    p.setFont(font);
    p.setPen(c);
    p.drawText(r, Qt::AlignCenter, text);
}

// A person's head and shoulders, for the user icons.
void Person(QPainter& p, qreal cx, qreal top, qreal scale, const QColor& c)
{
    // top is the crown of the head, and the shoulders end 31 * scale below it. With top 12 and
    // scale 1.15 the head spans 12 to 25.8 and the shoulders end at 47.65, just inside an icon 48
    // high.
    const QRectF head(cx - 6 * scale, top, 12 * scale, 12 * scale);
    const QRectF body(cx - 11 * scale, top + 13 * scale, 22 * scale, 18 * scale);
    QPainterPath shoulders;
    shoulders.moveTo(body.left(), body.bottom());
    // A curve with both control points at one height rises only three quarters of the way to them.
    // They lie 19 * scale above the base, so the shoulders peak at 14.25 * scale and leave a gap
    // below the head.
    shoulders.cubicTo(body.left(), body.top() - 1 * scale, body.right(), body.top() - 1 * scale,
                      body.right(), body.bottom());
    shoulders.closeSubpath();
    p.setPen(QPen(c.darker(180), 1));
    p.setBrush(Shade(body, c));
    p.drawPath(shoulders);
    // The skin colour is fixed; c tints the shoulders alone, which is how the people in a group
    // are told apart.
    p.setBrush(Shade(head, QColor(240, 200, 160)));
    p.setPen(QPen(QColor(160, 110, 70), 1));
    p.drawEllipse(head);
}

using Draw = void (*)(QPainter&);

// Works in fixed coordinates of the 48 by 48 image, as the other icons do, so a part can be moved
// only by changing its numbers. The front panel must be painted before the bays, slots and lamps
// that lie on it.
void TowerServer(QPainter& p)
{
    Shadow(p, 24, 44, 30);
    const QRectF r(12.5, 3.5, 23, 40);
    Box(p, r, kSteel);
    for (int i = 0; i < 3; ++i) {
        const QRectF bay(15.5, 7.5 + i * 6, 17, 4);
        p.setPen(QPen(kGraphite, 1));
        p.setBrush(QColor(95, 102, 115));
        p.drawRect(bay);
        // The light line runs through the middle of its bay: the bays start at 7.5, 13.5 and 19.5
        // and are 4 high, which puts the lines at 9.5, 15.5 and 21.5.
        Line(p, QColor(180, 186, 196), 1, QPointF(17, 9.5 + i * 6), QPointF(27, 9.5 + i * 6));
    }
    for (int i = 0; i < 4; ++i)
        Line(p, kGraphite, 1, QPointF(16, 28 + i * 2.5), QPointF(32, 28 + i * 2.5));
    Led(p, 17.5, 39, kGreen);
    Led(p, 21.5, 39, kOrange);
}

// Stacks units with a gap of 1 between them: three units 9 high from 9.5 end at 38.5. unitHeight
// must be more than 5, as the slots are 5 lower than the unit. The slots reach 21.5 from the left
// and the lamps about 9.3 from the right, so a width under 31 would make them touch.
void RackUnits(QPainter& p, qreal left, qreal top, qreal width, int units, qreal unitHeight)
{
    for (int i = 0; i < units; ++i) {
        const QRectF u(left, top + i * (unitHeight + 1), width, unitHeight);
        // Every second unit is a shade darker, which keeps neighbours apart at small sizes.
        Box(p, u, i % 2 ? kSteel : kSteel.lighter(108), 1.5);
        for (int k = 0; k < 4; ++k) {
            p.setPen(Qt::NoPen);
            p.setBrush(kGraphite);
            p.drawRect(QRectF(u.left() + 3 + k * 5, u.top() + 2.5, 3.5, u.height() - 5));
        }
        Led(p, u.right() - 4, u.center().y(), kGreen, 1.3);
        Led(p, u.right() - 8, u.center().y(), kSky, 1.3);
    }
}

void RackServer(QPainter& p)
{
    Shadow(p, 24, 44, 40);
    RackUnits(p, 4.5, 9.5, 39, 3, 9);
}

void BladeEnclosure(QPainter& p)
{
    Shadow(p, 24, 44, 40);
    const QRectF r(5.5, 6.5, 37, 36);
    Box(p, r, kGraphite);
    for (int i = 0; i < 7; ++i) {
        // Blades 3.6 wide at a pitch of 4.6 leave gaps of 1. The seventh ends at 39.7, inside the
        // enclosure's right edge at 42.5.
        const QRectF blade(8.5 + i * 4.6, 9.5, 3.6, 26);
        p.setPen(QPen(QColor(30, 34, 40), 1));
        p.setBrush(SideShade(blade, kSteel));
        p.drawRect(blade);
        // One orange lamp, on the fifth blade, breaks the row of green ones.
        Led(p, blade.center().x(), 13, i == 4 ? kOrange : kGreen, 0.9);
    }
    Line(p, kSteel.lighter(130), 1, QPointF(9, 39), QPointF(39, 39));
}

void Router(QPainter& p)
{
    Shadow(p, 24, 42, 42);
    const QRectF r(5.5, 14.5, 37, 26);
    Cylinder(p, r, kBlue, 0);
    // The centre of the drum's lid. Cylinder makes the lid 0.3 * 37 = 11.1 high, so its middle
    // lies 5.55 below the top at 14.5. Moving or resizing r means working this out again.
    const QPointF c(24, 20.05);
    const QColor w(250, 250, 255);
    p.save();
    p.translate(c);
    // The same ratio of 0.3 that Cylinder uses for its ellipses, so the arrows seem to lie flat on
    // the lid. The scale also thins the lines that run across.
    p.scale(1, 0.3);
    // The left and right arrows point outwards and the other two inwards, for traffic that comes
    // in and goes out.
    Arrow(p, QPointF(-3, 0), QPointF(-15, 0), w, 2.6);
    Arrow(p, QPointF(3, 0), QPointF(15, 0), w, 2.6);
    Arrow(p, QPointF(0, -14), QPointF(0, -4), w, 2.6);
    Arrow(p, QPointF(0, 14), QPointF(0, 4), w, 2.6);
    p.restore();
}

// Each port is 1.5 narrower than the step, with its lamp centred 1.8 above the port's top edge.
// Eight ports at a step of 4.6 from 5 end at 40.3.
void PortRow(QPainter& p, qreal left, qreal y, int count, qreal step, const QColor& led)
{
    for (int i = 0; i < count; ++i) {
        p.setPen(QPen(QColor(25, 28, 34), 0.8));
        p.setBrush(QColor(50, 55, 64));
        p.drawRect(QRectF(left + i * step, y, step - 1.5, 4));
        Led(p, left + i * step + (step - 1.5) / 2, y - 1.8, led, 0.7);
    }
}

void Switch(QPainter& p)
{
    Shadow(p, 24, 38, 44);
    // The top face is wider at the front than at the back, 44 against 34, which gives the flat
    // case its depth. The front panel starts just below it.
    QPolygonF top{{8, 14}, {42, 14}, {46, 20}, {2, 20}};
    p.setPen(QPen(kSky.darker(200), 1));
    p.setBrush(kSky.lighter(120));
    p.drawPolygon(top);
    const QRectF front(2.5, 20.5, 43, 14);
    Box(p, front, kSky, 1);
    PortRow(p, 5, 25.5, 8, 4.6, kGreen);
    PortRow(p, 5, 29.5, 8, 4.6, kGreen);
    Led(p, 43, 24, kOrange, 1);
}

void Hub(QPainter& p)
{
    Shadow(p, 24, 36, 30);
    // One Stroke serves all four cables, since nothing in the loop changes the pen.
    Stroke(p, kWire, 1.6);
    for (int i = 0; i < 4; ++i) {
        const qreal x = 14 + i * 6.5;
        QPainterPath cable;
        // The cables start close together and fan out: they leave the case at 14, 20.5, 27 and
        // 33.5 and reach the top at 6, 18, 30 and 42. They start at height 24, below the case's
        // upper edge at 22.5, so the case painted next hides their ends.
        cable.moveTo(x, 24);
        cable.cubicTo(x, 14, 6 + i * 12, 10, 6 + i * 12, 4);
        p.drawPath(cable);
    }
    const QRectF r(9.5, 22.5, 29, 12);
    Box(p, r, kTeal, 2);
    for (int i = 0; i < 4; ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(25, 40, 45));
        p.drawRect(QRectF(12 + i * 6.5, 27, 4.5, 4));
    }
}

void Firewall(QPainter& p)
{
    Shadow(p, 24, 44, 44);
    const QColor brick(190, 70, 45);
    for (int row = 0; row < 5; ++row) {
        const qreal y = 17.5 + row * 5.2;
        // Odd rows move left by half the brick pitch of 10, so that the joints do not line up from
        // row to row.
        const qreal offset = row % 2 ? -5 : 0;
        for (int k = 0; k < 5; ++k) {
            QRectF b(4.5 + offset + k * 10, y, 9, 4.4);
            // Trims the bricks to the wall from 4.5 to 43.5. In an odd row the first brick, from
            // -0.5 to 8.5, becomes a half brick from 4.5 to 8.5, and the last is cut to 39.5 to
            // 43.5.
            b = b.intersected(QRectF(4.5, 0, 39, 48));
            // In an even row the fifth brick would start at 44.5, beyond the wall, and the
            // intersection is empty. Without this test it would still be drawn as a stray mark.
            if (b.width() < 1)
                continue;
            p.setPen(QPen(brick.darker(170), 0.8));
            p.setBrush(Shade(b, brick));
            p.drawRect(b);
        }
    }
    // the flame above the wall
    QPainterPath flame;
    // The base of the flame lies at 16, just above the top row of bricks at 17.5.
    flame.moveTo(24, 16);
    flame.cubicTo(14, 16, 14, 8, 20, 2);
    flame.cubicTo(20, 7, 24, 7, 25, 4);
    flame.cubicTo(29, 8, 34, 11, 30, 16);
    flame.closeSubpath();
    QLinearGradient g(24, 2, 24, 16);
    g.setColorAt(0, kYellow);
    g.setColorAt(1, kOrange);
    p.setPen(QPen(kOrange.darker(150), 0.8));
    p.setBrush(g);
    p.drawPath(flame);
}

// r is the case alone. The foot hangs below it and ends 7 under its bottom edge, so callers must
// leave that room: the display's case ends at 35.5 and its foot at 42.5.
void MonitorAt(QPainter& p, const QRectF& r, const QColor& tint = kBlue)
{
    const qreal cx = r.center().x();
    QPolygonF stand{{cx - 3, r.bottom()}, {cx + 3, r.bottom()}, {cx + 4, r.bottom() + 5}, {cx - 4, r.bottom() + 5}};
    p.setPen(QPen(kGraphite.darker(150), 1));
    p.setBrush(kSteel);
    p.drawPolygon(stand);
    p.drawRoundedRect(QRectF(cx - 8, r.bottom() + 4.5, 16, 2.5), 1, 1);
    // The case goes over the top of the stand. The screen is inset by 2 on all sides, which leaves
    // the dark frame.
    Box(p, r, kGraphite, 2);
    Screen(p, r.adjusted(2, 2, -2, -2), tint);
}

void DesktopPC(QPainter& p)
{
    Shadow(p, 22, 44, 44);
    const QRectF tower(32.5, 12.5, 12, 30);
    Box(p, tower, kSteel, 1.5);
    Line(p, kGraphite, 1, QPointF(35, 17), QPointF(42, 17));
    Line(p, kGraphite, 1, QPointF(35, 20), QPointF(42, 20));
    Led(p, 38.5, 38, kGreen, 1.2);
    MonitorAt(p, QRectF(2.5, 8.5, 28, 22));
}

void Display(QPainter& p)
{
    Shadow(p, 24, 44, 30);
    MonitorAt(p, QRectF(3.5, 6.5, 41, 29), kTeal);
}

void Laptop(QPainter& p)
{
    Shadow(p, 24, 42, 46);
    const QRectF lid(8.5, 8.5, 31, 22);
    Box(p, lid, kGraphite, 2);
    Screen(p, lid.adjusted(2, 2, -2, -2), kBlue);
    // The deck widens from 32 at the hinge to 44 at the front edge, so it seems to lie flat before
    // the upright lid. The key field widens in the same way, from 26 to 31.
    QPolygonF base{{8, 31}, {40, 31}, {46, 39}, {2, 39}};
    p.setPen(QPen(kSteel.darker(180), 1));
    p.setBrush(Shade(QRectF(2, 31, 44, 8), kSteel.lighter(115)));
    p.drawPolygon(base);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 96, 108));
    p.drawPolygon(QPolygonF{{11, 32.5}, {37, 32.5}, {39.5, 35.5}, {8.5, 35.5}});
    p.setBrush(QColor(150, 156, 166));
    p.drawRect(QRectF(20, 36.4, 8, 1.6));
}

void Printer(QPainter& p)
{
    Shadow(p, 24, 44, 44);
    p.setPen(QPen(QColor(150, 150, 150), 1));
    p.setBrush(kPaper);
    // The sheet in the feeder is painted before the body, which starts at 15.5 and so covers its
    // last 2 units; the sheet seems to go into the printer.
    p.drawRect(QRectF(13.5, 3.5, 21, 14));
    const QRectF body(4.5, 15.5, 39, 18);
    Box(p, body, kSteel.lighter(125), 3);
    p.setPen(QPen(kGraphite, 1));
    p.setBrush(kGraphite);
    p.drawRect(QRectF(10.5, 26.5, 27, 3));
    p.setPen(QPen(QColor(150, 150, 150), 1));
    p.setBrush(Qt::white);
    // The printed sheet comes after the slot and starts inside it, at 28.5 of 26.5 to 29.5, so it
    // seems to slide out. Its three lines end at 33, 29 and 25, like the close of a paragraph.
    p.drawRect(QRectF(12.5, 28.5, 23, 14));
    for (int i = 0; i < 3; ++i)
        Line(p, QColor(120, 130, 150), 1, QPointF(15, 33 + i * 3), QPointF(33 - i * 4, 33 + i * 3));
    Led(p, 38.5, 20.5, kGreen, 1.3);
}

void DeskPhone(QPainter& p)
{
    Shadow(p, 24, 44, 44);
    QPolygonF base{{9, 20}, {39, 20}, {44, 41}, {4, 41}};
    p.setPen(QPen(kGraphite.darker(160), 1));
    p.setBrush(Shade(QRectF(4, 20, 40, 21), kGraphite.lighter(130)));
    p.drawPolygon(base);
    // the handset
    QPainterPath handset;
    // Goes over the top from left to right and returns along the underside. The upper curve peaks
    // near 10.8 and the lower near 15.3, so the grip is thinner than the two ends, which are 7
    // wide. The outline uses the pen set for the base.
    handset.moveTo(4, 19);
    handset.cubicTo(4, 8, 44, 8, 44, 19);
    handset.lineTo(37, 19);
    handset.cubicTo(36, 14, 12, 14, 11, 19);
    handset.closeSubpath();
    p.setBrush(Shade(QRectF(4, 8, 40, 11), kGraphite.lighter(110)));
    p.drawPath(handset);
    Screen(p, QRectF(10.5, 23.5, 12, 6), kGreen);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(220, 224, 230));
            p.drawRoundedRect(QRectF(26 + c * 4.5, 23 + r * 5, 3.4, 3.4), 0.8, 0.8);
        }
}

void MobilePhone(QPainter& p)
{
    Shadow(p, 24, 45, 24);
    const QRectF r(14.5, 3.5, 19, 40);
    Box(p, r, kGraphite, 4);
    // The case keeps more room above and below the screen than at its sides, for the earpiece slot
    // and the button painted next.
    Screen(p, QRectF(16.5, 8.5, 15, 28), kPurple);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 20, 24));
    p.drawRoundedRect(QRectF(21, 5.2, 6, 1.4), 0.7, 0.7);
    p.setBrush(QColor(160, 166, 176));
    p.drawEllipse(QPointF(24, 40), 1.6, 1.6);
}

void Tablet(QPainter& p)
{
    Shadow(p, 24, 45, 38);
    const QRectF r(6.5, 5.5, 35, 39);
    Box(p, r, kSteel.lighter(125), 4);
    Screen(p, QRectF(9.5, 9.5, 29, 29), kSky);
    p.setPen(Qt::NoPen);
    p.setBrush(kGraphite);
    p.drawEllipse(QPointF(24, 41.5), 1.5, 1.5);
}

void CloudIcon(QPainter& p)
{
    Shadow(p, 24, 42, 40);
    Cloud(p, QRectF(2.5, 10.5, 43, 28), kSky);
}

void Database(QPainter& p)
{
    Shadow(p, 24, 44, 36);
    Cylinder(p, QRectF(9.5, 4.5, 29, 39), kOrange, 2);
}

void HardDisk(QPainter& p)
{
    Shadow(p, 24, 45, 40);
    const QRectF r(7.5, 3.5, 33, 41);
    Box(p, r, kSteel.lighter(120), 3);
    // The centre of the shine lies 2 up and left of the platter's own centre at (24, 20), so the
    // metal seems lit from one side.
    QRadialGradient g(QPointF(22, 18), 16);
    g.setColorAt(0, QColor(235, 238, 245));
    g.setColorAt(0.7, QColor(170, 178, 192));
    g.setColorAt(1, QColor(120, 128, 142));
    p.setPen(QPen(kGraphite, 1));
    p.setBrush(g);
    p.drawEllipse(QPointF(24, 20), 13, 13);
    p.setBrush(kGraphite);
    p.drawEllipse(QPointF(24, 20), 2.5, 2.5);
    // The arm is painted after the platter, as its tip lies over it: (28, 25) is about 6.4 from
    // the centre of a disc with radius 13. The grey dot that follows covers the arm's other end as
    // its pivot.
    Line(p, kGraphite, 2.2, QPointF(36, 38), QPointF(28, 25));
    Led(p, 36, 38, kSteel, 2);
}

void Nas(QPainter& p)
{
    Shadow(p, 24, 44, 40);
    const QRectF r(6.5, 6.5, 35, 37);
    Box(p, r, kGraphite, 3);
    for (int i = 0; i < 4; ++i) {
        // Trays 6 wide at a pitch of 7.5 end at 38, inside the case's edge at 41.5. The side light
        // on each tray makes it stand out as a separate part.
        const QRectF tray(9.5 + i * 7.5, 10.5, 6, 26);
        p.setPen(QPen(QColor(25, 28, 34), 1));
        p.setBrush(SideShade(tray, kSteel.lighter(115)));
        p.drawRect(tray);
        Led(p, tray.center().x(), 14, kSky, 1);
    }
    Led(p, 11, 40, kGreen, 1.2);
}

void StorageArray(QPainter& p)
{
    Shadow(p, 24, 45, 40);
    for (int i = 0; i < 4; ++i) {
        // Shelves 8 high at a pitch of 9.5 fill 5.5 to 42.
        const QRectF shelf(5.5, 5.5 + i * 9.5, 37, 8);
        Box(p, shelf, kPurple, 1.5);
        for (int k = 0; k < 6; ++k) {
            p.setPen(Qt::NoPen);
            p.setBrush(kPurple.darker(200));
            p.drawRect(QRectF(8 + k * 4, shelf.top() + 2, 3, shelf.height() - 4));
        }
        // The six slots end at 31, which leaves the right end of the shelf for the lamp; the third
        // shelf has the orange one.
        Led(p, 37.5, shelf.center().y(), i == 2 ? kOrange : kGreen, 1.2);
    }
}

void Camera(QPainter& p)
{
    Shadow(p, 24, 45, 30);
    // wall mount and arm
    p.setPen(QPen(kGraphite, 1));
    p.setBrush(kSteel);
    p.drawRect(QRectF(33.5, 26.5, 5, 16));
    p.drawRect(QRectF(29.5, 40.5, 13, 3));
    // The camera is drawn level around its own origin, then turned 12 degrees clockwise and put at
    // (25, 18). translate() has to come before rotate(): the other way round the position would be
    // turned as well.
    QTransform t;
    t.translate(25, 18);
    t.rotate(12);
    p.save();
    // The true adds this transform to the one the painter has instead of replacing it, so the icon
    // would still follow a painter that is scaled or moved.
    p.setTransform(t, true);
    const QRectF body(-19, -8, 34, 16);
    // Painted after the mount, whose upper end disappears behind the tilted body.
    Box(p, body, QColor(236, 238, 242), 3);
    p.setPen(QPen(QColor(150, 150, 150), 1));
    p.setBrush(QColor(210, 212, 218));
    p.drawRect(QRectF(-21, -10, 38, 4));
    QRadialGradient lens(QPointF(-19, 1), 6);
    lens.setColorAt(0, kSky);
    lens.setColorAt(1, QColor(15, 20, 30));
    p.setPen(QPen(QColor(15, 15, 20), 1));
    p.setBrush(lens);
    p.drawEllipse(QPointF(-19, 1), 4.5, 5.5);
    p.restore();
    Led(p, 15, 27, kRed, 1.3);
}

// Arcs around c with radii start, start + step and so on. Angles are in degrees, anticlockwise
// from three o'clock: the default of 45 with a span of 90 is a fan opening straight up. For
// signals to the side pass other angles.
void Waves(QPainter& p, QPointF c, int count, qreal start, qreal step, const QColor& color,
           int fromAngle = 45, int span = 90)
{
    Stroke(p, color, 2.2);
    for (int i = 0; i < count; ++i) {
        const qreal r = start + i * step;
        // drawArc() wants sixteenths of a degree and the box around the full circle, hence the
        // factor 16 and the 2 * r.
        p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), fromAngle * 16, span * 16);
    }
}

void AccessPoint(QPainter& p)
{
    Shadow(p, 24, 44, 40);
    QRectF base(6.5, 30.5, 35, 11);
    p.setPen(QPen(QColor(150, 155, 165), 1));
    p.setBrush(Shade(base, QColor(238, 240, 244)));
    p.drawEllipse(base);
    Led(p, 24, 36, kSky, 2);
    // Radii of 6, 12 and 18 around a point on the base's upper edge, so the outermost arc peaks at
    // height 12.
    Waves(p, QPointF(24, 30), 3, 6, 6, kBlue);
}

void AntennaMast(QPainter& p)
{
    Shadow(p, 24, 45, 28);
    Stroke(p, kRed.darker(110), 1.6);
    p.drawLine(QPointF(24, 10), QPointF(14, 44));
    p.drawLine(QPointF(24, 10), QPointF(34, 44));
    Stroke(p, kSteel.darker(120), 1);
    for (int i = 0; i < 5; ++i) {
        const qreal y1 = 16 + i * 6, y2 = y1 + 6;
        // Half the width of the mast at a given height: the legs spread 10 to either side over the
        // 34 units from 10 to 44. At 16 this is about 1.76 and at 22 about 3.53, so the crossed
        // braces end on the legs. Moving a leg means changing these numbers too.
        const qreal half1 = (y1 - 10) * 10 / 34, half2 = (y2 - 10) * 10 / 34;
        p.drawLine(QPointF(24 - half1, y1), QPointF(24 + half2, y2));
        p.drawLine(QPointF(24 + half1, y1), QPointF(24 - half2, y2));
    }
    Led(p, 24, 8, kRed, 2.2);
    // The fans cover 20 to 70 degrees on the right and 110 to 160 on the left, mirror images about
    // the mast.
    Waves(p, QPointF(24, 8), 2, 7, 5, kOrange, 20, 50);
    Waves(p, QPointF(24, 8), 2, 7, 5, kOrange, 110, 50);
}

void SatelliteDish(QPainter& p)
{
    Shadow(p, 24, 44, 30);
    p.setPen(QPen(kGraphite, 1));
    p.setBrush(kSteel);
    p.drawPolygon(QPolygonF{{22, 28}, {26, 28}, {32, 43}, {16, 43}});
    p.save();
    // From here the origin is the centre of the dish's opening. The dish is drawn facing straight
    // up and the turn of -35 degrees tips it to the upper left, along with its arm.
    p.translate(22, 20);
    p.rotate(-35);
    QRectF dish(-17, -8, 34, 16);
    QPainterPath bowl;
    bowl.moveTo(dish.left(), 0);
    // The lower half of the ellipse, from the left end through the lowest point to the right end;
    // closing the path makes the straight cut across the opening. The flat ellipse painted next
    // hides that cut and becomes the rim.
    bowl.arcTo(dish, 180, 180);
    bowl.closeSubpath();
    p.setPen(QPen(kSteel.darker(170), 1));
    p.setBrush(Shade(dish, QColor(225, 228, 234)));
    p.drawPath(bowl);
    p.setBrush(QColor(200, 204, 212));
    p.drawEllipse(QRectF(-17, -3, 34, 6));
    // The arm goes from the middle of the opening straight out, and the red dot covers its far
    // end.
    Line(p, kGraphite, 1.4, QPointF(0, 0), QPointF(0, -14));
    Led(p, 0, -15, kRed, 2);
    p.restore();
}

void Globe(QPainter& p)
{
    Shadow(p, 24, 45, 34);
    const QRectF r(5.5, 4.5, 38, 38);
    // The light spot lies up and left of the centre and the radius of 30 is larger than the
    // globe's 19, so the dark end shows only towards the lower right.
    QRadialGradient sea(QPointF(18, 14), 30);
    sea.setColorAt(0, kSky.lighter(140));
    sea.setColorAt(1, kBlue.darker(130));
    p.setPen(QPen(kBlue.darker(200), 1));
    p.setBrush(sea);
    p.drawEllipse(r);
    Stroke(p, QColor(255, 255, 255, 150), 1);
    p.drawEllipse(QRectF(14.5, 4.5, 20, 38));
    p.drawLine(QPointF(24.5, 4.5), QPointF(24.5, 42.5));
    p.drawLine(QPointF(5.5, 23.5), QPointF(43.5, 23.5));
    // The upper line is the top half of its ellipse and the lower line the bottom half, so both
    // bend away from the straight equator at 23.5.
    p.drawArc(QRectF(8, 9, 33, 10), 0, 180 * 16);
    p.drawArc(QRectF(8, 28, 33, 10), 180 * 16, 180 * 16);
}

void Envelope(QPainter& p)
{
    Shadow(p, 24, 42, 44);
    const QRectF r(4.5, 10.5, 39, 28);
    p.setPen(QPen(QColor(170, 150, 110), 1));
    p.setBrush(Shade(r, QColor(248, 238, 205)));
    p.drawRect(r);
    p.setBrush(QColor(240, 226, 186));
    // The flap covers the upper part of the body and keeps the body's pen, as do the two folds
    // below it.
    p.drawPolygon(QPolygonF{{4.5, 10.5}, {43.5, 10.5}, {24, 27}});
    // The folds stop just under the flap instead of meeting in the middle: at 19 across, the
    // flap's edge is at about 22.8 and the fold ends at 24.
    p.drawLine(QPointF(4.5, 38.5), QPointF(19, 24));
    p.drawLine(QPointF(43.5, 38.5), QPointF(29, 24));
}

void Padlock(QPainter& p)
{
    Shadow(p, 24, 45, 34);
    Stroke(p, kSteel.darker(130), 4.5);
    // The upper half of an ellipse whose middle is at height 16, so it ends at (13, 16) and (35,
    // 16), where the two straight legs take over. They go down to 22, and the body painted next
    // from 20.5 hides their round ends.
    p.drawArc(QRectF(13, 4, 22, 24), 0, 180 * 16);
    p.drawLine(QPointF(13, 16), QPointF(13, 22));
    p.drawLine(QPointF(35, 16), QPointF(35, 22));
    const QRectF body(8.5, 20.5, 31, 23);
    Box(p, body, kYellow.darker(110), 3);
    p.setPen(Qt::NoPen);
    p.setBrush(kGraphite);
    p.drawEllipse(QPointF(24, 29.5), 3, 3);
    p.drawRect(QRectF(22.8, 30, 2.4, 7));
}

void ShieldCheck(QPainter& p)
{
    Shadow(p, 24, 45, 30);
    QPainterPath shield;
    shield.moveTo(24, 3);
    // Down the right side and back up the left with mirrored points: 41 and 7 are both 17 from the
    // middle at 24. A change on one side needs its mirror on the other. The last curve returns to
    // the start, which closes the outline.
    shield.cubicTo(30, 7, 36, 8, 41, 8);
    shield.cubicTo(41, 26, 36, 37, 24, 44);
    shield.cubicTo(12, 37, 7, 26, 7, 8);
    shield.cubicTo(12, 8, 18, 7, 24, 3);
    p.setPen(QPen(kGreen.darker(180), 1));
    p.setBrush(Shade(QRectF(7, 3, 34, 41), kGreen));
    p.drawPath(shield);
    Stroke(p, Qt::white, 4);
    p.drawPolyline(QPolygonF{{15, 23}, {22, 30}, {33, 16}});
}

void KeyIcon(QPainter& p)
{
    Shadow(p, 24, 44, 40);
    p.save();
    p.translate(24, 24);
    p.rotate(-35);
    const QColor gold = kYellow.darker(105);
    QPainterPath key;
    // Bow, shaft and the two teeth overlap on purpose, so that they join without a gap once
    // merged.
    key.addEllipse(QRectF(-21, -9, 18, 18));
    key.addRect(QRectF(-5, -2.5, 25, 5));
    key.addRect(QRectF(12, 2, 3.5, 5));
    key.addRect(QRectF(17, 2, 3, 7));
    QPainterPath hole;
    hole.addEllipse(QRectF(-16, -3.5, 7, 7));
    p.setPen(QPen(gold.darker(170), 1));
    p.setBrush(Shade(QRectF(-21, -9, 42, 18), gold));
    // simplified() merges the overlapping parts first. Unmerged, the path's odd-even filling would
    // leave the overlaps empty and the pen would mark the inner edges. The hole is cut afterwards,
    // so the ground shows through it.
    p.drawPath(key.simplified().subtracted(hole));
    p.restore();
}

// Goes once round the circle in 2 * teeth equal steps, tooth and gap in turn, then cuts the hole.
// outer and inner are the radii at the tips and in the gaps; hole should be smaller than inner.
QPainterPath GearPath(QPointF c, qreal outer, qreal inner, int teeth, qreal hole)
{
    QPainterPath path;
    for (int i = 0; i < teeth * 2; ++i) {
        const qreal a0 = M_PI * i / teeth, a1 = M_PI * (i + 1) / teeth;
        const qreal r = i % 2 ? inner : outer;
        // Takes 0.12 radians off both ends of a tip, so the sides of the teeth slope. With 9 teeth
        // a step is about 0.349 radians and a tip keeps 0.109. From 14 teeth on a step is less
        // than 0.24 and the two ends of a tip would cross.
        const qreal shrink = i % 2 ? 0 : 0.12;
        QPointF p0 = c + QPointF(std::cos(a0 + shrink), std::sin(a0 + shrink)) * r;
        QPointF p1 = c + QPointF(std::cos(a1 - shrink), std::sin(a1 - shrink)) * r;
        // The path has to begin at the first tooth: lineTo() on an empty path would start from (0,
        // 0) and add a spike.
        if (i == 0)
            path.moveTo(p0);
        else
            path.lineTo(p0);
        path.lineTo(p1);
    }
    path.closeSubpath();
    QPainterPath h;
    h.addEllipse(c, hole, hole);
    return path.subtracted(h);
}

void Gear(QPainter& p)
{
    Shadow(p, 24, 45, 36);
    const QPainterPath gear = GearPath(QPointF(24, 23), 20, 15, 9, 6);
    p.setPen(QPen(kSteel.darker(180), 1));
    p.setBrush(Shade(QRectF(4, 3, 40, 40), kSteel));
    p.drawPath(gear);
}

void ClockIcon(QPainter& p)
{
    Shadow(p, 24, 45, 34);
    QRectF r(5.5, 4.5, 38, 38);
    p.setPen(QPen(kBlue.darker(160), 1));
    p.setBrush(Shade(r, kBlue));
    p.drawEllipse(r);
    p.setBrush(QColor(250, 250, 252));
    p.drawEllipse(r.adjusted(4, 4, -4, -4));
    for (int i = 0; i < 12; ++i) {
        // Steps of 30 degrees. Where i is 0, 3, 6 or 9 the mark is 2 wide instead of 1, which
        // stresses the quarter hours.
        const qreal a = i * M_PI / 6;
        const QPointF c = r.center();
        Line(p, kGraphite, i % 3 ? 1 : 2, c + QPointF(std::cos(a), std::sin(a)) * 13,
             c + QPointF(std::cos(a), std::sin(a)) * 11);
    }
    // The long hand points straight up and the shorter one about 23 degrees below three o'clock.
    // The red dot comes last to cover the point where they meet.
    Line(p, kGraphite, 2.2, r.center(), r.center() + QPointF(0, -10));
    Line(p, kGraphite, 2.2, r.center(), r.center() + QPointF(7, 3));
    Led(p, r.center().x(), r.center().y(), kRed, 1.6);
}

void Document(QPainter& p)
{
    Shadow(p, 24, 45, 32);
    // The upper right corner is cut off from (30.5, 3.5) to (39.5, 12.5). The darker triangle
    // below has the same two points, so it reads as that corner folded over.
    QPolygonF page{{9.5, 3.5}, {30.5, 3.5}, {39.5, 12.5}, {39.5, 43.5}, {9.5, 43.5}};
    p.setPen(QPen(QColor(140, 140, 140), 1));
    p.setBrush(Shade(QRectF(9, 3, 31, 41), kPaper));
    p.drawPolygon(page);
    p.setBrush(QColor(215, 215, 210));
    p.drawPolygon(QPolygonF{{30.5, 3.5}, {30.5, 12.5}, {39.5, 12.5}});
    // The first line is a short, thick blue heading. Of the others, those with i at 3 and 6 stop
    // at 29 instead of 35, so the text looks ragged.
    for (int i = 0; i < 7; ++i)
        Line(p, i == 0 ? kBlue : QColor(150, 156, 170), i == 0 ? 2 : 1.2,
             QPointF(14, 12 + i * 4.3), QPointF(i == 0 ? 25 : (i % 3 ? 35 : 29), 12 + i * 4.3));
}

void Folder(QPainter& p)
{
    Shadow(p, 24, 43, 44);
    const QColor c = kYellow;
    QPainterPath back;
    // Three layers from back to front: the darker back with its tab, a white sheet, and the front.
    // The sheet runs from 15.5 to 27.5 and the front starts at 19.5, so a strip 4 high stays
    // visible.
    back.moveTo(4.5, 9.5);
    back.lineTo(17, 9.5);
    back.lineTo(20, 13.5);
    back.lineTo(43.5, 13.5);
    back.lineTo(43.5, 39.5);
    back.lineTo(4.5, 39.5);
    back.closeSubpath();
    p.setPen(QPen(c.darker(170), 1));
    p.setBrush(c.darker(115));
    p.drawPath(back);
    p.setPen(QPen(QColor(150, 150, 150), 0.8));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(8.5, 15.5, 31, 12));
    QPolygonF front{{4.5, 19.5}, {43.5, 19.5}, {43.5, 39.5}, {4.5, 39.5}};
    p.setPen(QPen(c.darker(170), 1));
    p.setBrush(Shade(QRectF(4, 19, 40, 21), c));
    p.drawPolygon(front);
}

void User(QPainter& p)
{
    Shadow(p, 24, 45, 34);
    Person(p, 24, 5, 1.5, kBlue);
}

void Group(QPainter& p)
{
    Shadow(p, 24, 45, 44);
    Person(p, 14, 9, 1.05, kTeal);
    Person(p, 34, 9, 1.05, kPurple);
    // The middle person is painted last, larger and lower, and so stands in front of the other
    // two.
    Person(p, 24, 12, 1.15, kBlue);
}

void Terminal(QPainter& p)
{
    Shadow(p, 24, 44, 44);
    const QRectF r(3.5, 6.5, 41, 35);
    Box(p, r, kSteel.lighter(120), 2.5);
    p.setPen(QPen(QColor(10, 12, 16), 1));
    p.setBrush(QColor(22, 26, 32));
    p.drawRect(QRectF(5.5, 12.5, 37, 27));
    Led(p, 8, 9.5, kRed, 1.2);
    Led(p, 12, 9.5, kYellow, 1.2);
    Led(p, 16, 9.5, kGreen, 1.2);
    Stroke(p, QColor(90, 230, 110), 2);
    // A prompt sign of two strokes; the line after it is the cursor. The pen is set anew in
    // between by Line, in the same green.
    p.drawPolyline(QPolygonF{{10, 19}, {15, 23}, {10, 27}});
    Line(p, QColor(90, 230, 110), 2, QPointF(18, 28), QPointF(27, 28));
}

void Chip(QPainter& p)
{
    Shadow(p, 24, 45, 36);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 170, 80));
    for (int i = 0; i < 6; ++i) {
        // One offset places a pin on all four sides, from 12 to 35. The pins reach half a unit
        // under the chip's body, which is painted after them and hides their inner ends.
        const qreal o = 12 + i * 4.6;
        p.drawRect(QRectF(o, 3, 2, 6));
        p.drawRect(QRectF(o, 39, 2, 6));
        p.drawRect(QRectF(3, o, 6, 2));
        p.drawRect(QRectF(39, o, 6, 2));
    }
    const QRectF r(8.5, 8.5, 31, 31);
    Box(p, r, kGraphite, 2);
    p.setPen(QPen(QColor(120, 126, 138), 1));
    p.setBrush(Shade(QRectF(14.5, 14.5, 19, 19), QColor(150, 156, 168)));
    p.drawRect(QRectF(14.5, 14.5, 19, 19));
    Text(p, QRectF(14.5, 14.5, 19, 19), QStringLiteral("CPU"), kGraphite, 6);
}

void MemoryModule(QPainter& p)
{
    Shadow(p, 24, 40, 46);
    const QRectF board(2.5, 14.5, 43, 18);
    p.setPen(QPen(kGreen.darker(200), 1));
    p.setBrush(Shade(board, kGreen.darker(120)));
    p.drawRect(board);
    for (int i = 0; i < 5; ++i)
        Box(p, QRectF(5.5 + i * 8, 17.5, 6.5, 9), kGraphite, 0.8);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(220, 180, 70));
    // Nineteen contacts at a pitch of 2.2 run from 4 to 45, just inside the board's right edge at
    // 45.5.
    for (int i = 0; i < 19; ++i)
        p.drawRect(QRectF(4 + i * 2.2, 29, 1.4, 3));
    p.setBrush(Qt::transparent);
    // In this mode drawing erases to transparent, whatever the brush; a transparent brush in the
    // normal mode would change nothing. The notch cuts through the board's lower edge at 32.5, so
    // it has to follow the board and the contacts.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.drawRect(QRectF(21, 29.5, 3, 3.5));
    // The mode stays on the painter, so anything added after this line would erase too if it were
    // not set back.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void Ups(QPainter& p)
{
    Shadow(p, 24, 45, 34);
    const QRectF r(10.5, 4.5, 27, 39);
    Box(p, r, kGraphite.lighter(120), 3);
    Screen(p, QRectF(14.5, 9.5, 19, 8), kGreen);
    // The bolt starts at 20, below the small screen that ends at 17.5, so the two do not overlap.
    QPolygonF bolt{{26, 20}, {17, 31}, {23, 31}, {20, 40}, {31, 27}, {25, 27}, {28, 20}};
    p.setPen(QPen(kOrange.darker(160), 0.8));
    p.setBrush(kYellow);
    p.drawPolygon(bolt);
}

void PowerPlug(QPainter& p)
{
    Shadow(p, 24, 45, 26);
    p.setPen(QPen(kGraphite, 1));
    p.setBrush(QColor(200, 200, 205));
    // The pins reach 13.5 and the body starts at 13, so the body painted next covers their lower
    // ends.
    p.drawRect(QRectF(16.5, 3.5, 4, 10));
    p.drawRect(QRectF(27.5, 3.5, 4, 10));
    QPainterPath body;
    body.moveTo(11, 13);
    body.lineTo(37, 13);
    body.lineTo(37, 22);
    body.cubicTo(37, 30, 30, 33, 27, 33);
    body.lineTo(21, 33);
    body.cubicTo(18, 33, 11, 30, 11, 22);
    body.closeSubpath();
    p.setPen(QPen(kGraphite.darker(150), 1));
    p.setBrush(Shade(QRectF(11, 13, 26, 20), kGraphite.lighter(140)));
    p.drawPath(body);
    Stroke(p, kWire, 3);
    QPainterPath cord;
    cord.moveTo(24, 33);
    // Starts at the middle of the body's lower edge and swings out to the lower right.
    cord.cubicTo(24, 40, 34, 38, 40, 45);
    p.drawPath(cord);
}

void Thermometer(QPainter& p)
{
    Shadow(p, 24, 46, 20);
    QPainterPath tube;
    tube.addRoundedRect(QRectF(19.5, 3.5, 9, 30), 4.5, 4.5);
    tube.addEllipse(QPointF(24, 37), 7, 7);
    p.setPen(QPen(QColor(130, 140, 150), 1));
    p.setBrush(QColor(240, 244, 248));
    // simplified() joins tube and bulb into one shape, without a line where the tube enters the
    // bulb.
    p.drawPath(tube.simplified());
    p.setPen(Qt::NoPen);
    // One brush for both the column and the bulb, so the red darkens without a break from 14 down
    // to 44.
    p.setBrush(Shade(QRectF(17, 14, 14, 30), kRed));
    p.drawRoundedRect(QRectF(21.5, 14, 5, 22), 2.5, 2.5);
    p.drawEllipse(QPointF(24, 37), 5, 5);
    // The scale marks alternate in length: even ones end at 35 and odd ones at 33.
    for (int i = 0; i < 5; ++i)
        Line(p, kGraphite, 1, QPointF(30, 8 + i * 5), QPointF(i % 2 ? 33 : 35, 8 + i * 5));
}

void Modem(QPainter& p)
{
    Shadow(p, 24, 40, 46);
    QPolygonF top{{7, 20}, {41, 20}, {45, 26}, {3, 26}};
    p.setPen(QPen(kGraphite.darker(150), 1));
    p.setBrush(QColor(228, 230, 236));
    p.drawPolygon(top);
    Box(p, QRectF(3.5, 26.5, 41, 10), QColor(214, 218, 226), 1.5);
    const QColor leds[] = {kGreen, kGreen, kOrange, kGreen, kSky, kGreen};
    for (int i = 0; i < 6; ++i)
        Led(p, 9 + i * 5.5, 31.5, leds[i], 1.3);
    Stroke(p, kWire, 1.8);
    p.drawLine(QPointF(36, 20), QPointF(39, 6));
    // A dot in the wire colour gives the aerial a rounded tip.
    Led(p, 39, 6, kWire, 1.6);
}

void Scanner(QPainter& p)
{
    Shadow(p, 24, 42, 46);
    QPolygonF lid{{6, 14}, {42, 14}, {45, 22}, {3, 22}};
    p.setPen(QPen(kGraphite.darker(150), 1));
    p.setBrush(Shade(QRectF(3, 14, 42, 8), kSteel.lighter(130)));
    p.drawPolygon(lid);
    QPolygonF glass{{9, 16}, {39, 16}, {41, 20.5}, {7, 20.5}};
    p.setPen(Qt::NoPen);
    QLinearGradient g(7, 16, 41, 20);
    g.setColorAt(0, kSky.lighter(150));
    g.setColorAt(1, kBlue);
    p.setBrush(g);
    p.drawPolygon(glass);
    Box(p, QRectF(3.5, 22.5, 41, 14), kSteel.lighter(110), 2);
    p.setPen(Qt::NoPen);
    // Partly transparent, so the case shines through the strip of light.
    p.setBrush(QColor(120, 255, 170, 200));
    p.drawRect(QRectF(7, 27, 34, 2));
    Led(p, 40, 32.5, kGreen, 1.2);
}

void Projector(QPainter& p)
{
    Shadow(p, 24, 42, 46);
    // the beam
    QPolygonF beam{{12, 22}, {3, 8}, {3, 36}};
    QLinearGradient g(12, 22, 2, 22);
    // The same yellow at both ends and only the opacity changes, from 200 to 0, so the beam fades
    // out to the left. Its point at 12 lies inside the case, which starts at 10.5 and is painted
    // over it.
    g.setColorAt(0, QColor(255, 240, 150, 200));
    g.setColorAt(1, QColor(255, 240, 150, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPolygon(beam);
    Box(p, QRectF(10.5, 14.5, 34, 19), QColor(230, 232, 238), 4);
    QRadialGradient lens(QPointF(17, 22), 6);
    lens.setColorAt(0, kSky.lighter(140));
    lens.setColorAt(1, QColor(20, 24, 34));
    p.setPen(QPen(QColor(40, 44, 52), 1));
    p.setBrush(lens);
    p.drawEllipse(QPointF(18, 24), 5.5, 5.5);
    for (int i = 0; i < 4; ++i)
        Line(p, QColor(150, 156, 166), 1, QPointF(28 + i * 3.5, 19), QPointF(28 + i * 3.5, 29));
    p.setPen(QPen(kGraphite, 1));
    p.setBrush(kGraphite);
    p.drawRect(QRectF(14, 33.5, 3, 4));
    p.drawRect(QRectF(38, 33.5, 3, 4));
}

void Television(QPainter& p)
{
    Shadow(p, 24, 44, 40);
    Stroke(p, kWire, 1.6);
    // Both rods meet at (24, 10), just below the upper edge of the case at 9.5, so the case hides
    // the joint.
    p.drawLine(QPointF(24, 10), QPointF(16, 2));
    p.drawLine(QPointF(24, 10), QPointF(33, 3));
    const QRectF r(3.5, 9.5, 41, 29);
    Box(p, r, kBrown, 3);
    Screen(p, QRectF(6.5, 12.5, 27, 23), kTeal);
    Led(p, 39, 17, kSteel, 2);
    Led(p, 39, 23, kSteel, 2);
    for (int i = 0; i < 3; ++i)
        Line(p, kBrown.darker(160), 1, QPointF(36.5, 28 + i * 2.5), QPointF(41.5, 28 + i * 2.5));
    p.setPen(QPen(kBrown.darker(180), 1));
    p.setBrush(kBrown.darker(140));
    p.drawRect(QRectF(8.5, 38.5, 4, 4));
    p.drawRect(QRectF(35.5, 38.5, 4, 4));
}

void Speaker(QPainter& p)
{
    Shadow(p, 24, 45, 32);
    const QRectF r(10.5, 3.5, 27, 40);
    Box(p, r, kGraphite, 3);
    // Centre height and radius of the small and the large cone; they span 8 to 18 and 22 to 40.
    // The numbers have decimal points so that both pairs are of one type, which the braced list
    // needs.
    for (const auto& [cy, rad] : {std::pair{13.0, 5.0}, std::pair{31.0, 9.0}}) {
        QRadialGradient cone(QPointF(24, cy), rad);
        cone.setColorAt(0, QColor(150, 156, 166));
        cone.setColorAt(0.35, QColor(40, 44, 52));
        cone.setColorAt(1, QColor(90, 96, 108));
        p.setPen(QPen(QColor(20, 22, 26), 1));
        p.setBrush(cone);
        p.drawEllipse(QPointF(24, cy), rad, rad);
    }
}

void Headset(QPainter& p)
{
    Shadow(p, 24, 45, 36);
    Stroke(p, kWire, 3.5);
    // The upper half of an ellipse whose middle is at height 23, so the band ends at (8, 23) and
    // (40, 23). The two ear pads painted next cover both points.
    p.drawArc(QRectF(8, 6, 32, 34), 0, 180 * 16);
    Box(p, QRectF(5.5, 20.5, 9, 15), kRed, 3.5);
    Box(p, QRectF(33.5, 20.5, 9, 15), kRed, 3.5);
    Stroke(p, kWire, 2);
    QPainterPath mic;
    mic.moveTo(10, 35);
    // The arm of the microphone leaves the lower end of the left pad; the dot below covers its
    // tip.
    mic.cubicTo(10, 42, 16, 43, 22, 42);
    p.drawPath(mic);
    Led(p, 23, 42, kWire, 2.2);
}

void LoadBalancer(QPainter& p)
{
    Shadow(p, 24, 44, 44);
    const QRectF r(3.5, 17.5, 15, 14);
    Box(p, r, kOrange, 2.5);
    for (int i = 0; i < 3; ++i) {
        // The three targets lie at 8, 24 and 40. The arrows share one start at the edge of the
        // orange box and stop at 32, 1.5 before their target.
        const qreal y = 8 + i * 16;
        Arrow(p, QPointF(18, 24.5), QPointF(32, y), kWire, 1.8);
        Box(p, QRectF(33.5, y - 4.5, 11, 9), kSteel, 1.5);
        Led(p, 41, y, kGreen, 1);
    }
}

void Browser(QPainter& p)
{
    Shadow(p, 24, 44, 44);
    const QRectF r(3.5, 5.5, 41, 36);
    Box(p, r, kSteel.lighter(125), 2.5);
    p.setPen(QPen(QColor(150, 150, 150), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(5.5, 14.5, 37, 25));
    p.setBrush(QColor(250, 250, 252));
    p.drawRoundedRect(QRectF(17.5, 8, 24, 4.5), 2, 2);
    Led(p, 7.5, 10, kRed, 1.2);
    Led(p, 11.5, 10, kYellow, 1.2);
    p.setPen(Qt::NoPen);
    p.setBrush(kSky);
    p.drawRect(QRectF(8, 17, 32, 6));
    // The third line stops at 26 instead of 38, like the end of a paragraph.
    for (int i = 0; i < 3; ++i)
        Line(p, QColor(160, 166, 180), 1.5, QPointF(9, 27 + i * 4), QPointF(i == 2 ? 26 : 38, 27 + i * 4));
}

void BarChart(QPainter& p)
{
    Shadow(p, 24, 44, 44);
    Line(p, kWire, 1.5, QPointF(5, 41), QPointF(44, 41));
    Line(p, kWire, 1.5, QPointF(5, 41), QPointF(5, 4));
    const qreal heights[] = {14, 24, 18, 31};
    const QColor colors[] = {kBlue, kGreen, kOrange, kPurple};
    for (int i = 0; i < 4; ++i) {
        // Heights grow downwards in the image, so the top of a bar is the base at 40.5 minus its
        // height: the last bar, 31 high, starts at 9.5.
        const QRectF bar(9.5 + i * 8.5, 40.5 - heights[i], 6.5, heights[i]);
        Box(p, bar, colors[i], 1);
    }
}

void LineGraph(QPainter& p)
{
    Shadow(p, 24, 44, 44);
    QRectF r(3.5, 5.5, 41, 35);
    p.setPen(QPen(QColor(160, 166, 176), 1));
    p.setBrush(QColor(250, 251, 253));
    p.drawRect(r);
    Stroke(p, QColor(220, 224, 230), 0.8);
    for (int i = 1; i < 4; ++i)
        p.drawLine(QPointF(r.left(), r.top() + i * 8.75), QPointF(r.right(), r.top() + i * 8.75));
    QPolygonF line{{6, 34}, {13, 26}, {19, 30}, {26, 16}, {32, 21}, {38, 11}, {42, 14}};
    QPolygonF area = line;
    // Closes a copy of the curve along the bottom: first down at its right end, then back to the
    // left. In the other order the sides of the area would cross. The curve itself is painted
    // later, over the tinted area.
    area << QPointF(42, 40) << QPointF(6, 40);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(44, 110, 200, 60));
    p.drawPolygon(area);
    Stroke(p, kBlue, 2);
    p.drawPolyline(line);
    for (const QPointF& pt : line)
        Led(p, pt.x(), pt.y(), kBlue.darker(130), 1.3);
}

void House(QPainter& p)
{
    Shadow(p, 24, 44, 44);
    Box(p, QRectF(9.5, 21.5, 29, 21), QColor(235, 225, 200), 0.5);
    QPolygonF roof{{3, 23}, {24, 5}, {45, 23}, {41, 25}, {24, 11}, {7, 25}};
    p.setPen(QPen(kRed.darker(170), 1));
    p.setBrush(Shade(QRectF(3, 5, 42, 20), kRed));
    p.drawPolygon(roof);
    Box(p, QRectF(14.5, 29.5, 8, 13), kBrown, 0.5);
    Screen(p, QRectF(27.5, 27.5, 7, 7), kSky);
    p.setPen(QPen(kRed.darker(150), 1));
    p.setBrush(kRed.darker(120));
    p.drawRect(QRectF(32.5, 7.5, 4, 9));
}

void OfficeBuilding(QPainter& p)
{
    Shadow(p, 24, 45, 44);
    Box(p, QRectF(11.5, 3.5, 25, 40), kSteel.lighter(115), 0.5);
    Box(p, QRectF(3.5, 19.5, 9, 24), kSteel, 0.5);
    Box(p, QRectF(35.5, 15.5, 9, 28), kSteel, 0.5);
    for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 4; ++col) {
            p.setPen(Qt::NoPen);
            // Windows where row and column add up to a multiple of 3 are lit. This gives a
            // scattered look without random numbers, so every run draws the same picture.
            p.setBrush((row + col) % 3 ? kSky.lighter(115) : kYellow.lighter(120));
            p.drawRect(QRectF(14 + col * 5.5, 6 + row * 5, 3.5, 3));
        }
    p.setBrush(kGraphite);
    p.drawRect(QRectF(21, 38, 6, 5.5));
}

void Factory(QPainter& p)
{
    Shadow(p, 24, 45, 46);
    p.setPen(QPen(kGraphite, 1));
    p.setBrush(Shade(QRectF(34, 4, 6, 20), kRed.darker(110)));
    // The chimney comes before the building, whose roof hides its foot.
    p.drawRect(QRectF(34.5, 4.5, 6, 20));
    // The roof is a saw edge: each slope climbs from 22 to 15, and the first two then drop
    // straight back to 22.
    QPolygonF body{{3.5, 43.5}, {3.5, 22}, {14, 15}, {14, 22}, {24.5, 15}, {24.5, 22}, {35, 15},
                   {44.5, 22}, {44.5, 43.5}};
    p.setPen(QPen(kBrown.darker(170), 1));
    p.setBrush(Shade(QRectF(3, 15, 42, 29), QColor(200, 150, 100)));
    p.drawPolygon(body);
    for (int i = 0; i < 4; ++i)
        Screen(p, QRectF(7.5 + i * 9, 28.5, 5, 5), kSky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(160, 160, 170, 150));
    p.drawEllipse(QPointF(39, 3), 3, 2);
    p.drawEllipse(QPointF(43, 1.5), 2.5, 1.5);
}

void DataCentre(QPainter& p)
{
    Shadow(p, 24, 45, 46);
    for (int k = 0; k < 3; ++k) {
        const qreal x = 2.5 + k * 15;
        Box(p, QRectF(x, 4.5, 13, 39), kGraphite, 1);
        for (int u = 0; u < 6; ++u) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(90, 98, 112));
            p.drawRect(QRectF(x + 2, 7 + u * 5.5, 9, 4));
            // The blue lamps fall where rack and row add up to a multiple of 4: rows 0 and 4 in
            // the first rack, row 3 in the second and row 2 in the third. The shift keeps the
            // racks from looking like copies.
            Led(p, x + 9, 9 + u * 5.5, (u + k) % 4 ? kGreen : kSky, 0.9);
        }
    }
}

void VirtualMachines(QPainter& p)
{
    Shadow(p, 24, 45, 44);
    const QColor colors[] = {kPurple.lighter(130), kPurple, kPurple.darker(130)};
    for (int i = 0; i < 3; ++i) {
        // Each square lies 7 further right and down and covers the one before, of which a strip 7
        // wide stays visible. Only the front one, which nothing covers, gets the label.
        const QRectF r(4.5 + i * 7, 4.5 + i * 7, 25, 25);
        Box(p, r, colors[i], 3);
        if (i == 2)
            Text(p, r, QStringLiteral("VM"), Qt::white, 10);
    }
}

void ShippingContainer(QPainter& p)
{
    Shadow(p, 24, 42, 46);
    QPolygonF top{{9, 11}, {45, 11}, {40, 17}, {3, 17}};
    p.setPen(QPen(kTeal.darker(180), 1));
    p.setBrush(kTeal.lighter(130));
    p.drawPolygon(top);
    // The side shares the edge from (40, 17) to (45, 11) with the top face, so the two close
    // without a gap. It keeps the pen set for the top.
    QPolygonF side{{40, 17}, {45, 11}, {45, 32}, {40, 38}};
    p.setBrush(kTeal.darker(130));
    p.drawPolygon(side);
    const QRectF front(3.5, 17.5, 36.5, 20.5);
    Box(p, front, kTeal, 0.5);
    Stroke(p, kTeal.darker(160), 1);
    // Seven ribs at a pitch of 4.55 split the front, 36.5 wide, into eight nearly equal panels.
    for (int i = 1; i < 8; ++i)
        p.drawLine(QPointF(3.5 + i * 4.55, 19), QPointF(3.5 + i * 4.55, 36.5));
}

void EthernetPlug(QPainter& p)
{
    Shadow(p, 24, 46, 20);
    Stroke(p, kSky.darker(130), 5);
    // The cable starts at 34, behind the collar that ends at 35.5, so its upper cap is hidden.
    p.drawLine(QPointF(24, 34), QPointF(24, 47));
    p.setPen(QPen(kSky.darker(170), 1));
    p.setBrush(Shade(QRectF(17, 26, 14, 10), kSky));
    p.drawRect(QRectF(17.5, 26.5, 13, 9));
    QPainterPath head;
    head.addRect(QRectF(12.5, 4.5, 23, 22));
    p.setPen(QPen(QColor(150, 170, 190), 1));
    // Slightly transparent, like clear plastic. The contacts and the latch are painted over it,
    // not under it.
    p.setBrush(QColor(215, 232, 245, 230));
    p.drawPath(head);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(215, 175, 60));
    for (int i = 0; i < 8; ++i)
        p.drawRect(QRectF(14.5 + i * 2.5, 5.5, 1.4, 7));
    p.setPen(QPen(QColor(150, 170, 190), 1));
    p.setBrush(QColor(200, 220, 236));
    p.drawRect(QRectF(19.5, 16.5, 9, 8));
}

void FibreOptic(QPainter& p)
{
    Shadow(p, 24, 44, 44);
    for (int i = 0; i < 3; ++i) {
        // Hues of 180, 220 and 260 with one saturation and brightness give three colours of equal
        // weight.
        const QColor c = QColor::fromHsv(180 + i * 40, 200, 230);
        QPainterPath strand;
        strand.moveTo(2, 40 - i * 4);
        strand.cubicTo(16, 40 - i * 4, 18, 12 + i * 4, 36, 12 + i * 6);
        // Each strand is drawn twice along the same path: a wide dark stroke and then a narrow
        // bright one, which leaves the dark as an outline on both sides.
        Stroke(p, c.darker(140), 3);
        p.drawPath(strand);
        Stroke(p, c, 1.4);
        p.drawPath(strand);
        QRadialGradient glow(QPointF(37, 12 + i * 6), 6);
        glow.setColorAt(0, QColor(255, 255, 255, 240));
        glow.setColorAt(0.3, c);
        // The same colour at no opacity, so the glow fades into whatever is behind it. It is
        // centred 1 beyond the end of the strand and covers that end.
        glow.setColorAt(1, QColor(c.red(), c.green(), c.blue(), 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(QPointF(37, 12 + i * 6), 6, 6);
    }
}

void Bell(QPainter& p)
{
    Shadow(p, 24, 45, 36);
    QPainterPath bell;
    bell.moveTo(8, 36);
    bell.cubicTo(12, 32, 11, 24, 12, 18);
    bell.cubicTo(13, 9, 19, 6, 24, 6);
    bell.cubicTo(29, 6, 35, 9, 36, 18);
    bell.cubicTo(37, 24, 36, 32, 40, 36);
    bell.closeSubpath();
    p.setPen(QPen(kYellow.darker(180), 1));
    p.setBrush(Shade(QRectF(8, 6, 32, 30), kYellow));
    p.drawPath(bell);
    // Clapper and knob reuse the bell's brush, which runs from 6 to 36. The clapper lies below
    // that range and takes the darkest yellow.
    p.drawEllipse(QPointF(24, 40), 4, 4);
    p.drawEllipse(QPointF(24, 4.5), 2.5, 2.5);
    // One arc on each side, from 20 to 60 and from 120 to 160 degrees, mirrored about the middle.
    // With a single arc the step is not used, hence 0.
    Waves(p, QPointF(24, 20), 1, 19, 0, kOrange, 20, 40);
    Waves(p, QPointF(24, 20), 1, 19, 0, kOrange, 120, 40);
}

void Magnifier(QPainter& p)
{
    Shadow(p, 24, 45, 40);
    Stroke(p, kWire, 6);
    // The handle goes first, so that the thick frame of the lens covers its upper end.
    p.drawLine(QPointF(29, 29), QPointF(42, 42));
    QRadialGradient glass(QPointF(16, 14), 16);
    glass.setColorAt(0, QColor(235, 246, 255, 230));
    glass.setColorAt(1, QColor(150, 200, 240, 200));
    p.setPen(QPen(kSteel.darker(140), 3.5));
    p.setBrush(glass);
    p.drawEllipse(QPointF(20, 19), 13, 13);
}

void Cart(QPainter& p)
{
    Shadow(p, 24, 45, 40);
    QPolygonF basket{{11, 10}, {44, 10}, {39, 29}, {15, 29}};
    p.setPen(QPen(kBlue.darker(160), 1));
    p.setBrush(Shade(QRectF(11, 10, 33, 19), kSky));
    p.drawPolygon(basket);
    Stroke(p, kBlue.darker(130), 1);
    // The basket is 33 wide at the top and 24 at the bottom. Fifths of these, 6.6 and 4.8, make
    // the four wires lean inwards evenly with the sloping sides.
    for (int i = 1; i < 5; ++i)
        p.drawLine(QPointF(11 + i * 6.6, 10), QPointF(15 + i * 4.8, 29));
    p.drawLine(QPointF(12.5, 16.5), QPointF(42.5, 16.5));
    p.drawLine(QPointF(14, 23), QPointF(41, 23));
    Stroke(p, kWire, 2.2);
    p.drawPolyline(QPolygonF{{3, 5}, {9, 5}, {15, 33}, {40, 33}});
    Led(p, 18, 39, kWire, 3);
    Led(p, 36, 39, kWire, 3);
}

void Calendar(QPainter& p)
{
    Shadow(p, 24, 45, 40);
    const QRectF r(5.5, 7.5, 37, 36);
    p.setPen(QPen(QColor(150, 150, 150), 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(r, 3, 3);
    p.setPen(QPen(kRed.darker(160), 1));
    p.setBrush(Shade(QRectF(5.5, 7.5, 37, 10), kRed));
    // The red heading has the same left, top and width as the page and the same corner radius, so
    // its upper corners match the page's.
    p.drawRoundedRect(QRectF(5.5, 7.5, 37, 10), 3, 3);
    for (int r2 = 0; r2 < 4; ++r2)
        for (int c = 0; c < 5; ++c) {
            p.setPen(Qt::NoPen);
            // A single day, the fourth in the third row, is marked in red.
            p.setBrush(r2 == 2 && c == 3 ? kRed : QColor(190, 196, 206));
            p.drawRect(QRectF(9 + c * 6.5, 21 + r2 * 5.5, 4, 3.5));
        }
    Stroke(p, kWire, 2.5);
    p.drawLine(QPointF(15, 4), QPointF(15, 11));
    p.drawLine(QPointF(33, 4), QPointF(33, 11));
}

void ChatBubble(QPainter& p)
{
    Shadow(p, 24, 45, 40);
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(3.5, 5.5, 41, 28), 8, 8);
    QPainterPath tail;
    tail.moveTo(12, 30);
    tail.lineTo(9, 43);
    tail.lineTo(24, 31);
    tail.closeSubpath();
    p.setPen(QPen(kGreen.darker(170), 1));
    p.setBrush(Shade(QRectF(3, 5, 42, 38), kGreen));
    // Merging tail and bubble removes the line between them. The tail starts at 30, inside the
    // bubble that ends at 33.5, so that the two overlap.
    p.drawPath(bubble.united(tail));
    for (int i = 0; i < 3; ++i)
        Led(p, 14 + i * 10, 19.5, Qt::white, 2.6);
}

void Handset(QPainter& p)
{
    Shadow(p, 24, 45, 38);
    QPainterPath h;
    h.moveTo(9, 6);
    h.lineTo(16, 4);
    h.lineTo(20, 14);
    h.lineTo(15, 18);
    h.cubicTo(17, 25, 23, 31, 30, 33);
    h.lineTo(34, 28);
    h.lineTo(44, 32);
    h.lineTo(42, 39);
    h.cubicTo(40, 44, 30, 44, 22, 38);
    h.cubicTo(14, 32, 6, 22, 5, 14);
    h.cubicTo(4, 10, 6, 7, 9, 6);
    h.closeSubpath();
    p.setPen(QPen(kTeal.darker(180), 1));
    p.setBrush(Shade(QRectF(4, 4, 40, 40), kTeal));
    p.drawPath(h);
    // Two arcs of radius 14 and 19 from 15 to 75 degrees, so they open towards the upper right,
    // into the hollow of the receiver.
    Waves(p, QPointF(22, 24), 2, 14, 5, kTeal.darker(120), 15, 60);
}

void IotSensor(QPainter& p)
{
    Shadow(p, 24, 44, 36);
    const QRectF r(10.5, 20.5, 27, 20);
    Box(p, r, QColor(236, 238, 242), 6);
    p.setPen(QPen(kGraphite, 1));
    p.setBrush(kGraphite);
    p.drawEllipse(QPointF(24, 30.5), 5, 5);
    Led(p, 24, 30.5, kGreen, 2);
    // The arcs start from a point just inside the case's upper edge, with radii of 5, 10 and 15.
    Waves(p, QPointF(24, 22), 3, 5, 5, kGreen);
}

void Lightbulb(QPainter& p)
{
    Shadow(p, 24, 46, 20);
    QRadialGradient g(QPointF(21, 14), 18);
    g.setColorAt(0, QColor(255, 252, 220));
    g.setColorAt(1, kYellow);
    QPainterPath bulb;
    bulb.moveTo(18, 33);
    bulb.cubicTo(17, 27, 9, 24, 9, 16);
    bulb.cubicTo(9, 8, 16, 3, 24, 3);
    bulb.cubicTo(32, 3, 39, 8, 39, 16);
    bulb.cubicTo(39, 24, 31, 27, 30, 33);
    bulb.closeSubpath();
    p.setPen(QPen(kOrange.darker(140), 1));
    p.setBrush(g);
    p.drawPath(bulb);
    Stroke(p, kOrange.darker(120), 1.2);
    p.drawPolyline(QPolygonF{{20, 32}, {21, 20}, {24, 24}, {27, 20}, {28, 32}});
    // Each ring starts 0.5 further in and is 1 narrower than the one above, so the socket tapers
    // while its middle stays at 24.
    for (int i = 0; i < 3; ++i)
        Box(p, QRectF(17.5 + i * 0.5, 33.5 + i * 3, 13 - i, 3), kSteel, 1);
    p.setPen(Qt::NoPen);
    p.setBrush(kGraphite);
    p.drawEllipse(QRectF(21, 42, 6, 3));
}

void Wrench(QPainter& p)
{
    Shadow(p, 24, 45, 40);
    p.save();
    p.translate(24, 24);
    p.rotate(45);
    QPainterPath w;
    w.addRoundedRect(QRectF(-3.5, -8, 7, 28), 3, 3);
    w.addEllipse(QPointF(0, -12), 9, 9);
    QPainterPath jaw;
    // The gap of the jaw, 7 wide, reaches from beyond the head's top at -21 down to its centre at
    // -12; starting at -24 makes sure that the cut is open.
    jaw.addRect(QRectF(-3.5, -24, 7, 12));
    p.setPen(QPen(kSteel.darker(180), 1));
    p.setBrush(SideShade(QRectF(-9, -21, 18, 42), kSteel.lighter(115)));
    // Handle and head are merged before the jaw is cut, as the overlap of the two would otherwise
    // stay unfilled.
    p.drawPath(w.simplified().subtracted(jaw));
    p.restore();
}

void ApiBraces(QPainter& p)
{
    Shadow(p, 24, 44, 44);
    Box(p, QRectF(3.5, 6.5, 41, 35), kGraphite, 6);
    // The rectangle starts 1 higher than the box, which lifts the braces by that much.
    Text(p, QRectF(3.5, 5.5, 41, 35), QStringLiteral("{ }"), kYellow, 20);
}

void FlashDrive(QPainter& p)
{
    Shadow(p, 24, 45, 30);
    p.save();
    p.translate(24, 24);
    p.rotate(-40);
    p.setPen(QPen(kSteel.darker(170), 1));
    p.setBrush(SideShade(QRectF(-5, -22, 10, 10), QColor(220, 222, 228)));
    p.drawRect(QRectF(-5.5, -22, 11, 9));
    p.setBrush(kGraphite);
    p.drawRect(QRectF(-3, -19, 2, 2));
    p.drawRect(QRectF(1, -19, 2, 2));
    // The body begins at -13, exactly where the metal plug ends, and is painted after it so that
    // its outline lies on top.
    Box(p, QRectF(-8, -13, 16, 32), kBlue, 3);
    Led(p, 0, 14, kOrange, 1.4);
    p.restore();
}

void OpticalDisc(QPainter& p)
{
    Shadow(p, 24, 45, 36);
    // The colours turn around the centre. The first and the last are equal, or a hard line would
    // show where the circle closes.
    QConicalGradient g(QPointF(24, 23), 30);
    g.setColorAt(0, QColor(220, 230, 240));
    g.setColorAt(0.2, QColor(250, 210, 240));
    g.setColorAt(0.4, QColor(200, 240, 255));
    g.setColorAt(0.6, QColor(255, 250, 200));
    g.setColorAt(0.8, QColor(210, 255, 220));
    g.setColorAt(1, QColor(220, 230, 240));
    QPainterPath disc;
    disc.addEllipse(QPointF(24, 23), 19, 19);
    QPainterPath hole;
    hole.addEllipse(QPointF(24, 23), 3.5, 3.5);
    p.setPen(QPen(QColor(140, 150, 165), 1));
    p.setBrush(g);
    // The hole is cut out of the path instead of painted, so the ground shows through it.
    p.drawPath(disc.subtracted(hole));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(24, 23), 7.5, 7.5);
}

void Keyboard(QPainter& p)
{
    Shadow(p, 24, 40, 46);
    const QRectF r(2.5, 14.5, 43, 21);
    Box(p, r, kGraphite, 2.5);
    for (int row = 0; row < 3; ++row)
        for (int k = 0; k < 10 - (row == 2 ? 0 : 0); ++k) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(200, 204, 212));
            p.drawRoundedRect(QRectF(5 + k * 3.9 + (row % 2) * 1.5, 17 + row * 4.2, 3, 3), 0.6, 0.6);
        }
    p.setBrush(QColor(200, 204, 212));
    p.drawRoundedRect(QRectF(13, 30, 22, 3), 0.6, 0.6);
}

void Mouse(QPainter& p)
{
    Shadow(p, 24, 44, 30);
    Stroke(p, kWire, 1.6);
    QPainterPath cord;
    cord.moveTo(24, 11);
    // The cable ends at height 11, just inside the mouse's upper edge at 10.5, and the body
    // painted next hides that end.
    cord.cubicTo(24, 4, 32, 6, 36, 2);
    p.drawPath(cord);
    const QRectF r(13.5, 10.5, 21, 32);
    p.setPen(QPen(kSteel.darker(170), 1));
    p.setBrush(SideShade(r, QColor(236, 238, 244)));
    p.drawRoundedRect(r, 10, 10);
    Line(p, kSteel.darker(130), 1, QPointF(24, 11), QPointF(24, 22));
    Line(p, kSteel.darker(130), 1, QPointF(14, 22), QPointF(34, 22));
    p.setPen(Qt::NoPen);
    p.setBrush(kGraphite);
    p.drawRoundedRect(QRectF(22.5, 14, 3, 5), 1.5, 1.5);
}

void CloudStorage(QPainter& p)
{
    Shadow(p, 24, 45, 40);
    Cloud(p, QRectF(2.5, 2.5, 43, 26), QColor(230, 236, 246));
    // The drum starts at 18.5 and the cloud ends at 28.5, so painting it second puts it in front.
    Cylinder(p, QRectF(15.5, 18.5, 17, 25), kGreen, 1);
}

void Topology(QPainter& p)
{
    Shadow(p, 24, 45, 44);
    const QPointF a(24, 9), b(9, 37), c(39, 37);
    Stroke(p, kWire, 2.2);
    // The links run from centre to centre and come first; the discs painted afterwards cover their
    // ends.
    p.drawLine(a, b);
    p.drawLine(a, c);
    p.drawLine(b, c);
    for (const auto& [pt, col] : {std::pair{a, kBlue}, std::pair{b, kGreen}, std::pair{c, kOrange}}) {
        QRadialGradient g(pt - QPointF(2, 2), 8);
        g.setColorAt(0, col.lighter(160));
        g.setColorAt(1, col.darker(120));
        p.setPen(QPen(col.darker(180), 1));
        p.setBrush(g);
        p.drawEllipse(pt, 6.5, 6.5);
    }
}

void Star(QPainter& p)
{
    Shadow(p, 24, 45, 38);
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
        // The first point is straight up, because heights grow downwards and the angle starts at a
        // quarter turn back. Ten steps of 36 degrees alternate between a tip at radius 21 and a
        // notch at radius 9. With the centre at 25 the star spans 4 to about 42.
        const qreal a = -M_PI / 2 + i * M_PI / 5;
        const qreal r = i % 2 ? 9 : 21;
        star << QPointF(24 + r * std::cos(a), 25 + r * std::sin(a));
    }
    p.setPen(QPen(kOrange.darker(160), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Shade(QRectF(3, 4, 42, 40), kYellow));
    p.drawPolygon(star);
}

void Unknown(QPainter& p)
{
    Shadow(p, 24, 45, 36);
    Box(p, QRectF(7.5, 5.5, 33, 37), kSteel.lighter(120), 6);
    Text(p, QRectF(7.5, 5.5, 33, 37), QStringLiteral("?"), kBlue.darker(120), 28);
}

// The sensor icons in icon-number order.
const Draw kIcons[76] = {
    TowerServer, RackServer, BladeEnclosure, Router, Switch, Hub, Firewall, DesktopPC,
    Display, Laptop, Printer, DeskPhone, MobilePhone, Tablet, CloudIcon, Database,
    HardDisk, Nas, StorageArray, Camera, AccessPoint, AntennaMast, SatelliteDish, Globe,
    Envelope, Padlock, ShieldCheck, KeyIcon, Gear, ClockIcon, Document, Folder,
    User, Group, Terminal, Chip, MemoryModule, Ups, PowerPlug, Thermometer,
    Modem, Scanner, Projector, Television, Speaker, Headset, LoadBalancer, Browser,
    BarChart, LineGraph, House, OfficeBuilding, Factory, DataCentre, VirtualMachines,
    ShippingContainer, EthernetPlug, FibreOptic, Bell, Magnifier, Cart, Calendar,
    ChatBubble, Handset, IotSensor, Lightbulb, Wrench, ApiBraces, FlashDrive,
    OpticalDisc, Keyboard, Mouse, CloudStorage, Topology, Star, Unknown};

}  // namespace

// Every icon gets its own image and painter, so a pen, brush or transform left behind by one
// cannot reach the next.
static QImage DrawIcon(int n)
{
    QImage image = Blank(48, 48);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Icon numbers start at 1 and the table at 0. n has to be from 1 to 76, which the loop in main
    // keeps to.
    kIcons[n - 1](p);
    return image;
}

// The down mark: a red flag on a pole.
static QImage DrawFlag()
{
    QImage image = Blank(32, 32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    Shadow(p, 9, 30, 12);
    Line(p, kWire, 2, QPointF(8, 4), QPointF(8, 30));
    Led(p, 8, 3.5, kSteel, 2);
    QPainterPath flag;
    flag.moveTo(9, 5);
    // The lower edge is the upper one moved down by 13 and traced backwards, control points
    // included, so the waving cloth is equally high along its whole length.
    flag.cubicTo(15, 2, 20, 8, 28, 5);
    flag.lineTo(28, 18);
    flag.cubicTo(20, 21, 15, 15, 9, 18);
    flag.closeSubpath();
    p.setPen(QPen(kRed.darker(170), 1));
    p.setBrush(Shade(QRectF(9, 3, 19, 17), kRed));
    p.drawPath(flag);
    return image;
}

// The up mark: a green badge with a white tick.
static QImage DrawNew()
{
    QImage image = Blank(32, 32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPolygonF badge;
    // Twenty-four points, 15 degrees apart, alternate between radius 15 and 12.5 and give twelve
    // blunt teeth. Around the centre at 16 they stay within 1 and 31, the same range the shading
    // covers.
    for (int i = 0; i < 24; ++i) {
        const qreal a = i * M_PI / 12;
        const qreal r = i % 2 ? 12.5 : 15;
        badge << QPointF(16 + r * std::cos(a), 16 + r * std::sin(a));
    }
    p.setPen(QPen(kGreen.darker(180), 1));
    p.setBrush(Shade(QRectF(1, 1, 30, 30), kGreen));
    p.drawPolygon(badge);
    Stroke(p, Qt::white, 3.2);
    p.drawPolyline(QPolygonF{{9.5, 16.5}, {14, 21}, {22.5, 11}});
    return image;
}

// The product emblem, a weather vane over a ring of signal arcs, drawn on a
// disc of radius 42 around c.
static void DrawEmblem(QPainter& p, QPointF c)
{
    QRadialGradient disc(c - QPointF(12, 14), 52);
    disc.setColorAt(0, QColor(70, 150, 230));
    disc.setColorAt(1, QColor(18, 60, 130));
    p.setPen(QPen(QColor(14, 44, 96), 1.5));
    p.setBrush(disc);
    p.drawEllipse(c, 42, 42);
    Stroke(p, QColor(150, 210, 255, 170), 2);
    // Three rings, at radius 14, 24 and 34.
    for (int r = 14; r <= 34; r += 10)
        p.drawEllipse(c, r, r);
    Stroke(p, QColor(200, 230, 255, 200), 1.5);
    p.drawLine(c + QPointF(0, -38), c + QPointF(0, 38));
    p.drawLine(c + QPointF(-38, 0), c + QPointF(38, 0));
    p.save();
    p.translate(c);
    // The arrow is drawn pointing up around the centre and then turned to the upper left. Its tip
    // is 36 from the centre and its tail corners about 35.4, so it stays inside the disc at any
    // angle.
    p.rotate(-45);
    QPolygonF arrow{{0, -36}, {9, -18}, {3, -18}, {3, 24}, {10, 34}, {-10, 34}, {-3, 24}, {-3, -18}, {-9, -18}};
    QLinearGradient g(0, -36, 0, 34);
    g.setColorAt(0, QColor(255, 190, 60));
    g.setColorAt(1, QColor(230, 110, 20));
    p.setPen(QPen(QColor(140, 60, 10), 1));
    p.setBrush(g);
    p.drawPolygon(arrow);
    p.restore();
    // Painted after restore(), hence in the caller's coordinates, as the hub over the middle of
    // the arrow.
    Led(p, c.x(), c.y(), QColor(250, 250, 250), 4);
}

// The product logo on a white ground: the emblem with the name below.
static QImage DrawLogo()
{
    QImage image = Blank(128, 128, Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The disc spans 8 to 92 in height, which leaves the strip from 96 to 126 for the name.
    DrawEmblem(p, QPointF(64, 50));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(21);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(18, 60, 130));
    p.drawText(QRectF(0, 96, 128, 30), Qt::AlignCenter, QStringLiteral("Norvane"));
    return image;
}

// The desktop icon: the emblem alone, filling a transparent square.
static QImage DrawAppIcon()
{
    QImage image = Blank(128, 128);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(64, 64);
    // With the origin moved to the middle first, the scale grows the emblem evenly to all sides.
    // The radius becomes 42 * 1.45 = 60.9, and about 62 with the outline, so it stays within the
    // 64 to the edge.
    p.scale(1.45, 1.45);
    DrawEmblem(p, QPointF(0, 0));
    return image;
}

int main(int argc, char** argv)
{
    // Has to exist before the first picture is drawn, since text on an image needs the
    // application's fonts.
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        QTextStream(stderr) << "usage: make_pictures <resources folder> <qrc file>\n";
        return 2;
    }
    const QString resources = QString::fromLocal8Bit(argv[1]);
    const QString folder = resources + QStringLiteral("/pictures");
    const QString qrcPath = QString::fromLocal8Bit(argv[2]);

    QList<QPair<int, QImage>> pictures{{169, DrawFlag()}, {178, DrawNew()}, {181, DrawLogo()}};
    for (int n = 1; n <= 76; ++n)
        pictures.append({IconResourceId(n), DrawIcon(n)});
    // Puts the resource list in number order, with the three marks ahead of the icons. The numbers
    // are all different, so comparing them alone settles the order.
    std::sort(pictures.begin(), pictures.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });

    for (const auto& [id, image] : pictures) {
        const QString path = folder + QStringLiteral("/%1.png").arg(id);
        // PNG loses nothing: the 9 only sets how hard the data is packed, low numbers giving
        // smaller files. save() does not create folders, so a missing pictures/ ends the run here
        // with 1.
        if (!image.save(path, "PNG", 9)) {
            QTextStream(stderr) << "cannot write " << path << "\n";
            return 1;
        }
    }

    // Written as a file only; it is not added to the pairs, so the resource list does not mention
    // it.
    const QString iconPath = resources + QStringLiteral("/icons/norvane.png");
    if (!DrawAppIcon().save(iconPath, "PNG", 9)) {
        QTextStream(stderr) << "cannot write " << iconPath << "\n";
        return 1;
    }

    // The list is opened only after all pictures are on disk, so an earlier failure leaves the old
    // one as it was.
    QFile qrc(qrcPath);
    if (!qrc.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        QTextStream(stderr) << "cannot write " << qrcPath << "\n";
        return 1;
    }
    // Declared after qrc and so destroyed before it, which writes out the buffered text while the
    // file is still open.
    QTextStream out(&qrc);
    out << "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/pictures\">\n";
    // arg() replaces both places marked %1: 188 gives the alias 188.png in /pictures for the file
    // ../../resources/pictures/188.png. That path counts from the folder of the list, so the list
    // must lie two levels below the folder that holds resources.
    for (const auto& entry : pictures)
        out << QStringLiteral("  <file alias=\"%1.png\">../../resources/pictures/%1.png</file>\n")
                   .arg(entry.first);
    out << "</qresource>\n</RCC>\n";
    return 0;
}
