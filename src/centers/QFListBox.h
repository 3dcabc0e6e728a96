// The record list bound to one table of a record model: one row per record
// and one column per shown data key, the record key kept with each row. It
// loads the bound controls from the selected record and writes their edits
// back, performs the add, delete and clone actions of its buttons, and
// keeps its count text and empty-list help text up to date. It is the
// model's only view, the controls' master and the buttons' target.
#pragma once

#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTreeView>
#include <memory>

#include "centers/QFActionTarget.h"
#include "centers/QFListBoxModel.h"
#include "centers/QFMasterView.h"
#include "records/QFView.h"

class QFBevelButton;
class QFBoundControl;
class QFModel;
class QLabel;

class QFListBox : public QTreeView, public QFMasterView, public QFView, public QFActionTarget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QFListBox)
public:
    static inline const QString kAddRecord = QStringLiteral("QFL.AddRecord");
    static inline const QString kDeleteSelectedRecord = QStringLiteral("QFL.DeleteSelectedRecord");
    static inline const QString kCloneRecord = QStringLiteral("QFL.CloneRecord");

    explicit QFListBox(QWidget* parent);
    ~QFListBox() override;

    // The layout: the shown columns' headings and widths (0 hides a column,
    // -1 gives it the rest of the width).
    void SetColumns(const QStringList& headings, const QList<int>& widths);
    QFListBoxModel* Rows() const { return myRows; }

    // Set-up, in the order the windows call it.
    void SetDataKeys(const QStringList& keys) { myDataKeys = keys; }
    void SetTableKey(const QString& table) { myTableKey = table; }
    void AttachSlaveControl(int index, QFBoundControl* control, const QString& dataKey);
    // AttachSlaveControl for positions 0, 1, 2 and on, control i under key i.
    void AttachSlaveControls(const QList<QFBoundControl*>& controls, const QStringList& dataKeys);
    void AttachAddButton(QFBevelButton* button);
    void AttachDeleteButton(QFBevelButton* button);
    void AttachCloneButton(QFBevelButton* button);
    void AttachCountInfoField(QLabel* field);
    void AttachHelpText(QLabel* text);
    // Takes the model (the list keeps it alive from now on) and loads the
    // rows. A data key whose field the model's table lacks is told once;
    // its control stays disabled.
    void SetModel(std::unique_ptr<QFModel> model);
    QFModel* GetModel() const { return myModel.get(); }

    void UpdateView();
    void UpdateAllControls();
    bool ConfirmRecordDelete() { return true; }

    // QFMasterView, QFView, QFActionTarget.
    void NotifySlaveChanged(QFSlaveView* control) override;
    void NotifyModelChanged(QFModel* model) override;
    void NotifyModelSelectedDataChanged(QFModel* model) override;
    void PerformAction(QObject* sender, const QString& message) override;

    // The rows as the windows read them.
    int ListCount() const { return myRows->Count(); }
    // The selected row; -1 when none.
    int ListIndex() const;
    void SetListIndex(int row);
    QString Cell(int row, int column) const { return myRows->Cell(row, column); }
    QString RowTag(int row) const { return myRows->Key(row); }
    // The height of every row, also of the stripes below the last one.
    int RowHeight() const;

    // "No items", "One item" or the count followed by " items".
    static QString CountText(int count);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Slot {
        QFBoundControl* control = nullptr;
        QPointer<QWidget> widget;
    };
    void Change();
    void AttachButton(QPointer<QFBevelButton>& slot, QFBevelButton* button, const QString& message);
    QStringList ShownCells();
    void ShowHelpText();
    void TellMissingFields();

    QList<Slot> myClientControls;
    QPointer<QFBevelButton> myAddButton;
    QPointer<QFBevelButton> myDeleteButton;
    std::unique_ptr<QFModel> myModel;
    QStringList myDataKeys;
    QPointer<QLabel> myCountInfoField;
    QString myTableKey;
    QPointer<QLabel> myHelpText;
    QPointer<QFBevelButton> myCloneButton;
    // Positions of data keys whose field the table lacks.
    QSet<int> myMissingFields;
    QFListBoxModel* myRows;
};
