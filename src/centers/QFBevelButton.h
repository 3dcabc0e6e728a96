// A small square button that sends a fixed action message to its target
// when pressed (the record lists' "+", "-" and "Clone"); without a target
// a press does nothing.
#pragma once

#include <QToolButton>

class QFActionTarget;

class QFBevelButton : public QToolButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QFBevelButton)
public:
    QFBevelButton(QWidget* parent, const QString& caption);

    void AttachTargetAndMessage(QFActionTarget* target, const QString& message);

private:
    void Button_Action();

    QFActionTarget* myTarget = nullptr;
    QString myActionMessage;
};
