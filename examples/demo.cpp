// The demo: shows what the engine can do so far.
#include "engine/xlerror.h"

#include <cstdio>

int main() {
    try {
        throw tabulix::xlerror("ok");
    } catch (const std::exception& e) {
        std::printf("engine message convention: %s\n", e.what());
    }
    return 0;
}
