// Sheet references in formula text: a scanner that hands each sheet prefix of
// a reference to a visitor.
#include "engine/SheetReferences.h"

#include "engine/CaseFold.h"
#include "engine/SheetName.h"

namespace tabulix {

namespace {

// Characters that end an unquoted sheet name: operators, separators, brackets.
bool endsName(char16_t c) {
    switch (c) {
        case u'+': case u'-': case u'*': case u'/': case u'^': case u'&': case u'=': case u'<': case u'>':
        case u'(': case u')': case u',': case u';': case u' ': case u'%': case u'{': case u'}': case u':':
        case u'[': case u']': case u'"': case u'\'': case u'!': case u'\t': case u'\r': case u'\n': case u'@':
            return true;
        default:
            return false;
    }
}

// The sheets a prefix names: one (first == last) or a 3-D span.
struct SheetSpanNames {
    std::u16string first, last;
};

// A prefix's text as unquoted: "Jan:Mar" is a span, as a sheet name never
// holds a colon.
SheetSpanNames spanOf(std::u16string name) {
    size_t colon = name.find(u':');
    if (colon == std::u16string::npos) return {name, name};
    return {name.substr(0, colon), name.substr(colon + 1)};
}

// Calls visit(begin, end, sheets) for each sheet prefix formula[begin, end)
// that a "!" follows, end being the position of the "!": "Name!", "'My
// Name'!", and the spans "Jan:Mar!" and "'Jan:My Mar'!". A word before ":"
// that itself follows a "!" is the cell of a reference ("Jan!A1:Mar!B2"),
// never the first sheet of a span.
template <class Visit>
void scanSheetReferences(std::u16string_view formula, Visit&& visit) {
    size_t i = 0, n = formula.size();
    while (i < n) {
        char16_t c = formula[i];
        if (c == u'"') {  // a text: up to its closing quote, "" standing for one
            for (++i; i < n; ++i)
                if (formula[i] == u'"') {
                    if (i + 1 < n && formula[i + 1] == u'"') ++i;
                    else break;
                }
            ++i;
            continue;
        }
        bool external = i > 0 && formula[i - 1] == u']';
        if (c == u'\'') {
            size_t j = i + 1;
            for (; j < n; ++j)
                if (formula[j] == u'\'') {
                    if (j + 1 < n && formula[j + 1] == u'\'') ++j;
                    else break;
                }
            if (j >= n) return;
            bool inBook = formula.substr(i + 1, j - i - 1).find(u']') != std::u16string_view::npos;
            if (j + 1 < n && formula[j + 1] == u'!' && !inBook && !external)
                visit(i, j + 1, spanOf(unquoteSheetName(formula.substr(i, j + 1 - i))));
            i = j + 1;
            continue;
        }
        if (endsName(c)) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < n && !endsName(formula[j])) ++j;
        if (j < n && formula[j] == u':' && !external && (i == 0 || formula[i - 1] != u'!')) {
            size_t k = j + 1;
            while (k < n && !endsName(formula[k])) ++k;
            if (k > j + 1 && k < n && formula[k] == u'!') {
                visit(i, k, SheetSpanNames{std::u16string(formula.substr(i, j - i)),
                                           std::u16string(formula.substr(j + 1, k - j - 1))});
                i = k;
                continue;
            }
        }
        if (j < n && formula[j] == u'!' && !external) {
            std::u16string name(formula.substr(i, j - i));
            visit(i, j, SheetSpanNames{name, name});
        }
        i = j;
    }
}

// The prefix text of a span: plain names joined by ":", or the whole span in
// apostrophes when either name needs them.
std::u16string spanText(const std::u16string& first, const std::u16string& last) {
    std::u16string a = quoteSheetName(first), b = quoteSheetName(last);
    if (a == first && b == last) return a + u':' + b;
    auto inner = [](const std::u16string& quoted, const std::u16string& name) {
        return quoted == name ? quoted : quoted.substr(1, quoted.size() - 2);
    };
    return u'\'' + inner(a, first) + u':' + inner(b, last) + u'\'';
}

// Rewrites each sheet prefix for which prefix(sheets, text) gives the new
// prefix text (true); true when any did.
template <class Prefix>
bool rewriteSheetReferences(std::u16string& formula, Prefix&& prefix) {
    std::u16string result, text;
    size_t copied = 0;
    bool changed = false;
    scanSheetReferences(formula, [&](size_t begin, size_t end, const SheetSpanNames& sheets) {
        if (!prefix(sheets, text)) return;
        result.append(formula, copied, begin - copied);
        result += text;
        copied = end;
        changed = true;
    });
    if (changed) {
        result.append(formula, copied);
        formula = std::move(result);
    }
    return changed;
}

}  // namespace

bool renameSheetReferences(std::u16string& formula, std::u16string_view oldName, std::u16string_view newName) {
    if (oldName.empty()) return false;
    const std::u16string renamed(newName);
    return rewriteSheetReferences(formula, [&](const SheetSpanNames& sheets, std::u16string& text) {
        bool first = equalFolded(sheets.first, oldName), last = equalFolded(sheets.last, oldName);
        if (!first && !last) return false;
        text = sheets.first == sheets.last ? quoteSheetName(renamed)
                                           : spanText(first ? renamed : sheets.first, last ? renamed : sheets.last);
        return true;
    });
}

bool removeSheetReferences(std::u16string& formula, std::u16string_view name, std::u16string_view before,
                           std::u16string_view after) {
    if (name.empty()) return false;
    return rewriteSheetReferences(formula, [&](const SheetSpanNames& sheets, std::u16string& text) {
        bool first = equalFolded(sheets.first, name), last = equalFolded(sheets.last, name);
        if (!first && !last) return false;
        if (first && last) {
            text = u"#REF";
            return true;
        }
        std::u16string from = first ? std::u16string(after) : sheets.first;
        std::u16string to = last ? std::u16string(before) : sheets.last;
        if (from.empty() || to.empty()) text = u"#REF";
        else text = equalFolded(from, to) ? quoteSheetName(from) : spanText(from, to);
        return true;
    });
}

bool orderSheetSpans(std::u16string& formula, const std::function<int(std::u16string_view)>& position) {
    return rewriteSheetReferences(formula, [&](const SheetSpanNames& sheets, std::u16string& text) {
        if (sheets.first == sheets.last) return false;
        const int first = position(sheets.first), last = position(sheets.last);
        if (first < 0 || last < 0 || first <= last) return false;
        text = spanText(sheets.last, sheets.first);
        return true;
    });
}

bool refersToSheet(std::u16string_view formula, std::u16string_view sheetName) {
    return refersToSheet(formula, [&](const std::u16string& name) { return equalFolded(name, sheetName); });
}

bool refersToSheet(std::u16string_view formula, const std::function<bool(const std::u16string&)>& named) {
    bool found = false;
    scanSheetReferences(formula, [&](size_t, size_t, const SheetSpanNames& sheets) {
        if (!found && (named(sheets.first) || (sheets.last != sheets.first && named(sheets.last)))) found = true;
    });
    return found;
}

}  // namespace tabulix
