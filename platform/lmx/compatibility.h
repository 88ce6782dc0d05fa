// Markup-compatibility attributes whose values name namespace prefixes, and
// the prefixes their tokens name.
#pragma once

#include <string_view>

namespace lmx {

inline constexpr std::string_view mc_namespace = "http://schemas.openxmlformats.org/markup-compatibility/2006";

enum class mc_list {
    none,
    prefixes,         // Ignorable, MustUnderstand: "p q"
    qualified_names,  // ProcessContent, PreserveElements, PreserveAttributes: "p:local q:*"
};

// What the value of the attribute local in namespace ns lists.
inline mc_list mc_list_of(std::string_view ns, std::string_view local) {
    if (ns != mc_namespace) return mc_list::none;
    if (local == "Ignorable" || local == "MustUnderstand") return mc_list::prefixes;
    if (local == "ProcessContent" || local == "PreserveElements" || local == "PreserveAttributes")
        return mc_list::qualified_names;
    return mc_list::none;
}

// The same for an attribute of an element in namespace element_ns with local
// name element, which also counts the Requires of mc:Choice: a list of
// prefixes, in no namespace.
inline mc_list mc_list_on(std::string_view element_ns, std::string_view element, std::string_view ns,
                          std::string_view local) {
    if (ns.empty() && local == "Requires" && element_ns == mc_namespace && element == "Choice")
        return mc_list::prefixes;
    return mc_list_of(ns, local);
}

inline bool mc_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Calls f(token) for every whitespace-separated token of value.
template <typename F>
void for_each_mc_token(std::string_view value, F f) {
    std::size_t i = 0;
    while (i < value.size()) {
        while (i < value.size() && mc_space(value[i])) ++i;
        std::size_t start = i;
        while (i < value.size() && !mc_space(value[i])) ++i;
        if (i > start) f(value.substr(start, i - start));
    }
}

// The prefix a token of the list names: the token itself, or the part of a
// qualified name before its colon ("" when it has none).
inline std::string_view mc_token_prefix(mc_list kind, std::string_view token) {
    if (kind == mc_list::prefixes) return token;
    std::size_t colon = token.find(':');
    return colon == std::string_view::npos ? std::string_view() : token.substr(0, colon);
}

}  // namespace lmx
