// The keyboard commands every window and edit field shares: Cmd-W closes
// the front window; in an edit field Cmd-A selects all, Cmd with an arrow
// moves to the start or end of the text (with Shift: selects to there) and
// Cmd-C, Cmd-X, Cmd-V copy, cut and paste. Cmd is Ctrl here.
#pragma once

#include <QString>
#include <Qt>

class QKeyEvent;
class QObject;
class QWidget;

namespace QFStandardEvent {

// Character codes of the key texts the commands look at.
inline constexpr char16_t kBackspace = 8;
inline constexpr char16_t kEscape = 27;
inline constexpr char16_t kLeftArrow = 28;
inline constexpr char16_t kRightArrow = 29;
inline constexpr char16_t kUpArrow = 30;
inline constexpr char16_t kDownArrow = 31;
inline constexpr char16_t kForwardDelete = 127;

// Handles key for target, a window or an edit field (QLineEdit, QTextEdit,
// QPlainTextEdit); answers whether it did. The first form reads the
// Command (Ctrl) and Shift state from the keyboard, the second takes it.
bool HandleStandardEvent(QObject* target, const QString& key);
bool HandleStandardEvent(QObject* target, const QString& key, Qt::KeyboardModifiers modifiers);

// The same for a key event as a window or field receives it.
bool HandleStandardKeyEvent(QObject* target, const QKeyEvent* event);

// Cmd-W on the front window closes it; any other key or window: false.
bool HandleStandardWindowEvent(QWidget* window, const QString& key, Qt::KeyboardModifiers modifiers);
// Performs the edit-field command of the key; false when it names none.
bool HandleStandardEditFieldEvent(QWidget* field, const QString& key, Qt::KeyboardModifiers modifiers);

// The key-command code of the key with the Command and Shift state.
int GetKeyCmd(const QString& key, Qt::KeyboardModifiers modifiers);
int GetKeyCmd(const QString& key);

// The frontmost visible window that is not a floating (tool) window, or
// nullptr when there is none.
QWidget* GetFrontWindowSkippingGlobalFloaters();

// The key text of a key event as the commands read it: arrows, Escape,
// Backspace and forward Delete as their character codes, letters as typed
// (lower case unless Shift is held) also while Ctrl is down.
QString KeyText(const QKeyEvent* event);

}  // namespace QFStandardEvent
