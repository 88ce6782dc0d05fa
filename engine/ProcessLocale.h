// ProcessLocale: the process's character-type locale, shared by every live
// book. The first book to come keeps the setting it found; the last to go puts
// it back, whatever order books are destroyed in and however often they change
// the locale in between.
#pragma once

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

    // Sets the character-type locale ("" is the user's default); returns the
    // name now in effect, or null when the runtime refused the name.
    static const char* set(const char* name);
};

}  // namespace tabulix
