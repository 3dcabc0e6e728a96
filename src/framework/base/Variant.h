// The framework's tagged value: Qt's QVariant, with the few helpers the
// property-list and record code need to tell kinds apart.
#pragma once

#include <QVariant>

using Variant = QVariant;

namespace VariantKind {
// Whole numbers of any width count as one kind, so an int key and a
// qint64 key of the same value are one key; text never equals a number.
bool IsInteger(const Variant& v);
bool IsDouble(const Variant& v);
bool IsText(const Variant& v);
bool IsBoolean(const Variant& v);
bool IsNil(const Variant& v);
// The value of a whole number of any width, read in place (an unsigned
// 64-bit value wraps as a cast to qint64 does); false for other kinds.
bool ReadInteger(const Variant& v, qint64& value);
// Equality of two values as dictionary keys: same kind and same value.
bool SameKey(const Variant& a, const Variant& b);
}  // namespace VariantKind
