// BaseClass: the common base of small heap objects that a MemoryPool owns,
// so the pool can delete them without knowing their types.
#pragma once

namespace tabulix {

class BaseClass {
public:
    BaseClass() = default;
    BaseClass(const BaseClass&) = default;
    BaseClass& operator=(const BaseClass&) = default;
    virtual ~BaseClass() = default;
};

}  // namespace tabulix
