// XML Schema patterns through libxml2's regular-expression automaton.
#include "platform/lmx/pattern.h"

#include <libxml/parser.h>
#include <libxml/xmlregexp.h>

#include <mutex>
#include <stdexcept>

namespace lmx {

c_pattern::c_pattern(std::string_view expression) : _expression(expression) {
    // std::call_once runs xmlInitParser() exactly once, even when patterns are first built on
    // several threads at the same time.
    static std::once_flag init;
    std::call_once(init, [] { xmlInitParser(); });
    // An expression holding a NUL would be cut short by c_str(), so it is not compiled, and the
    // constructor throws.
    if (_expression.find('\0') == std::string::npos)
        _regexp = xmlRegexpCompile(reinterpret_cast<const xmlChar*>(_expression.c_str()));
    if (!_regexp) throw std::invalid_argument("pattern does not compile: " + _expression);
}

c_pattern::~c_pattern() {
    xmlRegFreeRegexp(static_cast<xmlRegexpPtr>(_regexp));
}

bool c_pattern::matches(std::string_view utf8) const {
    if (utf8.find('\0') != std::string_view::npos) return false;
    // xmlRegexpExec() reads a NUL-terminated string, so the view is copied; only an answer of 1
    // counts as a match.
    std::string text(utf8);
    return xmlRegexpExec(static_cast<xmlRegexpPtr>(_regexp), reinterpret_cast<const xmlChar*>(text.c_str())) == 1;
}

}  // namespace lmx
