// The sheet that edits the workbench's four descriptive texts (author,
// creation and modification dates, comment): "Save" copies them back into
// the workbench window, "Cancel" discards them, "Today" fills a date field
// with the current local date and time.
#pragma once

#include <QDialog>
#include <QPointer>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class StandardKeyFilter;
class WorkbenchWindow;

class WorkbenchPropertiesDialog : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WorkbenchPropertiesDialog)
public:
    // The open sheet, or a new one (shown at once; openers hide it first).
    static WorkbenchPropertiesDialog* Instance();

    void EditWorkbenchProperties(WorkbenchWindow* workbench);
    void PushButton1_Action();   // Save
    void PushButton2_Action();   // Cancel
    void BevelButton1_Action();  // Today, creation date
    void BevelButton2_Action();  // Today, modification date

    bool IsClosed() const { return myIsClosed; }
    void done(int result) override;

    QPointer<WorkbenchWindow> myWorkbench;

    QLineEdit* AuthorNameField = nullptr;
    QLineEdit* DateCreationField = nullptr;
    QToolButton* BevelButton1 = nullptr;
    QLineEdit* DateModificationField = nullptr;
    QToolButton* BevelButton2 = nullptr;
    QLineEdit* CommentField = nullptr;
    QPushButton* PushButton2 = nullptr;  // Cancel
    QPushButton* PushButton1 = nullptr;  // Save

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    WorkbenchPropertiesDialog();

    QFrame* mySeparator = nullptr;
    StandardKeyFilter* myKeys = nullptr;
    bool myIsClosed = false;
};
