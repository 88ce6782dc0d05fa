// Sheet references in formula text: a scanner that hands each sheet prefix of
// a reference to a visitor.
#include "engine/SheetReferences.h"

#include "engine/NoCase.h"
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

// Calls visit(begin, end, name) for each sheet prefix formula[begin, end) that
// a "!" follows, end being the position of the "!".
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
                visit(i, j + 1, unquoteSheetName(formula.substr(i, j + 1 - i)));
            i = j + 1;
            continue;
        }
        if (endsName(c)) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < n && !endsName(formula[j])) ++j;
        if (j < n && formula[j] == u'!' && !external) visit(i, j, std::u16string(formula.substr(i, j - i)));
        i = j;
    }
}

}  // namespace

bool renameSheetReferences(std::u16string& formula, std::u16string_view oldName, std::u16string_view newName) {
    if (oldName.empty()) return false;
    std::u16string result;
    size_t copied = 0;
    bool changed = false;
    std::u16string quoted = quoteSheetName(newName);
    scanSheetReferences(formula, [&](size_t begin, size_t end, const std::u16string& name) {
        if (!equalNoCase(name, oldName)) return;
        result.append(formula, copied, begin - copied);
        result += quoted;
        copied = end;
        changed = true;
    });
    if (changed) {
        result.append(formula, copied);
        formula = std::move(result);
    }
    return changed;
}

bool refersToSheet(std::u16string_view formula, std::u16string_view sheetName) {
    return refersToSheet(formula, [&](const std::u16string& name) { return equalNoCase(name, sheetName); });
}

bool refersToSheet(std::u16string_view formula, const std::function<bool(const std::u16string&)>& named) {
    bool found = false;
    scanSheetReferences(formula, [&](size_t, size_t, const std::u16string& name) {
        if (!found && named(name)) found = true;
    });
    return found;
}

}  // namespace tabulix
