// The workbench's gestures, the drop of a sensor, the Add commands and the
// deletion of elements.
#include <QGuiApplication>
#include <QMimeData>
#include <QMutexLocker>
#include <cmath>

#include "board/MainWindow.h"
#include "core/QFAppGlobalsIcons.h"
#include "monitor/EngineLock.h"
#include "monitor/QFAppGlobals.h"
#include "monitor/QFServerManager.h"
#include "workbench/EventCanvas.h"
#include "workbench/IconChooser.h"
#include "workbench/SensorDragData.h"
#include "workbench/VisualPropertiesPalette.h"
#include "workbench/WorkbenchWindow.h"

namespace {

// A Region drag makes a rectangle only when it spans more than this in
// both directions.
const int kRegionThreshold = 5;

// The size of every new sensor icon: that of the set's first picture.
QSize FirstIconSize()
{
    // Both an empty icon set and a null first entry fall back to 48 x 48, so a new sensor element
    // has an area that can be clicked.
    const PictureRef first = QFAppGlobals::myIcons.empty() ? PictureRef() : QFAppGlobals::myIcons.front();
    return first ? first->size() : QSize(48, 48);
}

// Halves in double precision, truncated toward zero.
qint32 Half(qint64 value)
{
    return static_cast<qint32>(std::trunc(value / 2.0));
}

}  // namespace

// Tests the elements in list order and returns the first hit, or -1. The edges do not count: an
// element at x = 10 with width 48 is hit from 11 to 57. One of no width or height cannot be hit.
qint32 WorkbenchWindow::GetVisualIndexForCoordinates(int x, int y) const
{
    for (size_t i = 0; i < myVisuals.size(); ++i) {
        const QFVisualObject& e = *myVisuals[i];
        // Added in 64 bits, because a large coordinate plus the size could overflow 32.
        const qint64 right = static_cast<qint64>(e.myXCoordinate) + e.myWidth;
        const qint64 bottom = static_cast<qint64>(e.myYCoordinate) + e.myHeight;
        if (e.myXCoordinate < x && x < right && e.myYCoordinate < y && y < bottom)
            return static_cast<qint32>(i);
    }
    return -1;
}

void WorkbenchWindow::SwapInts(qint32& a, qint32& b)
{
    std::swap(a, b);
}

// Starts a gesture. The selection is settled before the snapshot is taken, since RedrawWorkbench
// paints the selection mark too. With a drawing tool the selection is cleared first, so the
// backdrop of the band carries no mark.
void WorkbenchWindow::DoHandleClick(int x, int y)
{
    myStartClickX = x;
    myStartClickY = y;
    myEndClickX = x;
    myEndClickY = y;
    myBufferedPicture = QImage(MainCanvas->size(), QImage::Format_RGB32);
    if (GetCurrentAction() == kToolSelect) {
        mySelectedVisual = GetVisualIndexForCoordinates(x, y);
        if (!IsVisualSelected()) {
            // With nothing to show, a palette that is already open is emptied, but none is opened
            // for it. A hit goes through Instance instead.
            if (VisualPropertiesPalette::IsOpen())
                VisualPropertiesPalette::Existing()->AttachToVisual(nullptr);
        } else {
            VisualPropertiesPalette::Instance()->AttachToVisual(myVisuals[mySelectedVisual]);
        }
    } else {
        mySelectedVisual = -1;
        if (VisualPropertiesPalette::IsOpen())
            VisualPropertiesPalette::Existing()->AttachToVisual(nullptr);
    }
    // The snapshot is the backdrop of the rubber band; the canvas shows it
    // at once.
    if (!myBufferedPicture.isNull())
        RedrawWorkbench(myBufferedPicture);
    // From here MainCanvas_Paint may show the snapshot in place of the live elements. It does so
    // for the Connect, Region and Text tools; a Select drag repaints the elements themselves.
    myGestureActive = true;
    myBandShown = false;
    MainCanvas->update();
}

void WorkbenchWindow::DoHandleDrag(int x, int y)
{
    myEndClickX = x;
    myEndClickY = y;
    switch (GetCurrentAction()) {
    case kToolSelect: {
        // A drag without a preceding click, or one that began on empty ground, moves nothing.
        if (!IsVisualSelected() || !myGestureActive)
            return;
        const QFVisualObjectRef& e = myVisuals[mySelectedVisual];
        // Moves by the distance since the last event, which is why the start point follows the
        // pointer below. From 100 to 110 and on to 115 the element moves 10 and then 5; with a
        // fixed start it would move 10 and then 15.
        e->myXCoordinate += myEndClickX - myStartClickX;
        e->myYCoordinate += myEndClickY - myStartClickY;
        myStartClickX = x;
        myStartClickY = y;
        RefreshPaletteFor(e);
        MainCanvas->update();
        return;
    }
    case kToolConnect:
    case kToolRegion:
    case kToolText: {
        // Only the band's old and new places are painted again, from the
        // snapshot.
        const QRect before = myBandShown ? myBandBounds : QRect();
        myBandShown = true;
        // A Connect drag that began on no element has null bounds. United with the old place they
        // leave just that, and an empty rectangle repaints nothing.
        myBandBounds = RubberBandBounds();
        MainCanvas->update(before.united(myBandBounds));
        return;
    }
    default:
        return;
    }
}

// Keeps the palette's fields in step with a drag, but only when the palette exists and shows this
// very element.
void WorkbenchWindow::RefreshPaletteFor(const QFVisualObjectRef& element)
{
    VisualPropertiesPalette* palette = VisualPropertiesPalette::Existing();
    if (palette && palette->myAttachedObject == element)
        palette->UpdateFields();
}

// Ends the gesture and makes the new element, if the tool and the distance call for one. Select
// gets here too and makes nothing.
void WorkbenchWindow::DoHandleDragEnd(int x, int y)
{
    myEndClickX = x;
    myEndClickY = y;
    const int tool = GetCurrentAction();
    // The box tools need a top left start and sizes that are not negative, so x and y are ordered
    // separately: a drag from (100, 20) to (40, 80) becomes (40, 20) to (100, 80). Connect keeps
    // its points, because each must still lie on the element it was set on.
    if (tool != kToolConnect) {
        if (myEndClickX < myStartClickX)
            SwapInts(myEndClickX, myStartClickX);
        if (myEndClickY < myStartClickY)
            SwapInts(myEndClickY, myStartClickY);
    }
    // The band goes with the gesture.
    myGestureActive = false;
    // Cleared before the palette and the text editor come up below, so that a repaint during them
    // draws the live list and not the old snapshot.
    myBandShown = false;
    myBufferedPicture = QImage();

    QFVisualObjectRef made;
    switch (tool) {
    case kToolRegion:
        // A drag of 6 by 6 pixels makes a rectangle; one of 5 by 40 does not.
        if (std::abs(myStartClickX - myEndClickX) > kRegionThreshold &&
            std::abs(myStartClickY - myEndClickY) > kRegionThreshold) {
            made = QFVisualObject::Create();
            made->myType = QFVisualObject::kTypeRectangle;
            made->SetCoordinates(myStartClickX, myStartClickY, myEndClickX - myStartClickX,
                                 myEndClickY - myStartClickY);
        }
        break;
    case kToolConnect: {
        const qint32 i1 = GetVisualIndexForCoordinates(myStartClickX, myStartClickY);
        const qint32 i2 = GetVisualIndexForCoordinates(myEndClickX, myEndClickY);
        // A connection needs two different elements, both found, and neither a connection itself.
        // The range checks come before the indexing, as a miss gives -1.
        if (i1 != i2 && IsVisualSelected(i1) && IsVisualSelected(i2) &&
            myVisuals[i1]->myType != QFVisualObject::kTypeConnection &&
            myVisuals[i2]->myType != QFVisualObject::kTypeConnection) {
            made = QFVisualObject::Create();
            made->myType = QFVisualObject::kTypeConnection;
            // The ends are kept as positions in myVisuals, so whatever removes or reorders
            // elements must renumber them, as DoDeleteVisual does.
            made->myIndex1 = i1;
            made->myIndex2 = i2;
        }
        break;
    }
    case kToolText:
        // Unlike Region, Text has no smallest size: a plain click makes a box as well.
        made = QFVisualObject::Create();
        made->myType = QFVisualObject::kTypeText;
        made->SetCoordinates(myStartClickX, myStartClickY, myEndClickX - myStartClickX, myEndClickY - myStartClickY);
        break;
    default:
        break;
    }
    if (made) {
        // Colour and line width are set before the palette is attached, so that it finds the
        // element complete.
        made->myColor = GetColor();
        made->myLineWidth = GetLineWidth();
        AddElement(made);
        VisualPropertiesPalette::Instance()->AttachToVisual(made);
    }
    MainCanvas->update();
    // A new text box gets its text before the gesture ends.
    if (made && made->myType == QFVisualObject::kTypeText) {
        DoEditVisual(made, this);
        MainCanvas->update();
    }
}

// Appends at the end, which leaves the positions held by connections valid and paints the new
// element after the older ones. Repainting is left to the caller.
void WorkbenchWindow::AddElement(const QFVisualObjectRef& element)
{
    myVisuals.push_back(element);
}

void WorkbenchWindow::ChooseIconFor(const QFVisualObjectRef& element)
{
    IconChooser* chooser = IconChooser::Instance();
    // The chooser is a single shared window, so it is hidden before it is given another element
    // and shown modally.
    chooser->hide();
    chooser->AttachToVisual(element);
    ShowModalWithin(chooser, this);
}

// Edits a new sensor first and makes its element afterwards, so that giving up in the editor
// leaves the workbench unchanged.
void WorkbenchWindow::DoCreateAndEditVisual(const QString& kind)
{
    QFServerDefintionRef sensor = QFServerDefintion::Create();
    sensor->SetProperty(SensorProperty::Kind, kind);
    MainWindow::Instance()->DoEditWatcher(sensor, this);
    {
        QMutexLocker locker(&EngineLock());
        // The editor may change the kind. If it is Undefined on return, no element is added. The
        // lock covers just this reading and is released before the icon chooser opens.
        if (SameText(sensor->GetProperty(SensorProperty::Kind), SensorKind::Undefined))
            return;
    }
    const QSize icon = FirstIconSize();
    QFVisualObjectRef element = QFVisualObject::Create();
    element->myType = QFVisualObject::kTypeSensor;
    // The top left corner, not the centre, goes to the middle of the window: 400 for a width of
    // 801.
    element->myXCoordinate = Half(width());
    element->myYCoordinate = Half(height());
    element->myWidth = icon.width();
    element->myHeight = icon.height();
    element->myServerDefinition = sensor;
    element->myIconIndex = 0;
    element->myShowDetails = false;
    element->myShowHistogram = false;
    element->myShowName = true;
    AddElement(element);
    // Holding Alt skips the icon chooser and keeps the first icon.
    if (!(QGuiApplication::keyboardModifiers() & Qt::AltModifier))
        ChooseIconFor(element);
    // Shown at once rather than at some later repaint.
    MainCanvas->update(PaintBounds(*element));
}

// Turns a sensor dragged from the list into an element at the drop point. The data carries a list
// position, not the sensor, so it is looked up in the live list.
void WorkbenchWindow::MainCanvas_DropObject(const QMimeData* item, int x, int y, Qt::KeyboardModifiers modifiers)
{
    const std::optional<qsizetype> index = SensorDragData::IndexOf(item);
    QFServerDefintionRef sensor;
    if (index) {
        // The list is read under the engine lock. The sensor reference is taken out of this block,
        // so the lock is free again before the modal chooser runs.
        QMutexLocker locker(&EngineLock());
        if (QFServerManager* engine = QFAppGlobals::theSeverWatcher) {
            const QFServerManager::ServerList& list = engine->GetServerList();
            // The list may have become shorter since the drag began, so the position is checked
            // against its present size.
            if (*index < static_cast<qsizetype>(list.size()))
                sensor = list[*index];
        }
    }
    // Data that names no sensor of the live list adds nothing.
    if (sensor) {
        const QSize icon = FirstIconSize();
        QFVisualObjectRef element = QFVisualObject::Create();
        element->myServerDefinition = sensor;
        element->myType = QFVisualObject::kTypeSensor;
        element->myXCoordinate = x;
        element->myYCoordinate = y;
        element->myWidth = icon.width();
        element->myHeight = icon.height();
        element->myIconIndex = 0;
        element->myShowName = true;
        element->myShowDetails = false;
        element->myShowHistogram = false;
        AddElement(element);
        // Shift skips the icon chooser here, where the Add command uses Alt.
        if (!(modifiers & Qt::ShiftModifier))
            ChooseIconFor(element);
        // The element may be gone when the window closed meanwhile.
        const auto at = std::find(myVisuals.begin(), myVisuals.end(), element);
        // The position is searched again after the chooser, because the list can change while it
        // is open.
        if (at != myVisuals.end())
            mySelectedVisual = static_cast<qint32>(at - myVisuals.begin());
    }
    MainCanvas->update();
}

// Removes an element and the connections that end at it, then renumbers the remaining connections.
// Deleting B from A, B, C and a connection 0-2 leaves A, C and the connection as 0-1.
void WorkbenchWindow::DoDeleteVisual(qint32 index)
{
    if (!IsVisualSelected(index))
        return;
    const QFVisualObjectRef removed = myVisuals[index];
    // The survivors in order; connections name their ends by the elements
    // themselves until the positions are known again.
    std::vector<QFVisualObjectRef> kept;
    std::vector<std::pair<QFVisualObjectRef, QFVisualObjectRef>> ends;
    for (size_t i = 0; i < myVisuals.size(); ++i) {
        const QFVisualObjectRef& e = myVisuals[i];
        if (static_cast<qint32>(i) == index)
            continue;
        // A connection without one of its ends has nothing to join, so it goes too.
        if (e->myType == QFVisualObject::kTypeConnection && (e->myIndex1 == index || e->myIndex2 == index))
            continue;
        kept.push_back(e);
    }
    for (const QFVisualObjectRef& e : kept) {
        // Looks the ends up in the old list, which must therefore stay untouched until the new
        // positions are written. An index outside it gives a null reference.
        const auto endAt = [this](qint32 position) {
            return IsVisualSelected(position) ? myVisuals[position] : QFVisualObjectRef();
        };
        ends.emplace_back(endAt(e->myIndex1), endAt(e->myIndex2));
    }
    const auto positionOf = [&kept](const QFVisualObjectRef& e, qint32 old) -> qint32 {
        // An end that named no element before keeps its old number.
        if (!e)
            return old;
        const auto at = std::find(kept.begin(), kept.end(), e);
        return at == kept.end() ? -1 : static_cast<qint32>(at - kept.begin());
    };
    // ends has one entry for each element of kept, in the same order, so the same i serves both.
    for (size_t i = 0; i < kept.size(); ++i) {
        if (kept[i]->myType != QFVisualObject::kTypeConnection)
            continue;
        kept[i]->myIndex1 = positionOf(ends[i].first, kept[i]->myIndex1);
        kept[i]->myIndex2 = positionOf(ends[i].second, kept[i]->myIndex2);
    }
    myVisuals = std::move(kept);
    // The old selection index could now point at another element, so the selection is dropped and
    // the palette emptied.
    mySelectedVisual = -1;
    VisualPropertiesPalette::Instance()->AttachToVisual(nullptr);
    MainCanvas->update();
}
