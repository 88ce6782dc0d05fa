// QuoteState: which quoted part of formula text a walk is in. A double quote
// opens or closes a "..." part unless a '...' part is open, and an apostrophe
// opens or closes a '...' part unless a "..." part is open.
#pragma once

namespace tabulix {

struct QuoteState {
    bool inDouble = false;
    bool inSingle = false;

    // Notes one character; true when it opened or closed a quoted part.
    bool step(char16_t c) {
        if (c == u'"' && !inSingle) return inDouble = !inDouble, true;
        if (c == u'\'' && !inDouble) return inSingle = !inSingle, true;
        return false;
    }

    bool outside() const { return !inDouble && !inSingle; }
};

}  // namespace tabulix
