/*
 * Carries shared blocks through Variant; unwrapping any other stored type gives null.
 */
#include "framework/base/MemoryBlock.h"

Variant ToVariant(const MemoryBlockRef& m)
{
    return Variant::fromValue(m);
}

MemoryBlockRef ToMemoryBlock(const Variant& v)
{
    return v.typeId() == qMetaTypeId<MemoryBlockRef>() ? v.value<MemoryBlockRef>() : nullptr;
}
