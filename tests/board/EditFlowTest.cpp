// The board's one way to edit a sensor: the type chooser while the kind is
// undefined, then the editor sheet of the kind, each modal; what Save and
// Cancel leave behind.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTest>

#include "board/ApacheServerpropertiesWindow.h"
#include "board/GenericWatcherProperties.h"
#include "board/BoardCanvas.h"
#include "board/MainWindow.h"
#include "board/SimpleHTTPWatcherProperties.h"
#include "board/TCPWatcherProperties.h"
#include "board/WatcherTypeChooser.h"
#include "BoardFixture.h"
#include "ModalScript.h"

namespace {

// Fills whatever editor sheet is up so that Save is enabled, and saves.
void FillAndSave(QWidget* w)
{
    // The chain finds out which sheet is open, so one step serves every kind. The addresses are
    // all on the loopback interface, which keeps any polling of a saved sensor on this machine.
    if (auto* apache = qobject_cast<ApacheServerpropertiesWindow*>(w)) {
        apache->NameField->setText(QStringLiteral("Apache here"));
        apache->AddressField->setText(QStringLiteral("http://127.0.0.1:1/"));
    } else if (auto* http = qobject_cast<SimpleHTTPWatcherProperties*>(w)) {
        http->NameField->setText(QStringLiteral("Page here"));
        http->AddressField->setText(QStringLiteral("http://127.0.0.1:1/"));
    } else if (auto* tcp = qobject_cast<TCPWatcherProperties*>(w)) {
        tcp->NameField->setText(QStringLiteral("Port here"));
        tcp->AddressField->setText(QStringLiteral("127.0.0.1"));
        tcp->PortField->setText(QStringLiteral("1"));
    } else if (auto* generic = qobject_cast<GenericWatcherProperties*>(w)) {
        generic->NameField->setText(QStringLiteral("Script here"));
        generic->AddressField->setText(QStringLiteral("http://127.0.0.1:1/s.php"));
        // The generic sheet also needs a property to choose. The entry is put in by hand, so no
        // script has to answer at the address.
        generic->PropertiesPopup->addItem(QStringLiteral("cpu : CPU load"));
        generic->PropertiesPopup->setEnabled(true);
    } else {
        ADD_FAILURE() << "no editor sheet: " << w->metaObject()->className();
        return;
    }
    // Every branch that gets this far has matched an editor sheet; any other widget has already
    // returned above.
    auto* sheet = static_cast<SensorEditorSheet*>(w);
    // A disabled button ignores clicks, so without this check the failure would show only as a
    // modal sheet that stays open.
    ASSERT_TRUE(sheet->SaveButton->isEnabled());
    QTest::mouseClick(sheet->SaveButton, Qt::LeftButton);
}

// Ends either kind of dialog. The editor sheets share a base class while the chooser is tried
// separately, hence the two casts.
void CancelSheet(QWidget* w)
{
    if (auto* sheet = qobject_cast<SensorEditorSheet*>(w))
        QTest::mouseClick(sheet->PushButton2, Qt::LeftButton);
    else if (auto* chooser = qobject_cast<WatcherTypeChooser*>(w))
        QTest::mouseClick(chooser->PushButton2, Qt::LeftButton);
    else
        ADD_FAILURE() << "no sheet: " << w->metaObject()->className();
}

// Builds a step that picks a kind in the chooser. The argument is the radio button's position, not
// a kind code: Generic is button 3 here but code 4 in DoAddWatcher(). It is captured by value
// because the step runs after this function has returned.
ModalScript::Step Choose(int button)
{
    return [button](QWidget* w) {
        auto* chooser = qobject_cast<WatcherTypeChooser*>(w);
        ASSERT_NE(chooser, nullptr) << "expected the type chooser, got " << w->metaObject()->className();
        // Every opening starts with the first kind chosen.
        EXPECT_TRUE(chooser->ServerTypeRadios[0]->isChecked());
        chooser->ServerTypeRadios[button]->setChecked(true);
        QTest::mouseClick(chooser->PushButton1, Qt::LeftButton);
    };
}

// Gives the class name expected for a kind. Anything that is not one of the three named kinds
// falls through to the generic sheet, so a misspelt kind would expect that one.
const char* SheetClassOf(const QString& kind)
{
    if (kind == SensorKind::Apache)
        return "ApacheServerpropertiesWindow";
    if (kind == SensorKind::HTTPPing)
        return "SimpleHTTPWatcherProperties";
    if (kind == SensorKind::TCPWatcher)
        return "TCPWatcherProperties";
    return "GenericWatcherProperties";
}

class EditFlowTest : public BoardFixture {
protected:
    void SetUp() override
    {
        // The engine has to be in place before the board is built, and TearDown removes the two in
        // the opposite order.
        BoardFixture::SetUp();
        myBoard = std::make_unique<MainWindow>();
        myBoard->show();
    }
    void TearDown() override
    {
        myBoard.reset();
        BoardFixture::TearDown();
    }
    std::unique_ptr<MainWindow> myBoard;
};

}  // namespace

// Codes 0, 1, 2 and 4 name a kind and go straight to its editor. Code 3, the separator's row in
// the "+" menu, and values outside the range such as -1 and 7 go through the chooser first, and
// the button picked there decides the kind.
TEST_F(EditFlowTest, EachKindCodeOpensItsEditorAndSaveAddsTheSensor)
{
    struct Case {
        int code;
        int chooserButton;  // -1: no chooser expected
        QString kind;
    } cases[] = {
        {0, -1, SensorKind::Apache},     {1, -1, SensorKind::HTTPPing},   {2, -1, SensorKind::TCPWatcher},
        {4, -1, SensorKind::Generic},    {3, 0, SensorKind::Apache},      {3, 3, SensorKind::Generic},
        {-1, 1, SensorKind::HTTPPing},   {7, 2, SensorKind::TCPWatcher},
    };
    // The sensors pile up over the cases, so the count has to grow by exactly one each time and
    // the new sensor is the last in the list.
    int expected = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind code " << c.code);
        ModalScript script;
        // The chooser's step has to be queued before the editor's, in the order in which the
        // dialogs open.
        if (c.chooserButton >= 0)
            script.Then(Choose(c.chooserButton));
        const char* sheetClass = SheetClassOf(c.kind);
        script.Then([sheetClass](QWidget* w) {
            EXPECT_STREQ(w->metaObject()->className(), sheetClass);
            FillAndSave(w);
        });
        // Cleared in each round, since the flag left by the previous save would hide a missing
        // one.
        Engine().SetClean();
        myBoard->DoAddWatcher(c.code);
        // DoAddWatcher() returns only after the last dialog has closed, so the script can be
        // checked straight away.
        EXPECT_TRUE(script.AllRun());
        ASSERT_EQ(SensorCount(), ++expected);
        const QFServerDefintionRef added = SensorAt(expected - 1);
        EXPECT_EQ(added->GetProperty(SensorProperty::Kind), c.kind);
        EXPECT_TRUE(Engine().IsDirty());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST_F(EditFlowTest, CancellingTheChooserShowsNoEditorAndAddsNothing)
{
    ModalScript script;
    script.Then(CancelSheet);
    // Code 3 names no kind, so the chooser is the first dialog, and cancelling it has to end the
    // whole edit.
    myBoard->DoAddWatcher(3);
    EXPECT_TRUE(script.AllRun());
    EXPECT_EQ(SensorCount(), 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(EditFlowTest, CancellingAnEditorAddsNothing)
{
    // Code 3 is left out because it opens the chooser, which has a test of its own.
    for (int code : {0, 1, 2, 4}) {
        ModalScript script;
        script.Then(CancelSheet);
        myBoard->DoAddWatcher(code);
        EXPECT_TRUE(script.AllRun()) << code;
    }
    EXPECT_EQ(SensorCount(), 0);
}

// The kind picked in the chooser may reach the sensor only through the editor's Save. Writing it
// when the chooser closes would leave a half-configured sensor after a cancel.
TEST_F(EditFlowTest, AKindChosenAndThenCancelledInTheEditorLeavesTheSensorAsItWas)
{
    // A sensor the device finder listed, kind not yet set.
    QFServerDefintionRef found = AddSensor(QStringLiteral("127.0.0.9"), SensorKind::Undefined);
    found->SetProperty(SensorProperty::Address, QStringLiteral("127.0.0.9"));
    ModalScript script;
    script.Then(Choose(2)).Then([](QWidget* w) {
        auto* tcp = qobject_cast<TCPWatcherProperties*>(w);
        ASSERT_NE(tcp, nullptr);
        // The editor is filled from the stored sensor although its kind is still undefined.
        EXPECT_EQ(tcp->AddressField->text(), QStringLiteral("127.0.0.9"));
        tcp->AddressField->setText(QStringLiteral("changed"));
        tcp->PortField->setText(QStringLiteral("22"));
        CancelSheet(w);
    });
    myBoard->DoEditWatcher(found, myBoard.get());
    EXPECT_TRUE(script.AllRun());
    EXPECT_EQ(found->GetProperty(SensorProperty::Kind), SensorKind::Undefined);
    EXPECT_EQ(found->GetProperty(SensorProperty::Address), QStringLiteral("127.0.0.9"));
    // The port must be absent, not merely empty: a cancel may not create properties either.
    EXPECT_FALSE(found->HasProperty(SensorProperty::Port));
    EXPECT_EQ(SensorCount(), 1);
}

TEST_F(EditFlowTest, AKindChosenAndSavedIsWrittenWithTheEditorsFields)
{
    QFServerDefintionRef found = AddSensor(QStringLiteral("127.0.0.9"), SensorKind::Undefined);
    ModalScript script;
    script.Then(Choose(2)).Then(FillAndSave);
    // Adding the sensor is part of the setup, so the flag is cleared here and the last check
    // speaks for the edit alone.
    Engine().SetClean();
    myBoard->DoEditWatcher(found, myBoard.get());
    EXPECT_TRUE(script.AllRun());
    // The one Save writes both the kind from the chooser and the port typed into the editor.
    EXPECT_EQ(found->GetProperty(SensorProperty::Kind), SensorKind::TCPWatcher);
    EXPECT_EQ(found->GetProperty(SensorProperty::Port), QStringLiteral("1"));
    // Already listed: no second copy, no dirty flag.
    EXPECT_EQ(SensorCount(), 1);
    EXPECT_FALSE(Engine().IsDirty());
}

TEST_F(EditFlowTest, ASensorWithAKindSkipsTheChooser)
{
    // The kind is written in capitals here and still has to lead to the HTTP editor.
    QFServerDefintionRef sensor = AddSensor(QStringLiteral("web"), QStringLiteral("HTTPPING"));
    // The page's address is stored under URL, and that is what the editor has to show in its
    // address field.
    sensor->SetProperty(SensorProperty::URL, QStringLiteral("http://127.0.0.1:1/a"));
    ModalScript script;
    script.Then([](QWidget* w) {
        auto* http = qobject_cast<SimpleHTTPWatcherProperties*>(w);
        ASSERT_NE(http, nullptr) << w->metaObject()->className();
        EXPECT_EQ(http->AddressField->text(), QStringLiteral("http://127.0.0.1:1/a"));
        http->NameField->setText(QStringLiteral("renamed"));
        QTest::mouseClick(http->SaveButton, Qt::LeftButton);
    });
    myBoard->DoEditWatcher(sensor, myBoard.get());
    EXPECT_TRUE(script.AllRun());
    EXPECT_EQ(sensor->GetProperty(SensorProperty::Name), QStringLiteral("renamed"));
    EXPECT_EQ(SensorCount(), 1);
}

TEST_F(EditFlowTest, AnUnknownKindOrNoSensorOpensNothing)
{
    QFServerDefintionRef odd = AddSensor(QStringLiteral("odd"), QStringLiteral("smtp"));
    // The script has no steps, as no dialog is expected. Both calls have to return by themselves;
    // an opened modal sheet would hold them up.
    ModalScript script(300);
    myBoard->DoEditWatcher(odd, myBoard.get());
    myBoard->DoEditWatcher(nullptr, myBoard.get());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// A second mouse-down counts as a double click by position alone. The sequence is (10, 90), which
// selects, (11, 90), which only selects again because x differs by one, and then (11, 90) twice
// more, each matching the recorded point and opening the editor.
TEST_F(EditFlowTest, TwoMouseDownsOnOnePixelEditEvenLongApartAndOnePixelOffOnlySelects)
{
    AddSensor(QStringLiteral("first"), SensorKind::Apache);
    AddSensor(QStringLiteral("second"), SensorKind::Apache);

    // The first click ever, at (0, 0), is no double click.
    {
        ModalScript none(200);
        // A recorded point that began as zeros would match this very pixel, which is why the first
        // click is made here.
        myBoard->Canvas1_MouseDown(0, 0);
        EXPECT_EQ(none.StepsRun(), 0);
        EXPECT_EQ(myBoard->mySelectedWatcher, 0);
    }
    myBoard->Canvas1_MouseDown(10, 90);
    QTest::qWait(50);
    myBoard->Canvas1_MouseDown(11, 90);  // one pixel off
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    int edits = 0;
    for (int round = 0; round < 2; ++round) {
        // Each round has a script of its own, because each mouse-down has to open its own editor.
        ModalScript script;
        script.Then([&edits](QWidget* w) {
            auto* apache = qobject_cast<ApacheServerpropertiesWindow*>(w);
            ASSERT_NE(apache, nullptr);
            EXPECT_EQ(apache->NameField->text(), QStringLiteral("second"));
            ++edits;
            CancelSheet(w);
        });
        myBoard->Canvas1_MouseDown(11, 90);
        EXPECT_TRUE(script.AllRun());
        // The point stays recorded, so the same pixel edits again.
        EXPECT_EQ(myBoard->myMouseLastX, 11);
        EXPECT_EQ(myBoard->myMouseLastY, 90);
    }
    EXPECT_EQ(edits, 2);
    // y 90 lies on the second tile, so the selection stays at index 1 through both edits.
    EXPECT_EQ(myBoard->mySelectedWatcher, 1);
}

TEST_F(EditFlowTest, ADoubleClickWithTheMouseOpensTheEditor)
{
    AddSensor(QStringLiteral("only"), SensorKind::TCPWatcher);
    // Waiting from before the first click, so an editor opened too early would be met as well.
    ModalScript script;
    script.Then(CancelSheet);
    // What a double click delivers: a press and release, then a double-click
    // event in place of the second press.
    QTest::mouseClick(myBoard->Canvas1, Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    QTest::mouseDClick(myBoard->Canvas1, Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
    // The editor may open after the event has been delivered, so the event loop runs until the
    // script has cancelled it.
    EXPECT_TRUE(WaitUntil([&] { return script.AllRun(); }, 5000));
}

TEST_F(EditFlowTest, NoSecondEditStartsWhileASheetIsUp)
{
    QFServerDefintionRef a = AddSensor(QStringLiteral("a"), SensorKind::Apache);
    QFServerDefintionRef b = AddSensor(QStringLiteral("b"), SensorKind::TCPWatcher);
    ModalScript script;
    // This step runs inside the outer DoEditWatcher() call, while the sheet for a is still open.
    script.Then([&](QWidget* w) {
        EXPECT_TRUE(myBoard->IsEditing());
        // Another window's menu asking for an edit meanwhile changes nothing.
        myBoard->DoEditWatcher(b, myBoard.get());
        // Both nested calls have to return at once without opening a sheet. Otherwise they would
        // block here and the outer edit could not finish.
        myBoard->DoAddWatcher(0);
        auto* apache = qobject_cast<ApacheServerpropertiesWindow*>(w);
        ASSERT_NE(apache, nullptr);
        EXPECT_EQ(apache->EditedDefinition(), a);
        // The sheet of the first edit is still the active one, so nothing was stacked on top of
        // it.
        EXPECT_EQ(QApplication::activeModalWidget(), w);
        CancelSheet(w);
    });
    myBoard->DoEditWatcher(a, myBoard.get());
    EXPECT_TRUE(script.AllRun());
    // The editing mark has to be cleared after a cancel too, or no later edit could start.
    EXPECT_FALSE(myBoard->IsEditing());
    EXPECT_EQ(SensorCount(), 2);
}

TEST_F(EditFlowTest, EverySheetOpeningStartsFromTheLayout)
{
    QFServerDefintionRef sensor = AddSensor(QStringLiteral("stored"), SensorKind::Apache);
    sensor->SetProperty(SensorProperty::Address, QStringLiteral("http://127.0.0.1:1"));
    ModalScript first;
    first.Then([](QWidget* w) {
        auto* apache = qobject_cast<ApacheServerpropertiesWindow*>(w);
        ASSERT_NE(apache, nullptr);
        // Typed but not saved. The next opening must show the stored name again, so neither the
        // sheet nor the sensor may keep this text.
        apache->NameField->setText(QStringLiteral("typed, then cancelled"));
        CancelSheet(w);
    });
    myBoard->DoEditWatcher(sensor, myBoard.get());
    ModalScript second;
    second.Then([](QWidget* w) {
        auto* apache = qobject_cast<ApacheServerpropertiesWindow*>(w);
        ASSERT_NE(apache, nullptr);
        EXPECT_EQ(apache->NameField->text(), QStringLiteral("stored"));
        CancelSheet(w);
    });
    myBoard->DoEditWatcher(sensor, myBoard.get());
    EXPECT_TRUE(second.AllRun());
    EXPECT_EQ(sensor->GetProperty(SensorProperty::Name), QStringLiteral("stored"));
}

TEST_F(EditFlowTest, EverySavedEditAndRemovalIsToldToTheEnginesObserverAndACancelIsNot)
{
    int told = 0;
    Engine().SetSettingsObserver([&told] { ++told; });
    QFServerDefintionRef sensor = AddSensor(QStringLiteral("Port"));
    // Adding the sensor may already have told the observer, so the count starts again here. From
    // now on the save brings it to 1, the cancel leaves it there and the removal makes it 2.
    told = 0;

    ModalScript save;
    save.Then(FillAndSave);
    myBoard->DoEditWatcher(sensor, myBoard.get());
    ASSERT_TRUE(save.AllRun());
    EXPECT_EQ(told, 1) << "a saved edit of a listed sensor";

    ModalScript cancel;
    cancel.Then(CancelSheet);
    myBoard->DoEditWatcher(sensor, myBoard.get());
    ASSERT_TRUE(cancel.AllRun());
    EXPECT_EQ(told, 1) << "a cancelled edit";

    // Selects the only sensor and thereby enables the button. The index stays 0 after the removal,
    // which puts the second click past the end.
    myBoard->Canvas1_MouseDown(10, 10);
    QTest::mouseClick(myBoard->DeleteButton, Qt::LeftButton);
    EXPECT_EQ(SensorCount(), 0);
    EXPECT_EQ(told, 2) << "the board's remove";
    // "-" past the end removes nothing, and tells nobody.
    QTest::mouseClick(myBoard->DeleteButton, Qt::LeftButton);
    EXPECT_EQ(told, 2);
    // The observer refers to a local variable, while the engine lives on until TearDown. It has to
    // be detached before that variable is gone.
    Engine().SetSettingsObserver(nullptr);
}
