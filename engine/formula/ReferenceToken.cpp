// Cutting formula text into words, string constants and symbol runs.
#include "engine/formula/ReferenceToken.h"

#include "engine/WordCharacter.h"

namespace tabulix {

namespace {

// A word starts at text[i]: a word character, or a "$", "[" or "'" that
// begins a reference, a bracketed part or a quoted sheet name.
bool startsWord(std::u16string_view text, size_t i) {
    const char16_t c = text[i];
    return c == u'$' || c == u'[' || c == u'\'' || wordCharacterSize(text, i) > 0;
}

// The index after the quoted part that starts at i (text[i] is the quote);
// a doubled quote inside stands for one and does not close the part.
size_t skipQuoted(std::u16string_view text, size_t i, char16_t quote) {
    for (++i; i < text.size(); ++i) {
        if (text[i] != quote) continue;
        if (i + 1 < text.size() && text[i + 1] == quote) {
            ++i;
            continue;
        }
        return i + 1;
    }
    return text.size();
}

// The index after the bracketed part that starts at i (text[i] is "["),
// nested brackets included. Inside, an apostrophe takes the next character
// literally, as in the column names of table references ('[ for "[").
size_t skipBrackets(std::u16string_view text, size_t i) {
    size_t depth = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'[') {
            ++depth;
        } else if (c == u']') {
            if (--depth == 0) return i + 1;
        } else if (c == u'\'') {
            ++i;
        }
    }
    return text.size();
}

size_t wordEnd(std::u16string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const char16_t c = text[i];
        if (c == u'\'')
            i = skipQuoted(text, i, u'\'');
        else if (c == u'[')
            i = skipBrackets(text, i);
        else if (c == u'$')
            ++i;
        else if (const size_t size = wordCharacterSize(text, i))
            i += size;
        else
            break;
    }
    return i;
}

size_t symbolEnd(std::u16string_view text) {
    size_t i = 1;
    while (i < text.size() && !startsWord(text, i) && text[i] != u'"') ++i;
    return i;
}

}  // namespace

std::u16string_view nextFormulaToken(std::u16string_view& text) {
    if (text.empty()) return {};
    size_t end;
    switch (referenceTokenKind(text)) {
    case ReferenceTokenKind::String: end = skipQuoted(text, 0, u'"'); break;
    case ReferenceTokenKind::Word: end = wordEnd(text); break;
    default: end = symbolEnd(text); break;
    }
    const std::u16string_view token = text.substr(0, end);
    text.remove_prefix(end);
    return token;
}

ReferenceTokenKind referenceTokenKind(std::u16string_view token) {
    if (token.empty()) return ReferenceTokenKind::Symbol;
    if (token[0] == u'"') return ReferenceTokenKind::String;
    return startsWord(token, 0) ? ReferenceTokenKind::Word : ReferenceTokenKind::Symbol;
}

}  // namespace tabulix
