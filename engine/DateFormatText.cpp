// The date test of number-format codes.
#include "engine/DateFormatText.h"

namespace tabulix {

bool isDateFormatText(const char16_t* text) {
    if (text == nullptr)
        return false;
    bool quoted = false, bracketed = false;
    for (const char16_t* p = text; *p; ++p) {
        char16_t ch = *p;
        // Text inside square brackets is skipped up to the closing bracket, so "[Red]0.00" is not
        // a date but "[h]:mm" is, through its m.
        if (bracketed) {
            if (ch == u']')
                bracketed = false;
            continue;
        }
        if (ch == u'"') {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        // A bracket opens only outside double quotes; inside them it is plain text.
        if (ch == u'[') {
            bracketed = true;
            continue;
        }
        switch (ch) {
        case u'm': case u'd': case u'y': case u'h': case u's':
        case u'M': case u'D': case u'Y': case u'H': case u'S':
            return true;
        default:
            break;
        }
    }
    // Reached when no date letter is found, as for "0.00" or an empty code.
    return false;
}

}  // namespace tabulix
