// ProcessLocale: the process's character-type locale, shared by every live
// book. The first book to come keeps the setting it found; the last to go puts
// it back, whatever order books are destroyed in and however often they change
// the locale in between. Books on different threads may come, go and switch
// the locale at the same time: every change and every query of the setting
// goes through one lock, and a name is checked without touching the process.
#pragma once

#include <optional>
#include <string>

namespace tabulix {

class ProcessLocale {
public:
    // A book registers while it lives.
    class Holder {
    public:
        Holder();
        ~Holder();
        Holder(const Holder&) = delete;
        Holder& operator=(const Holder&) = delete;
    };

    // Sets the character-type locale ("" is the user's default) and returns
    // the name now in effect, as setlocale reports it; nothing when the runtime
    // refuses the name, and then the process setting stays as it was. The
    // process is switched only when its setting differs from the name.
    static std::optional<std::string> set(const char* name);
};

}  // namespace tabulix
