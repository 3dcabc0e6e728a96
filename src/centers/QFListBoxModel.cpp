/*
 * Keeps each row as a key with its cell texts and answers the view by role. Replace and SetCells
 * change the rows and send the signals Qt needs, so a view follows without a reset. The column
 * count comes from SetHeadings; until headings are set, no cell shows.
 */
#include "centers/QFListBoxModel.h"

#include <QBrush>

QFListBoxModel::QFListBoxModel(QObject* parent) : QAbstractTableModel(parent)
{
}

void QFListBoxModel::SetHeadings(const QStringList& headings)
{
    // A reset, as the number of columns may change; an attached view loses its selection by it.
    beginResetModel();
    myHeadings = headings;
    endResetModel();
}

void QFListBoxModel::Replace(const QList<Row>& rows)
{
    // Five rows replaced by three: rows 0 to 2 are rewritten and 3 to 4 removed. Three replaced by
    // five: rows 3 to 4 are inserted.
    const int kept = static_cast<int>(std::min(rows.size(), myRows.size()));
    for (int i = 0; i < kept; ++i)
        myRows[i] = rows.at(i);
    if (kept > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(kept - 1, columnCount() - 1));
    if (rows.size() > myRows.size()) {
        beginInsertRows(QModelIndex(), kept, static_cast<int>(rows.size()) - 1);
        myRows.append(rows.mid(kept));
        endInsertRows();
    } else if (rows.size() < myRows.size()) {
        beginRemoveRows(QModelIndex(), kept, static_cast<int>(myRows.size()) - 1);
        myRows.resize(kept);
        endRemoveRows();
    }
}

void QFListBoxModel::SetCells(int row, const QStringList& cells)
{
    if (row < 0 || row >= myRows.size())
        return;
    myRows[row].cells = cells;
    if (columnCount() > 0)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1), {Qt::DisplayRole});
}

QString QFListBoxModel::Cell(int row, int column) const
{
    if (row < 0 || row >= myRows.size())
        return QString();
    // A row with fewer cells than there are columns gives empty text for the rest.
    return myRows.at(row).cells.value(column);
}

QString QFListBoxModel::Key(int row) const
{
    return row < 0 || row >= myRows.size() ? QString() : myRows.at(row).key;
}

int QFListBoxModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a row used as parent has no rows below it.
    return parent.isValid() ? 0 : static_cast<int>(myRows.size());
}

int QFListBoxModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(myHeadings.size());
}

QVariant QFListBoxModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return Cell(index.row(), index.column());
    case Qt::BackgroundRole:
        return QBrush(RowColour(index.row()));
    case Qt::ForegroundRole:
        // The rule is asked on each request, so the colour follows the row's present cells.
        return QBrush(myTextColourRule ? myTextColourRule(*this, index.row()) : kTextColour);
    default:
        return QVariant();
    }
}

QVariant QFListBoxModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= myHeadings.size())
        return QVariant();
    return myHeadings.at(section);
}

Qt::ItemFlags QFListBoxModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}
