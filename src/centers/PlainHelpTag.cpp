/*
 * Turns plain text into tooltip markup that displays it literally.
 */
#include "centers/PlainHelpTag.h"

#include <QWidget>

namespace PlainHelpTag {

QString Markup(const QString& text)
{
    QString lines = text;
    // Pairs go first: otherwise "a\r\nb" would become "a\n\nb", with an extra blank line.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + lines.toHtmlEscaped() + QStringLiteral("</p>");
}

void Set(QWidget* control, const QString& text)
{
    // Markup never returns an empty string, so empty text must bypass it to remove the tooltip.
    control->setToolTip(text.isEmpty() ? QString() : Markup(text));
}

}  // namespace PlainHelpTag
