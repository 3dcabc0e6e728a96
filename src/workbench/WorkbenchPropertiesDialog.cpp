/*
 * Edits the author, the two dates and the comment of a workbench as plain text. After Instance has
 * supplied the sheet, EditWorkbenchProperties remembers the workbench and copies its values into
 * the fields. From then on the fields are working copies: the "Today" buttons change only them,
 * Save writes all four back, and Cancel leaves the workbench as it was. Closing marks the sheet as
 * used up, so each new opening starts from the workbench's current values.
 */
#include "workbench/WorkbenchPropertiesDialog.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>

#include "board/StandardKeyFilter.h"
#include "framework/base/Date.h"
#include "workbench/WorkbenchWindow.h"

namespace {

const QString kTitle = QStringLiteral("Untitled");
const QString kHeading = QStringLiteral("Workbench Properties");
const QString kAuthor = QStringLiteral("Author");
const QString kCreationDate = QStringLiteral("Creation Date");
const QString kModificationDate = QStringLiteral("Modification Date");
const QString kComment = QStringLiteral("Comment");
const QString kToday = QStringLiteral("Today");
const QString kCancel = QStringLiteral("Cancel");
const QString kSave = QStringLiteral("Save");

const QSize kWindowSize(588, 241);
const QSize kMinimumSize(64, 64);
const int kLabelLeft = 20;
const int kLabelWidth = 130;
const int kFieldLeft = 160;
const int kFieldWidth = 400;
const int kDateWidth = 320;
const int kRowHeight = 22;
const int kFirstRow = 50;
const int kRowPitch = 32;

QPointer<WorkbenchPropertiesDialog> theDialog;

}  // namespace

WorkbenchPropertiesDialog* WorkbenchPropertiesDialog::Instance()
{
    // A closed dialog lives on until the event loop deletes it, so a pointer that is still set
    // does not prove the dialog is usable.
    if (!theDialog || theDialog->IsClosed()) {
        theDialog = new WorkbenchPropertiesDialog();
        theDialog->show();
    }
    return theDialog;
}

WorkbenchPropertiesDialog::WorkbenchPropertiesDialog()
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kTitle);
    setSizeGripEnabled(true);
    setMinimumSize(kMinimumSize);
    // Qt holds back the resize event of a hidden window until it is shown, so resizeEvent finds
    // the separator and the buttons already made.
    resize(kWindowSize);
    // Made ahead of the loop below, which registers each field with it.
    myKeys = new StandardKeyFilter(this);

    auto* heading = new QLabel(kHeading, this);
    heading->setGeometry(kLabelLeft, 12, 300, 20);
    mySeparator = new QFrame(this);
    mySeparator->setFrameShape(QFrame::HLine);
    mySeparator->setFrameShadow(QFrame::Sunken);

    const QStringList labels = {kAuthor, kCreationDate, kModificationDate, kComment};
    // Addresses of the member pointers, so the loop can fill them in. The order must match the
    // labels, and the date rows must stay at 1 and 2, where the loop tests for them.
    QList<QLineEdit**> fields = {&AuthorNameField, &DateCreationField, &DateModificationField, &CommentField};
    for (int row = 0; row < labels.size(); ++row) {
        auto* label = new QLabel(labels[row], this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setGeometry(kLabelLeft, kFirstRow + row * kRowPitch, kLabelWidth, kRowHeight);
        auto* field = new QLineEdit(this);
        const bool isDate = row == 1 || row == 2;
        // The rows start at y 50, 82, 114 and 146. Date fields are shorter to make room for a
        // button: it begins at 160 + 320 + 8 = 488 and, being 72 wide, ends at 560, flush with the
        // long fields.
        field->setGeometry(kFieldLeft, kFirstRow + row * kRowPitch, isDate ? kDateWidth : kFieldWidth, kRowHeight);
        myKeys->Watch(field);
        *fields[row] = field;
    }
    BevelButton1 = new QToolButton(this);
    BevelButton1->setText(kToday);
    // Stands one pitch below the first row, beside the creation date; the second button is one
    // further down, beside the modification date.
    BevelButton1->setGeometry(kFieldLeft + kDateWidth + 8, kFirstRow + kRowPitch, 72, kRowHeight);
    BevelButton2 = new QToolButton(this);
    BevelButton2->setText(kToday);
    BevelButton2->setGeometry(kFieldLeft + kDateWidth + 8, kFirstRow + 2 * kRowPitch, 72, kRowHeight);

    PushButton2 = new QPushButton(kCancel, this);
    // Keeps Cancel from becoming the default button when it gets the focus, so that Save stays the
    // default.
    PushButton2->setAutoDefault(false);
    PushButton1 = new QPushButton(kSave, this);
    PushButton1->setAutoDefault(false);
    PushButton1->setDefault(true);

    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
    connect(BevelButton1, &QToolButton::clicked, this, [this] { BevelButton1_Action(); });
    connect(BevelButton2, &QToolButton::clicked, this, [this] { BevelButton2_Action(); });
}

void WorkbenchPropertiesDialog::EditWorkbenchProperties(WorkbenchWindow* workbench)
{
    // Stored before the test, so a null workbench also replaces an earlier one and Save then
    // writes nothing. The fields are not cleared in that case.
    myWorkbench = workbench;
    if (!workbench)
        return;
    AuthorNameField->setText(workbench->myAuthorName);
    DateCreationField->setText(workbench->myDateCreation);
    DateModificationField->setText(workbench->myDateModification);
    CommentField->setText(workbench->myComment);
}

void WorkbenchPropertiesDialog::PushButton1_Action()
{
    // The dates are taken over as typed, without being parsed, so the workbench may receive text
    // that is not a date. With no workbench the dialog just closes.
    if (myWorkbench) {
        myWorkbench->myAuthorName = AuthorNameField->text();
        myWorkbench->myDateCreation = DateCreationField->text();
        myWorkbench->myDateModification = DateModificationField->text();
        myWorkbench->myComment = CommentField->text();
    }
    accept();
}

void WorkbenchPropertiesDialog::PushButton2_Action()
{
    reject();
}

void WorkbenchPropertiesDialog::BevelButton1_Action()
{
    // Fills in the field and nothing more; the workbench gets the new date on Save, and Cancel
    // drops it.
    DateCreationField->setText(Date().SQLDateTime());
}

void WorkbenchPropertiesDialog::BevelButton2_Action()
{
    DateModificationField->setText(Date().SQLDateTime());
}

void WorkbenchPropertiesDialog::done(int result)
{
    // Accepting and rejecting both pass through here. The flag comes first so that Instance no
    // longer returns this dialog once the base class announces the result.
    myIsClosed = true;
    QDialog::done(result);
}

void WorkbenchPropertiesDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Only the push buttons follow the corner, the separator the width.
    const int w = event->size().width();
    const int h = event->size().height();
    // At the initial 588 by 241 the separator is 548 wide, Save stands at x 488 and y 199, and
    // Cancel at x 396. The last row ends at y 168, above the buttons; the rows themselves keep
    // their places when the window changes size.
    mySeparator->setGeometry(kLabelLeft, 36, w - 2 * kLabelLeft, 2);
    PushButton1->setGeometry(w - 20 - 80, h - 20 - kRowHeight, 80, kRowHeight);
    PushButton2->setGeometry(w - 20 - 2 * 80 - 12, h - 20 - kRowHeight, 80, kRowHeight);
}
