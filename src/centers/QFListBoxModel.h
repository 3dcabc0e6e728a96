// The rows of a record list as a Qt item model: one row per record, the
// record key kept beside each row, one text per shown column. The cell
// rules live here: rows alternate white and light blue from the top, and a
// window may give a rule for a row's text colour.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>
#include <functional>

class QFListBoxModel : public QAbstractTableModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QFListBoxModel)
public:
    struct Row {
        QString key;
        QStringList cells;
    };
    // The colour of a row's text, given the model and the row.
    using TextColourRule = std::function<QColor(const QFListBoxModel& rows, int row)>;

    static inline const QColor kOddRowColour = QColor(0xE1, 0xEB, 0xFF);
    static inline const QColor kEvenRowColour = QColor(0xFF, 0xFF, 0xFF);
    static inline const QColor kTextColour = QColor(0x00, 0x00, 0x00);

    explicit QFListBoxModel(QObject* parent);

    // The headings of the shown columns; their count is the column count.
    void SetHeadings(const QStringList& headings);
    void SetTextColourRule(TextColourRule rule) { myTextColourRule = std::move(rule); }
    static QColor RowColour(int row) { return row % 2 == 1 ? kOddRowColour : kEvenRowColour; }

    // The reload: rows that exist are rewritten in place, new ones are
    // appended and surplus ones removed from the bottom, so a selection on
    // a row that stays keeps its place.
    void Replace(const QList<Row>& rows);
    // Rewrites the shown cells of one row.
    void SetCells(int row, const QStringList& cells);

    int Count() const { return static_cast<int>(myRows.size()); }
    QString Cell(int row, int column) const;
    QString Key(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QStringList myHeadings;
    QList<Row> myRows;
    TextColourRule myTextColourRule;
};
