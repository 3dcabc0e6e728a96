// The bound controls on their own: when they report to their master, what
// value they hand over, and the standard keys of an edit field.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

#include "framework/desktop/HelpTag.h"
#include "centers/QFActionTarget.h"
#include "centers/QFBevelButton.h"
#include "centers/QFCheckBox.h"
#include "centers/QFEditField.h"
#include "centers/QFMasterView.h"
#include "centers/QFPopupMenu.h"
#include "centers/QFStaticText.h"
#include "support/QtPrinters.h"

namespace {

// Records the value of each control that reports, as the list reads it.
class RecordingMaster : public QFMasterView {
public:
    QStringList values;
    // The value is read while the report is being made, so the list shows what the control held at
    // that moment. The cast requires a reporting control that is also a QFBoundControl.
    void NotifySlaveChanged(QFSlaveView* control) override
    {
        values << dynamic_cast<QFBoundControl*>(control)->ReadValue();
    }
};

// The two lists grow together, so the same index in both belongs to one call.
class RecordingTarget : public QFActionTarget {
public:
    QStringList messages;
    QList<QObject*> senders;
    void PerformAction(QObject* sender, const QString& message) override
    {
        senders << sender;
        messages << message;
    }
};

}  // namespace

TEST(BoundControls, OnlyALiveControlWithAMasterReports)
{
    QWidget window;
    QFEditField field(&window);
    QFStaticText text(&window);
    QFCheckBox box(&window, "Show Growl Alert");
    QFPopupMenu popup(&window);
    // Adding items to an empty combo box makes the first one current, so the popup starts at
    // "Host" and a move to index 1 is a real change.
    popup.addItems({"Host", "URL"});
    RecordingMaster master;

    // Live but without a master, then attached but silent: nowhere to go.
    field.EnableNotifications();
    field.SetNewValue("no master");
    for (QFBoundControl* control : std::initializer_list<QFBoundControl*>{&field, &text, &box, &popup}) {
        // Attaching hands over the master and the data key, and must not itself cause a report.
        // The empty list checked after the silent changes covers this too.
        control->AttachMasterView(&master, "t.f");
        EXPECT_EQ(control->GetDataKey(), "t.f");
        control->DisableNotifications();
        EXPECT_FALSE(dynamic_cast<QWidget*>(control)->isEnabled()) << "a silent control is greyed out";
    }
    // These changes take effect without a report. They also set the starting point for the live
    // part: the box is checked and the popup stands at "URL".
    field.SetNewValue("silent");
    text.SetValue("silent");
    box.setChecked(true);
    popup.setCurrentIndex(1);
    EXPECT_TRUE(master.values.isEmpty());

    // Live: every change reports, set by code or by the user, in the form
    // the list writes.
    for (QFBoundControl* control : std::initializer_list<QFBoundControl*>{&field, &text, &box, &popup})
        control->EnableNotifications();
    // A check box and a combo box signal only a real change, so each step differs from the state
    // before it. The box goes true, false, true and the popup 1, 0, -1, which gives "false",
    // "true", "Host" and an empty string.
    field.SetNewValue("by code");
    text.SetValue("label");
    box.setChecked(false);
    box.setChecked(true);
    popup.setCurrentIndex(0);
    popup.setCurrentIndex(-1);
    EXPECT_EQ(master.values, QStringList({"by code", "label", "false", "true", "Host", ""}));
}

TEST(BoundControls, PopupAndCheckBoxLoadByTheirRules)
{
    QWidget window;
    QFPopupMenu popup(&window);
    // "Host" and "host" differ only in case. Loading "HOST" has to give index 2, so among equal
    // matches the last one wins.
    popup.addItems({"Host", "URL", "host", "MySQL-Server"});
    struct PopupCase {
        QString value;
        int index;
    };
    for (const PopupCase& c : {PopupCase{"HOST", 2}, PopupCase{"url", 1}, PopupCase{"mysql-server", 3},
                               PopupCase{"Host ", -1}, PopupCase{"", -1}}) {
        // Starting from index 0 shows that a result of -1 comes from the load. "Host " with its
        // trailing space matches no item and clears the selection.
        popup.setCurrentIndex(0);
        popup.LoadValue(c.value);
        EXPECT_EQ(popup.currentIndex(), c.index) << c.value.toStdString();
    }
    QFCheckBox box(&window, "Play Sound");
    struct BoxCase {
        QString value;
        bool set;
    };
    // Only the word true counts as set, in whatever case. A leading space, "1" and "yes" all leave
    // the box clear.
    for (const BoxCase& c : {BoxCase{"true", true}, BoxCase{"TRUE", true}, BoxCase{"tRuE", true},
                             BoxCase{"false", false}, BoxCase{"", false}, BoxCase{"1", false},
                             BoxCase{" true", false}, BoxCase{"yes", false}}) {
        // The box starts at the opposite state, so a load that did nothing would fail.
        box.setChecked(!c.set);
        box.LoadValue(c.value);
        EXPECT_EQ(box.isChecked(), c.set) << c.value.toStdString();
    }
    // The user clears and sets again: the stored word is "true".
    RecordingMaster master;
    box.AttachMasterView(&master, "notifications.sound");
    // The load comes before reporting is switched on and so leaves no entry. The two clicks then
    // go from set to clear and back, and the stored "TRUE" returns as "true".
    box.LoadValue("TRUE");
    box.EnableNotifications();
    box.click();
    box.click();
    EXPECT_EQ(master.values, QStringList({"false", "true"}));
}

TEST(BoundControls, StandardKeysInALiveEditField)
{
    QWidget window;
    QFEditField field(&window);
    RecordingMaster master;
    field.AttachMasterView(&master, "commands.name");
    // Filling the field before it goes live keeps this text out of the recorded values.
    field.SetNewValue("ping -c 3 %s");
    field.EnableNotifications();
    window.show();
    QLineEdit* line = field.LineEdit();
    line->setFocus();

    QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(line->selectedText(), "ping -c 3 %s");
    EXPECT_TRUE(master.values.isEmpty()) << "selecting is no change";
    // Cutting the selected text empties the field, which is the first recorded value. The
    // clipboard keeps the text for both pastes.
    QTest::keyClick(line, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "ping -c 3 %s");
    QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
    // Each paste is one report with the whole text, not one per character. The second goes in at
    // the cursor, behind the first, so the text stands there twice.
    EXPECT_EQ(master.values, QStringList({"", "ping -c 3 %s", "ping -c 3 %sping -c 3 %s"}));
    EXPECT_EQ(field.Text(), "ping -c 3 %sping -c 3 %s");
}

TEST(BoundControls, ABevelButtonSendsItsMessageOnlyWithATarget)
{
    QWidget window;
    QFBevelButton button(&window, "+");
    button.click();  // no target: nothing, and no crash
    RecordingTarget target;
    button.AttachTargetAndMessage(&target, "QFL.AddRecord");
    button.click();
    // Attaching again replaces the message and does not add to it: two clicks give two messages,
    // not three.
    button.AttachTargetAndMessage(&target, "QFL.CloneRecord");
    button.click();
    EXPECT_EQ(target.messages, QStringList({"QFL.AddRecord", "QFL.CloneRecord"}));
    EXPECT_EQ(target.senders, QList<QObject*>({&button, &button}));
}

TEST(BoundControls, TextsFromRecordsAreNeverMarkup)
{
    QWidget window;
    QFStaticText text(&window);
    // A label left to detect the format itself could take this text for rich text and show it
    // bold. Plain text shows the tags as typed.
    text.SetValue("<b>bold</b> & <i>x</i>");
    EXPECT_EQ(text.textFormat(), Qt::PlainText);
    QFCheckBox box(&window, "Sound & Speech");
    // Qt takes a single ampersand in a button text as the mark of a shortcut key, so it has to be
    // doubled to appear.
    EXPECT_EQ(box.text(), "Sound && Speech") << "an ampersand is shown, not a mnemonic";

    struct Case {
        QString text;
        QString shown;
    };
    // The first case covers carriage returns, which must come out as line feeds. In the last one
    // the tags are escaped, so the image is shown as text and not loaded, while the single quotes
    // stay as they are.
    for (const Case& c : {Case{"URL\r\rAdd one URL", "URL\n\nAdd one URL"},
                          Case{"<b>x</b> & y", "&lt;b&gt;x&lt;/b&gt; &amp; y"},
                          Case{"<html><img src='http://127.0.0.1/'></html>",
                               "&lt;html&gt;&lt;img src='http://127.0.0.1/'&gt;&lt;/html&gt;"}}) {
        const QString markup = PlainHelpTagMarkup(c.text);
        // Looking for the text inside the markup leaves the helper free to wrap it in tags of its
        // own.
        EXPECT_TRUE(markup.contains(c.shown)) << markup.toStdString();
        EXPECT_FALSE(markup.contains("<b>")) << markup.toStdString();
    }
    QFEditField field(&window);
    field.SetHelpTag("a <b>tag</b>");
    // The help tag is set on the outer field but has to reach the inner line edit, in the same
    // escaped form.
    EXPECT_EQ(field.LineEdit()->toolTip(), PlainHelpTagMarkup("a <b>tag</b>"));
}
