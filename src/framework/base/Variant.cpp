/*
 * Tells the kinds of a QVariant apart and compares two of them as dictionary keys. ReadInteger
 * does the central work: IsInteger asks only whether it succeeds, and SameKey uses it to bring
 * integers of different widths to one qint64. The kind tests go by the stored type id and convert
 * nothing, so the text "1" is not an integer.
 */
#include "framework/base/Variant.h"

#include <QMetaType>

namespace VariantKind {

bool IsInteger(const Variant& v)
{
    qint64 ignored = 0;
    return ReadInteger(v, ignored);
}

bool IsDouble(const Variant& v)
{
    return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

bool IsText(const Variant& v)
{
    return v.typeId() == QMetaType::QString;
}

bool IsBoolean(const Variant& v)
{
    return v.typeId() == QMetaType::Bool;
}

bool IsNil(const Variant& v)
{
    // A null QString is not nil: it is valid and its type is still QString.
    return !v.isValid() || v.typeId() == QMetaType::Nullptr;
}

// Dictionary look-ups compare keys many times over; reading the stored
// value directly keeps them clear of QVariant's conversion machinery.
bool ReadInteger(const Variant& v, qint64& value)
{
    const void* data = v.constData();
    switch (v.typeId()) {
    case QMetaType::Int:
        value = *static_cast<const int*>(data);
        return true;
    case QMetaType::UInt:
        value = *static_cast<const uint*>(data);
        return true;
    case QMetaType::LongLong:
        value = *static_cast<const qlonglong*>(data);
        return true;
    case QMetaType::ULongLong:
        // Values above the qint64 range wrap: 18446744073709551615 reads as -1.
        value = static_cast<qint64>(*static_cast<const qulonglong*>(data));
        return true;
    case QMetaType::Long:
        value = *static_cast<const long*>(data);
        return true;
    case QMetaType::ULong:
        value = static_cast<qint64>(*static_cast<const ulong*>(data));
        return true;
    case QMetaType::Short:
        value = *static_cast<const short*>(data);
        return true;
    case QMetaType::UShort:
        value = *static_cast<const ushort*>(data);
        return true;
    default:
        return false;
    }
}

bool SameKey(const Variant& a, const Variant& b)
{
    const int typeA = a.typeId();
    const int typeB = b.typeId();
    // Two texts or two ints are settled here, without the ReadInteger calls below.
    if (typeA == QMetaType::QString && typeB == QMetaType::QString)
        return *static_cast<const QString*>(a.constData()) == *static_cast<const QString*>(b.constData());
    if (typeA == QMetaType::Int && typeB == QMetaType::Int)
        return *static_cast<const int*>(a.constData()) == *static_cast<const int*>(b.constData());
    qint64 integerA = 0;
    qint64 integerB = 0;
    const bool isIntegerA = ReadInteger(a, integerA);
    const bool isIntegerB = ReadInteger(b, integerB);
    if (isIntegerA && isIntegerB)
        return integerA == integerB;
    // QVariant's own == compares numbers across types, so without this test the int 1 and the
    // double 1.0 would be one key.
    if (typeA != typeB)
        return false;
    return a == b;
}

}  // namespace VariantKind
