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
