/*
 * Shows the records of one table as rows and carries values between the selected record and the
 * bound controls. UpdateView walks the store and fills the rows; a change of selection runs
 * UpdateAllControls, which moves the store to the chosen record and loads the controls, and their
 * edits come back through NotifySlaveChanged. Controls and data keys are matched by position,
 * records by the key kept with each row. Headings, data keys and table key have to be set before
 * SetModel, which loads the rows at once.
 */
#include "centers/QFListBox.h"

#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPaintEvent>
#include <QStyledItemDelegate>

#include "centers/QFBevelButton.h"
#include "centers/QFBoundControl.h"
#include "framework/base/UserInterface.h"
#include "records/QFModel.h"

namespace {

const QString kNoItems = QStringLiteral("No items");
const QString kOneItem = QStringLiteral("One item");
const QString kItems = QStringLiteral(" items");
const QString kMissingField = QStringLiteral(
    "The table \"%1\" of this database file has no field \"%2\". It can be neither shown nor changed here; the "
    "file may have been made by another program.");
const QString kMissingFields = QStringLiteral(
    "The table \"%1\" of this database file has no fields \"%2\". They can be neither shown nor changed here; "
    "the file may have been made by another program.");
const QString kFieldSeparator = QStringLiteral("\", \"");

// Every row as high as the list says, so the stripes painted below the
// last row line up with the rows above; a selected row keeps its text
// colour, as the rows' own colour rule wants.
class RowDelegate : public QStyledItemDelegate {
public:
    explicit RowDelegate(QFListBox* list) : QStyledItemDelegate(list), myList(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), myList->RowHeight());
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QColor text = index.data(Qt::ForegroundRole).value<QBrush>().color();
        if (text != QFListBoxModel::kTextColour)
            option->palette.setColor(QPalette::HighlightedText, text);
    }

private:
    QFListBox* myList;
};

}  // namespace

QFListBox::QFListBox(QWidget* parent) : QTreeView(parent), myRows(new QFListBoxModel(this))
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);
    setTextElideMode(Qt::ElideRight);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setItemDelegate(new RowDelegate(this));
    setAttribute(Qt::WA_MacShowFocusRect, false);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    setModel(myRows);
    // setModel gives the view a new selection model, so this connection can only be made after it.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &QFListBox::Change);
    // A placeholder until the window hands over its store.
    myModel = std::make_unique<QFModel>();
    // From here on the store is never null, as SetModel refuses a null one; the other methods use
    // it unchecked.
    myModel->Constructor(this);
}

QFListBox::~QFListBox()
{
    // The store may still tell its view something as it closes.
    disconnect(selectionModel(), nullptr, this, nullptr);
    myClientControls.clear();
}

void QFListBox::SetColumns(const QStringList& headings, const QList<int>& widths)
{
    myRows->SetHeadings(headings);
    for (int column = 0; column < headings.size(); ++column) {
        // A column without a width counts as -1: three headings with the widths 120 and 0 give a
        // fixed column, a hidden one and a stretched one.
        const int width = widths.value(column, -1);
        setColumnHidden(column, width == 0);
        if (width > 0) {
            header()->setSectionResizeMode(column, QHeaderView::Interactive);
            setColumnWidth(column, width);
        } else if (width < 0) {
            header()->setSectionResizeMode(column, QHeaderView::Stretch);
        }
    }
}

int QFListBox::RowHeight() const
{
    return fontMetrics().height() + 4;
}

QString QFListBox::CountText(int count)
{
    if (count == 0)
        return kNoItems;
    if (count == 1)
        return kOneItem;
    return QString::number(count) + kItems;
}

// The gap up to index is filled with empty slots, which the loops skip: index 3 on an empty list
// makes slots 0 to 3. The position must be that of the field in myDataKeys, because dataKey goes
// to the control only.
void QFListBox::AttachSlaveControl(int index, QFBoundControl* control, const QString& dataKey)
{
    if (index < 0)
        return;
    while (myClientControls.size() <= index)
        myClientControls.append(Slot());
    // The control is not owned. The QPointer to its widget side turns null when the widget is
    // deleted, which marks the plain pointer beside it as unusable.
    myClientControls[index] = Slot{control, control ? dynamic_cast<QWidget*>(control) : nullptr};
    if (control)
        control->AttachMasterView(this, dataKey);
}

void QFListBox::AttachSlaveControls(const QList<QFBoundControl*>& controls, const QStringList& dataKeys)
{
    for (int i = 0; i < controls.size(); ++i)
        AttachSlaveControl(i, controls.at(i), dataKeys.value(i));
}

void QFListBox::AttachButton(QPointer<QFBevelButton>& slot, QFBevelButton* button, const QString& message)
{
    slot = button;
    if (button)
        button->AttachTargetAndMessage(this, message);
}

void QFListBox::AttachAddButton(QFBevelButton* button)
{
    AttachButton(myAddButton, button, kAddRecord);
}

void QFListBox::AttachDeleteButton(QFBevelButton* button)
{
    AttachButton(myDeleteButton, button, kDeleteSelectedRecord);
}

void QFListBox::AttachCloneButton(QFBevelButton* button)
{
    AttachButton(myCloneButton, button, kCloneRecord);
}

void QFListBox::AttachCountInfoField(QLabel* field)
{
    myCountInfoField = field;
}

void QFListBox::AttachHelpText(QLabel* text)
{
    myHelpText = text;
}

void QFListBox::SetModel(std::unique_ptr<QFModel> model)
{
    if (!model)
        return;
    myModel = std::move(model);
    NotifyModelChanged(nullptr);
    TellMissingFields();
}

void QFListBox::TellMissingFields()
{
    myMissingFields.clear();
    QStringList missing;
    for (int i = 0; i < myDataKeys.size(); ++i) {
        if (!myModel->HasField(myDataKeys.at(i))) {
            myMissingFields.insert(i);
            missing.append(QFModel::FieldOf(myDataKeys.at(i)));
        }
    }
    if (missing.isEmpty())
        return;
    const QString text = missing.size() == 1 ? kMissingField : kMissingFields;
    // Both texts are filled in by one arg call, so a %2 inside the table name is not replaced in
    // turn.
    Ui::MsgBox(text.arg(myTableKey, missing.join(kFieldSeparator)));
}

int QFListBox::ListIndex() const
{
    // Asks for the selection, not the current index, which can stay on a row after the selection
    // is cleared.
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void QFListBox::SetListIndex(int row)
{
    if (row < 0 || row >= myRows->Count()) {
        selectionModel()->clearSelection();
        return;
    }
    const QModelIndex index = myRows->index(row, 0);
    // Selecting another row runs Change and so loads the controls; selecting the row already
    // selected sends no signal and reloads nothing.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QStringList QFListBox::ShownCells()
{
    // Only the shown columns are read: nothing ever reads a held cell, and
    // reading one would fetch, say, every account's password on a reload.
    QStringList cells;
    // Keys past the headings serve the controls only: two headings and five keys give two cells.
    const int shown = std::min(myRows->columnCount(), static_cast<int>(myDataKeys.size()));
    for (int j = 0; j < shown; ++j)
        cells.append(myModel->GetDataForKey(myDataKeys.at(j)));
    return cells;
}

void QFListBox::UpdateView()
{
    myModel->MoveFirst(myTableKey);
    QList<QFListBoxModel::Row> rows;
    for (int i = 0; i <= myModel->Count(myTableKey) - 1; ++i) {
        // Both calls read the store's current record, so MoveNext comes after them. The walk does
        // not return the store to the selected record; UpdateAllControls and PerformAction move it
        // there before they use it.
        rows.append({myModel->GetKeyValue(myTableKey), ShownCells()});
        myModel->MoveNext(myTableKey);
    }
    // A selected row that goes leaves the list without a selection (the
    // view would move it to the row above).
    if (ListIndex() >= rows.size() || currentIndex().row() >= rows.size()) {
        // With row 4 selected and four rows to come, 4 >= 4 clears the selection. This has to
        // precede Replace, which removes the row.
        selectionModel()->clearSelection();
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    myRows->Replace(rows);
    if (myCountInfoField)
        myCountInfoField->setText(CountText(myModel->Count(myTableKey)));
    ShowHelpText();
    viewport()->update();
}

void QFListBox::ShowHelpText()
{
    if (myHelpText)
        myHelpText->setVisible(myRows->Count() == 0);
}

void QFListBox::Change()
{
    UpdateAllControls();
}

void QFListBox::UpdateAllControls()
{
    const int selected = ListIndex();
    if (myAddButton)
        myAddButton->setEnabled(true);
    if (myDeleteButton)
        myDeleteButton->setEnabled(selected >= 0);
    if (myCloneButton)
        myCloneButton->setEnabled(selected >= 0);

    if (selected >= 0)
        myModel->MoveTo(myTableKey, RowTag(selected));
    for (int i = 0; i < myClientControls.size(); ++i) {
        const Slot& slot = myClientControls.at(i);
        if (!slot.control || !slot.widget)
            continue;
        // Loading a value goes through the control's reporting path, so without this the value
        // just read could be written back by NotifySlaveChanged.
        slot.control->DisableNotifications();
        if (selected < 0 || myMissingFields.contains(i)) {
            // Skips EnableNotifications, so the control stays silent until a record that has the
            // field is loaded.
            slot.control->ClearValue();
            continue;
        }
        slot.control->LoadValue(myModel->GetDataForKey(myDataKeys.value(i)));
        slot.control->EnableNotifications();
    }
    ShowHelpText();
}

void QFListBox::NotifySlaveChanged(QFSlaveView* control)
{
    const int selected = ListIndex();
    if (!control || selected < 0)
        return;
    for (int i = 0; i < myClientControls.size(); ++i) {
        const Slot& slot = myClientControls.at(i);
        if (slot.control != control || !slot.widget)
            continue;
        // The record is addressed by its row key, so the store is not moved first. A control
        // attached at several positions is written under each of their keys.
        myModel->SetDataForKey(myDataKeys.value(i), RowTag(selected), slot.control->ReadValue());
    }
}

void QFListBox::NotifyModelChanged(QFModel*)
{
    UpdateView();
}

void QFListBox::NotifyModelSelectedDataChanged(QFModel*)
{
    // ShownCells reads the current record, so the store must stand on the selected row's record
    // when it calls this.
    const int selected = ListIndex();
    if (selected >= 0)
        myRows->SetCells(selected, ShownCells());
}

void QFListBox::PerformAction(QObject*, const QString& message)
{
    const int selected = ListIndex();
    if (message.compare(kAddRecord, Qt::CaseInsensitive) == 0) {
        myModel->NewRecord(myTableKey);
    } else if (message.compare(kDeleteSelectedRecord, Qt::CaseInsensitive) == 0) {
        if (!ConfirmRecordDelete())
            return;
        if (selected >= 0) {
            myModel->MoveTo(myTableKey, RowTag(selected));
            myModel->DeleteSelectedRecord(myTableKey);
        }
        // After a deletion another record may take the same row number without a selection signal;
        // this loads the controls for it.
        UpdateAllControls();
    } else if (message.compare(kCloneRecord, Qt::CaseInsensitive) == 0) {
        if (selected >= 0) {
            myModel->MoveTo(myTableKey, RowTag(selected));
            myModel->CloneSelectedRecord(myTableKey);
        }
        UpdateAllControls();
    }
}

void QFListBox::paintEvent(QPaintEvent* event)
{
    QTreeView::paintEvent(event);
    // The stripes go on below the last row, down to the bottom of the list.
    const int count = myRows->Count();
    int top = 0;
    if (count > 0) {
        const QRect last = visualRect(myRows->index(count - 1, 0));
        if (!last.isValid())
            return;
        // bottom() is the last pixel inside the row: a row of 20 pixels from 40 ends at 59, so the
        // stripes start at 60.
        top = last.bottom() + 1;
    }
    const int height = RowHeight();
    QPainter painter(viewport());
    // Numbering goes on from the rows: after rows 0 to 2 the first stripe is 3, an odd one, and in
    // an empty list it is 0.
    for (int row = count; top < viewport()->height(); ++row, top += height) {
        const QRect stripe(0, top, viewport()->width(), height);
        if (event->rect().intersects(stripe))
            painter.fillRect(stripe, QFListBoxModel::RowColour(row));
    }
}
