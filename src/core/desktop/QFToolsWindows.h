// The window half of QFTools: a window's remembered position and size in
// the preference store.
#pragma once

#include <QString>

class QWidget;

namespace QFTools {

inline const QString kPositionPrefix = QStringLiteral("winPrefix");
inline const QString kSizePrefix = QStringLiteral("windowPrefix_");

// Moves w to the left and top edges saved under "winPrefix" + postfix, when
// both saved numbers are non-zero. Edges are the window frame's.
void SetWindowPositionBasedOnPostfix(QWidget* w, const QString& postfix);
// Saves w's frame left and top edges as "left,top".
void SaveWindowPositionBasedOnPostfix(QWidget* w, const QString& postfix);
// Gives w the width and height saved under "windowPrefix_" + postfix, when
// both are non-zero. Sizes are the content area's.
void SetWindowSizeBasedOnPostfix(QWidget* w, const QString& postfix);
// Saves w's content width and height as "width,height".
void SaveWindowSizeBasedOnPostfix(QWidget* w, const QString& postfix);

}  // namespace QFTools
