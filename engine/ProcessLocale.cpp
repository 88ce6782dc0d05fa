// ProcessLocale: save on the first holder, restore on the last, under one lock.
#include "engine/ProcessLocale.h"

#include <clocale>
#include <langinfo.h>
#include <locale.h>
#include <mutex>

namespace tabulix {

namespace {

// setlocale writes process-wide state (and hands out a shared buffer), so every
// call of it here, the queries included, holds the lock.
struct Shared {
    std::mutex lock;
    int holders = 0;
    std::string original;
};

Shared& shared() {
    static Shared s;
    return s;
}

// The name a character-type locale resolves to ("" becomes the user's default
// from the environment), found through a locale object of its own so that the
// process setting is not touched; nothing when the runtime has no such locale.
std::optional<std::string> resolvedName(const char* name) {
    locale_t probe = newlocale(LC_CTYPE_MASK, name, locale_t(nullptr));
    if (!probe) return std::nullopt;
    std::string resolved = nl_langinfo_l(_NL_LOCALE_NAME(LC_CTYPE), probe);
    freelocale(probe);
    return resolved;
}

}  // namespace

ProcessLocale::Holder::Holder() {
    Shared& s = shared();
    std::lock_guard guard(s.lock);
    if (s.holders == 0) {
        const char* current = std::setlocale(LC_CTYPE, nullptr);
        s.original = current ? current : "C";
    }
    ++s.holders;
}

ProcessLocale::Holder::~Holder() {
    Shared& s = shared();
    std::lock_guard guard(s.lock);
    if (--s.holders == 0) {
        const char* current = std::setlocale(LC_CTYPE, nullptr);
        if (!current || s.original != current) std::setlocale(LC_CTYPE, s.original.c_str());
    }
}

std::optional<std::string> ProcessLocale::set(const char* name) {
    std::optional<std::string> resolved = resolvedName(name);
    if (!resolved) return std::nullopt;
    Shared& s = shared();
    std::lock_guard guard(s.lock);
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    if (current && *resolved == current) return resolved;
    const char* now = std::setlocale(LC_CTYPE, resolved->c_str());
    if (!now) return std::nullopt;
    return std::string(now);
}

}  // namespace tabulix
