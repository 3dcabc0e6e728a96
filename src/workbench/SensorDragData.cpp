/*
 * Reads the sensor position out of dropped data and answers with nothing when the form is wrong.
 */
#include "workbench/SensorDragData.h"

#include <QMimeData>

namespace {

const QString kFlavour = QStringLiteral("NRVI");

}  // namespace

const QString& SensorDragData::Flavour()
{
    return kFlavour;
}

std::optional<qsizetype> SensorDragData::ParseIndex(const QByteArray& payload)
{
    if (payload.isEmpty() || payload.size() > kMaxDigits)
        return std::nullopt;
    // The length limit keeps the sum at 999999999 at most, so it cannot overflow. "12" goes 1,
    // then 12; leading zeros are accepted, so "007" gives 7.
    qsizetype index = 0;
    for (char c : payload) {
        if (c < '0' || c > '9')
            return std::nullopt;
        index = index * 10 + (c - '0');
    }
    return index;
}

std::optional<qsizetype> SensorDragData::IndexOf(const QMimeData* item)
{
    if (!item || !item->hasFormat(kFlavour))
        return std::nullopt;
    return ParseIndex(item->data(kFlavour));
}
