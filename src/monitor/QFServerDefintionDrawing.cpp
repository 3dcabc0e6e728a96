// The drawing operations of the sensor definition: the status tile of each
// kind, composed off-screen and copied in one step, and the value charts.
#include <QMutexLocker>
#include <QPainter>
#include <QVarLengthArray>
#include <algorithm>
#include <cmath>
#include <memory>

#include "core/Pictures.h"
#include "framework/base/Credentials.h"
#include "framework/base/NumberText.h"
#include "framework/draw/Graphics.h"
#include "monitor/EngineLock.h"
#include "monitor/QFServerDefintion.h"

namespace {

const QColor kWhite(0xFF, 0xFF, 0xFF);
const QColor kBlack(0x00, 0x00, 0x00);
const QColor kSelectionGrey(0xC2, 0xC2, 0xC2);
const QColor kRed(0xFF, 0x00, 0x00);
const QColor kBarColor(0x50, 0x67, 0x9D);

const int kLabelX = 10;
const int kValueX = 80;
// DrawHistogram ends its chart at this strip: its 250 and 290 leave exactly these 40 pixels on the
// right, so the numbers have to change together.
const int kStripWidth = 40;
const int kPictureInset = 4;
const int kChartMinWidth = 70;
const int kLabelInset = 3;

const QString kDownBanner = QStringLiteral("Down ");
const QString kSQLDateTime = QStringLiteral("yyyy-MM-dd HH:mm:ss");
const QString kAwaitingFist = QStringLiteral("Awaiting fist response...");
const QString kAwaitingFirst = QStringLiteral("Awaiting first response...");
const QString kNoStatusModule = QStringLiteral("No status module found.");
const QString kUptimeLabel = QStringLiteral("Uptime: ");
const QString kTrafficLabel = QStringLiteral("Traffic: ");
const QString kRequestsLabel = QStringLiteral("Requests: ");
const QString kHTTPReplyLabel = QStringLiteral("HTTP reply ");
const QString kBytesSuffix = QStringLiteral(" Bytes");
const QString kStatusLabel = QStringLiteral("Status ");
const QString kLatencyLabel = QStringLiteral("Latency: ");
const QString kMsSuffix = QStringLiteral("ms");
const QString kValueLabel = QStringLiteral("Value ");
const QString kTypeNotDefined = QStringLiteral("Type yet not defined ");

int PictureWidth(const PictureRef& picture)
{
    return picture ? picture->width() : 0;
}

// Whole numbers of a figure, kept within range before they are cut to
// integers, so that any text in a property draws without overflow.
qint64 WholePart(double value)
{
    // Just under the qint64 maximum of about 9.22e18; casting a double beyond that range is
    // undefined in C++.
    const double limit = 9.0e18;
    return static_cast<qint64>(std::clamp(value, -limit, limit));
}

// Each unit is cut from the whole figure and then reduced to its remainder: 90061 seconds give 1
// day, 25 % 24 = 1 hour, 1501 % 60 = 1 minute and 1 second. Days start again at 0 after 9999.
QString UptimeText(double seconds)
{
    const qint64 days = WholePart(seconds / 86400) % 10000;
    const qint64 hours = WholePart(seconds / 3600) % 24;
    const qint64 minutes = WholePart(seconds / 60) % 60;
    const qint64 secs = WholePart(seconds) % 60;
    return QStringLiteral("%1d %2h %3m %4s").arg(days).arg(hours).arg(minutes).arg(secs);
}

QString TrafficText(double kBytes)
{
    if (kBytes > 1073741824.0)
        return Str(kBytes / 1073741824.0) + QStringLiteral(" TBytes");
    if (kBytes > 0)
        return Str(kBytes / 1048576.0) + QStringLiteral(" GBytes");
    return Str(kBytes / 1024.0) + QStringLiteral(" MBytes");
}

// The limits are exclusive: 1000 is shown plain, while 2500 is divided to 2.5 and marked K.
QString RequestsText(double requests)
{
    if (requests > 1000000.0)
        return Str(requests / 1000000.0) + QStringLiteral(" M");
    if (requests > 1000.0)
        return Str(requests / 1000.0) + QStringLiteral(" K");
    return Str(requests);
}

// The common frame every kind's tile is painted in: an off-screen picture of
// the surface's size and density, rows at the pitch of the picture's font,
// the status strip on the right, and one copy onto the surface at the end.
class TileFrame {
public:
    // Leaves the painter unset when no picture could be made. Callers must test IsValid first, as
    // the drawing methods use the painter unchecked.
    explicit TileFrame(const Graphics& surface)
        : myPicture(Graphics::NewPicture(surface.Width(), surface.Height(), surface.DevicePixelRatio()))
        , myWidth(surface.Width())
        , myHeight(surface.Height())
    {
        if (myPicture.isNull())
            return;
        myGraphics = std::make_unique<Graphics>(myPicture);
        myGraphics->SetForeColor(kWhite);
        myGraphics->FillRect(0, 0, Width(), Height());
        myGraphics->SetForeColor(kBlack);
        myRowPitch = myGraphics->StringHeight(QStringLiteral("H"), 100);
    }

    bool IsValid() const { return myGraphics != nullptr; }
    Graphics& G() { return *myGraphics; }
    int Width() const { return myWidth; }
    int Height() const { return myHeight; }

    void Title(const QString& title)
    {
        myGraphics->SetBold(true);
        myGraphics->DrawString(title, kLabelX, Baseline(1));
        myGraphics->SetBold(false);
    }

    void KindRow(int row, const QString& label, const QString& value)
    {
        myGraphics->DrawString(label, kLabelX, Baseline(row));
        myGraphics->DrawString(value, kValueX, Baseline(row));
    }

    void TextRow(int row, const QString& text) { myGraphics->DrawString(text, kLabelX, Baseline(row)); }

    // Clears the right edge of text that ran too long. It belongs after the rows whose length is
    // not known and before UpPicture, whose picture it would otherwise wipe out.
    void StatusStrip()
    {
        myGraphics->SetForeColor(kWhite);
        myGraphics->FillRect(Width() - kStripWidth, 0, Width(), Height());
        myGraphics->SetForeColor(kBlack);
    }

    void UpPicture()
    {
        const PictureRef up = new32();
        if (up)
            myGraphics->DrawPicture(*up, Width() - kPictureInset - up->width(), kPictureInset);
    }

    void SelectionLine(bool selected)
    {
        if (!selected)
            return;
        myGraphics->SetForeColor(kSelectionGrey);
        myGraphics->DrawLine(5, Height() - 1, Width() - 5, Height() - 1);
        myGraphics->SetForeColor(kBlack);
    }

    // Must be the last call on the frame: it drops the painter, and further drawing would go
    // through a null pointer.
    void CopyTo(Graphics& surface)
    {
        myGraphics.reset();  // finish painting before the picture is read
        surface.DrawPicture(myPicture, 0, 0);
    }

private:
    int Baseline(int row) const { return row * myRowPitch; }

    QImage myPicture;
    int myWidth;
    int myHeight;
    // Declared after myPicture so that it is destroyed first; a painter must not outlive the image
    // it paints on.
    std::unique_ptr<Graphics> myGraphics;
    int myRowPitch = 0;
};

QString Bracketed(const QString& name, const QString& inBrackets)
{
    // A URL's user name and password are never shown on a tile.
    return name + QStringLiteral(" [") + Credentials::Strip(inBrackets) + QStringLiteral("]");
}

}  // namespace

// Picks the tile by kind, then marks a down sensor directly on the surface; the mark has to come
// second because the tile's copy covers the whole surface. The lock is held throughout, so kind,
// tile and mark come from the same state; the reads inside take it again. A kind that matches none
// draws no tile.
void QFServerDefintion::DrawStatus(Graphics& g, bool selected) const
{
    QMutexLocker locker(&EngineLock());
    const QString kind = GetProperty(SensorProperty::Kind);
    if (SameText(kind, SensorKind::Apache))
        DrawStatusForApache(g, selected);
    else if (SameText(kind, SensorKind::HTTPPing))
        DrawStatusForSimpleHTTPPing(g, selected);
    else if (SameText(kind, SensorKind::TCPWatcher))
        DrawStatusForTCPWatcher(g, selected);
    else if (SameText(kind, SensorKind::Generic))
        DrawStatusForGenericSensor(g, selected);
    else if (SameText(kind, SensorKind::Undefined))
        DrawStatusForUndefined(g, selected);

    if (!SameText(GetProperty(SensorProperty::Status), SensorStatus::Down))
        return;
    const PictureRef flag = flag32();
    const int flagWidth = PictureWidth(flag);
    // Status and date are stored separately, so the status can say down while no date is set; the
    // flag then appears alone.
    if (myDownSinceDate) {
        const QString banner = kDownBanner + myDownSinceDate->toString(kSQLDateTime);
        g.SetForeColor(kRed);
        // The text ends 7 pixels left of the flag's width: with a flag 32 pixels wide, 39 pixels
        // from the right edge. Without a flag the width is 0 and the banner moves right.
        g.DrawString(banner, g.Width() - g.StringWidth(banner) - flagWidth - 7, g.Height() - 3);
        g.SetForeColor(kBlack);
    }
    // Takes the corner that UpPicture uses, which the tile leaves free because that picture is
    // drawn only for the up status.
    if (flag)
        g.DrawPicture(*flag, g.Width() - kPictureInset - flagWidth, kPictureInset);
}

void QFServerDefintion::DrawStatusForApache(Graphics& g, bool selected) const
{
    QMutexLocker locker(&EngineLock());
    TileFrame tile(g);
    if (!tile.IsValid())
        return;
    tile.Title(Bracketed(GetProperty(SensorProperty::Name), GetProperty(SensorProperty::Address)));
    // While no uptime is stored the three rows are left out, which keeps row 2 free for the
    // messages below.
    if (!GetProperty(SensorProperty::Uptime).isEmpty()) {
        tile.KindRow(2, kUptimeLabel, UptimeText(Val(GetProperty(SensorProperty::Uptime))));
        tile.KindRow(3, kTrafficLabel, TrafficText(Val(GetProperty(SensorProperty::TotalKBytes))));
        tile.KindRow(4, kRequestsLabel, RequestsText(Val(GetProperty(SensorProperty::TotalAccesses))));
    }
    tile.StatusStrip();
    const QString status = GetProperty(SensorProperty::Status);
    if (SameText(status, SensorStatus::Up))
        tile.UpPicture();
    else if (SameText(status, SensorStatus::NoStatus))
        tile.TextRow(2, kNoStatusModule);
    else if (SameText(status, SensorStatus::New))
        tile.TextRow(2, kAwaitingFist);
    // Comes after the text because the chart first fills its box with white and so covers a title
    // or value that runs past x = 250.
    DrawHistogram(tile.G());
    tile.SelectionLine(selected);
    tile.CopyTo(g);
}

void QFServerDefintion::DrawStatusForSimpleHTTPPing(Graphics& g, bool selected) const
{
    QMutexLocker locker(&EngineLock());
    TileFrame tile(g);
    if (!tile.IsValid())
        return;
    const QString status = GetProperty(SensorProperty::Status);
    tile.Title(Bracketed(GetProperty(SensorProperty::Name), GetProperty(SensorProperty::URL)));
    // Row 2 holds either the size, when up, or the waiting text further down, when new, so the two
    // never overlap.
    if (SameText(status, SensorStatus::Up))
        tile.KindRow(2, kHTTPReplyLabel, GetProperty(SensorProperty::BytesReceived) + kBytesSuffix);
    tile.KindRow(3, kStatusLabel, GetProperty(SensorProperty::ReplyText));
    tile.StatusStrip();
    if (SameText(status, SensorStatus::Up))
        tile.UpPicture();
    else if (SameText(status, SensorStatus::New))
        tile.TextRow(2, kAwaitingFirst);
    tile.SelectionLine(selected);
    tile.CopyTo(g);
}

void QFServerDefintion::DrawStatusForTCPWatcher(Graphics& g, bool selected) const
{
    QMutexLocker locker(&EngineLock());
    TileFrame tile(g);
    if (!tile.IsValid())
        return;
    const QString status = GetProperty(SensorProperty::Status);
    tile.Title(Bracketed(GetProperty(SensorProperty::Name), GetProperty(SensorProperty::Address)));
    const QString latency = GetProperty(SensorProperty::Latency);
    if (!latency.isEmpty())
        tile.KindRow(2, kLatencyLabel, latency + kMsSuffix);
    tile.StatusStrip();
    if (SameText(status, SensorStatus::Up))
        tile.UpPicture();
    else if (SameText(status, SensorStatus::New))
        tile.TextRow(2, kAwaitingFirst);
    DrawHistogram(tile.G());
    tile.SelectionLine(selected);
    tile.CopyTo(g);
}

void QFServerDefintion::DrawStatusForGenericSensor(Graphics& g, bool selected) const
{
    QMutexLocker locker(&EngineLock());
    TileFrame tile(g);
    if (!tile.IsValid())
        return;
    const QString status = GetProperty(SensorProperty::Status);
    tile.Title(Bracketed(GetProperty(SensorProperty::Name), GetProperty(SensorProperty::URL)));
    // The value is shown only while the sensor is up, so one kept from an earlier check does not
    // pass for a current reading.
    if (SameText(status, SensorStatus::Up))
        tile.KindRow(2, kValueLabel, GetProperty(SensorProperty::GenericValue));
    tile.KindRow(3, kStatusLabel, GetProperty(SensorProperty::ReplyText));
    tile.StatusStrip();
    if (SameText(status, SensorStatus::Up))
        tile.UpPicture();
    else if (SameText(status, SensorStatus::New))
        tile.TextRow(2, kAwaitingFirst);
    DrawHistogram(tile.G());
    tile.SelectionLine(selected);
    tile.CopyTo(g);
}

// This kind has no picture or values of its own, but still clears the strip so that an overlong
// name stops at the same edge as in the other tiles.
void QFServerDefintion::DrawStatusForUndefined(Graphics& g, bool selected) const
{
    QMutexLocker locker(&EngineLock());
    TileFrame tile(g);
    if (!tile.IsValid())
        return;
    tile.Title(Bracketed(GetProperty(SensorProperty::Name), GetProperty(SensorProperty::Address)));
    tile.TextRow(2, kTypeNotDefined);
    tile.StatusStrip();
    tile.SelectionLine(selected);
    tile.CopyTo(g);
}

void QFServerDefintion::DrawHistogram(Graphics& g) const
{
    // On a surface 360 wide the box is 70 wide and ends at 320, where the status strip begins; one
    // pixel less and the chart is left out.
    const ChartBox box{250, 5, g.Width() - 290, 50};
    if (box.w < kChartMinWidth)
        return;
    DrawChart(g, box);
}

// Takes the whole surface and applies no minimum width, so a very narrow one gets few columns or
// none.
void QFServerDefintion::DrawHistogramPure(Graphics& g) const
{
    DrawChart(g, ChartBox{0, 0, g.Width(), g.Height()});
}

// Draws one pixel column per entry, oldest at the left, scaled so that a positive largest value
// reaches the top of the box. In DrawHistogram's box, from y = 5 with height 50, a value of 50
// against a largest of 200 ends at 5 + 50 * 0.75 = 42.5, cut to 42, and starts from the bottom at
// 55.
void QFServerDefintion::DrawChart(Graphics& g, const ChartBox& box) const
{
    QMutexLocker locker(&EngineLock());
    g.SetForeColor(kWhite);
    g.FillRect(box.x0, box.y0, box.w, box.h);
    g.SetForeColor(kBarColor);
    g.DrawRect(box.x0, box.y0, box.w, box.h);

    // Each entry is read as a number once, for the scale and its bar alike.
    const QStringList& history = myValueBuffer.GetStrings();
    QVarLengthArray<double, 256> values;
    values.reserve(history.size());
    double largest = -1;
    for (const QString& entry : history) {
        values.append(Val(entry));
        largest = std::max(largest, values.back());
    }

    const int bottom = box.y0 + box.h;
    // Stops short of the right border; std::max keeps the count from going negative in a box
    // without width. The scale still includes entries that get no column.
    const int columns = std::min<qsizetype>(history.size(), std::max(0, box.w - 1));
    for (int c = 0; c < columns; ++c) {
        const double v = values[c];
        // With 0 as the largest value the division below would have no meaning, so each entry gets
        // a red dot on the base line instead.
        if (largest == 0) {
            g.SetForeColor(kRed);
            g.DrawLine(box.x0 + c, bottom, box.x0 + c, bottom);
            continue;
        }
        g.SetForeColor(kBarColor);
        // A value far outside the scale still ends on a pixel row that fits
        // an int.
        const double top = std::clamp(box.y0 + box.h * (1 - v / largest), -1.0e6, 1.0e6);
        g.DrawLine(box.x0 + c, bottom, box.x0 + c, static_cast<int>(top));
    }

    // There is nothing to label, and last() must not be called on an empty list. Black is restored
    // because the callers go on drawing with it.
    if (history.isEmpty()) {
        g.SetForeColor(kBlack);
        return;
    }
    const QString label = history.last() + QStringLiteral(" [") + Str(largest) + QStringLiteral("]");
    g.SetForeColor(kBlack);
    g.DrawString(label, box.x0 + box.w - g.StringWidth(label) - kLabelInset,
                 box.y0 + g.StringHeight(QStringLiteral("H"), 200));
}
