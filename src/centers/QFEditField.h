// A bound edit field: single line, masked single line (a password) or
// several lines with a vertical scroll bar. Every change of its text, typed
// or set by code, is reported to its master while it is live; the shared
// keyboard commands (select all, caret moves, copy, cut, paste) are
// performed on it and not typed. Text is always plain.
#pragma once

#include <QWidget>

#include "centers/QFBoundControl.h"

class QLineEdit;
class QPlainTextEdit;

class QFEditField : public QWidget, public QFBoundControl {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QFEditField)
public:
    enum class Kind { SingleLine, Masked, MultiLine };

    // Created silent and disabled.
    explicit QFEditField(QWidget* parent, Kind kind = Kind::SingleLine);

    QString Text() const;
    // Sets the text; reports it while the field is live.
    void SetNewValue(const QString& text);
    void SetHelpTag(const QString& text);

    QString ReadValue() const override { return Text(); }
    void LoadValue(const QString& value) override { SetNewValue(value); }
    void ClearValue() override { SetNewValue(QString()); }

    // The editor inside: one of them is set.
    QLineEdit* LineEdit() const { return myLine; }
    QPlainTextEdit* TextEdit() const { return myText; }
    QWidget* Editor() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Field_TextChange();

    QLineEdit* myLine = nullptr;
    QPlainTextEdit* myText = nullptr;
};
