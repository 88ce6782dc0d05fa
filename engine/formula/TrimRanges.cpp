// The trim operators of ranges and the calls Open XML formulas hold them as.
#include "engine/formula/TrimRanges.h"

#include "engine/AsciiNoCase.h"
#include "engine/formula/FormulaBlank.h"
#include "engine/formula/ReferenceStyle.h"
#include "engine/formula/ReferenceToken.h"
#include "engine/xlerror.h"

#include <optional>
#include <vector>

namespace tabulix {

namespace {

constexpr std::size_t npos = std::u16string_view::npos;

// Each call and the operator it stands for, written between the two ends:
// the trailing trim, the leading one, both.
struct TrimCall {
    std::u16string_view name, dots;
};
constexpr TrimCall kTrimCalls[] = {
    {u"_xlfn._TRO_TRAILING", u":."},
    {u"_xlfn._TRO_LEADING", u".:"},
    {u"_xlfn._TRO_ALL", u".:."},
};

[[noreturn]] void refuseTrim() { throw xlerror("error in formula"); }

using TrimTokens = std::vector<std::u16string_view>;

TrimTokens trimTokens(std::u16string_view text) {
    TrimTokens tokens;
    while (!text.empty()) tokens.push_back(nextFormulaToken(text));
    return tokens;
}

bool trimWordAt(const TrimTokens& tokens, std::size_t k) {
    return k < tokens.size() && referenceTokenKind(tokens[k]) == ReferenceTokenKind::Word;
}

bool trimSymbolAt(const TrimTokens& tokens, std::size_t k) {
    return k < tokens.size() && referenceTokenKind(tokens[k]) == ReferenceTokenKind::Symbol;
}

std::u16string_view withoutBlanks(std::u16string_view symbol) {
    const std::size_t first = symbol.find_first_not_of(formulaBlanks);
    if (first == npos) return {};
    return symbol.substr(first, symbol.find_last_not_of(formulaBlanks) + 1 - first);
}

// The symbol before a range's first end (its sheet included) lets it stand
// alone: it ends no range or span the range would join (A1:B2.:C3,
// First:Last!A1.:B2) and no sheet or error value it would belong to.
bool startsAlone(std::u16string_view before) {
    before = withoutBlanks(before);
    return before.empty() || (before.back() != u':' && before.back() != u'!' && before.back() != u'#');
}

// What follows a range's last end lets it end there: the symbols after it
// (after) begin no range, sheet, call or spill (A1.:B2:C3, A1:.Data!B2,
// A1.:B2#), and when there are none (after empty), no word or string joins
// it (moreTokens: a token follows).
bool endsAlone(std::u16string_view after, bool moreTokens) {
    if (after.empty()) return !moreTokens;
    return after.front() != u'(' && after.front() != u'!' && after.front() != u'#' &&
           !withoutBlanks(after).starts_with(u':');
}

// A word with the dot of a trim at its end, before a ":": a plain reference
// and the dot (A1., $B., 3.), or a dot alone. A name ending with a dot
// (my.) is none.
bool endsWithTrimDot(std::u16string_view word, bool r1c1) {
    if (!word.ends_with(u'.')) return false;
    word.remove_suffix(1);
    return word.empty() || referenceShape(word, r1c1) != ReferenceShape::None;
}

// The dots of a trim beside the symbol token k, which holds its ":": the
// one before it (leading, B1.:C10) and the one after it (trailing, B1:.C10).
struct TrimDots {
    bool leading = false, trailing = false;
    bool any() const { return leading || trailing; }
};

TrimDots trimDotsAt(const TrimTokens& tokens, std::size_t k, bool r1c1) {
    TrimDots dots;
    if (!trimSymbolAt(tokens, k)) return dots;
    const std::u16string_view symbol = withoutBlanks(tokens[k]);
    dots.trailing = symbol.ends_with(u':') && trimWordAt(tokens, k + 1) && tokens[k + 1].starts_with(u'.');
    // Q1.:Q4!A1 is a 3-D span from a sheet named Q1. (a sheet name needs no
    // quotes for a dot at its end, but does at its start).
    const bool span =
        !dots.trailing && trimWordAt(tokens, k + 1) && k + 2 < tokens.size() && tokens[k + 2].starts_with(u'!');
    dots.leading = symbol.starts_with(u':') && k > 0 && trimWordAt(tokens, k - 1) && !span &&
                   endsWithTrimDot(tokens[k - 1], r1c1);
    return dots;
}

// The trim range whose ":" is token k, its dots found: the index of its first
// token (the sheet's, when it names one) and the call that stands for it.
// Throws for a trim that does not stand between two plain references alone.
struct TrimRange {
    std::size_t first;
    std::u16string call;
};

TrimRange trimRangeAt(const TrimTokens& tokens, std::size_t k, TrimDots dots, bool r1c1) {
    if (tokens[k] != u":" || k == 0 || !trimWordAt(tokens, k - 1) || !trimWordAt(tokens, k + 1)) refuseTrim();
    std::u16string_view start = tokens[k - 1], end = tokens[k + 1];
    if (dots.leading) start.remove_suffix(1);
    if (dots.trailing) end.remove_prefix(1);
    const ReferenceShape shape = referenceShape(start, r1c1);
    if (shape == ReferenceShape::None || referenceShape(end, r1c1) != shape) refuseTrim();
    if (k + 2 < tokens.size() && !(trimSymbolAt(tokens, k + 2) && endsAlone(tokens[k + 2], k + 3 < tokens.size())))
        refuseTrim();
    TrimRange range{k - 1, {}};
    std::u16string_view sheet;
    if (range.first >= 2 && tokens[range.first - 1] == u"!" && trimWordAt(tokens, range.first - 2)) {
        range.first -= 2;
        sheet = tokens[range.first];
        // A sheet name holds no ":": 'First:Last' is a 3-D span.
        if (sheet.find(u':') != npos) refuseTrim();
    }
    if (range.first > 0 && !(trimSymbolAt(tokens, range.first - 1) && startsAlone(tokens[range.first - 1])))
        refuseTrim();
    const TrimCall& call = kTrimCalls[dots.leading ? (dots.trailing ? 2 : 1) : 0];
    range.call.append(call.name).append(1, u'(');
    if (!sheet.empty()) range.call.append(sheet).append(1, u'!');
    range.call.append(start).append(1, u':').append(end).append(1, u')');
    return range;
}

bool isToken(const TrimTokens& tokens, std::size_t k, std::u16string_view token) {
    return k < tokens.size() && tokens[k] == token;
}

// When token k begins a call that the operators can stand for, appends the
// range with them to out and returns the index of the token after the call.
std::optional<std::size_t> appendShownTrim(const TrimTokens& tokens, std::size_t k, std::u16string& out) {
    const TrimCall* call = nullptr;
    for (const TrimCall& known : kTrimCalls)
        if (equalAsciiNoCase(tokens[k], known.name)) call = &known;
    if (!call || !isToken(tokens, k + 1, u"(")) return std::nullopt;
    if (k > 0 && !(trimSymbolAt(tokens, k - 1) && startsAlone(tokens[k - 1]))) return std::nullopt;
    std::size_t i = k + 2;
    std::u16string_view sheet;
    if (trimWordAt(tokens, i) && isToken(tokens, i + 1, u"!")) {
        sheet = tokens[i];
        if (sheet.find(u':') != npos) return std::nullopt;
        i += 2;
    }
    if (!trimWordAt(tokens, i) || !isToken(tokens, i + 1, u":") || !trimWordAt(tokens, i + 2)) return std::nullopt;
    const std::u16string_view start = tokens[i], end = tokens[i + 2];
    const ReferenceShape shape = referenceShape(start, false);
    if (shape == ReferenceShape::None || referenceShape(end, false) != shape) return std::nullopt;
    const std::size_t close = i + 3;
    if (!trimSymbolAt(tokens, close) || !tokens[close].starts_with(u')')) return std::nullopt;
    const std::u16string_view after = tokens[close].substr(1);
    if (!endsAlone(after, close + 1 < tokens.size())) return std::nullopt;
    if (!sheet.empty()) out.append(sheet).append(1, u'!');
    out.append(start).append(call->dots).append(end).append(after);
    return close + 1;
}

}  // namespace

std::u16string spellTrimRangesAsCalls(std::u16string_view text, bool r1c1) {
    if (text.find(u'.') == npos) return std::u16string(text);
    const TrimTokens tokens = trimTokens(text);
    std::u16string out;
    out.reserve(text.size() + 32);
    std::size_t written = 0;  // the tokens before it are in out
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        const TrimDots dots = trimDotsAt(tokens, k, r1c1);
        if (!dots.any()) continue;
        // A range's last end is followed by no ":", so ranges never share a token.
        const TrimRange range = trimRangeAt(tokens, k, dots, r1c1);
        for (; written < range.first; ++written) out += tokens[written];
        out += range.call;
        written = k + 2;
        ++k;
    }
    for (; written < tokens.size(); ++written) out += tokens[written];
    return out;
}

std::u16string spellTrimCallsAsRanges(std::u16string_view text) {
    if (text.find(u'_') == npos) return std::u16string(text);
    const TrimTokens tokens = trimTokens(text);
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t k = 0; k < tokens.size();) {
        if (const std::optional<std::size_t> next = appendShownTrim(tokens, k, out)) {
            k = *next;
        } else {
            out += tokens[k++];
        }
    }
    return out;
}

bool holdsTrimRange(std::u16string_view text) {
    if (text.find(u'.') == npos) return false;
    const TrimTokens tokens = trimTokens(text);
    for (std::size_t k = 0; k < tokens.size(); ++k)
        if (trimDotsAt(tokens, k, false).any()) return true;
    return false;
}

}  // namespace tabulix
