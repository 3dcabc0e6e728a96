// Small shared routines: the plain message box and two string trimmers.
// A window's remembered position and size are the widget half's
// (core/desktop/QFToolsWindows.h).
#pragma once

#include <QString>

namespace QFTools {

// The plain modal message box with one OK button.
void QFMsgBox(const QString& message);

// s without its last n characters; empty when n is not less than its length.
QString LeftBut(const QString& s, int n);
// s without its first n characters; empty when n is not less than its length.
QString RightBut(const QString& s, int n);

}  // namespace QFTools
