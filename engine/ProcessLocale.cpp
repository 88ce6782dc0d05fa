// ProcessLocale: save on the first holder, restore on the last.
#include "engine/ProcessLocale.h"

#include <clocale>
#include <string>

namespace tabulix {

namespace {

// Books are created and destroyed on one thread at a time (the locale is
// process-wide anyway), so plain counters do.
struct Shared {
    int holders = 0;
    std::string original;
};

Shared& shared() {
    static Shared s;
    return s;
}

}  // namespace

ProcessLocale::Holder::Holder() {
    Shared& s = shared();
    if (s.holders == 0) {
        const char* current = std::setlocale(LC_CTYPE, nullptr);
        s.original = current ? current : "C";
    }
    ++s.holders;
}

ProcessLocale::Holder::~Holder() {
    Shared& s = shared();
    if (--s.holders == 0)
        std::setlocale(LC_CTYPE, s.original.c_str());
}

const char* ProcessLocale::set(const char* name) {
    return std::setlocale(LC_CTYPE, name);
}

}  // namespace tabulix
