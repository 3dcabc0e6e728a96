/*
 * Turns key presses into numbered commands and carries them out on an edit field or on the front
 * window. KeyText reduces an event to a character, GetKeyCmd maps its first character and the
 * modifiers to a command, and HandleStandardEvent picks the handler by the kind of target. A
 * result of true means the key was handled, even where nothing changed. Commands that neither
 * handler takes, such as kMinimize, give false. No state is kept between calls.
 */
#include "core/desktop/QFStandardEvent.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QWidget>

#include "framework/desktop/FrameworkApplication.h"
#include "framework/desktop/FrameworkWindow.h"

namespace QFStandardEvent {

namespace {

// The values that GetKeyCmd returns and the handlers switch on.
enum KeyCommand {
    kNoCommand = -1,
    kDelete = 6,
    kCopy = 50,
    kCut = 51,
    kPaste = 52,
    kCaretToEndDown = 100,
    kCaretToStartLeft = 101,
    kCaretToEndRight = 102,
    kCaretToStartUp = 103,
    kSelectToEndDown = 200,
    kSelectToStartLeft = 201,
    kSelectToEndRight = 202,
    kSelectToStartUp = 204,
    kCommandDelete = 210,
    kSelectAll = 220,
    kCloseWindow = 300,
    kEscapeKey = 301,
    kMinimize = 303,
};

bool IsEditField(QObject* target)
{
    // Subclasses of the three kinds count too; a null target gives false.
    return qobject_cast<QLineEdit*>(target) || qobject_cast<QTextEdit*>(target) ||
           qobject_cast<QPlainTextEdit*>(target);
}

bool IsFloating(const QWidget* w)
{
    // A FrameworkWindow answers for itself; for other widgets the tool window type decides.
    if (const auto* fw = qobject_cast<const FrameworkWindow*>(w))
        return fw->IsFloating();
    return w->windowType() == Qt::Tool;
}

// Menus and tooltips are top-level widgets but no windows of the program.
bool IsProgramWindow(const QWidget* w)
{
    const Qt::WindowType type = w->windowType();
    return w->isWindow() && type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop;
}

bool IsFrontCandidate(const QWidget* w)
{
    // The null test must come first, since the other tests use the pointer.
    return w && IsProgramWindow(w) && w->isVisible() && !IsFloating(w);
}

// One interface over the three kinds of edit field.
class Field {
public:
    // Expects a widget that IsEditField accepts, so that one of the three pointers is set. The
    // text paths fall back on myPlain without a test, and would follow a null pointer for another
    // widget. The widget is not owned.
    explicit Field(QWidget* widget)
        : myLine(qobject_cast<QLineEdit*>(widget)),
          myText(qobject_cast<QTextEdit*>(widget)),
          myPlain(qobject_cast<QPlainTextEdit*>(widget))
    {
    }

    int Length() const
    {
        // Counted in UTF-16 units, the same units as the cursor positions.
        if (myLine)
            return static_cast<int>(myLine->text().size());
        return static_cast<int>(Document()->toPlainText().size());
    }

    int SelectionStart() const
    {
        // A line edit reports -1 as selection start when nothing is selected, so the caret
        // position stands in for it.
        if (myLine)
            return myLine->hasSelectedText() ? myLine->selectionStart() : myLine->cursorPosition();
        return Cursor().selectionStart();
    }

    void Select(int start, int length)
    {
        if (myLine) {
            // A length of 0 places the caret and selects nothing.
            if (length == 0)
                myLine->setCursorPosition(start);
            else
                myLine->setSelection(start, length);
            return;
        }
        QTextCursor cursor = Cursor();
        // The start becomes the anchor, so the caret ends up behind the selection.
        cursor.setPosition(start);
        cursor.setPosition(start + length, QTextCursor::KeepAnchor);
        SetCursor(cursor);
    }

    QString SelectedText() const
    {
        if (myLine)
            return myLine->selectedText();
        // Taken through the fragment because the cursor's own selectedText returns paragraph
        // breaks as U+2029 instead of line feeds.
        return Cursor().selection().toPlainText();
    }

    void ReplaceSelection(const QString& text)
    {
        // Inserting replaces the selection, or adds at the caret when there is none. An empty text
        // deletes the selection, which is how a cut removes it.
        if (myLine) {
            myLine->insert(text);
            return;
        }
        QTextCursor cursor = Cursor();
        cursor.insertText(text);
        SetCursor(cursor);
    }

    bool IsReadOnly() const
    {
        if (myLine)
            return myLine->isReadOnly();
        return myText ? myText->isReadOnly() : myPlain->isReadOnly();
    }

    // A masked field's text is a secret: it never goes to the clipboard.
    bool IsMasked() const { return myLine && myLine->echoMode() != QLineEdit::Normal; }

private:
    // This is a copy: moving it has no effect on the widget until SetCursor hands it back.
    QTextCursor Cursor() const { return myText ? myText->textCursor() : myPlain->textCursor(); }
    void SetCursor(const QTextCursor& cursor)
    {
        if (myText)
            myText->setTextCursor(cursor);
        else
            myPlain->setTextCursor(cursor);
    }
    const QTextDocument* Document() const { return myText ? myText->document() : myPlain->document(); }

    QLineEdit* myLine;
    QTextEdit* myText;
    QPlainTextEdit* myPlain;
};

void PutOnClipboard(const QString& text)
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

}  // namespace

bool HandleStandardEvent(QObject* target, const QString& key)
{
    // Takes the modifiers held at this moment, for callers that have no event to ask.
    return HandleStandardEvent(target, key, QGuiApplication::keyboardModifiers());
}

bool HandleStandardEvent(QObject* target, const QString& key, Qt::KeyboardModifiers modifiers)
{
    // A field comes first: a field without a parent is a top-level widget
    // too, but never a window of the program.
    if (IsEditField(target))
        return HandleStandardEditFieldEvent(static_cast<QWidget*>(target), key, modifiers);
    auto* widget = qobject_cast<QWidget*>(target);
    // A target that is no widget, or a widget inside a window, is left unhandled.
    if (widget && widget->isWindow())
        return HandleStandardWindowEvent(widget, key, modifiers);
    return false;
}

bool HandleStandardKeyEvent(QObject* target, const QKeyEvent* event)
{
    // Uses the modifiers stored in the event, since the keys may have been released by the time it
    // is handled.
    return event && HandleStandardEvent(target, KeyText(event), event->modifiers());
}

bool HandleStandardWindowEvent(QWidget* window, const QString& key, Qt::KeyboardModifiers modifiers)
{
    // A window that is not in front refuses the key, and the caller gets false.
    if (!window || window != GetFrontWindowSkippingGlobalFloaters())
        return false;
    if (GetKeyCmd(key, modifiers) != kCloseWindow)
        return false;
    window->close();  // the window's own close rules apply
    // True even when the window refuses to close. The window is not used after close, which may
    // delete it.
    return true;
}

bool HandleStandardEditFieldEvent(QWidget* widget, const QString& key, Qt::KeyboardModifiers modifiers)
{
    if (!IsEditField(widget))
        return false;
    Field field(widget);
    // Length and start are read once, before a command changes the selection.
    const int length = field.Length();
    const int start = field.SelectionStart();
    switch (GetKeyCmd(key, modifiers)) {
    case kSelectAll:
        field.Select(0, length);
        return true;
    case kCaretToStartLeft:
    case kCaretToStartUp:
        field.Select(0, 0);
        return true;
    case kCaretToEndDown:
    case kCaretToEndRight:
        field.Select(length, 0);
        return true;
    case kSelectToStartLeft:
    case kSelectToStartUp:
        // Selects from the beginning up to where the selection started: in "abcdef" with the start
        // at 2 this takes "ab".
        field.Select(0, start);
        return true;
    case kSelectToEndDown:
    case kSelectToEndRight:
        // The counterpart: with length 6 and start 2 the last four characters are selected.
        field.Select(start, length - start);
        return true;
    case kCopy:
        if (!field.IsMasked())
            PutOnClipboard(field.SelectedText());
        return true;
    case kCut:
        // The key counts as handled, and the field keeps its text.
        if (field.IsMasked())
            return true;
        // Copied first, because the replacement below removes the selected text. In a read-only
        // field the cut therefore acts as a copy.
        PutOnClipboard(field.SelectedText());
        if (!field.IsReadOnly())
            field.ReplaceSelection(QString());
        return true;
    case kPaste: {
        const QClipboard* clipboard = QGuiApplication::clipboard();
        const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
        // The clipboard may hold no data or something other than text; the paste then does nothing
        // but still counts as handled.
        if (data && data->hasText() && !field.IsReadOnly())
            field.ReplaceSelection(data->text());
        return true;
    }
    default:
        return false;
    }
}

int GetKeyCmd(const QString& key, Qt::KeyboardModifiers modifiers)
{
    if (key.isEmpty())
        return kNoCommand;
    // On macOS Qt reports the Command key as this modifier.
    const bool command = modifiers.testFlag(Qt::ControlModifier);
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    // The letters are matched in lower case. KeyText gives a capital when Shift is held, so
    // Ctrl+Shift+W is no command. Without the command key, arrows and letters give kNoCommand and
    // are left to the field.
    switch (key.at(0).unicode()) {
    case kEscape:
        return kEscapeKey;
    case u'w':
        return command ? kCloseWindow : kNoCommand;
    case kLeftArrow:
        return command ? (shift ? kSelectToStartLeft : kCaretToStartLeft) : kNoCommand;
    case kRightArrow:
        return command ? (shift ? kSelectToEndRight : kCaretToEndRight) : kNoCommand;
    case kDownArrow:
        return command ? (shift ? kSelectToEndDown : kCaretToEndDown) : kNoCommand;
    case kUpArrow:
        return command ? (shift ? kSelectToStartUp : kCaretToStartUp) : kNoCommand;
    case u'c':
        return command ? kCopy : kNoCommand;
    case u'x':
        return command ? kCut : kNoCommand;
    case u'v':
        return command ? kPaste : kNoCommand;
    case u'm':
        return command ? kMinimize : kNoCommand;
    case u'a':
        return command ? kSelectAll : kNoCommand;
    case kForwardDelete:
        // The command key matters for forward delete but not for backspace.
        return command ? kCommandDelete : kDelete;
    case kBackspace:
        return kDelete;
    default:
        return kNoCommand;
    }
}

int GetKeyCmd(const QString& key)
{
    return GetKeyCmd(key, QGuiApplication::keyboardModifiers());
}

QWidget* GetFrontWindowSkippingGlobalFloaters()
{
    // The active window may be a floater, which is passed over here. The application's own front
    // window is asked next, and then the first suitable top-level widget is taken.
    if (QWidget* active = QApplication::activeWindow(); IsFrontCandidate(active))
        return active;
    if (FrameworkApplication* app = FrameworkApplication::Instance()) {
        if (FrameworkWindow* front = app->FrontWindow())
            return front;
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (IsFrontCandidate(w))
            return w;
    }
    return nullptr;
}

QString KeyText(const QKeyEvent* event)
{
    if (!event)
        return QString();
    const int key = event->key();
    // The special keys become the same characters that GetKeyCmd switches on, so the two lists
    // must agree.
    switch (key) {
    case Qt::Key_Escape:
        return QString(QChar(kEscape));
    case Qt::Key_Left:
        return QString(QChar(kLeftArrow));
    case Qt::Key_Right:
        return QString(QChar(kRightArrow));
    case Qt::Key_Up:
        return QString(QChar(kUpArrow));
    case Qt::Key_Down:
        return QString(QChar(kDownArrow));
    case Qt::Key_Backspace:
        return QString(QChar(kBackspace));
    case Qt::Key_Delete:
        return QString(QChar(kForwardDelete));
    default:
        break;
    }
    // With Ctrl held the event's text is a control character, so letters
    // are taken from the key itself.
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        // The distance from Key_A is added to the first letter: for Key_C it is 2, which gives c,
        // or C with Shift. Caps Lock has no influence.
        const char16_t letter = static_cast<char16_t>((event->modifiers().testFlag(Qt::ShiftModifier) ? u'A' : u'a') +
                                                      (key - Qt::Key_A));
        return QString(QChar(letter));
    }
    // May be empty, as for a modifier key pressed alone; GetKeyCmd answers that with kNoCommand.
    return event->text();
}

}  // namespace QFStandardEvent
