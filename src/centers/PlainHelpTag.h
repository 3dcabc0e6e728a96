// Help tags (tooltips) shown as plain text: a tooltip that looks like
// markup would be rendered as such, so the text is escaped and its
// carriage returns become line breaks.
#pragma once

#include <QString>

class QWidget;

namespace PlainHelpTag {

// The tooltip text that shows text literally.
QString Markup(const QString& text);
void Set(QWidget* control, const QString& text);

}  // namespace PlainHelpTag
