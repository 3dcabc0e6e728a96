// A bound static text: its value is its text, always plain. SetValue
// reports the new text to the master while the text is live. Also the
// record lists' count field.
#pragma once

#include <QLabel>

#include "centers/QFBoundControl.h"

class QFStaticText : public QLabel, public QFBoundControl {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QFStaticText)
public:
    explicit QFStaticText(QWidget* parent, const QString& text = QString());

    // Sets the text, then reports it.
    void SetValue(const QString& text);

    QString ReadValue() const override { return text(); }
    void LoadValue(const QString& value) override { SetValue(value); }
    void ClearValue() override { SetValue(QString()); }
};
