// The engine's factory of Open XML books.
#include "engine/xlsx/XMLBookProxy.h"

#include "engine/tabulix.h"
#include "engine/xlsx/XMLBookImplT.h"

namespace tabulix {

IBook* createXlsxBook() {
    try {
        auto inner = std::make_unique<XMLBook>();
        auto* proxy = new XMLBookProxy<char16_t>(inner.get());
        inner.release();
        return proxy;
    } catch (...) {
        return nullptr;
    }
}

}  // namespace tabulix
