// Help tags (tooltips) keep the program's texts with their carriage returns;
// a tooltip breaks lines only at line feeds, so the returns become those.
#pragma once

#include <QString>
#include <QWidget>

inline QString HelpTagDisplayText(const QString& text)
{
    QString shown = text;
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

inline void SetHelpTag(QWidget* control, const QString& text)
{
    control->setToolTip(HelpTagDisplayText(text));
}

// A tag whose text comes from a record: a tooltip that looks like markup
// would be rendered as such, so the text is escaped and kept as written,
// its line ends made line breaks.
inline QString PlainHelpTagMarkup(const QString& text)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + HelpTagDisplayText(lines).toHtmlEscaped() +
           QStringLiteral("</p>");
}

inline void SetPlainHelpTag(QWidget* control, const QString& text)
{
    control->setToolTip(text.isEmpty() ? QString() : PlainHelpTagMarkup(text));
}
