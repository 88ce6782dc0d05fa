// The published constants: their texts and groups, the maps to and from the
// engine's enumerations, constant parameters by value or name, and constant
// results.
#include <gtest/gtest.h>

#include <string>

#include "host/ConstantMaps.h"
#include "host/Constants.h"
#include "host/HostValue.h"
#include "host/StringTable.h"
#include "host/TextConvert.h"
#include "tests/hostsim/HostSim.h"

namespace ledgerline::host {
namespace {

using hostsim::HostSim;

// Fetches the published text for a string-table id and converts it from UTF-16 to UTF-8, so the
// tests can compare it with narrow literals.
std::string text(std::uint32_t id) { return utf16ToUtf8(stringTableText(id)); }

// Pins whole texts character for character, spacing included, so any change to a published text
// fails here.
TEST(ConstantTexts, ExactTexts) {
    const struct {
        std::uint32_t id;
        const char* text;
    } cases[] = {
        {23000, "kXL"},
        {23001, "Formats~xls:10:xls:Save in Excel 97-2003 BIFF8 .xls format."},
        {23013,
         "ExtractCustomDefine:3:ExtractCustomDefine: Copy the definition of the 2nd parameter for the output list. "
         "Data will still be mapped as as Row 1 = Row 1, Col 1 = Col 1."},
        {23150, "Color~ColorBlack:1:ColorBlack: Black Color."},
        {23200, "ColorDarkgreen:51:ColorDarkgreen: DarkG reen Color."},
        {23209, "ColorAuto:60:ColorAuto: Automatic color.  (Cannot be set to this Color, it is internal only.)"},
        {23251, "NumFormatNumber:2:NumFormatNumber: general number      1000"},
        {23512,
         "FillPatternThinverstripe:13:FillPatternThinverstripe: Thin vertrical stripe fill pattern."},
        {24002,
         "ErrBadParams:-102:ErrBadParams:Invalid or invalid number of paramters have been passed to the method"},
        {24005, "ErrBadCalculation:-105:ErrBadCalculation:Calculation is invalid"},
    };
    // The id in the failure message names the case that differed.
    for (const auto& c : cases) EXPECT_EQ(text(c.id), c.text) << c.id;
}

// Every group: its first text alone carries "Group~", and value v sits at
// text id first - firstValue + v (the error codes after ErrNone excepted).
TEST(ConstantTexts, GroupsAreConsecutive) {
    // One row per group: the inclusive span of text ids and the value the group's first id
    // carries.
    const struct {
        const char* group;
        std::uint32_t first;
        std::uint32_t last;
        std::int32_t firstValue;
        } groups[] = {
        {"Formats", 23001, 23002, 10},         {"PopulateList", 23003, 23006, 0},
        {"ExtractList", 23010, 23015, 0},      {"Paper", 23050, 23091, 1},
        {"CellType", 23100, 23106, 1},         {"CellErrors", 23107, 23114, 1},
        {"Color", 23150, 23209, 1},            {"NumberFormats", 23250, 23285, 1},
        {"HorzAlignment", 23300, 23307, 1},    {"VertAlignment", 23350, 23354, 1},
        {"BorderStyle", 23400, 23413, 1},      {"DiagnolBorderStyle", 23450, 23453, 1},
        {"FillPatterns", 23500, 23518, 1},     {"ScriptStyle", 23550, 23552, 1},
        {"UnderlineStyle", 23600, 23604, 1},   {"Errors", 24000, 24000, 0},
    };
    std::size_t total = 0;
    for (const auto& g : groups) {
        // rfind with start position 0 can only match at the beginning, so this checks that the
        // first text starts with the group name and a tilde.
        EXPECT_EQ(text(g.first).rfind(std::string(g.group) + "~", 0), 0u) << g.group;
        for (std::uint32_t id = g.first; id <= g.last; ++id) {
            const std::string t = text(id);
            // The value is the number after the first colon, and stoi stops at the next colon. For
            // Color, id 23200 is 50 past 23150, so its value must be 1 + 50 = 51, as
            // "ColorDarkgreen:51:" in ExactTexts shows.
            const std::size_t colon = t.find(':');
            ASSERT_NE(colon, std::string::npos) << id;
            EXPECT_EQ(std::stoi(t.substr(colon + 1)), g.firstValue + static_cast<std::int32_t>(id - g.first)) << id;
            // Searching from position 1 ignores a tilde in the first character. The group's first
            // id must hold a tilde and every later id must hold none, so "no tilde" must equal
            // "not the first id".
            EXPECT_EQ(t.find('~', 1) == std::string::npos, id != g.first) << id;
        }
        total += g.last - g.first + 1;
    }
    // The spans above cover 224 ids (2 + 4 + 6 + 42 + 7 + 8 + 60 + 36 + 8 + 5 + 14 + 4 + 19 + 3 +
    // 5 + 1). A group added or resized without updating 229 fails here.
    EXPECT_EQ(total + 5, 229u);  // the five error constants after ErrNone
}

// Probes each map at the ends of its range and just outside them. toEngine turns unknown host
// values into a fallback, and toHost turns unknown engine values into 0.
TEST(ConstantMapsTest, EdgeCases) {
    // Colours.
    EXPECT_EQ(colorMap().toEngine(1), tabulix::ColorBlack);
    // Ties host 1 to the engine's ColorBlack and also pins that enumerator's number.
    EXPECT_EQ(colorMap().toEngine(1), 8);
    EXPECT_EQ(colorMap().toEngine(58), 65);
    EXPECT_EQ(colorMap().toEngine(59), 81);
    // Host 60 and every out-of-range input below give 32767, but only 60 passes isHostValue.
    // toHost(32767) gives 60, so the fallback reads back as that constant.
    EXPECT_EQ(colorMap().toEngine(60), 32767);
    EXPECT_EQ(colorMap().toEngine(61), 32767);
    EXPECT_EQ(colorMap().toEngine(0), 32767);
    EXPECT_EQ(colorMap().toEngine(-1), 32767);
    // toHost is not a fixed offset: engine 63 and 64 become 56 and 57, while 65 and 81 become 58
    // and 59, mirroring toEngine above.
    EXPECT_EQ(colorMap().toHost(8), 1);
    EXPECT_EQ(colorMap().toHost(63), 56);
    EXPECT_EQ(colorMap().toHost(64), 57);
    EXPECT_EQ(colorMap().toHost(65), 58);
    EXPECT_EQ(colorMap().toHost(81), 59);
    EXPECT_EQ(colorMap().toHost(32767), 60);
    EXPECT_EQ(colorMap().toHost(7), 0);
    EXPECT_EQ(colorMap().toHost(0x00FF0000), 0);  // an RGB value has no constant
    EXPECT_TRUE(colorMap().isHostValue(60));
    EXPECT_FALSE(colorMap().isHostValue(61));
    EXPECT_FALSE(colorMap().isHostValue(0));

    // Number formats.
    EXPECT_EQ(numFormatMap().toEngine(1), 0);
    // Host 23 goes to engine 22 but host 24 jumps to 37. Engine 30, inside that gap, has no host
    // value and reads back as 0.
    EXPECT_EQ(numFormatMap().toEngine(15), tabulix::NumFormatDate);
    EXPECT_EQ(numFormatMap().toEngine(23), 22);
    EXPECT_EQ(numFormatMap().toEngine(24), 37);
    EXPECT_EQ(numFormatMap().toEngine(36), 49);
    EXPECT_EQ(numFormatMap().toHost(30), 0);
    EXPECT_EQ(numFormatMap().toHost(49), 36);
    EXPECT_EQ(numFormatMap().toHost(164), 0);

    // Underline.
    EXPECT_EQ(underlineMap().toEngine(4), 33);
    // Host 4 and 5 go to engine 33 and 34. Engine 2 is host 3, and engine 3 belongs to no host
    // value.
    EXPECT_EQ(underlineMap().toEngine(5), 34);
    EXPECT_EQ(underlineMap().toHost(2), 3);
    EXPECT_EQ(underlineMap().toHost(33), 4);
    EXPECT_EQ(underlineMap().toHost(3), 0);

    // Cell errors.
    EXPECT_EQ(cellErrorMap().toHost(255), 8);
    // Engine 255 and 42 have host values 8 and 7, while engine 1 has none.
    EXPECT_EQ(cellErrorMap().toHost(42), 7);
    EXPECT_EQ(cellErrorMap().toHost(1), 0);
    EXPECT_EQ(cellErrorMap().toEngine(2), tabulix::TypeErrorDivByZero);

    // Paper.
    EXPECT_EQ(paperMap().toEngine(1), tabulix::PaperDefault);
    // Engine 41 reads back as host 42, yet engine 42 has no host value, so equal numbers on both
    // sides do not mean the same constant.
    EXPECT_EQ(paperMap().toEngine(42), tabulix::PaperGermanLegalFanFold);
    EXPECT_EQ(paperMap().toHost(41), 42);
    EXPECT_EQ(paperMap().toHost(42), 0);
}

// Requires host values 1 to count to be valid and to come back unchanged through toEngine then
// toHost. It also requires 0 and count + 1 to be invalid and to send toEngine to the given
// fallback.
template <typename Engine>
void expectMirrored(const ConstantMap<Engine>& map, std::int32_t count, std::int32_t outside, const char* name) {
    for (std::int32_t v = 1; v <= count; ++v) {
        EXPECT_TRUE(map.isHostValue(v)) << name << " " << v;
        EXPECT_EQ(map.toHost(map.toEngine(v)), v) << name << " " << v;
    }
    EXPECT_FALSE(map.isHostValue(0)) << name;
    EXPECT_FALSE(map.isHostValue(count + 1)) << name;
    EXPECT_EQ(map.toEngine(0), outside) << name;
    EXPECT_EQ(map.toEngine(count + 1), outside) << name;
}

// Each count equals its group's size in GroupsAreConsecutive, so a map and its published texts
// cannot drift apart unnoticed.
TEST(ConstantMapsTest, EveryMapRoundTripsItsGroup) {
    expectMirrored(cellErrorMap(), 8, 0, "cell errors");
    expectMirrored(alignHMap(), 8, 0, "horizontal alignment");
    expectMirrored(alignVMap(), 5, 0, "vertical alignment");
    expectMirrored(borderDiagonalMap(), 4, 0, "diagonal border");
    expectMirrored(borderStyleMap(), 14, 0, "border style");
    expectMirrored(colorMap(), 60, 32767, "colour");
    expectMirrored(fillPatternMap(), 19, 0, "fill pattern");
    expectMirrored(numFormatMap(), 36, 0, "number format");
    expectMirrored(paperMap(), 42, 0, "paper");
    expectMirrored(scriptMap(), 3, 0, "script");
    expectMirrored(underlineMap(), 5, 0, "underline");
    // Pinning each group's last host value to a named engine enumerator catches a map that is
    // shifted by one, which the round trip alone would miss.
    EXPECT_EQ(alignHMap().toEngine(8), tabulix::AlignHDistributed);
    EXPECT_EQ(borderStyleMap().toEngine(14), tabulix::BorderStyleSlantDashDot);
    EXPECT_EQ(fillPatternMap().toEngine(19), tabulix::FillPatternGray6p25);
    EXPECT_EQ(scriptMap().toEngine(3), tabulix::ScriptSub);
}

// Each test gets a fresh host simulation. TearDown fails the test if any component values are
// still alive or if the simulation recorded misuse.
class ConstantValues : public ::testing::Test {
protected:
    void TearDown() override {
        EXPECT_EQ(sim.liveComponentValues(), 0u);
        for (const auto& what : sim.misuse()) ADD_FAILURE() << what;
    }

    HostSim sim;
    // Declared after sim because members are initialised in declaration order and the frame is
    // taken from sim.
    hostsim::CallFrame frame = sim.frame();
};

// Constants and plain integers give their value with no range check. A text must be the exact,
// case-sensitive name without the kXL prefix, taken from the given range; anything else, including
// a number value, gives -1.
TEST_F(ConstantValues, ReadConstantByValueOrName) {
    const struct {
        omnis::ValueHandle value;
        ConstantRange range;
        std::int32_t expected;
    } cases[] = {
        {sim.makeConstant(3), ColorConstants, 3},
        {sim.makeInt(999), ColorConstants, 999},  // values pass unchecked
        {sim.makeConstant(60), ColorConstants, 60},
        {sim.makeText("ColorRed"), ColorConstants, 3},
        {sim.makeText("ColorRed"), ColorConstants, 3},  // now from the cache
        {sim.makeText("kXLColorRed"), ColorConstants, -1},
        {sim.makeText("colorred"), ColorConstants, -1},
        {sim.makeText("ColorAuto"), ColorConstants, -1},  // published, but outside the colour range
        {sim.makeText("ColorDefaultBackground"), ColorConstants, 58},
        {sim.makeText("ScriptSub"), ScriptConstants, 3},
        {sim.makeText("ScriptSub"), ColorConstants, -1},  // a name of another group
        {sim.makeText("NumFormatText"), NumFormatConstants, 36},
        {sim.makeText("PaperA4"), PaperConstants, 10},
        {sim.makeText(""), ColorConstants, -1},
        {sim.makeNumber(3), ColorConstants, -1},
    };
    // The value's text labels a failing case.
    for (const auto& c : cases)
        EXPECT_EQ(readConstant(HostValue(c.value), c.range), c.expected) << HostSim::text(c.value);
}

// The constant's name is the prefix text followed by the name part of the group text. For example,
// "Color~ColorRed:3:…" with the kXL prefix gives kXLColorRed. Prefix id 0 leaves the name without
// a prefix.
TEST_F(ConstantValues, SetConstantNamesThePrefixedConstant) {
    const struct {
        std::uint32_t textId;
        std::uint32_t prefixId;
        const char* expected;
    } cases[] = {
        {ColorConstants.textIdOf(1), ConstantPrefixTextId, "kXLColorBlack"},
        {ColorConstants.textIdOf(3), ConstantPrefixTextId, "kXLColorRed"},
        {ColorConstants.textIdOf(60), ConstantPrefixTextId, "kXLColorAuto"},
        {ScriptConstants.textIdOf(1), ConstantPrefixTextId, "kXLScriptNormal"},
        {UnderlineConstants.textIdOf(5), ConstantPrefixTextId, "kXLUnderlineDoubleAcc"},
        {NumFormatConstants.textIdOf(36), ConstantPrefixTextId, "kXLNumFormatText"},
        {ColorConstants.textIdOf(0), ConstantPrefixTextId, "kXL"},  // no constant: the bare prefix
        {CellErrorConstants.textIdOf(8), 0, "TypeErrorNone"},
    };
    for (const auto& c : cases) {
        HostValue value;
        // setConstant fills an empty value, which must then have the constant type.
        setConstant(value, c.textId, c.prefixId);
        EXPECT_EQ(typeOf(value), omnis::TypeConstant);
        EXPECT_EQ(HostSim::constantName(value.handle()), c.expected) << c.textId;
    }
    // Pins the first id of three groups to the spans checked in GroupsAreConsecutive.
    EXPECT_EQ(ColorConstants.textIdOf(1), 23150u);
    EXPECT_EQ(ScriptConstants.textIdOf(1), 23550u);
    EXPECT_EQ(UnderlineConstants.textIdOf(1), 23600u);
}

}  // namespace
}  // namespace ledgerline::host
