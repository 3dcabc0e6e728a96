/*
 * Checks how a key text with its modifiers becomes a command number, and what that command does to
 * an edit field or a window. GetKeyCmd is tested as a plain table, KeyText as the step from a Qt
 * key event to such a text, and HandleStandardEvent by its effect on caret, selection, clipboard
 * and visibility. A true result means the key was used up, even if nothing changed; false leaves
 * it to someone else. The clipboard and the active window are shared by the whole process, so each
 * test sets up the state it relies on.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

#include "core/desktop/QFStandardEvent.h"

namespace {

using QFStandardEvent::GetKeyCmd;
using QFStandardEvent::HandleStandardEvent;

constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
// On macOS, Qt reports the Command key as ControlModifier by default, so this one constant stands
// for the command key there and for Ctrl elsewhere.
constexpr Qt::KeyboardModifiers kCmd = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers kShiftCmd = Qt::ControlModifier | Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers kAltCmd = Qt::ControlModifier | Qt::AltModifier;

// Makes a one-character text from a code, which also works for control codes such as 27 or 127
// that have no readable literal.
QString Key(char16_t code)
{
    return QString(QChar(code));
}

const QString kLeft = Key(QFStandardEvent::kLeftArrow);
const QString kRight = Key(QFStandardEvent::kRightArrow);
const QString kUp = Key(QFStandardEvent::kUpArrow);
const QString kDown = Key(QFStandardEvent::kDownArrow);

// Edit fields live in a window, as they do in the program.
struct FieldWindow {
    // The window is the parent of the layout and both fields and deletes them when the struct goes
    // away, so the raw pointers must not be deleted and are valid just as long as the struct.
    FieldWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        line = new QLineEdit(&window);
        plain = new QPlainTextEdit(&window);
        layout->addWidget(line);
        layout->addWidget(plain);
    }
    QWidget window;
    QLineEdit* line;
    QPlainTextEdit* plain;
};

// Gives start and length of the selection, or the caret position with length 0. The branch is
// needed because selectionStart() answers -1 when nothing is selected, which would hide where the
// caret is.
std::pair<int, int> Selection(QLineEdit* e)
{
    if (!e->hasSelectedText())
        return {e->cursorPosition(), 0};
    return {e->selectionStart(), static_cast<int>(e->selectedText().size())};
}

// A text cursor without a selection has its start and end at the caret, so the subtraction gives
// length 0 and no separate case is needed.
std::pair<int, int> Selection(QPlainTextEdit* e)
{
    const QTextCursor c = e->textCursor();
    return {c.selectionStart(), c.selectionEnd() - c.selectionStart()};
}

void SetCaret(QPlainTextEdit* e, int position)
{
    // textCursor() hands out a copy. Moving it changes nothing in the field until setTextCursor()
    // puts it back.
    QTextCursor c = e->textCursor();
    c.setPosition(position);
    e->setTextCursor(c);
}

}  // namespace

// The case of the letter decides, not the Shift flag: "w" gives 300 with or without Shift, while
// "W" gives -1. An added Alt does not matter, as the left arrow gives 101 either way. Code 127 is
// 210 with the command key but 6 without, whereas 8 is 6 in both cases. Just the first character
// counts, so "cx" gives 50, and an empty text gives -1.
TEST(QFStandardEvent, KeyCommandCodes)
{
    const struct {
        QString key;
        Qt::KeyboardModifiers modifiers;
        int code;
    } cases[] = {
        {Key(27), kNone, 301},     {Key(27), kShiftCmd, 301}, {QStringLiteral("w"), kCmd, 300},
        {QStringLiteral("w"), kShiftCmd, 300},                {QStringLiteral("w"), kNone, -1},
        {QStringLiteral("W"), kCmd, -1},                      {QStringLiteral("W"), kShiftCmd, -1},
        {kLeft, kShiftCmd, 201},   {kLeft, kCmd, 101},        {kLeft, kAltCmd, 101},
        {kLeft, kShift, -1},       {kLeft, kNone, -1},        {kRight, kShiftCmd, 202},
        {kRight, kCmd, 102},       {kDown, kShiftCmd, 200},   {kDown, kCmd, 100},
        {kUp, kShiftCmd, 204},     {kUp, kCmd, 103},          {kUp, kNone, -1},
        {QStringLiteral("c"), kCmd, 50},                      {QStringLiteral("x"), kCmd, 51},
        {QStringLiteral("v"), kCmd, 52},                      {QStringLiteral("m"), kCmd, 303},
        {QStringLiteral("a"), kCmd, 220},                     {QStringLiteral("a"), kAltCmd, 220},
        {QStringLiteral("A"), kCmd, -1},                      {QStringLiteral("c"), kNone, -1},
        {QStringLiteral("v"), Qt::AltModifier, -1},           {Key(127), kCmd, 210},
        {Key(127), kNone, 6},      {Key(127), kShift, 6},     {Key(8), kNone, 6},
        {Key(8), kCmd, 6},         {QStringLiteral("q"), kCmd, -1},
        {QStringLiteral("cx"), kCmd, 50},                     {QString(), kCmd, -1},
    };
    // Many of these keys are unprintable, so a failure shows the character code and the modifier
    // bits. The empty text needs its own branch because it has no character at index 0.
    for (const auto& c : cases)
        EXPECT_EQ(GetKeyCmd(c.key, c.modifiers), c.code) << int(c.key.isEmpty() ? 0 : c.key[0].unicode()) << " "
                                                         << int(c.modifiers);
}

// With Ctrl held, the event text for the W key is the control character 0x17, so the letter has to
// be recovered, in upper case when Shift is down. That makes Shift with the command key arrive as
// "W", which the code table above answers with -1. Arrow events carry no text at all and still
// have to yield the handler's own arrow codes.
TEST(QFStandardEvent, KeyEventsBecomeTheKeyTexts)
{
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        QString expected;
    } cases[] = {
        {Qt::Key_W, kCmd, QStringLiteral("\x17"), QStringLiteral("w")},
        {Qt::Key_W, kShiftCmd, QStringLiteral("\x17"), QStringLiteral("W")},
        {Qt::Key_Left, kCmd, QString(), kLeft},
        {Qt::Key_Down, kShiftCmd, QString(), kDown},
        {Qt::Key_Escape, kNone, QStringLiteral("\x1b"), Key(27)},
        {Qt::Key_Delete, kNone, QStringLiteral("\x7f"), Key(127)},
        {Qt::Key_Backspace, kNone, QStringLiteral("\b"), Key(8)},
        {Qt::Key_1, kNone, QStringLiteral("1"), QStringLiteral("1")},
    };
    for (const auto& c : cases) {
        const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, c.text);
        EXPECT_EQ(QFStandardEvent::KeyText(&event), c.expected) << c.key;
    }
}

TEST(QFStandardEvent, CaretAndSelectionCommandsInAnEditField)
{
    FieldWindow w;
    QLineEdit* field = w.line;

    field->setText(QStringLiteral("abc"));
    field->setCursorPosition(1);
    // Up and down act like left and right: from caret 1 in "abc", left and up go to 0, right and
    // down to 3.
    const struct {
        QString key;
        Qt::KeyboardModifiers modifiers;
        std::pair<int, int> selection;
    } threeChars[] = {
        {QStringLiteral("a"), kCmd, {0, 3}}, {kLeft, kCmd, {0, 0}},  {kUp, kCmd, {0, 0}},
        {kRight, kCmd, {3, 0}},              {kDown, kCmd, {3, 0}}, {kLeft, kAltCmd, {0, 0}},
    };
    for (const auto& c : threeChars) {
        // Each case starts again from caret 1, a position none of the expected results has, so a
        // command that did nothing cannot pass.
        field->setCursorPosition(1);
        EXPECT_TRUE(HandleStandardEvent(field, c.key, c.modifiers));
        EXPECT_EQ(Selection(field), c.selection) << int(c.key[0].unicode());
        EXPECT_EQ(field->text(), QStringLiteral("abc"));
    }

    field->setText(QStringLiteral("abcdef"));
    // With Shift the selection runs from the old start to one end of the text: from 2 in six
    // characters, left gives 0 to 2 and right gives 2 to 6. The two lengths differ, so a mixed-up
    // side shows.
    const struct {
        QString key;
        std::pair<int, int> selection;
    } sixChars[] = {{kLeft, {0, 2}}, {kUp, {0, 2}}, {kRight, {2, 4}}, {kDown, {2, 4}}};
    for (const auto& c : sixChars) {
        field->setCursorPosition(2);
        EXPECT_TRUE(HandleStandardEvent(field, c.key, kShiftCmd));
        EXPECT_EQ(Selection(field), c.selection) << int(c.key[0].unicode());
    }
    // A selection already there: its start counts.
    field->setSelection(2, 2);
    // The selection covers 2 to 4 and the caret stands at 4. Counting from the caret would give
    // length 4; the expected length 2 comes from the start.
    EXPECT_TRUE(HandleStandardEvent(field, kLeft, kShiftCmd));
    EXPECT_EQ(Selection(field), std::make_pair(0, 2));

    // A multi-line field counts its whole text as one line.
    w.plain->setPlainText(QStringLiteral("ab\ncd\nef"));
    // The text has eight positions' worth of characters, line breaks included, and 4 lies between
    // "c" and "d". Up therefore goes to 0, not to the line above, and Shift with down selects the
    // four characters from 4 to 8.
    SetCaret(w.plain, 4);
    EXPECT_TRUE(HandleStandardEvent(w.plain, kUp, kCmd));
    EXPECT_EQ(Selection(w.plain), std::make_pair(0, 0));
    SetCaret(w.plain, 4);
    EXPECT_TRUE(HandleStandardEvent(w.plain, kDown, kShiftCmd));
    EXPECT_EQ(Selection(w.plain), std::make_pair(4, 4));
    EXPECT_TRUE(HandleStandardEvent(w.plain, QStringLiteral("a"), kCmd));
    EXPECT_EQ(Selection(w.plain), std::make_pair(0, 8));
}

// The steps build on one another: copy leaves the selection in place, the cut then takes that same
// selection, and the later pastes work on the text the cut left behind.
TEST(QFStandardEvent, CopyCutAndPasteUseTheClipboard)
{
    FieldWindow w;
    QLineEdit* field = w.line;
    QClipboard* clipboard = QGuiApplication::clipboard();

    field->setText(QStringLiteral("abcdef"));
    field->setSelection(1, 3);
    EXPECT_TRUE(HandleStandardEvent(field, QStringLiteral("c"), kCmd));
    EXPECT_EQ(clipboard->text(), QStringLiteral("bcd"));
    EXPECT_EQ(field->text(), QStringLiteral("abcdef"));

    EXPECT_TRUE(HandleStandardEvent(field, QStringLiteral("x"), kCmd));
    EXPECT_EQ(clipboard->text(), QStringLiteral("bcd"));
    EXPECT_EQ(field->text(), QStringLiteral("aef"));

    field->setCursorPosition(1);  // nothing selected
    EXPECT_TRUE(HandleStandardEvent(field, QStringLiteral("x"), kCmd));
    // A cut without a selection still replaces the clipboard: "bcd" is gone and an empty text is
    // there instead.
    EXPECT_EQ(clipboard->text(), QString());
    EXPECT_EQ(field->text(), QStringLiteral("aef"));

    clipboard->setText(QStringLiteral("XY"));
    field->setSelection(1, 1);
    EXPECT_TRUE(HandleStandardEvent(field, QStringLiteral("v"), kCmd));
    EXPECT_EQ(field->text(), QStringLiteral("aXYf"));

    // No text on the clipboard: nothing changes, and the key is still handled.
    auto* picture = new QMimeData;
    // setMimeData() takes ownership of this object, so it is not deleted here. It offers image
    // data and no text.
    picture->setData(QStringLiteral("image/png"), QByteArray("\x89PNG", 4));
    clipboard->setMimeData(picture);
    // Everything is selected so that a paste of an empty text would wipe the field and be noticed.
    field->selectAll();
    EXPECT_TRUE(HandleStandardEvent(field, QStringLiteral("v"), kCmd));
    EXPECT_EQ(field->text(), QStringLiteral("aXYf"));

    // Multi-line fields too.
    w.plain->setPlainText(QStringLiteral("one\ntwo"));
    w.plain->selectAll();
    EXPECT_TRUE(HandleStandardEvent(w.plain, QStringLiteral("x"), kCmd));
    // A text cursor reports paragraph breaks as U+2029, but the clipboard has to hold an ordinary
    // line feed.
    EXPECT_EQ(clipboard->text(), QStringLiteral("one\ntwo"));
    EXPECT_EQ(w.plain->toPlainText(), QString());
    EXPECT_TRUE(HandleStandardEvent(w.plain, QStringLiteral("v"), kCmd));
    EXPECT_EQ(w.plain->toPlainText(), QStringLiteral("one\ntwo"));
}

// The clipboard starts with a known text, so a write of any other text, even an empty one, would
// show. Copy and cut count as handled here, yet change neither clipboard nor field.
TEST(QFStandardEvent, AMaskedFieldNeverPutsItsTextOnTheClipboard)
{
    FieldWindow w;
    w.line->setEchoMode(QLineEdit::Password);
    w.line->setText(QStringLiteral("secret"));
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    w.line->selectAll();
    EXPECT_TRUE(HandleStandardEvent(w.line, QStringLiteral("c"), kCmd));
    EXPECT_TRUE(HandleStandardEvent(w.line, QStringLiteral("x"), kCmd));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    EXPECT_EQ(w.line->text(), QStringLiteral("secret"));
}

// A command number alone does not mean that a target acts: Escape has 301 and "m" has 303 in the
// code table, yet both come back false. The window is shown first so that the last visibility
// check can tell whether one of the keys closed it.
TEST(QFStandardEvent, KeysNoTargetActsOnAreLeftAlone)
{
    FieldWindow w;
    w.window.show();
    w.line->setText(QStringLiteral("abc"));
    w.line->setCursorPosition(1);
    const std::pair<QString, Qt::KeyboardModifiers> keys[] = {
        {Key(27), kNone},        {QStringLiteral("m"), kCmd}, {Key(127), kCmd},       {Key(127), kNone},
        {Key(8), kNone},         {kLeft, kNone},              {kLeft, kShift},        {QStringLiteral("A"), kCmd},
        {QStringLiteral("w"), kCmd},  // a window command, not a field's
    };
    for (const auto& [key, modifiers] : keys) {
        EXPECT_FALSE(HandleStandardEvent(w.line, key, modifiers)) << int(key[0].unicode());
        EXPECT_EQ(Selection(w.line), std::make_pair(1, 0));
        // "w" is left out for the window because there it is a real command and could close it.
        if (key != QStringLiteral("w")) {
            EXPECT_FALSE(HandleStandardEvent(&w.window, key, modifiers)) << int(key[0].unicode());
        }
    }
    EXPECT_TRUE(w.window.isVisible());
    QObject plain;
    EXPECT_FALSE(HandleStandardEvent(&plain, QStringLiteral("w"), kCmd));
    EXPECT_FALSE(HandleStandardEvent(nullptr, QStringLiteral("w"), kCmd));
}

// Command-W works on a window only if that window is the frontmost one that is not floating. The
// order matters: refusals are checked while all three windows are open, then front and back are
// closed in turn until just the floating one is left.
TEST(QFStandardEvent, CmdWClosesOnlyTheFrontWindow)
{
    auto back = std::make_unique<QWidget>();
    auto front = std::make_unique<QWidget>();
    auto palette = std::make_unique<QWidget>(nullptr, Qt::Tool);
    back->show();
    front->show();
    palette->show();
    front->activateWindow();
    // Activation is asynchronous, so the test waits for it and stops if it does not come, since
    // every later answer depends on which window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(front.get()));
    ASSERT_EQ(QFStandardEvent::GetFrontWindowSkippingGlobalFloaters(), front.get());

    EXPECT_FALSE(HandleStandardEvent(back.get(), QStringLiteral("w"), kCmd));
    EXPECT_FALSE(HandleStandardEvent(palette.get(), QStringLiteral("w"), kCmd));
    EXPECT_FALSE(HandleStandardEvent(front.get(), QStringLiteral("W"), kShiftCmd));
    EXPECT_TRUE(back->isVisible() && palette->isVisible() && front->isVisible());

    // The path a window's key handler takes.
    const QKeyEvent cmdW(QEvent::KeyPress, Qt::Key_W, kCmd, QStringLiteral("\x17"));
    EXPECT_TRUE(QFStandardEvent::HandleStandardKeyEvent(front.get(), &cmdW));
    // Closing merely hides the widget; the unique_ptr still owns it, so it can be asked
    // afterwards.
    EXPECT_FALSE(front->isVisible());

    // A floating window that is active is passed over.
    palette->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(palette.get()));
    EXPECT_EQ(QFStandardEvent::GetFrontWindowSkippingGlobalFloaters(), back.get());
    EXPECT_TRUE(HandleStandardEvent(back.get(), QStringLiteral("w"), kCmd));
    EXPECT_FALSE(back->isVisible());

    // Only floating windows left: there is no front window.
    EXPECT_EQ(QFStandardEvent::GetFrontWindowSkippingGlobalFloaters(), nullptr);
    EXPECT_FALSE(HandleStandardEvent(palette.get(), QStringLiteral("w"), kCmd));
    EXPECT_TRUE(palette->isVisible());
}

// A widget that ignores its close event stays open. The key is still reported as handled, so the
// result of HandleStandardEvent does not say whether the window is gone.
TEST(QFStandardEvent, AWindowThatRefusesToCloseStaysOpen)
{
    class Stubborn : public QWidget {
    protected:
        void closeEvent(QCloseEvent* event) override { event->ignore(); }
    };
    Stubborn w;
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_TRUE(HandleStandardEvent(&w, QStringLiteral("w"), kCmd));
    EXPECT_TRUE(w.isVisible());
}
