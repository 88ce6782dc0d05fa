// Fuzz target: an Open XML book loading a package from a file, whole and by
// its first sheet, once from memory and once through a temporary file made in
// a folder the caller names; the folder must hold nothing afterwards.
#include "engine/tabulix.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <unistd.h>

namespace {

std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// A folder of this process's own, made once.
const std::string& scratch() {
    static const std::string dir = [] {
        char pattern[] = "/tmp/xlsx-load-file-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made) std::abort();
        return std::string(made);
    }();
    return dir;
}

bool isEmpty(const std::string& dir) {
    DIR* d = opendir(dir.c_str());
    if (!d) return false;
    int entries = 0;
    while (dirent* e = readdir(d)) entries += e->d_name[0] != '.';
    closedir(d);
    return entries == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string file = scratch() + ".xlsx";
    FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) std::abort();
    std::fwrite(data, 1, size, out);
    std::fclose(out);
    tabulix::IBook* book = tabulix::createXlsxBook();
    if (book == nullptr) return 0;
    std::u16string name = wide(file), tempDir = wide(scratch());
    for (int sheet : {-1, 0}) {
        for (const char16_t* tempPath : {static_cast<const char16_t*>(nullptr), tempDir.c_str()}) {
            if (!book->loadSheet(name.c_str(), sheet, tempPath)) continue;
            for (int i = 0; i < book->sheetCount(); ++i)
                if (tabulix::ISheet* s = book->getSheet(i)) s->readString(s->firstRow(), s->firstCol(), nullptr);
            const char* bytes = nullptr;
            unsigned n = 0;
            book->saveRaw(&bytes, &n);
        }
    }
    book->release();
    // The temporary files are gone, the folder stays.
    if (!isEmpty(scratch())) std::abort();
    return 0;
}
