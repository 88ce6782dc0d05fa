// c_pattern: an XML Schema regular expression (pattern facet), compiled once
// through libxml2's automaton and matched against whole values.
#pragma once

#include <string>
#include <string_view>

namespace lmx {

class c_pattern {
public:
    // Compiles the XML Schema regular expression (UTF-8); throws std::invalid_argument
    // when it does not compile. Calls xmlInitParser once per process first.
    explicit c_pattern(std::string_view expression);
    ~c_pattern();
    c_pattern(const c_pattern&) = delete;
    c_pattern& operator=(const c_pattern&) = delete;

    // True when the whole UTF-8 text matches (a text with a NUL never matches).
    bool matches(std::string_view utf8) const;
    const std::string& expression() const { return _expression; }

private:
    std::string _expression;
    void* _regexp = nullptr;   // xmlRegexpPtr
};

}  // namespace lmx
