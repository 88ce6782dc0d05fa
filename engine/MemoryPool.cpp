// MemoryPool: the out-of-line parts (the size error, object ownership, release).
#include "engine/MemoryPool.h"

#include "engine/xlerror.h"

namespace tabulix {

void MemoryPool::tooLarge() {
    throw xlerror("Error allocating, not enough memory.");
}

void MemoryPool::keep(BaseClass* object) {
    if (!object)
        return;
    try {
        _objects.push_back(object);
    } catch (...) {
        delete object;  // ownership passed to us; don't leak it on the way out
        throw;
    }
}

void MemoryPool::release() {
    _byteBlocks.clear();
    _byteFill = blockSize;
    _wideBlocks.clear();
    _wideFill = blockSize;
    for (BaseClass* object : _objects)
        delete object;
    _objects.clear();
}

}  // namespace tabulix
