// The list separator of a locale, recognised by the country in its name.
#include "engine/LocaleSeparator.h"

#include <string_view>

namespace tabulix {

namespace {

// Countries that write a decimal comma: the English name as Windows writes it
// in a locale name, and the code that follows the language ("_DE").
// The odd pairs (Latin America with AN, Afghanistan with AW, Kinyarwanda with
// RW) are kept as they have always been.
struct Country {
    std::string_view name;
    std::string_view code;
};

constexpr Country decimalCommaCountries[] = {
    {"Azerbaijan", "_AZ"},    {"Belarus", "_BY"},      {"Bulgaria", "_BG"},
    {"Bosnia and Herzegovina", "_BA"},                 {"Spain", "_ES"},
    {"Czech Republic", "_CZ"}, {"Denmark", "_DK"},     {"Austria", "_AT"},
    {"Belgium", "_BE"},       {"Germany", "_DE"},      {"Luxembourg", "_LU"},
    {"Cyprus", "_CY"},        {"Greece", "_GR"},       {"Latin America", "_AN"},
    {"Estonia", "_EE"},       {"Finland", "_FI"},      {"Canada", "_CA"},
    {"France", "_FR"},        {"Croatia", "_HR"},      {"Hungary", "_HU"},
    {"Indonesia", "_ID"},     {"Iceland", "_IS"},      {"Italy", "_IT"},
    {"Georgia", "_GE"},       {"Kazakhstan", "_KZ"},   {"Kyrgyzstan", "_KG"},
    {"Lithuania", "_LT"},     {"Latvia", "_LV"},       {"Madagascar", "_MG"},
    {"Mongolia", "_MN"},      {"Macedonia", "_MK"},    {"Norway", "_NO"},
    {"Netherlands", "_NL"},   {"Afghanistan", "_AW"},  {"Poland", "_PL"},
    {"Brazil", "_BR"},        {"Portugal", "_PT"},     {"Romania", "_RO"},
    {"Russia", "_RU"},        {"Ukraine", "_UA"},      {"Kinyarwanda", "_RW"},
    {"Slovakia", "_SK"},      {"Slovenia", "_SI"},     {"Montenegro", "_ME"},
    {"Albania", "_AL"},       {"Serbia", "_RS"},       {"Sweden", "_SE"},
    {"Tajikistan", "_TJ"},    {"Turkey", "_TR"},       {"Senegal", "_SN"},
    {"Morocco", "_MA"},       {"South Africa", "_ZA"},
};

// The code stands where a territory ends: before the code page or charset
// (".1252", ".UTF-8"), before a modifier ("@euro") or at the end of the name.
bool hasTerritoryCode(std::string_view name, std::string_view code) {
    for (size_t pos = name.find(code); pos != std::string_view::npos; pos = name.find(code, pos + 1)) {
        const size_t after = pos + code.size();
        if (after == name.size() || name[after] == '.' || name[after] == '@')
            return true;
    }
    return false;
}

}  // namespace

char16_t listSeparatorForLocale(const char* name) {
    if (!name)
        return u';';
    const std::string_view text(name);
    for (const Country& country : decimalCommaCountries) {
        if (text.find(country.name) != std::string_view::npos || hasTerritoryCode(text, country.code))
            return u';';
    }
    return u',';
}

}  // namespace tabulix
