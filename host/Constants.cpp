// Constant parameters by value or by name, and constant results.
#include "host/Constants.h"

#include <charconv>
#include <map>
#include <string>
#include <unordered_map>

#include "host/HostString.h"
#include "host/HostTables.h"
#include "host/HostValue.h"
#include "host/StringTable.h"
#include "host/TextConvert.h"

namespace ledgerline::host {

namespace {

using NameCache = std::unordered_map<std::u16string, std::int32_t>;

// Names met so far in each range, with their values; never emptied. Kept per
// range so that a name of one group is never taken for a constant of another.
NameCache& nameCache(ConstantRange range) {
    static std::map<std::pair<std::uint32_t, std::uint32_t>, NameCache> caches;
    return caches[{range.first, range.last}];
}

struct ParsedConstant {
    std::u32string_view name;
    std::u32string_view value;
    bool valid = false;  // false for a text without ":"
};

// The name runs from after the first "~" (or the start) to the next ":"; the
// value from there to the following ":" or the end.
ParsedConstant parseConstantText(std::u32string_view text) {
    ParsedConstant parsed;
    const std::size_t tilde = text.find(U'~');
    const std::size_t start = tilde == std::u32string_view::npos ? 0 : tilde + 1;
    const std::size_t colon = text.find(U':', start);
    if (colon == std::u32string_view::npos) return parsed;
    parsed.name = text.substr(start, colon - start);
    const std::size_t next = text.find(U':', colon + 1);
    parsed.value = text.substr(colon + 1, next == std::u32string_view::npos ? next : next - colon - 1);
    parsed.valid = true;
    return parsed;
}

std::int32_t decimalValue(std::u32string_view text) {
    std::string narrow;
    for (char32_t c : text) {
        if (c > 0x7F) return -1;
        narrow += static_cast<char>(c);
    }
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
    return error == std::errc() && end == narrow.data() + narrow.size() && !narrow.empty() ? value : -1;
}

std::u16string toUtf16(std::u32string_view chars) {
    Utf8Buffer utf8;
    codePointsToUtf8(chars.data(), chars.size(), utf8);
    return utf8ToUtf16(utf8.view());
}

}  // namespace

std::int32_t readConstant(const HostValue& value, ConstantRange range) {
    const int type = typeOf(value);
    if (type == omnis::TypeInteger || type == omnis::TypeConstant) return value.readInt();

    const std::u16string name = wideTextOf(value);
    NameCache& cache = nameCache(range);
    if (const auto it = cache.find(name); it != cache.end()) return it->second;

    for (std::uint32_t id = range.first; id <= range.last; ++id) {
        omnis::HostString text = makeHostString(255);
        loadResourceString(resourceModule(), id, text);
        const ParsedConstant parsed = parseConstantText(view(text));
        if (!parsed.valid) continue;
        cache[toUtf16(parsed.name)] = decimalValue(parsed.value);
    }
    const auto it = cache.find(name);
    return it != cache.end() ? it->second : -1;
}

void setConstant(HostValue& value, std::uint32_t textId, std::uint32_t prefixTextId) {
    if (value.readOnly()) return;
    omnis::HostString fullName = makeHostString(255);
    if (prefixTextId > 0) {
        omnis::HostString prefix = makeHostString(80);
        loadResourceString(resourceModule(), prefixTextId, prefix);
        assign(fullName, prefix);
    }
    omnis::HostString text = makeHostString(255);
    loadResourceString(resourceModule(), textId, text);
    append(fullName, parseConstantText(view(text)).name);
    valueOps().valueSetConstant(value.handle(), &fullName);
}

}  // namespace ledgerline::host
