// A block of bytes used by reference (MemoryBlockRef); converts to and from
// a byte string of exactly its bytes.
#pragma once

#include <QByteArray>
#include <QMetaType>
#include <memory>

#include "framework/base/Variant.h"

class MemoryBlock;
using MemoryBlockRef = std::shared_ptr<MemoryBlock>;

class MemoryBlock {
public:
    explicit MemoryBlock(QByteArray bytes = {}) : myBytes(std::move(bytes)) {}
    static MemoryBlockRef Create(QByteArray bytes = {}) { return std::make_shared<MemoryBlock>(std::move(bytes)); }

    int Size() const { return static_cast<int>(myBytes.size()); }
    const QByteArray& Bytes() const { return myBytes; }

private:
    QByteArray myBytes;
};

Q_DECLARE_METATYPE(MemoryBlockRef)

Variant ToVariant(const MemoryBlockRef& m);
MemoryBlockRef ToMemoryBlock(const Variant& v);
