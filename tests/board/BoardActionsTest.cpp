// The board's own actions: removing with "-", the "+" menu, the Alt-drag
// payload, the menu items it answers and marks, its placement, the refresh
// from the engine's dirty flag, and the status icons legend.
#include <QDrag>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "board/BoardCanvas.h"
#include "board/HelpStatusIconsWindow.h"
#include "board/MainWindow.h"
#include "core/Pictures.h"
#include "core/QFAppPreferences.h"
#include "core/QFGlobals.h"
#include "framework/desktop/FrameworkApplication.h"
#include "framework/desktop/MenuItem.h"
#include "support/TcpListenerPeer.h"
#include "BoardFixture.h"
#include "ModalScript.h"

namespace {

// A board that keeps the drags it would start instead of running them.
class DragRecordingBoard : public MainWindow {
public:
    // Counts the drags; the fields below hold the contents of the latest one only.
    int drags = 0;
    QByteArray flavour;
    QString text;
    QStringList formats;
    QSize rectangle;

protected:
    // The override takes over the drag and has to delete it. The mime data goes with the drag, so
    // everything the tests look at is copied out first.
    void RunDrag(QDrag* drag) override
    {
        ++drags;
        flavour = drag->mimeData()->data(QStringLiteral("NRVI"));
        text = drag->mimeData()->text();
        formats = drag->mimeData()->formats();
        rectangle = drag->pixmap().size();
        delete drag;
    }
};

// A sensor that counts how often it was asked to draw its tile.
class CountingSensor : public QFServerDefintion {
public:
    // Counts first and then draws as usual, so the board still paints a normal tile. A rising
    // count is therefore evidence of a real repaint.
    void DrawStatus(Graphics& g, bool selected) const override
    {
        ++draws;
        QFServerDefintion::DrawStatus(g, selected);
    }
    // Mutable because DrawStatus is const and still has to count.
    mutable std::atomic<int> draws{0};
};

class BoardActionsTest : public BoardFixture {
protected:
    // The fixture comes first, since it puts the engine into QFAppGlobals::theSeverWatcher before
    // the board is built.
    void SetUp() override
    {
        BoardFixture::SetUp();
        myBoard = std::make_unique<DragRecordingBoard>();
    }
    void TearDown() override
    {
        // The reverse order of SetUp: the board goes while its engine still exists, and the
        // fixture then flushes pending deletes and drops the engine.
        myBoard.reset();
        BoardFixture::TearDown();
    }
    QStringList Names()
    {
        QStringList names;
        // The engine's thread can use the same list, so the lock is held for the whole walk and
        // the names are copied out under it.
        QMutexLocker locker(&EngineLock());
        for (const auto& s : Engine().GetServerList())
            names.append(s->GetProperty(SensorProperty::Name));
        return names;
    }
    std::unique_ptr<DragRecordingBoard> myBoard;
};

}  // namespace

// The selection is an index, not a sensor. Starting from a, b, c, d with index 1, the clicks
// remove b, then c, then d, because each removal moves the next sensor into place 1. With only a
// left, index 1 lies past the end.
TEST_F(BoardActionsTest, MinusRemovesTheSelectedSensorAndKeepsTheIndex)
{
    for (const char* name : {"a", "b", "c", "d"})
        AddSensor(QString::fromUtf8(name));
    myBoard->Canvas1_MouseDown(10, 90);  // "b"
    // Cleared here so that the check further down shows whether the removal itself raises the
    // flag.
    Engine().SetClean();
    QTest::mouseClick(myBoard->DeleteButton, Qt::LeftButton);
    EXPECT_EQ(Names(), QStringList({"a", "c", "d"}));
    EXPECT_EQ(myBoard->mySelectedWatcher, 1);
    EXPECT_TRUE(myBoard->DeleteButton->isEnabled());
    EXPECT_FALSE(Engine().IsDirty());
    // The sensor that moved up is the selected one now.
    QTest::mouseClick(myBoard->DeleteButton, Qt::LeftButton);
    EXPECT_EQ(Names(), QStringList({"a", "d"}));
    QTest::mouseClick(myBoard->DeleteButton, Qt::LeftButton);
    EXPECT_EQ(Names(), QStringList({"a"}));
    // Past the end now: "-" stays enabled and removes nothing.
    EXPECT_TRUE(myBoard->DeleteButton->isEnabled());
    QTest::mouseClick(myBoard->DeleteButton, Qt::LeftButton);
    EXPECT_EQ(Names(), QStringList({"a"}));
    // Only a mouse-down on the canvas sets the button's state.
    myBoard->Canvas1_MouseDown(10, 200);
    // With one sensor left, y 200 lies below the last tile, so this mouse-down disables the
    // button.
    EXPECT_FALSE(myBoard->DeleteButton->isEnabled());
}

TEST_F(BoardActionsTest, AnAltDragCarriesTheIndexAndTheName)
{
    for (const char* name : {"one", "two", "three", "fourth sensor"})
        AddSensor(QString::fromUtf8(name));
    // With four sensors, y 250 falls on the last tile, index 3, while y 330 further down lies
    // below all of them.
    myBoard->Canvas1_MouseDown(10, 250);
    // Moving without Alt must not start a drag, even though a sensor is selected and the mouse has
    // moved.
    myBoard->Canvas1_MouseDrag(12, 252, Qt::NoModifier);
    EXPECT_EQ(myBoard->drags, 0);
    myBoard->Canvas1_MouseDrag(14, 254, Qt::AltModifier);
    ASSERT_EQ(myBoard->drags, 1);
    // The private flavour carries the zero-based list index as text; the plain text carries the
    // name for receivers that know nothing of the flavour.
    EXPECT_EQ(myBoard->flavour, QByteArray("3"));
    EXPECT_EQ(myBoard->text, QStringLiteral("fourth sensor"));
    EXPECT_TRUE(myBoard->formats.contains(QStringLiteral("NRVI")));
    // The drag picture is compared only when the icon could be loaded, so a missing resource does
    // not crash the test on a null picture.
    if (new32()) {
        EXPECT_EQ(myBoard->rectangle, new32()->size());
    }
    // A selection beyond the list drags nothing; the sensor stays listed.
    myBoard->Canvas1_MouseDown(10, 330);
    // The selection is now index 4 while the list ends at 3, so even with Alt held there is
    // nothing to carry.
    myBoard->Canvas1_MouseDrag(12, 332, Qt::AltModifier);
    EXPECT_EQ(myBoard->drags, 1);
    EXPECT_EQ(SensorCount(), 4);
}

TEST_F(BoardActionsTest, TheDragFlavourIsPlainDecimalText)
{
    for (int index : {0, 7, 12, 1234}) {
        // The caller owns the returned data as long as no drag has taken it, hence the unique_ptr.
        std::unique_ptr<QMimeData> data(MainWindow::MakeDragData(index, QStringLiteral("n")));
        // Index 7 gives "7" and 1234 gives "1234": no padding, sign or terminator that a receiver
        // would have to strip.
        EXPECT_EQ(data->data(MainWindow::DragFlavour()), QByteArray::number(index));
    }
    EXPECT_EQ(MainWindow::DragFlavour(), QStringLiteral("NRVI"));
}

TEST_F(BoardActionsTest, AMouseMoveWithAltHeldStartsTheDrag)
{
    AddSensor(QStringLiteral("dragged"));
    myBoard->show();
    const QPoint at(20, 20);
    QTest::mousePress(myBoard->Canvas1, Qt::LeftButton, Qt::NoModifier, at);
    // Built by hand because QTest::mouseMove takes no modifiers. A move has no button of its own,
    // so the held left button appears only in the set of pressed buttons.
    QMouseEvent move(QEvent::MouseMove, QPointF(25, 25), myBoard->Canvas1->mapToGlobal(QPointF(25, 25)),
                     Qt::NoButton, Qt::LeftButton, Qt::AltModifier);
    // sendEvent delivers at once, so the drag has been recorded before the release is sent.
    QApplication::sendEvent(myBoard->Canvas1, &move);
    QTest::mouseRelease(myBoard->Canvas1, Qt::LeftButton, Qt::NoModifier, QPoint(25, 25));
    EXPECT_EQ(myBoard->drags, 1);
    // The press chose the tile at index 0, and it was made without Alt: only the modifier held
    // during the move decides.
    EXPECT_EQ(myBoard->flavour, QByteArray("0"));
}

TEST_F(BoardActionsTest, ThePlusMenuListsTheKindsAndItsRowIsTheKindCode)
{
    QStringList rows;
    for (QAction* a : myBoard->BevelButton1Menu->actions())
        rows.append(a->isSeparator() ? QStringLiteral("-") : a->text());
    // The separator counts as a row. It takes row 3, which leaves "Generic Sensor" at row 4, the
    // code stored in its action. Removing the separator would shift the rows away from the codes.
    EXPECT_EQ(rows, QStringList({"Apache Server-Status", "Simple HTTP Ping", "TCP Latency", "-", "Generic Sensor"}));
    EXPECT_EQ(myBoard->BevelButton1Menu->actions()[4]->data().toInt(), 4);
    EXPECT_EQ(myBoard->BevelButton1->toolTip(), QStringLiteral("Adds a new sensor"));
    EXPECT_EQ(myBoard->DeleteButton->toolTip(), QStringLiteral("Removes the selected sensor"));
    EXPECT_EQ(myBoard->Canvas1->toolTip(),
              QStringLiteral("Repository of sensors\n\nOption-drag items from 'Repository' to 'Workbench'. \n\n"
                             "Aditionally, Shift-Option-drag items to skip the 'Chosse Icon' dialog."));
}

TEST_F(BoardActionsTest, PressingPlusOpensTheMenuAndTheChosenRowStartsTheEdit)
{
    myBoard->show();
    // The choice is made from a timer so that it also works while the click below is still inside
    // the menu's own event loop.
    QTimer poll;
    poll.setInterval(5);
    bool menuShown = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            menuShown = true;
            // Stopped before the key press, so that a later tick cannot choose a second time.
            poll.stop();
            menu->setActiveAction(menu->actions()[2]);  // "TCP Latency"
            QTest::keyClick(menu, Qt::Key_Return);
        }
    });
    poll.start();
    // The script has to be waiting before the click, because the editor it rejects is modal.
    ModalScript script;
    script.Then([](QWidget* w) {
        EXPECT_STREQ(w->metaObject()->className(), "TCPWatcherProperties");
        if (auto* d = qobject_cast<QDialog*>(w))
            d->reject();
    });
    QTest::mouseClick(myBoard->BevelButton1, Qt::LeftButton);
    EXPECT_TRUE(menuShown);
    // The editor may open only after the click has returned, so the event loop is kept running
    // until the script has met it.
    EXPECT_TRUE(WaitUntil([&] { return script.AllRun(); }, 5000));
}

TEST_F(BoardActionsTest, TheBoardAnswersItsMenuItemsAndMarksTheColumns)
{
    // A small model holding the items the board marks.
    MenuItem bar;
    auto add = [&bar](const QString& name) {
        auto* item = new MenuItem(MenuItem::Kind::Plain, &bar);
        item->SetName(name);
        item->SetText(name);
        bar.Append(item);
        return item;
    };
    QList<MenuItem*> columns;
    for (const char* name : {"ListStyleColumn1", "ListStyleColumns2", "ListStyleColumns3", "ListStyleColumns4",
                             "ListStyleColumns5"})
        columns.append(add(QString::fromUtf8(name)));
    MenuItem* suspend = add(QStringLiteral("WatcherSuspendWatcher"));
    // Starts disabled so that the change made by EnableMenuItems() can be seen.
    suspend->SetEnabled(false);
    FrameworkApplication* app = FrameworkApplication::Instance();
    ASSERT_NE(app, nullptr);
    MenuItem* before = app->MenuBar();
    // The model is a local object, so the previous menu bar is kept and put back before this one
    // goes out of scope.
    app->SetMenuBar(&bar);

    myBoard->EnableMenuItems();
    // A new board shows one column, so only the first of the five items is marked.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(columns[i]->Checked(), i == 0) << i;
    EXPECT_TRUE(suspend->Enabled());
    EXPECT_FALSE(suspend->Checked());

    // The false answer does not mean that nothing happened: the column count is 3 afterwards, and
    // the next marking moves the check to index 2.
    EXPECT_FALSE(myBoard->InvokeMenuHandler(QStringLiteral("ListStyleColumns3")));
    EXPECT_EQ(myBoard->myColCount, 3);
    myBoard->myIsSuspended = true;
    myBoard->EnableMenuItems();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(columns[i]->Checked(), i == 2) << i;
    EXPECT_TRUE(suspend->Checked());
    app->SetMenuBar(before);

    for (const char* name : {"AddApacheServerStatus", "AddSimpleHTTPPing", "AddTCPLatency", "WatcherUpdateNow",
                             "ListStyleColumn1", "ListStyleColumns5"})
        EXPECT_TRUE(myBoard->HasMenuHandler(QString::fromUtf8(name))) << name;
    EXPECT_FALSE(myBoard->HasMenuHandler(QStringLiteral("AddSensorGenericSensor")));
    // The board has no handler for this item although it enables and checks it, so marking an item
    // and answering it are separate matters.
    EXPECT_FALSE(myBoard->HasMenuHandler(QStringLiteral("WatcherSuspendWatcher")));

    // The add items open their sheet; the answer is always "not handled".
    myBoard->show();
    ModalScript script;
    script.Then([](QWidget* w) {
        EXPECT_STREQ(w->metaObject()->className(), "SimpleHTTPWatcherProperties");
        if (auto* d = qobject_cast<QDialog*>(w))
            d->reject();
    });
    EXPECT_FALSE(myBoard->InvokeMenuHandler(QStringLiteral("AddSimpleHTTPPing")));
    // No waiting is needed here: the handler returns only after the modal sheet has been closed.
    EXPECT_TRUE(script.AllRun());
}

// The same call is made twice, first with no menu bar and then with this one installed. The second
// half shows that the first left the item alone because of the missing model and not for some
// other reason.
TEST_F(BoardActionsTest, WithoutAMenuModelEnablingDoesNothing)
{
    MenuItem bar;
    auto* suspend = new MenuItem(MenuItem::Kind::Plain, &bar);
    suspend->SetName(QStringLiteral("WatcherSuspendWatcher"));
    bar.Append(suspend);
    suspend->SetEnabled(false);
    // Gives EnableMenuItems() a check mark to set, so that both the enabled and the checked state
    // can show a change.
    myBoard->myIsSuspended = true;

    FrameworkApplication* app = FrameworkApplication::Instance();
    MenuItem* before = app->MenuBar();
    app->SetMenuBar(nullptr);
    myBoard->EnableMenuItems();
    // A model that is not installed is left as it was.
    EXPECT_FALSE(suspend->Enabled());
    EXPECT_FALSE(suspend->Checked());

    app->SetMenuBar(&bar);
    myBoard->EnableMenuItems();
    EXPECT_TRUE(suspend->Enabled());
    EXPECT_TRUE(suspend->Checked());
    app->SetMenuBar(before);
    myBoard->myIsSuspended = false;
}

TEST_F(BoardActionsTest, SampleSensorsAreAddedWithoutRepaintOrDirtyFlag)
{
    // Starts from a clean flag, so a flag found afterwards could only come from adding the
    // samples.
    Engine().SetClean();
    myBoard->CreateSampleSensors();
    EXPECT_EQ(SensorCount(), 3);
    EXPECT_FALSE(Engine().IsDirty());
    // Never polled here: the engine is not running.
}

TEST_F(BoardActionsTest, TheTimerRepaintsOnlyAfterTheEngineRaisedItsFlag)
{
    auto sensor = std::make_shared<CountingSensor>();
    Engine().AddServer(sensor);
    myBoard->show();
    // The first paint has to be over before the counter is reset, or it would be taken for a
    // repaint caused by the timer.
    ASSERT_TRUE(WaitUntil([&] { return sensor->draws > 0; }, 3000));
    Engine().SetClean();
    QTest::qWait(30);
    sensor->draws = 0;
    // The tick is called directly, so the test does not depend on the timer's interval.
    myBoard->Timer1_Action();
    QTest::qWait(30);
    EXPECT_EQ(sensor->draws, 0);
    Engine().SetDirty();
    myBoard->Timer1_Action();
    // The tick uses up the flag: it is cleared at once, while the repaint follows through the
    // event loop and has to be waited for.
    EXPECT_FALSE(Engine().IsDirty());
    EXPECT_TRUE(WaitUntil([&] { return sensor->draws > 0; }, 3000));
}

TEST_F(BoardActionsTest, OpeningRestoresAndMovingSavesThePlacement)
{
    QFGlobals::SetPreferences(std::make_shared<QFAppPreferences>());
    // The position and the size are stored under two keys with differently built names, each as
    // two numbers with a comma: "140,150" is x and y, "420,500" is width and height.
    QFGlobals::GetPreferences()->SetProperty(QStringLiteral("winPrefixkWinMain"), QStringLiteral("140,150"));
    QFGlobals::GetPreferences()->SetProperty(QStringLiteral("windowPrefix_kWinMain"), QStringLiteral("420,500"));
    myBoard->show();
    // The board opens once the application's Open has returned; no engine
    // is started here.
    QFAppGlobals::theSeverWatcher = nullptr;
    // Sent by hand, as the application's own opening is not run here. The engine pointer is null
    // for just this signal and is put back right after it.
    emit FrameworkApplication::Instance()->Opened();
    QFAppGlobals::theSeverWatcher = &Engine();
    ASSERT_TRUE(myBoard->HasOpened());
    EXPECT_FALSE(Engine().isRunning());
    EXPECT_EQ(myBoard->pos(), QPoint(140, 150));
    EXPECT_EQ(myBoard->size(), QSize(420, 500));
    myBoard->move(160, 170);
    myBoard->resize(430, 510);
    // Moves and resizes reach the board as events, so the new values turn up in the preferences
    // only after the event loop has run.
    EXPECT_TRUE(WaitUntil([] {
        return QFGlobals::GetPreferences()->GetProperty(QStringLiteral("windowPrefix_kWinMain")).toString() ==
               QStringLiteral("430,510");
    }, 2000));
    EXPECT_TRUE(WaitUntil([] {
        return QFGlobals::GetPreferences()->GetProperty(QStringLiteral("winPrefixkWinMain")).toString() ==
               QStringLiteral("160,170");
    }, 2000));
    // The preferences are global; dropping them keeps this placement away from later tests.
    QFGlobals::SetPreferences(nullptr);
}

TEST_F(BoardActionsTest, ATCPSensorTurnsUpAgainstALoopbackPeerAndItsTileRepaints)
{
    TcpListenerPeer peer;
    ASSERT_TRUE(peer.Start());
    auto sensor = std::make_shared<CountingSensor>();
    sensor->SetProperty(SensorProperty::Kind, SensorKind::TCPWatcher);
    sensor->SetProperty(SensorProperty::Address, QStringLiteral("127.0.0.1"));
    sensor->SetProperty(SensorProperty::Port, QString::number(peer.Port()));
    Engine().AddServer(sensor);
    // A short delay is set before the engine starts, so the first result comes well within the
    // limits below.
    Engine().SetDelay(100);
    myBoard->show();
    Engine().Run();
    ASSERT_TRUE(WaitUntil([&] { return sensor->GetProperty(SensorProperty::Status) == SensorStatus::Up; }, 10000));
    // The pass's flag reaches the board at its next tick.
    sensor->draws = 0;
    // The count was reset after the sensor turned up, so this waits for a repaint made by the
    // running board and engine together, with no tick called by hand.
    EXPECT_TRUE(WaitUntil([&] { return sensor->draws > 0; }, 5000));
    Engine().myDoQuit = true;
    // The engine's thread has to end before the peer stops and before the fixture destroys the
    // engine, so the test waits for it here.
    EXPECT_TRUE(Engine().StopAndWait(5000));
    peer.Stop();
}

TEST_F(BoardActionsTest, TheLegendShowsThePicturesAndTexts)
{
    HelpStatusIconsWindow* legend = HelpStatusIconsWindow::Instance();
    QPointer<HelpStatusIconsWindow> guard(legend);
    // Instance() has already shown the window; no separate show() is needed.
    EXPECT_TRUE(legend->isVisible());
    EXPECT_EQ(HelpStatusIconsWindow::Instance(), legend);
    EXPECT_EQ(legend->Title(), QStringLiteral("Help : Status Icons"));
    EXPECT_EQ(legend->size(), QSize(516, 184));
    EXPECT_TRUE(legend->IsFloating());
    EXPECT_EQ(legend->StaticText1->text(),
              QStringLiteral("Device up - Norvanne received the expected result from the device."));
    EXPECT_EQ(legend->StaticText2->text(),
              QStringLiteral("Device down - Norvanne received no result or a non-expected result from the device."));
    EXPECT_EQ(legend->StaticText3->text(),
              QStringLiteral("Indefinite state - most likely, Norvane never polled the device's state or the "
                             "sensor is disabled."));
    // The pictures are dereferenced below, so the test stops here if either could not be loaded.
    ASSERT_TRUE(new32() && flag32());
    // Both sides take the same trip through QPixmap: premultiplying and back
    // rounds half-transparent pixels differently from one CPU to another.
    const auto viaPixmap = [](const QImage& image) { return QPixmap::fromImage(image).toImage(); };
    EXPECT_EQ(legend->ImageWell1->pixmap().toImage(), viaPixmap(*new32()));
    EXPECT_EQ(legend->ImageWell2->pixmap().toImage(), viaPixmap(*flag32()));
    // The indefinite state has no picture, but its image well keeps its place and size in the
    // layout.
    EXPECT_TRUE(legend->ImageWell3->pixmap().isNull());
    EXPECT_EQ(legend->ImageWell3->geometry(), QRect(20, 122, 42, 42));
    for (QWidget* w : legend->findChildren<QWidget*>())
        EXPECT_TRUE(w->toolTip().isEmpty());

    // Closing ends it; the next use builds a new one.
    legend->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Only the flush of posted deletes ends the window. Until then the pointer would still lead to
    // the closed one.
    EXPECT_TRUE(guard.isNull());
    HelpStatusIconsWindow* next = HelpStatusIconsWindow::Instance();
    EXPECT_TRUE(next->isVisible());
    next->close();
}

TEST_F(BoardActionsTest, TheBoardClosesOnlyWhenTheProgramQuits)
{
    myBoard->show();
    // close() returns false when a window refuses its close event. No quit is under way here, so
    // the board stays visible and its timer goes on ticking.
    EXPECT_FALSE(myBoard->close());
    EXPECT_TRUE(myBoard->isVisible());
    EXPECT_TRUE(myBoard->Timer1->isActive());
}
