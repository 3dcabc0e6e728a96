// The Apache, TCP and simple HTTP editor sheets: what they load, when Save
// is enabled, the trailing "/" rule, the port field and popup, the masked
// password; shown as plain windows here, so Save and Cancel close them
// without a modal loop.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "board/ApacheServerpropertiesWindow.h"
#include "board/SimpleHTTPWatcherProperties.h"
#include "board/TCPWatcherProperties.h"
#include "BoardFixture.h"

namespace {

// Fetches the sheet through Instance() and loads the sensor before the window is shown, so the
// first checks in a test already see the loaded fields. The pointer is borrowed: a sheet that
// closes is deleted later, so a test that needs it after a close must hold it in a QPointer.
template <class Sheet>
Sheet* OpenSheet(const QFServerDefintionRef& sensor)
{
    Sheet* sheet = Sheet::Instance();
    sheet->StartEdit(sensor);
    sheet->show();
    return sheet;
}

// Every tooltip of the window and its controls.
QStringList HelpTags(QWidget* w)
{
    // The window's own tooltip comes first; findChildren then searches the whole tree below it, so
    // controls nested in other widgets are covered too.
    QStringList tags{w->toolTip()};
    for (QWidget* child : w->findChildren<QWidget*>())
        tags.append(child->toolTip());
    return tags;
}

// Adds the sheet handling that the tests share. Sheets are addressed through their common base
// SensorEditorSheet, so one Save and one TearDown serve the Apache, TCP and HTTP editors alike.
class EditorSheetTest : public BoardFixture {
protected:
    void TearDown() override
    {
        // Several tests end with their sheet still open. topLevelWidgets returns a list by value,
        // so closing windows inside the loop does not disturb the iteration, and the cast leaves
        // other top-level windows alone.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<SensorEditorSheet*>(w))
                w->close();
        }
        BoardFixture::TearDown();
    }
    // Saves and answers whether the sheet is gone afterwards.
    bool Save(SensorEditorSheet* sheet)
    {
        // The QPointer turns null when the sheet is destroyed, whereas the raw pointer would
        // dangle. A click on a disabled Save button leaves the sheet alive, so the answer is then
        // false.
        QPointer<SensorEditorSheet> guard(sheet);
        QTest::mouseClick(sheet->SaveButton, Qt::LeftButton);
        // A deleteLater request is carried out by an event loop, and none is running here.
        // Delivering the DeferredDelete events by hand makes the deletion happen before the guard
        // is read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return guard.isNull();
    }
};

}  // namespace

TEST_F(EditorSheetTest, ANewApacheSensorOpensWithTheDefaultsAndSavesThem)
{
    QFServerDefintionRef sensor = QFServerDefintion::Create();
    sensor->SetProperty(SensorProperty::Kind, SensorKind::Apache);
    // The sensor has a kind but neither name nor address, so the texts checked below are the
    // defaults. The address "-" counts as filled in, which is why Save is enabled without any
    // typing.
    auto* sheet = OpenSheet<ApacheServerpropertiesWindow>(sensor);
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("-"));
    EXPECT_EQ(sheet->size(), QSize(534, 210));
    EXPECT_EQ(sheet->NameField->text(), QStringLiteral("[unnamed]"));
    EXPECT_EQ(sheet->AddressField->text(), QStringLiteral("-"));
    EXPECT_TRUE(sheet->SaveButton->isEnabled());
    EXPECT_TRUE(sheet->SaveButton->isDefault());
    EXPECT_EQ(sheet->SaveButton->text(), QStringLiteral("Save"));
    EXPECT_EQ(sheet->PushButton2->text(), QStringLiteral("Cancel"));
    // Clears the dirty flag first, so that the check after Save can only see a change made by
    // saving.
    Engine().SetClean();
    EXPECT_TRUE(Save(sheet));
    EXPECT_EQ(sensor->GetProperty(SensorProperty::Address), QStringLiteral("-"));
    // The sensor was created outside the repository and Save is what adds it. The next check
    // compares the references: the very sensor passed to the sheet must be listed, not a copy.
    ASSERT_EQ(SensorCount(), 1);
    EXPECT_EQ(SensorAt(0), sensor);
    EXPECT_TRUE(Engine().IsDirty());
}

TEST_F(EditorSheetTest, TheApacheAndTCPEditorsDropOneTrailingSlash)
{
    // One slash at most is removed, and only at the end: "8080//" keeps one of its two, and "/x"
    // is untouched. A lone "/" passes the check for an empty field, which looks at the typed text,
    // and is then stored as an empty address.
    struct Case {
        QString typed;
        QString stored;
    } cases[] = {
        {QStringLiteral("http://127.0.0.1:8080/"), QStringLiteral("http://127.0.0.1:8080")},
        {QStringLiteral("http://127.0.0.1:8080//"), QStringLiteral("http://127.0.0.1:8080/")},
        {QStringLiteral("/"), QString()},
        {QStringLiteral("host"), QStringLiteral("host")},
        {QStringLiteral("/x"), QStringLiteral("/x")},
    };
    for (const Case& c : cases) {
        QFServerDefintionRef apache = QFServerDefintion::Create();
        auto* a = OpenSheet<ApacheServerpropertiesWindow>(apache);
        a->AddressField->setText(c.typed);
        ASSERT_TRUE(a->SaveButton->isEnabled()) << c.typed.toStdString();
        ASSERT_TRUE(Save(a));
        EXPECT_EQ(apache->GetProperty(SensorProperty::Address), c.stored) << c.typed.toStdString();
        // The sensor was created without a kind, so the value found here was written by the sheet
        // on saving.
        EXPECT_EQ(apache->GetProperty(SensorProperty::Kind), SensorKind::Apache);

        QFServerDefintionRef tcp = QFServerDefintion::Create();
        auto* t = OpenSheet<TCPWatcherProperties>(tcp);
        t->AddressField->setText(c.typed);
        // Without a port the TCP sheet keeps Save disabled, and the click in Save would leave the
        // sheet open.
        t->PortField->setText(QStringLiteral("80"));
        ASSERT_TRUE(Save(t));
        EXPECT_EQ(tcp->GetProperty(SensorProperty::Address), c.stored) << c.typed.toStdString();
        EXPECT_EQ(tcp->GetProperty(SensorProperty::Kind), SensorKind::TCPWatcher);
    }
}

TEST_F(EditorSheetTest, AnEmptyAddressDisablesSaveAndReturnThenDoesNothing)
{
    QFServerDefintionRef sensor = QFServerDefintion::Create();
    auto* sheet = OpenSheet<ApacheServerpropertiesWindow>(sensor);
    sheet->AddressField->clear();
    EXPECT_FALSE(sheet->SaveButton->isEnabled());
    // Watches the sheet through two presses of Return: it must survive the first, with Save
    // disabled, and be gone after the second.
    QPointer<ApacheServerpropertiesWindow> guard(sheet);
    // Return in a field acts through the default button, which is Save. As that is disabled, the
    // sheet must stay open and the sensor must not reach the repository.
    QTest::keyClick(sheet->AddressField, Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(guard.isNull());
    EXPECT_EQ(SensorCount(), 0);
    // A single space is enough, because the check does not trim the text. The same space is found
    // again in the stored address at the end.
    QTest::keyClicks(sheet->AddressField, QStringLiteral(" "));
    EXPECT_TRUE(sheet->SaveButton->isEnabled());
    // The name plays no part; an empty one is saved as it is.
    sheet->NameField->clear();
    EXPECT_TRUE(sheet->SaveButton->isEnabled());
    QTest::keyClick(sheet->AddressField, Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    // QString compares null and empty as equal, so this accepts either form of an empty name.
    EXPECT_EQ(sensor->GetProperty(SensorProperty::Name), QString());
    EXPECT_EQ(sensor->GetProperty(SensorProperty::Address), QStringLiteral(" "));
}

TEST_F(EditorSheetTest, CancelAndEscapeLeaveTheSensorUnchanged)
{
    QFServerDefintionRef sensor = QFServerDefintion::Create();
    // Gives the sensor a value that could be overwritten. Had the first sheet saved, the address
    // would read "typed", so the final check would notice.
    sensor->SetProperty(SensorProperty::Address, QStringLiteral("http://127.0.0.1:1"));
    auto* sheet = OpenSheet<ApacheServerpropertiesWindow>(sensor);
    sheet->NameField->setText(QStringLiteral("typed"));
    sheet->AddressField->setText(QStringLiteral("typed/"));
    QPointer<ApacheServerpropertiesWindow> guard(sheet);
    // PushButton2 is the Cancel button. Save is enabled at this point, so nothing but the choice
    // of button keeps the typed values out of the sensor.
    QTest::mouseClick(sheet->PushButton2, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());

    // The same sensor goes into a second kind of sheet, which also checks that the cancelled one
    // left nothing behind. Address and port are both filled, so Escape is tested on a sheet that
    // could have been saved.
    auto* tcp = OpenSheet<TCPWatcherProperties>(sensor);
    tcp->PortField->setText(QStringLiteral("22"));
    QTest::keyClick(tcp, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_EQ(sensor->GetProperty(SensorProperty::Name), QStringLiteral("[unnamed]"));
    EXPECT_EQ(sensor->GetProperty(SensorProperty::Address), QStringLiteral("http://127.0.0.1:1"));
    // Each editor writes its own kind on saving, so a kind that is still Undefined shows that
    // neither sheet stored anything.
    EXPECT_EQ(sensor->GetProperty(SensorProperty::Kind), SensorKind::Undefined);
    EXPECT_FALSE(sensor->HasProperty(SensorProperty::Port));
    EXPECT_EQ(SensorCount(), 0);
}

TEST_F(EditorSheetTest, TheTCPEditorNeedsAddressAndPort)
{
    QFServerDefintionRef sensor = QFServerDefintion::Create();
    auto* sheet = OpenSheet<TCPWatcherProperties>(sensor);
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Untitled"));
    EXPECT_EQ(sheet->size(), QSize(520, 261));
    // The default address "-" already counts as filled, so the empty port alone holds Save back at
    // first. The steps below then empty one field at a time to show that each of them is required.
    EXPECT_EQ(sheet->AddressField->text(), QStringLiteral("-"));
    EXPECT_EQ(sheet->PortField->text(), QString());
    EXPECT_FALSE(sheet->SaveButton->isEnabled());
    QTest::keyClicks(sheet->PortField, QStringLiteral("8"));
    EXPECT_TRUE(sheet->SaveButton->isEnabled());
    sheet->AddressField->clear();
    EXPECT_FALSE(sheet->SaveButton->isEnabled());
    sheet->AddressField->setText(QStringLiteral("127.0.0.1"));
    sheet->PortField->clear();
    EXPECT_FALSE(sheet->SaveButton->isEnabled());
}

TEST_F(EditorSheetTest, ATCPSensorOpensWithItsAddressAndPort)
{
    QFServerDefintionRef sensor = QFServerDefintion::Create();
    sensor->SetProperty(SensorProperty::Kind, SensorKind::TCPWatcher);
    sensor->SetProperty(SensorProperty::Address, QStringLiteral("127.0.0.21"));
    sensor->SetProperty(SensorProperty::Port, QStringLiteral("80"));
    sensor->SetProperty(SensorProperty::Name, QStringLiteral("IP 127.0.0.21"));
    // All fields come from the stored properties. With address and port both present, Save is
    // enabled at once, before any edit.
    auto* sheet = OpenSheet<TCPWatcherProperties>(sensor);
    EXPECT_EQ(sheet->NameField->text(), QStringLiteral("IP 127.0.0.21"));
    EXPECT_EQ(sheet->AddressField->text(), QStringLiteral("127.0.0.21"));
    EXPECT_EQ(sheet->PortField->text(), QStringLiteral("80"));
    EXPECT_TRUE(sheet->SaveButton->isEnabled());
}

TEST_F(EditorSheetTest, ThePortFieldTakesAtMostSixDigitsAndStoresThemAsTyped)
{
    QFServerDefintionRef sensor = QFServerDefintion::Create();
    auto* sheet = OpenSheet<TCPWatcherProperties>(sensor);
    // The text holds nine digits among letters, a hyphen and a space. The others are refused and
    // the first six digits fill the field. Key clicks are needed because QLineEdit's setText
    // bypasses validators.
    QTest::keyClicks(sheet->PortField, QStringLiteral("9a9-9 99x9999"));
    EXPECT_EQ(sheet->PortField->text(), QStringLiteral("999999"));
    // Selecting the text lets the next digits replace it; a full field would take no more. The
    // limit is on the number of digits, not on the value, so 99999 is stored as typed although TCP
    // ports end at 65535.
    sheet->PortField->selectAll();
    QTest::keyClicks(sheet->PortField, QStringLiteral("99999"));
    EXPECT_EQ(sheet->PortField->text(), QStringLiteral("99999"));
    sheet->AddressField->setText(QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(Save(sheet));
    EXPECT_EQ(sensor->GetProperty(SensorProperty::Port), QStringLiteral("99999"));

    // Opens the saved sensor again, so the field starts with "99999" and the "0" replaces it. Zero
    // is accepted like other digits.
    auto* again = OpenSheet<TCPWatcherProperties>(sensor);
    again->PortField->selectAll();
    QTest::keyClicks(again->PortField, QStringLiteral("0"));
    ASSERT_TRUE(Save(again));
    EXPECT_EQ(sensor->GetProperty(SensorProperty::Port), QStringLiteral("0"));
}

TEST_F(EditorSheetTest, ThePortPopupOffersTheWellKnownPortsAndFillsTheField)
{
    QFServerDefintionRef sensor = QFServerDefintion::Create();
    auto* sheet = OpenSheet<TCPWatcherProperties>(sensor);
    // The order matters, since the popup is compared row by row: http stands first, and the rest
    // follow by rising port number.
    const QStringList expected = {
        "80 : http",    "7 : echo",   "9 : discard", "11 : sysstat",        "21 : ftp",    "25 : smtp",
        "37 : time",    "49 : tacacs", "53 : domain", "66 : Oracle SQL*NET", "69 : tftp",  "79 : finger",
        "107 : rtelnet", "109 : pop2", "110 : pop3",  "111 : SUN rpc",
    };
    // Stops the test when the counts differ, so the loop below does not compare rows that are not
    // there.
    ASSERT_EQ(sheet->PopupMenu1->count(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(sheet->PopupMenu1->itemText(i), expected[i]);

    // Starts from a typed port that is not in the popup, so the first choice has to replace
    // existing text.
    QTest::keyClicks(sheet->PortField, QStringLiteral("4711"));
    // The port is the number before the colon. Row 15, "111 : SUN rpc", gives "111", and row 9,
    // "66 : Oracle SQL*NET", gives "66", so the length of the number and signs in the service name
    // make no difference.
    struct Case {
        int row;
        QString port;
    } cases[] = {{15, "111"}, {9, "66"}, {0, "80"}, {1, "7"}};
    for (const Case& c : cases) {
        sheet->PopupMenu1->setCurrentIndex(c.row);
        // QComboBox sends activated only for a choice made by the user, not for setCurrentIndex,
        // so the signal is emitted by hand.
        emit sheet->PopupMenu1->activated(c.row);
        EXPECT_EQ(sheet->PortField->text(), c.port) << c.row;
    }
    // A port from the popup counts as typed: with the address "-" Save is on.
    EXPECT_TRUE(sheet->SaveButton->isEnabled());
    // The popup does not follow the field.
    sheet->PortField->setText(QStringLiteral("22"));
    // Row 1 is still the choice made by the last case above.
    EXPECT_EQ(sheet->PopupMenu1->currentIndex(), 1);
}

TEST_F(EditorSheetTest, TheHTTPEditorNeedsAURLAndKeepsItsSlash)
{
    QFServerDefintionRef sensor = QFServerDefintion::Create();
    sensor->SetProperty(SensorProperty::Address, QStringLiteral("127.0.0.7"));  // found by the device finder
    auto* sheet = OpenSheet<SimpleHTTPWatcherProperties>(sensor);
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Untitled"));
    EXPECT_EQ(sheet->size(), QSize(517, 255));
    EXPECT_EQ(sheet->NameField->text(), QStringLiteral("[unnamed]"));
    // This sheet's AddressField shows the URL property and not Address. The sensor has an Address
    // but no URL, so the field is empty and Save is disabled.
    EXPECT_EQ(sheet->AddressField->text(), QString());
    EXPECT_FALSE(sheet->SaveButton->isEnabled());
    sheet->RealmUserIDField->setText(QStringLiteral("user"));
    EXPECT_FALSE(sheet->SaveButton->isEnabled());
    QTest::keyClicks(sheet->AddressField, QStringLiteral("http://127.0.0.1:9/page/"));
    EXPECT_TRUE(sheet->SaveButton->isEnabled());
    ASSERT_TRUE(Save(sheet));
    EXPECT_EQ(sensor->GetProperty(SensorProperty::Kind), SensorKind::HTTPPing);
    EXPECT_EQ(sensor->GetProperty(SensorProperty::URL), QStringLiteral("http://127.0.0.1:9/page/"));
    EXPECT_EQ(sensor->GetProperty(SensorProperty::UserId), QStringLiteral("user"));
    // HasProperty shows that an empty password is stored and not left out, which the comparison
    // with QString() does not make plain.
    EXPECT_TRUE(sensor->HasProperty(SensorProperty::Password));
    EXPECT_EQ(sensor->GetProperty(SensorProperty::Password), QString());
    // The URL went into its own property, so the address set at the start must be unchanged.
    EXPECT_EQ(sensor->GetProperty(SensorProperty::Address), QStringLiteral("127.0.0.7"));
}

TEST_F(EditorSheetTest, ThePasswordIsMaskedAndInNoHelpTag)
{
    const QString secret = QStringLiteral("s3cret-Pa55");
    QFServerDefintionRef sensor = QFServerDefintion::Create();
    sensor->SetProperty(SensorProperty::URL, QStringLiteral("http://127.0.0.1:9/"));
    sensor->SetProperty(SensorProperty::UserId, QStringLiteral("admin"));
    sensor->SetProperty(SensorProperty::Password, secret);
    auto* sheet = OpenSheet<SimpleHTTPWatcherProperties>(sensor);
    EXPECT_EQ(sheet->RealmPasswordField->echoMode(), QLineEdit::Password);
    EXPECT_EQ(sheet->RealmPasswordField->text(), secret);
    EXPECT_NE(sheet->RealmPasswordField->displayText(), secret);
    // In Password mode displayText returns the mask characters. Looking for the first three
    // letters also catches a field that would show part of the text.
    EXPECT_FALSE(sheet->RealmPasswordField->displayText().contains(QStringLiteral("s3c")));
    // Typing is checked apart from loading, because an echo mode such as PasswordEchoOnEdit masks
    // a loaded text but reveals it during editing. The cursor stands at the end after loading, so
    // "xyz" is appended, as the saved value confirms.
    QTest::keyClicks(sheet->RealmPasswordField, QStringLiteral("xyz"));
    EXPECT_FALSE(sheet->RealmPasswordField->displayText().contains(QStringLiteral("xyz")));
    for (const QString& tag : HelpTags(sheet))
        EXPECT_FALSE(tag.contains(QStringLiteral("s3cret"))) << tag.toStdString();
    ASSERT_TRUE(Save(sheet));
    EXPECT_EQ(sensor->GetProperty(SensorProperty::Password), secret + QStringLiteral("xyz"));
}

TEST_F(EditorSheetTest, TheInfoLabelCarriesTheExplanationAsItsHelpTag)
{
    auto* apache = OpenSheet<ApacheServerpropertiesWindow>(QFServerDefintion::Create());
    // The label is found by its text. If none reads "Info" the pointer stays null, and the
    // assertion below ends the test before it is used.
    QLabel* info = nullptr;
    for (QLabel* label : apache->findChildren<QLabel*>()) {
        if (label->text() == QStringLiteral("Info"))
            info = label;
    }
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->toolTip().startsWith(QStringLiteral("Apache Server-Status Sensor\n\nThis module retrieves")));
    EXPECT_TRUE(info->font().bold());
    EXPECT_TRUE(info->font().italic());
    EXPECT_EQ(apache->AddressField->toolTip(),
              QStringLiteral("Enter the URL of the 'server-status' module.\n\nThis sensor requires Apache's "
                             "'server-status' to be installed and enabled on the server."));
    auto* tcp = OpenSheet<TCPWatcherProperties>(QFServerDefintion::Create());
    EXPECT_EQ(tcp->PortField->toolTip(), QStringLiteral("Numerical value (e.g. 80)"));
    EXPECT_EQ(tcp->AddressField->toolTip(),
              QStringLiteral("IP-Address or fully qualified name.\nDon't use URLs like 'http://.../'"));
}

TEST_F(EditorSheetTest, FieldsWidenAndButtonsKeepToTheCornerAsTheSheetGrows)
{
    auto* sheet = OpenSheet<TCPWatcherProperties>(QFServerDefintion::Create());
    // The sheet grows from 520 by 261 to 620 by 301. Address field, popup and Save all end at x =
    // 600, for instance 149 + 451, which leaves 20 pixels to the right edge. The buttons end at y
    // = 281, 20 above the bottom, and Cancel ends 12 pixels left of Save.
    sheet->resize(620, 301);
    EXPECT_EQ(sheet->AddressField->geometry(), QRect(149, 98, 451, 22));
    EXPECT_EQ(sheet->SaveButton->geometry(), QRect(531, 261, 69, 20));
    EXPECT_EQ(sheet->PushButton2->geometry(), QRect(450, 261, 69, 20));
    EXPECT_EQ(sheet->PopupMenu1->geometry(), QRect(419, 134, 181, 20));
}

TEST_F(EditorSheetTest, StandardKeysWorkInTheFields)
{
    auto* sheet = OpenSheet<ApacheServerpropertiesWindow>(QFServerDefintion::Create());
    sheet->AddressField->setText(QStringLiteral("http://127.0.0.1"));
    // Puts the cursor inside the text, so that neither the full selection nor position 0 is
    // already there before the keys are pressed.
    sheet->AddressField->setCursorPosition(3);
    QTest::keyClick(sheet->AddressField, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(sheet->AddressField->selectedText(), QStringLiteral("http://127.0.0.1"));
    // Selecting all left the cursor at the end. One press must take it to the start of the field,
    // not merely back by a word, and must drop the selection.
    QTest::keyClick(sheet->AddressField, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(sheet->AddressField->cursorPosition(), 0);
    EXPECT_FALSE(sheet->AddressField->hasSelectedText());
}
