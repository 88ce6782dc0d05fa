// NumFormatCode: one pass over a code's sections, quotes, brackets and escapes.
#include "engine/NumFormatCode.h"

#include "engine/ExcelLimits.h"
#include "engine/xlerror.h"

namespace tabulix {

void checkNumFormatCode(std::u16string_view code) {
    if (code.size() > limits::numFormatLength) throw xlerror("string is too long");
    size_t sections = 1;
    for (size_t i = 0; i < code.size(); ++i) {
        switch (code[i]) {
        case u'"':
            i = code.find(u'"', i + 1);
            if (i == std::u16string_view::npos) throw xlerror("number format has an unclosed quote");
            break;
        case u'[':
            i = code.find(u']', i + 1);
            if (i == std::u16string_view::npos) throw xlerror("number format has an unclosed bracket");
            break;
        case u'\\':
            if (i + 1 == code.size()) throw xlerror("number format ends with a backslash");
            ++i;
            break;
        case u'_':
        case u'*':
            // The character after a fill or a space of its width is taken as
            // it is; one at the very end stands alone.
            ++i;
            break;
        case u';':
            if (++sections > limits::numFormatSections) throw xlerror("number format has more than 4 sections");
            break;
        default: break;
        }
    }
}

}  // namespace tabulix
