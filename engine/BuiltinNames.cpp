// The built-in defined names and the spellings that name them.
#include "engine/BuiltinNames.h"

#include "engine/CaseFold.h"
#include "engine/xlerror.h"

#include <iterator>

namespace tabulix {

namespace {

constexpr std::u16string_view kBuiltinNames[] = {
    u"Consolidate_Area", u"Auto_Open", u"Auto_Close", u"Extract", u"Database", u"Criteria", u"Print_Area",
    u"Print_Titles", u"Recorder", u"Data_Form", u"Auto_Activate", u"Auto_Deactivate", u"Sheet_Title",
    u"_FilterDatabase",
};

// The codes Open XML stores with the prefix; the others (Auto_Open, Database
// and the like) are names like any other there.
constexpr char16_t kReservedCodes[] = {0, 3, 5, 6, 7, 12, 13};

constexpr std::u16string_view kBuiltinPrefix = u"_xlnm.";

// The plain spelling of the name: without the prefix when it has one.
std::u16string_view builtinPlainPart(std::u16string_view name) {
    if (name.size() > kBuiltinPrefix.size() && equalFolded(name.substr(0, kBuiltinPrefix.size()), kBuiltinPrefix))
        return name.substr(kBuiltinPrefix.size());
    return name;
}

}  // namespace

std::u16string_view builtinName(char16_t code) {
    return code < std::size(kBuiltinNames) ? kBuiltinNames[code] : std::u16string_view();
}

std::optional<char16_t> reservedNameCode(std::u16string_view name) {
    const std::u16string_view plain = builtinPlainPart(name);
    for (char16_t code : kReservedCodes)
        if (equalFolded(plain, kBuiltinNames[code])) return code;
    return std::nullopt;
}

std::u16string_view definedNameKey(std::u16string_view name) {
    return reservedNameCode(name) ? builtinPlainPart(name) : name;
}

bool sameDefinedName(std::u16string_view a, std::u16string_view b) {
    return equalFolded(definedNameKey(a), definedNameKey(b));
}

void checkBuiltinNameScope(std::u16string_view name, int scope, int sheet) {
    if (scope != -2 && scope != sheet && reservedNameCode(name))
        throw xlerror("a built-in name must be scoped to its own sheet");
}

std::u16string openXmlDefinedName(std::u16string_view name) {
    const std::optional<char16_t> code = reservedNameCode(name);
    return code ? std::u16string(kBuiltinPrefix) + std::u16string(kBuiltinNames[*code]) : std::u16string(name);
}

}  // namespace tabulix
