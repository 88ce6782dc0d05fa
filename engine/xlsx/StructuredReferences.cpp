// Structured references to table columns in formula text: found outside
// string literals and quoted names, their column specifiers unescaped,
// compared and written anew.
#include "engine/xlsx/StructuredReferences.h"

#include "engine/CaseFold.h"

#include <algorithm>

namespace tabulix {

namespace {

bool nameChar(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
           c == u'.' || c == u'\\' || c >= 0x80;
}

// The position after the bracket that closes the one at open (escapes are
// "'" before a character); npos when it is never closed.
size_t closingBracket(std::u16string_view text, size_t open) {
    int depth = 0;
    for (size_t i = open; i < text.size(); ++i) {
        if (text[i] == u'\'') {
            ++i;
        } else if (text[i] == u'[') {
            ++depth;
        } else if (text[i] == u']' && --depth == 0) {
            return i + 1;
        }
    }
    return std::u16string_view::npos;
}

std::u16string unescaped(std::u16string_view text) {
    std::u16string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\'' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

std::u16string escaped(std::u16string_view name) {
    std::u16string out;
    for (char16_t c : name) {
        if (c == u'\'' || c == u'[' || c == u']' || c == u'#') out += u'\'';
        out += c;
    }
    return out;
}

// A column specifier without brackets of its own holds letters, digits and
// underscores, not first a digit; any other name is written in brackets.
bool plainSpecifier(std::u16string_view name) {
    if (name.empty() || (name[0] >= u'0' && name[0] <= u'9')) return false;
    for (char16_t c : name)
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
              c >= 0x80))
            return false;
    return true;
}

struct ColumnRename {
    std::u16string_view from, to;
    bool changed = false;

    // The bracketed groups of a nested specifier ("[#This Row],[Qty]",
    // "[A]:[B]"), each column among them renamed.
    std::u16string nested(std::u16string_view text) {
        std::u16string out;
        size_t i = 0;
        while (i < text.size()) {
            if (text[i] != u'[') {
                out += text[i++];
                continue;
            }
            size_t end = closingBracket(text, i);
            if (end == std::u16string_view::npos) {
                out += text.substr(i);
                break;
            }
            std::u16string_view inner = text.substr(i + 1, end - i - 2);
            if (!inner.empty() && inner[0] != u'#' && equalFolded(unescaped(inner), from)) {
                out += u'[' + escaped(to) + u']';
                changed = true;
            } else {
                out += text.substr(i, end - i);
            }
            i = end;
        }
        return out;
    }

    // The text between a table name's outer brackets.
    std::u16string specifier(std::u16string_view text) {
        if (!text.empty() && text[0] == u'[') return nested(text);
        std::u16string out;
        if (!text.empty() && text[0] == u'@') {
            out += u'@';
            text.remove_prefix(1);
        }
        if (!text.empty() && text[0] == u'[') return out + nested(text);
        if (text.empty() || text[0] == u'#' || !equalFolded(unescaped(text), from)) return out + std::u16string(text);
        changed = true;
        return out + (plainSpecifier(to) ? escaped(to) : u'[' + escaped(to) + u']');
    }
};

// Hands each structured reference of the formula, "Name[...]" outside texts
// and quoted names, to rewrite(name, specifier, out) (the specifier is the
// text between the outer brackets), which appends the reference's new text
// to out and answers true, or answers false to keep it. A table name after a
// "!" is another book's ("[1]!Sales[Qty]") and is passed by. True when any
// reference was rewritten.
template <class Rewrite>
bool rewriteTableReferences(std::u16string& formula, Rewrite&& rewrite) {
    const std::u16string_view text = formula;
    std::u16string out;
    bool changed = false;
    size_t i = 0;
    while (i < text.size()) {
        const char16_t c = text[i];
        if (c == u'"' || c == u'\'') {
            // A text or a quoted name, a doubled quote inside it kept.
            size_t end = i + 1;
            while (end < text.size() && !(text[end] == c && (end + 1 >= text.size() || text[end + 1] != c)))
                end += text[end] == c ? 2 : 1;
            end = std::min(end + 1, text.size());
            out += text.substr(i, end - i);
            i = end;
            continue;
        }
        if (c == u'[') {
            // A reference without a table name ("[@Qty]" inside a table) or
            // another book's number ("[1]"): passed by whole.
            const size_t close = closingBracket(text, i);
            const size_t end = close == std::u16string_view::npos ? i + 1 : close;
            out += text.substr(i, end - i);
            i = end;
            continue;
        }
        if (!nameChar(c)) {
            out += c;
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && nameChar(text[end])) ++end;
        const std::u16string_view name = text.substr(i, end - i);
        const size_t close =
            end < text.size() && text[end] == u'[' ? closingBracket(text, end) : std::u16string_view::npos;
        if (close == std::u16string_view::npos) {
            out += name;
            i = end;
            continue;
        }
        const bool qualified = i > 0 && text[i - 1] == u'!';
        if (!qualified && rewrite(name, text.substr(end + 1, close - end - 2), out))
            changed = true;
        else
            out += text.substr(i, close - i);
        i = close;
    }
    if (changed) formula = std::move(out);
    return changed;
}

}  // namespace

bool renameTableColumn(std::u16string& formula, std::u16string_view table, std::u16string_view from,
                       std::u16string_view to) {
    return rewriteTableReferences(formula, [&](std::u16string_view name, std::u16string_view specifier,
                                               std::u16string& out) {
        if (!equalFolded(name, table)) return false;
        ColumnRename rename{from, to};
        std::u16string renamed = rename.specifier(specifier);
        if (!rename.changed) return false;
        out += name;
        out += u'[' + renamed + u']';
        return true;
    });
}

bool renameTables(std::u16string& formula, const TableRenames& renamed) {
    if (renamed.empty()) return false;
    return rewriteTableReferences(formula, [&](std::u16string_view name, std::u16string_view specifier,
                                               std::u16string& out) {
        auto it = renamed.find(name);
        if (it == renamed.end()) return false;
        out += it->second;
        out += u'[';
        out += specifier;
        out += u']';
        return true;
    });
}

bool removeTableReferences(std::u16string& formula, const TableNames& removed) {
    if (removed.empty()) return false;
    return rewriteTableReferences(formula, [&](std::u16string_view name, std::u16string_view, std::u16string& out) {
        if (!removed.count(name)) return false;
        out += u"#REF!";
        return true;
    });
}

}  // namespace tabulix
