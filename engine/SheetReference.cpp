// Renaming a sheet inside formula text, one whole sheet reference at a time.
#include "engine/SheetReference.h"

#include "engine/NoCase.h"
#include "engine/SheetName.h"

#include <vector>

namespace tabulix {

namespace {

bool isNameChar(char16_t c) {
    // Units that may run on in an unquoted sheet name; every unit from 0x80 up counts, so names in
    // other scripts stay whole.
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_' ||
           c == u'.' || c == u'\\' || c >= 0x80;
}

// A sheet-name token at pos: [pos, end) with its unquoted name; false when
// there is none (an unclosed quote ends the text).
struct Token {
    size_t begin = 0;
    size_t end = 0;
    std::u16string name;
};

// A quoted token runs to its closing apostrophe and steps over each doubled one: 'Bob''s'! gives
// [pos, pos+8) with the name Bob's.
bool readToken(std::u16string_view text, size_t pos, Token& token) {
    token.begin = pos;
    if (pos < text.size() && text[pos] == u'\'') {
        size_t i = pos + 1;
        for (;;) {
            // An unclosed apostrophe gives no token.
            if (i >= text.size()) return false;
            if (text[i] == u'\'') {
                if (i + 1 < text.size() && text[i + 1] == u'\'') {
                    i += 2;
                    continue;
                }
                break;
            }
            ++i;
        }
        token.end = i + 1;
        token.name = unquoteSheetName(text.substr(pos, token.end - pos));
        return true;
    }
    size_t i = pos;
    while (i < text.size() && isNameChar(text[i])) ++i;
    if (i == pos) return false;
    token.end = i;
    token.name = std::u16string(text.substr(pos, i - pos));
    return true;
}

}  // namespace

bool replaceSheetReferences(std::u16string& formula, std::u16string_view oldName, std::u16string_view newName) {
    if (oldName.empty()) return false;
    const std::u16string replacement = quoteSheetName(newName);
    std::u16string_view text = formula;
    std::vector<Token> hits;
    size_t i = 0;
    while (i < text.size()) {
        char16_t c = text[i];
        if (c == u'"') {  // a string: skip to its closing quote ("" inside)
            for (++i; i < text.size(); ++i) {
                if (text[i] == u'"') {
                    if (i + 1 < text.size() && text[i + 1] == u'"') ++i;
                    else break;
                }
            }
            ++i;
            continue;
        }
        // A token starts a reference only where no name unit, "]" (another book's sheet, as in
        // [1]Sheet1!) or apostrophe comes before it, so the Sheet1 inside MySheet1! is never taken
        // apart.
        const bool atBoundary = i == 0 || (!isNameChar(text[i - 1]) && text[i - 1] != u']' && text[i - 1] != u'\'');
        Token first;
        if (!atBoundary || (c != u'\'' && !isNameChar(c)) || !readToken(text, i, first)) {
            ++i;
            continue;
        }
        size_t next = first.end;
        // A single sheet: Sheet1!A1 with oldName sheet1 records [0, 6).
        if (next < text.size() && text[next] == u'!') {
            if (equalNoCase(first.name, oldName)) hits.push_back(first);
        } else if (next < text.size() && text[next] == u':') {
            Token last;
            // First:Last! counts only when the second token is itself followed by "!"; A1:B2
            // matches neither branch and is passed over.
            if (readToken(text, next + 1, last) && last.end < text.size() && text[last.end] == u'!') {
                if (equalNoCase(first.name, oldName)) hits.push_back(first);
                if (equalNoCase(last.name, oldName)) hits.push_back(last);
                next = last.end;
            }
        }
        // Scanning resumes after the reference and at least one unit on, so an empty or rejected
        // token cannot stall the loop.
        i = std::max(next, i + 1);
    }
    // Replacing from the last hit back keeps the offsets of the earlier hits valid when the
    // replacement's length differs from the old name's.
    for (auto it = hits.rbegin(); it != hits.rend(); ++it)
        formula.replace(it->begin, it->end - it->begin, replacement);
    return !hits.empty();
}

}  // namespace tabulix
