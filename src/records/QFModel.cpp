/*
 * Keeps one list of records in memory with an index for the current one, whatever table is named.
 * Moves only change the index, without checking it against an empty list; reading and deleting
 * check it through HasCurrentRecord. A record's key is its position as text, so keys shift when an
 * earlier record is deleted.
 */
#include "records/QFModel.h"

#include "framework/base/UserInterface.h"
#include "records/QFView.h"

namespace {
const QString kNoSuchKey = QStringLiteral("-");
const QString kCloneNotSupported = QStringLiteral("Clone for pure model not supported");
}  // namespace

QString QFModel::TableOf(const QString& tableOrDataKey)
{
    const qsizetype dot = tableOrDataKey.indexOf(QLatin1Char('.'));
    return dot < 0 ? tableOrDataKey : tableOrDataKey.left(dot);
}

// "hosts.name" and "hosts.name.x" both give "name"; a key without a dot gives an empty text.
QString QFModel::FieldOf(const QString& dataKey)
{
    const qsizetype first = dataKey.indexOf(QLatin1Char('.'));
    if (first < 0)
        return QString();
    const qsizetype second = dataKey.indexOf(QLatin1Char('.'), first + 1);
    return second < 0 ? dataKey.mid(first + 1) : dataKey.mid(first + 1, second - first - 1);
}

void QFModel::NotifyChanged()
{
    if (myView)
        myView->NotifyModelChanged(this);
}

void QFModel::NotifySelectedDataChanged()
{
    if (myView)
        myView->NotifyModelSelectedDataChanged(this);
}

bool QFModel::HasCurrentRecord() const
{
    return myCurrentIndex >= 0 && myCurrentIndex < myData.size();
}

void QFModel::Constructor(QFView* view)
{
    myData.clear();
    myCurrentIndex = -1;
    myView = view;
}

QFView* QFModel::GetView()
{
    return myView;
}

bool QFModel::HasField(const QString&)
{
    return true;
}

int QFModel::Count(const QString&)
{
    return static_cast<int>(myData.size());
}

void QFModel::RunQuery(const QString&, const QString&)
{
}

void QFModel::MoveFirst(const QString&)
{
    // On an empty list 0 is out of range, which HasCurrentRecord treats as no record.
    myCurrentIndex = 0;
}

void QFModel::MovePrevious(const QString&)
{
    if (myCurrentIndex > 0)
        --myCurrentIndex;
}

void QFModel::MoveNext(const QString&)
{
    if (myCurrentIndex < myData.size() - 1)
        ++myCurrentIndex;
}

void QFModel::MoveLast(const QString&)
{
    // An empty list gives -1, no current record.
    myCurrentIndex = static_cast<int>(myData.size()) - 1;
}

// The whole data key, table part included, is the key within the record. "-" stands for a missing
// record or field.
QString QFModel::GetDataForKey(const QString& dataKey)
{
    if (!HasCurrentRecord())
        return kNoSuchKey;
    const DictionaryRef& record = myData.at(myCurrentIndex);
    if (!record->HasKey(dataKey))
        return kNoSuchKey;
    return record->Value(dataKey).toString();
}

void QFModel::NewRecord(const QString&)
{
    // The new record goes to the end; the current index stays where it was.
    myData.append(Dictionary::Create());
    NotifyChanged();
}

void QFModel::SetDataForKey(const QString& dataKey, const QString& keyValue, const QString& value)
{
    bool ok = false;
    const int position = keyValue.toInt(&ok);
    // A key that names no record writes nothing.
    if (!ok || position < 0 || position >= myData.size())
        return;
    myData.at(position)->SetValue(dataKey, value);
    NotifySelectedDataChanged();
}

void QFModel::DeleteSelectedRecord(const QString&)
{
    if (!HasCurrentRecord())
        return;
    // The index stays, so the following record becomes current, or none if the last was deleted.
    myData.removeAt(myCurrentIndex);
    NotifyChanged();
}

QString QFModel::GetKeyValue(const QString&)
{
    return QString::number(myCurrentIndex);
}

void QFModel::MoveTo(const QString&, const QString& keyValue)
{
    bool ok = false;
    const int position = keyValue.toInt(&ok);
    // Text that is no number clears the current record. A number out of range is kept and fails
    // later in HasCurrentRecord.
    myCurrentIndex = ok ? position : -1;
}

void QFModel::CloneSelectedRecord(const QString&)
{
    Ui::MsgBox(kCloneNotSupported);
}
