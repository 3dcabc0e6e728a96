// The sheet that edits the text of one text box of the workbench: "Save"
// writes the field back into the element exactly as typed, "Cancel" keeps
// the old text. Every opening starts afresh.
#pragma once

#include <QDialog>

#include "monitor/QFServerDefintion.h"
#include "workbench/QFVisualObject.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class StandardKeyFilter;

class TextVisualProperties : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TextVisualProperties)
public:
    // The open sheet, or a new one (shown at once; openers hide it first).
    static TextVisualProperties* Instance();

    void StartEdit(const QFVisualObjectRef& element);
    void SaveButton_Action();
    void PushButton2_Action();
    // Always none: the sheet edits an element, not a sensor.
    QFServerDefintionRef GetServerDefinition() const { return nullptr; }

    bool IsClosed() const { return myIsClosed; }
    void done(int result) override;

    // The edited element, despite the name.
    QFVisualObjectRef myServerDefinition;

    QLabel* StaticText9 = nullptr;
    QPlainTextEdit* TextField = nullptr;
    QPushButton* PushButton2 = nullptr;  // Cancel
    QPushButton* SaveButton = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    TextVisualProperties();

    StandardKeyFilter* myKeys = nullptr;
    bool myIsClosed = false;
};
