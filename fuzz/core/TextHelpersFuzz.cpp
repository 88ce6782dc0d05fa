// Fuzz target for the text helpers that see text from files: UTF-8/UTF-16
// conversion, _xHHHH_ escapes, number and boolean text, wildcard match,
// splitting and the worksheet-root check. The bytes are read once as narrow
// text and once as UTF-16 units; escaping must round-trip.
#include "engine/AsciiNoCase.h"
#include "engine/NumberText.h"
#include "engine/PartPath.h"
#include "engine/StrConv.h"
#include "engine/TextEdit.h"
#include "engine/Wildcard.h"
#include "engine/XmlEscape.h"
#include "engine/xlerror.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

using namespace tabulix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hasPlainWorksheetRoot(data, size);

    const std::string narrow(reinterpret_cast<const char*>(data), size);
    std::u16string wide(size / 2, u'\0');
    std::memcpy(wide.data(), data, wide.size() * 2);

    std::u16string escaped = wide;
    escapeXString(escaped);
    if (unescapeXString(escaped) != wide)
        std::abort();
    unescapeXString(wide);

    // Conversions: the zero-terminated prefix, as the engine hands texts over.
    StrConv fromNarrow(narrow.c_str()), fromWide(wide.c_str());
    fromNarrow.wstr(false);
    fromWide.str(false);
    try {
        StrConv(narrow.c_str()).wstr(true);
        StrConv(wide.c_str()).str(true);
    } catch (const std::exception&) {
    }

    wstrToDouble(wide);
    isNumber(wide);
    isBool(wide);
    wstrToInt(wide);
    strToInt(narrow);
    try {
        parseInt(wide);
    } catch (const xlerror&) {
    }

    const std::u16string_view all(wide), text = all.substr(0, all.size() / 2), pattern = all.substr(all.size() / 2);
    wildcardMatch(text, pattern);
    compareAsciiNoCase(text, pattern);
    std::u16string before, after, edited(text);
    splitAt(text, pattern, before, after);
    replaceAll(edited, pattern, u"''");
    partPathStem(all);
    return 0;
}
