/*
 * Forwards each click, with the button as sender, to the attached target.
 */
#include "centers/QFBevelButton.h"

#include "centers/QFActionTarget.h"

QFBevelButton::QFBevelButton(QWidget* parent, const QString& caption) : QToolButton(parent)
{
    // Qt reads a single "&" as a mnemonic marker; doubling it shows the character.
    setText(QString(caption).replace(QLatin1Char('&'), QStringLiteral("&&")));
    setAutoRaise(false);
    connect(this, &QToolButton::clicked, this, &QFBevelButton::Button_Action);
}

void QFBevelButton::AttachTargetAndMessage(QFActionTarget* target, const QString& message)
{
    // The target is not owned and must outlive its use here.
    myTarget = target;
    myActionMessage = message;
}

void QFBevelButton::Button_Action()
{
    if (myTarget)
        myTarget->PerformAction(this, myActionMessage);
}
