// Fuzz target: a ZIP package read from memory, every entry's name, head and
// whole content extracted.
#include "engine/xlerror.h"
#include "engine/xlsx/ZipPackageReader.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        tabulix::ZipPackageReader reader(data, size);
        for (int i = 0; i < reader.entryCount(); ++i) {
            (void)reader.entryName(i);
            try {
                (void)reader.extractHead(i, 100);
                (void)reader.extractToMemory(i);
            } catch (const tabulix::xlerror&) {
            }
        }
    } catch (const tabulix::xlerror&) {
    }
    return 0;
}
