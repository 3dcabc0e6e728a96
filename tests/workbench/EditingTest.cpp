// How elements come into being on the workbench, are hit, moved, dropped
// from the board and deleted with their connections.
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>

#include "board/ModalScript.h"
#include "WorkbenchFixture.h"
#include "workbench/IconChooser.h"
#include "workbench/TextVisualProperties.h"

namespace {

using V = QFVisualObject;

class Editing : public WorkbenchFixture {};

TEST_F(Editing, HitTestingIsStrictAndTakesTheEarliestElement)
{
    Add(V::kTypeRectangle, 10, 10, 100, 100);             // 0, under the icon
    Add(V::kTypeSensor, 40, 40, 48, 48, AddSensor("a"));  // 1
    Add(V::kTypeText, 300, 300, 0, 0);                    // 2: never hit
    Connect(0, 1);                                        // 3: never hit
    Add(V::kTypeRectangle, 200, 10, 20, 20);              // 4
    struct Case {
        int x, y, expected;
    } cases[] = {
        {10, 50, -1}, {110, 50, -1}, {50, 10, -1}, {50, 110, -1},  // the edges are outside
        {11, 11, 0}, {109, 109, 0},                                // just inside
        {60, 60, 0},                                               // the earlier element wins
        {300, 300, -1}, {0, 0, -1},                                // a box of no size; the connection's box
        {201, 11, 4}, {219, 29, 4}, {220, 29, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(myWindow->GetVisualIndexForCoordinates(c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST_F(Editing, RegionDragsMakeNormalisedRectanglesOnlyAboveTheThreshold)
{
    struct Case {
        QPoint from, to;
        bool made;
        QRect box;
    } cases[] = {
        {{100, 100}, {105, 200}, false, {}},  // 5 wide: too small
        {{100, 100}, {200, 105}, false, {}},
        {{100, 100}, {106, 106}, true, {100, 100, 6, 6}},
        {{106, 106}, {100, 100}, true, {100, 100, 6, 6}},  // up and left
        {{300, 50}, {200, 150}, true, {200, 50, 100, 100}},
    };
    myWindow->SetCurrentAction(WorkbenchWindow::kToolRegion);
    myWindow->WidthPopup->setCurrentIndex(4);
    for (const Case& c : cases) {
        const size_t before = myWindow->myVisuals.size();
        Gesture({c.from, (c.from + c.to) / 2, c.to});
        ASSERT_EQ(myWindow->myVisuals.size(), before + (c.made ? 1 : 0)) << c.from.x() << "->" << c.to.x();
        if (!c.made)
            continue;
        const V& e = *myWindow->myVisuals.back();
        EXPECT_EQ(e.myType, V::kTypeRectangle);
        EXPECT_EQ(QRect(e.myXCoordinate, e.myYCoordinate, e.myWidth, e.myHeight), c.box);
        EXPECT_EQ(e.myLineWidth, 5);
        EXPECT_EQ(e.myColor, QColor(0x8E, 0x8E, 0x8E));
        // The palette shows the new element, which is not selected.
        EXPECT_EQ(VisualPropertiesPalette::Instance()->myAttachedObject, myWindow->myVisuals.back());
        EXPECT_EQ(myWindow->mySelectedVisual, -1);
    }
    EXPECT_FALSE(myWindow->myIsDoingEdit);
}

TEST_F(Editing, ConnectionsJoinTwoDifferentElementsOnly)
{
    Add(V::kTypeSensor, 20, 20, 48, 48, AddSensor("a"));
    Add(V::kTypeSensor, 200, 20, 48, 48, AddSensor("b"));
    myWindow->SetCurrentAction(WorkbenchWindow::kToolConnect);
    struct Case {
        QPoint from, to;
        bool made;
    } cases[] = {
        {{40, 40}, {400, 400}, false},  // onto empty canvas
        {{400, 400}, {220, 40}, false},  // from empty canvas
        {{40, 40}, {50, 50}, false},     // back onto itself
        {{220, 40}, {40, 40}, true},
    };
    for (const Case& c : cases) {
        const size_t before = myWindow->myVisuals.size();
        Gesture({c.from, c.to});
        ASSERT_EQ(myWindow->myVisuals.size(), before + (c.made ? 1 : 0));
    }
    const V& line = *myWindow->myVisuals.back();
    EXPECT_EQ(line.myType, V::kTypeConnection);
    EXPECT_EQ(line.myIndex1, 1);
    EXPECT_EQ(line.myIndex2, 0);
    EXPECT_EQ(QRect(line.myXCoordinate, line.myYCoordinate, line.myWidth, line.myHeight), QRect(0, 0, -1, -1));
}

TEST_F(Editing, APlainClickWithTheTextToolMakesAnEmptyBoxAndOpensItsEditor)
{
    myWindow->SetCurrentAction(WorkbenchWindow::kToolText);
    ModalScript script;
    script.ThenOn<TextVisualProperties>([](TextVisualProperties* sheet) {
        sheet->TextField->setPlainText("first line\nsecond line");
        QTest::mouseClick(sheet->SaveButton, Qt::LeftButton);
    });
    Gesture({{150, 150}});
    EXPECT_TRUE(script.AllRun());
    ASSERT_EQ(myWindow->myVisuals.size(), 1u);
    const V& box = *myWindow->myVisuals[0];
    EXPECT_EQ(box.myType, V::kTypeText);
    EXPECT_EQ(QRect(box.myXCoordinate, box.myYCoordinate, box.myWidth, box.myHeight), QRect(150, 150, 0, 0));
    EXPECT_EQ(box.myText, "first line\nsecond line");
    EXPECT_EQ(myWindow->GetVisualIndexForCoordinates(150, 150), -1);
    EXPECT_FALSE(myWindow->myIsDoingEdit);
}

TEST_F(Editing, ASelectDragMovesByTheMouseAndThePaletteFollows)
{
    const QFVisualObjectRef icon = Add(V::kTypeSensor, 100, 100, 48, 48, AddSensor("a"));
    Gesture({{110, 110}, {113, 115}, {120, 130}, {90, 140}});
    EXPECT_EQ(myWindow->mySelectedVisual, 0);
    EXPECT_EQ(icon->myXCoordinate, 80);
    EXPECT_EQ(icon->myYCoordinate, 130);
    VisualPropertiesPalette* palette = VisualPropertiesPalette::Instance();
    EXPECT_EQ(palette->myAttachedObject, icon);
    EXPECT_EQ(palette->WidthField->text(), "80");
    EXPECT_EQ(palette->HeightField->text(), "130");
    // A later flag click writes the current place, not the one at attach.
    palette->ShowDetailsCheckBox->click();
    EXPECT_EQ(icon->myXCoordinate, 80);
    EXPECT_TRUE(icon->myShowDetails);

    // A drag from empty canvas selects and moves nothing.
    Gesture({{400, 400}, {450, 450}});
    EXPECT_EQ(myWindow->mySelectedVisual, -1);
    EXPECT_EQ(icon->myXCoordinate, 80);
    EXPECT_EQ(palette->myAttachedObject, nullptr);
}

TEST_F(Editing, DeletingRemovesTheConnectionsAndRenumbersTheRest)
{
    const QFVisualObjectRef a = Add(V::kTypeRectangle, 0, 0, 10, 10);
    const QFVisualObjectRef b = Add(V::kTypeRectangle, 20, 0, 10, 10);
    const QFVisualObjectRef c = Add(V::kTypeRectangle, 40, 0, 10, 10);
    const QFVisualObjectRef d = Add(V::kTypeRectangle, 60, 0, 10, 10);
    const QFVisualObjectRef cd = Connect(2, 3);
    const QFVisualObjectRef ab = Connect(0, 1);
    myWindow->mySelectedVisual = 0;
    myWindow->DoDeleteSelectedVisual();
    EXPECT_EQ(myWindow->myVisuals, (std::vector<QFVisualObjectRef>{b, c, d, cd}));
    EXPECT_EQ(cd->myIndex1, 1);
    EXPECT_EQ(cd->myIndex2, 2);
    EXPECT_EQ(myWindow->mySelectedVisual, -1);

    // A connection itself: only it goes; one before its ends renumbers them.
    const QFVisualObjectRef bd = Connect(0, 2);
    myWindow->DoDeleteVisual(3);
    EXPECT_EQ(myWindow->myVisuals, (std::vector<QFVisualObjectRef>{b, c, d, bd}));
    EXPECT_EQ(bd->myIndex1, 0);
    EXPECT_EQ(bd->myIndex2, 2);
    myWindow->DoDeleteVisual(4);
    myWindow->DoDeleteVisual(-1);
    EXPECT_EQ(myWindow->myVisuals.size(), 4u);
}

// A drop at (70, 80) as another program or the board makes it: the drag
// enters the canvas, then drops.
void Drop(WorkbenchWindow* window, const QByteArray& payload, Qt::KeyboardModifiers modifiers = Qt::ShiftModifier)
{
    QMimeData data;
    data.setData("NRVI", payload);
    data.setText("whatever the text says");
    QDragEnterEvent enter(QPoint(70, 80), Qt::CopyAction, &data, Qt::LeftButton, modifiers);
    QApplication::sendEvent(window->MainCanvas, &enter);
    QDropEvent drop(QPointF(70, 80), Qt::CopyAction, &data, Qt::LeftButton, modifiers);
    QApplication::sendEvent(window->MainCanvas, &drop);
}

TEST_F(Editing, OnlyAPlainIndexInsideTheLiveListAddsAnIcon)
{
    AddSensor("zero");
    const QFServerDefintionRef one = AddSensor("one");
    const QByteArray refused[] = {"", "2", "-1", "+1", " 1", "1 ", "1\n", "0x1", "1.0", "١", "4294967297",
                                  "999999999999999999999", QByteArray("1\0", 2)};
    for (const QByteArray& payload : refused) {
        Drop(myWindow, payload);
        EXPECT_TRUE(myWindow->myVisuals.empty()) << payload.toStdString();
    }
    EXPECT_FALSE(WorkbenchWindow::Existing() == nullptr);

    // With Shift the chooser stays shut; the icon is selected.
    Drop(myWindow, "1");
    ASSERT_EQ(myWindow->myVisuals.size(), 1u);
    const V& icon = *myWindow->myVisuals[0];
    EXPECT_EQ(icon.myServerDefinition, one);
    EXPECT_EQ(QRect(icon.myXCoordinate, icon.myYCoordinate, icon.myWidth, icon.myHeight), QRect(70, 80, 48, 48));
    EXPECT_EQ(icon.myIconIndex, 0);
    EXPECT_TRUE(icon.myShowName);
    EXPECT_FALSE(icon.myShowDetails || icon.myShowHistogram);
    EXPECT_EQ(myWindow->mySelectedVisual, 0);

    // Without it the chooser opens; Cancel keeps icon 0, a double click
    // on icon 13 takes it. The same sensor may be dropped again.
    ModalScript script;
    script.ThenOn<IconChooser>([](IconChooser* chooser) { QTest::mouseClick(chooser->PushButton2, Qt::LeftButton); })
        .ThenOn<IconChooser>([](IconChooser* chooser) {
            QTest::mouseClick(chooser->Canvas1, Qt::LeftButton, {}, QPoint(60, 60));
            QTest::mouseClick(chooser->Canvas1, Qt::LeftButton, {}, QPoint(60, 60));
        });
    Drop(myWindow, "1", Qt::NoModifier);
    Drop(myWindow, "0", Qt::NoModifier);
    EXPECT_TRUE(script.AllRun());
    ASSERT_EQ(myWindow->myVisuals.size(), 3u);
    EXPECT_EQ(myWindow->myVisuals[1]->myIconIndex, 0);
    EXPECT_EQ(myWindow->myVisuals[1]->myServerDefinition, one);
    EXPECT_EQ(myWindow->myVisuals[2]->myIconIndex, 13);
    EXPECT_EQ(myWindow->mySelectedVisual, 2);
}

TEST_F(Editing, TheBoardsDragItemDropsAsAnIconOfThatVerySensor)
{
    AddSensor("zero");
    const QFServerDefintionRef second = AddSensor("second");
    std::unique_ptr<QMimeData> item(MainWindow::MakeDragData(1, "second"));
    QDragEnterEvent enter(QPoint(5, 6), Qt::CopyAction, item.get(), Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(myWindow->MainCanvas, &enter);
    QDropEvent drop(QPointF(5, 6), Qt::CopyAction, item.get(), Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(myWindow->MainCanvas, &drop);
    ASSERT_EQ(myWindow->myVisuals.size(), 1u);
    EXPECT_EQ(myWindow->myVisuals[0]->myServerDefinition, second);
}

TEST_F(Editing, AddingASensorFromTheMenuPlacesItsIconAlsoAfterCancel)
{
    ModalScript script;
    script.Then([](QWidget* sheet) {
              auto* cancel = sheet->findChild<QPushButton*>();
              ASSERT_TRUE(cancel);
              static_cast<QDialog*>(sheet)->reject();
          })
        .ThenOn<IconChooser>([](IconChooser* chooser) { QTest::mouseClick(chooser->theSaveButton, Qt::LeftButton); });
    myWindow->DoCreateAndEditVisual(SensorKind::TCPWatcher);
    EXPECT_TRUE(script.AllRun());
    ASSERT_EQ(myWindow->myVisuals.size(), 1u);
    const V& icon = *myWindow->myVisuals[0];
    EXPECT_EQ(icon.myXCoordinate, static_cast<int>(myWindow->width() / 2.0));
    EXPECT_EQ(icon.myYCoordinate, static_cast<int>(myWindow->height() / 2.0));
    EXPECT_EQ(icon.myIconIndex, 0);
    ASSERT_TRUE(icon.myServerDefinition);
    EXPECT_EQ(icon.myServerDefinition->GetProperty(SensorProperty::Kind), SensorKind::TCPWatcher);
    QMutexLocker locker(&EngineLock());
    EXPECT_TRUE(myEngine->GetServerList().empty());
}

}  // namespace
