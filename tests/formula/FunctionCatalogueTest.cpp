// The function catalogue: lookups both ways, the numbers it covers, and the
// argument counts that decompiling files depends on.
#include "engine/formula/FunctionCatalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/formula/FormulaTestText.h"

using tabulix::FunctionCatalogue;

TEST(FunctionCatalogue, LooksUpExactUpperCaseNames) {
    // idByName matches names exactly, so other case, trailing blanks, empty text and unknown names
    // all give 255. infoByName pairs the number with a bit field, and gives (255, 0) for an
    // unknown name.
    FunctionCatalogue catalogue;
    EXPECT_EQ(catalogue.idByName(u"SUM"), 4);
    EXPECT_EQ(catalogue.idByName(u"Sum"), 255);
    EXPECT_EQ(catalogue.idByName(u""), 255);
    EXPECT_EQ(catalogue.idByName(u"SUM "), 255);
    EXPECT_EQ(catalogue.infoByName(u"COUNT"), std::make_pair(uint16_t{0}, uint32_t{0x3FFFFFFF}));
    EXPECT_EQ(catalogue.infoByName(u"MATCH"), std::make_pair(uint16_t{64}, uint32_t{0x6}));
    EXPECT_EQ(catalogue.infoByName(u"NOSUCH"), std::make_pair(uint16_t{255}, uint32_t{0}));
    EXPECT_EQ(catalogue.infoByName(u"NPV"), std::make_pair(uint16_t{11}, uint32_t{0x3FFFFFFE}));
    EXPECT_EQ(catalogue.infoByName(u"CREATE.OBJECT"), std::make_pair(uint16_t{236}, uint32_t{0x7FE}));
    EXPECT_EQ(catalogue.infoByName(u"SUMIF"), std::make_pair(uint16_t{345}, uint32_t{0x5}));
    EXPECT_EQ(catalogue.idByName(u"ABS"), 24);        // first in name order
    EXPECT_EQ(catalogue.idByName(u"ZTEST"), 324);     // last in name order
    EXPECT_EQ(catalogue.idByName(u"USERDEFINED"), 255);
}

TEST(FunctionCatalogue, NamesEveryNumberItCoversOnce) {
    FunctionCatalogue catalogue;
    const std::set<uint32_t> gaps = {202, 203, 217, 218, 249, 250, 333};
    std::set<std::u16string> names;
    int withReferenceArguments = 0, withFixedCount = 0;
    // Numbers 380 and up and those in gaps give "?" and a count of 0. Every other number must name
    // a function whose name maps back to that number and names no other number: 380 - 7 gaps = 373
    // names.
    for (uint32_t number = 0; number < 400; ++number) {
        // It starts at 99 so the test sees nameById overwrite the count, even for "?".
        uint32_t count = 99;
        std::u16string name(catalogue.nameById(number, &count));
        if (number >= 380 || gaps.count(number)) {
            EXPECT_EQ(name, u"?") << number;
            EXPECT_EQ(count, 0u) << number;
            continue;
        }
        ASSERT_NE(name, u"?") << number;
        EXPECT_EQ(catalogue.idByName(name), number) << narrow(name);
        EXPECT_TRUE(names.insert(name).second) << narrow(name);
        withReferenceArguments += catalogue.infoByName(name).second != 0;
        withFixedCount += count != 0;
    }
    EXPECT_EQ(withReferenceArguments, 91);
    EXPECT_EQ(withFixedCount, 193);
    EXPECT_EQ(names.size(), 373u);
    // Beside the BIFF8 functions, those of Excel that BIFF8 has no number for.
    EXPECT_EQ(catalogue.size(), 645u);
    // A null count pointer is accepted.
    EXPECT_EQ(catalogue.nameById(0xFFFFFFFF, nullptr), u"?");
}

TEST(FunctionCatalogue, FixedArgumentCounts) {
    FunctionCatalogue catalogue;
    struct Case {
        const char16_t* name;
        uint32_t count;
    } cases[] = {
        {u"ROUND", 2}, {u"SUM", 0},     {u"PI", 0},       {u"ISNA", 1},    {u"MID", 3},    {u"REPLACE", 4},
        {u"IF", 0},    {u"NOW", 0},     {u"LOG10", 1},    {u"ATAN2", 2},   {u"DATEDIF", 3}, {u"ISPMT", 4},
        {u"USERDEFINED", 0},
        // The database functions take database, field and criteria; MMULT two arrays.
        {u"DCOUNT", 3}, {u"DSUM", 3}, {u"DAVERAGE", 3}, {u"DMIN", 3}, {u"DMAX", 3}, {u"DSTDEV", 3},
        {u"DVAR", 3},   {u"DPRODUCT", 3}, {u"DCOUNTA", 3}, {u"DGET", 3}, {u"MMULT", 2},
    };
    for (const Case& c : cases) {
        // USERDEFINED maps to 255 both ways. A count of 0 stands both for no arguments (PI, NOW)
        // and for counts that vary (SUM, IF).
        uint32_t count = 99;
        uint16_t number = catalogue.idByName(c.name);
        EXPECT_EQ(catalogue.nameById(number, &count), c.name);
        EXPECT_EQ(count, c.count) << narrow(c.name);
    }
    uint32_t count = 99;
    // A gap number still writes 0 over the 99.
    EXPECT_EQ(catalogue.nameById(202, &count), u"?");
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(catalogue.nameById(40, &count), u"DCOUNT");
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(catalogue.nameById(165, &count), u"MMULT");
    EXPECT_EQ(count, 2u);
}
