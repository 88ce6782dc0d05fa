/*
 * Checks listSeparatorForLocale against Windows names ("Language_Territory.codepage") and POSIX
 * names ("ll_TT" with an optional codeset or "@" modifier). A null name gives ';'. Empty, "C",
 * "POSIX" and unrecognised names give ','.
 */
#include "engine/LocaleSeparator.h"

#include <gtest/gtest.h>

using tabulix::listSeparatorForLocale;

TEST(LocaleSeparator, WindowsAndLinuxNames) {
    struct Case {
        const char* name;
        char16_t separator;
    };
    // "de_DEX" shows the territory must end where the name ends or a separator starts.
    // "german_germany" shows the match is case-sensitive. The composite LC_CTYPE string is read by
    // its de_DE part.
    const Case cases[] = {
        {nullptr, u';'},
        {"German_Germany.1252", u';'},
        {"English_United States.1252", u','},
        {"English_United Kingdom.1252", u','},
        {"French_Canada.1252", u';'},
        {"Portuguese_Brazil.1252", u';'},
        {"Bosnian_Bosnia and Herzegovina.1250", u';'},
        {"Japanese_Japan.932", u','},
        {"de_DE.UTF-8", u';'},
        {"de_DE.utf8", u';'},
        {"de_DE", u';'},
        {"de_DE@euro", u';'},
        {"fr_FR.ISO-8859-1", u';'},
        {"ru_RU.UTF-8", u';'},
        {"nl_NL", u';'},
        {"af_ZA.UTF-8", u';'},
        {"en_US.UTF-8", u','},
        {"en_GB.UTF-8", u','},
        {"ja_JP.UTF-8", u','},
        {"zh_CN.UTF-8", u','},
        {"C", u','},
        {"C.UTF-8", u','},
        {"POSIX", u','},
        {"", u','},
        {"de_DEX", u','},         // not a territory code
        {"german_germany", u','}, // the names are case-sensitive
        {"LC_CTYPE=de_DE.UTF-8;LC_NUMERIC=C", u';'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(listSeparatorForLocale(c.name), c.separator) << (c.name ? c.name : "(null)");
}
