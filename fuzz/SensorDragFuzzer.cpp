// The "NRVI" payload of a drop on the workbench, which any program may
// send: it names a position only when it is plain decimal digits, and then
// exactly the number they spell.
#include <QMimeData>
#include <cstddef>
#include <cstdint>

#include "FuzzEnvironment.h"
#include "workbench/SensorDragData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray payload(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<qsizetype> index = SensorDragData::ParseIndex(payload);

    bool plain = !payload.isEmpty() && payload.size() <= SensorDragData::kMaxDigits;
    for (char c : payload)
        plain = plain && c >= '0' && c <= '9';
    if (index.has_value() != plain)
        FuzzEnvironment::Fail("a payload that is not plain digits named a position, or plain digits none");
    if (index && (*index < 0 || QByteArray::number(*index) != QByteArray::number(payload.toLongLong())))
        FuzzEnvironment::Fail("the position is not the number the digits spell");

    QMimeData item;
    item.setData(SensorDragData::Flavour(), payload);
    if (SensorDragData::IndexOf(&item) != index)
        FuzzEnvironment::Fail("the drop item reads otherwise than its payload");
    item.clear();
    item.setText(QString::fromUtf8(payload));
    if (SensorDragData::IndexOf(&item))
        FuzzEnvironment::Fail("an item without the flavour named a position");
    return 0;
}
