/*
 * Sorts a Variant into kinds by its exact type id, converting nothing, and builds key equality on
 * those kinds.
 */
#include "framework/Variant.h"

#include <QMetaType>

namespace VariantKind {

bool IsInteger(const Variant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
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
    return !v.isValid() || v.typeId() == QMetaType::Nullptr;
}

bool SameKey(const Variant& a, const Variant& b)
{
    // Integer types of different widths match by value, so an Int 5 and a LongLong 5 are the same
    // key.
    if (IsInteger(a) && IsInteger(b))
        return a.toLongLong() == b.toLongLong();
    if (IsText(a) && IsText(b))
        return a.toString() == b.toString();
    // Needed because QVariant's own comparison converts between numeric types: without this test
    // an Int 1 would equal a Double 1.0.
    if (a.typeId() != b.typeId())
        return false;
    return a == b;
}

}  // namespace VariantKind
