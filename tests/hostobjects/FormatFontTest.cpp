// Format and Font objects: their properties by value, by name and out of
// range, custom number formats, rotation edges, $self, $setBorder and the
// failures $error receives.
#include "tests/hostobjects/OmnisScript.h"

namespace ledgerline::host {
namespace {

using hostsim::HostSim;

constexpr std::uint32_t FormatSetBorder = 5000, FormatSetBorderColor = 5001, FormatSelf = 5002, FontSelf = 6000;

class FormatFontTest : public OmnisScript {};

// Each case writes one value to a new object and reads the property back as a constant name. A
// value of the property's group is taken by number or by name without its k prefix. Anything else
// leaves the default: integer 15 on 5110 still reads kXLBorderStyleNone.
TEST_F(FormatFontTest, ConstantPropertiesTakeValuesAndNamesOfTheirGroupOnly) {
    struct Case {
        std::uint32_t property;
        bool onFont;
        // A factory, not a value: the handle is made through the fixture's sim only when the loop
        // runs the case.
        std::function<omnis::ValueHandle(OmnisScript&)> value;
        const char* reads;  // the constant read back after the write
    };
    // The three makers differ only in the kind of handle they make: text for names, a plain
    // integer, or a constant value.
    auto text = [](const char* s) { return [s](OmnisScript& o) { return o.sim.makeText(s); }; };
    auto integer = [](int v) { return [v](OmnisScript& o) { return o.sim.makeInt(v); }; };
    auto constant = [](int v) { return [v](OmnisScript& o) { return o.sim.makeConstant(v); }; };
    const Case cases[] = {
        {5110, false, constant(2), "kXLBorderStyleThin"},           // by value
        {5110, false, text("BorderStyleThin"), "kXLBorderStyleThin"},  // by name
        {5110, false, text("kXLBorderStyleThin"), "kXLBorderStyleNone"},  // prefixed names are no names
        {5110, false, integer(15), "kXLBorderStyleNone"},              // outside the group
        {5110, false, integer(0), "kXLBorderStyleNone"},
        {5104, false, text("AlignHCenter"), "kXLAlignHCenter"},
        {5104, false, text("BorderStyleThin"), "kXLAlignHGeneral"},  // a name of another group
        {5120, false, integer(2), "kXLFillPatternSolid"},
        {5121, false, text("ColorRed"), "kXLColorRed"},
        {6103, true, text("ColorRed"), "kXLColorRed"},
        {6103, true, text("kXLColorRed"), "kXLColorAuto"},
        {6103, true, text("ColorAuto"), "kXLColorAuto"},  // published, but not by name
        {6103, true, integer(61), "kXLColorAuto"},
        {6105, true, integer(3), "kXLScriptSub"},
        {6105, true, integer(4), "kXLScriptNormal"},
        {6106, true, text("UnderlineSingle"), "kXLUnderlineSingle"},
        {6106, true, integer(-1), "kXLUnderlineNone"},
    };
    // A new object per case, so a refused write is compared with the default and not with the
    // previous case's value.
    for (const Case& c : cases) {
        omnis::InstanceRec* target = c.onFont ? addFont() : addFormat();
        ASSERT_NE(target, nullptr);
        // The write answers 1 even when the value is refused; only the read-back shows the
        // refusal.
        EXPECT_EQ(set(target, c.property, c.value(*this)), 1) << c.property;
        EXPECT_EQ(HostSim::constantName(get(target, c.property)), c.reads) << c.property << " " << c.reads;
    }
    // Refused constants are dropped quietly: none of the writes above reports to $error.
    EXPECT_TRUE(errors().empty());
}

// A new Font reads Arial as its name, and boolean, integer and text properties read back with the
// type they were written with.
TEST_F(FormatFontTest, BooleanIntegerAndNameProperties) {
    omnis::InstanceRec* font = addFont();
    EXPECT_EQ(HostSim::text(get(font, 6107)), "Arial");
    EXPECT_EQ(set(font, 6104, b(true)), 1);
    EXPECT_EQ(HostSim::typeOf(get(font, 6104)), omnis::TypeBoolean);
    EXPECT_EQ(get(font, 6104)->boolCode, omnis::BoolTrue);
    EXPECT_EQ(set(font, 6100, i(14)), 1);
    EXPECT_EQ(HostSim::integer(get(font, 6100)), 14);
    EXPECT_EQ(set(font, 6107, t("Liberation Serif")), 1);
    EXPECT_EQ(HostSim::text(get(font, 6107)), "Liberation Serif");
    // A name the engine refuses fails the write and leaves the name.
    EXPECT_EQ(set(font, 6107, t(std::string(300, 'x'))), 0);
    EXPECT_EQ(HostSim::text(get(font, 6107)), "Liberation Serif");

    omnis::InstanceRec* format = addFormat();
    EXPECT_EQ(set(format, 5106, b(true)), 1);
    EXPECT_EQ(get(format, 5106)->boolCode, omnis::BoolTrue);
    EXPECT_EQ(set(format, 5108, i(3)), 1);
    EXPECT_EQ(HostSim::integer(get(format, 5108)), 3);
}

// Writes always answer 1, but the value is brought into range: 181 reads as 180, and anything
// below 0 or above 255, down to INT32_MIN, reads as 255.
TEST_F(FormatFontTest, RotationTakesZeroTo180And255Only) {
    omnis::InstanceRec* format = addFormat();
    const struct {
        std::int32_t written;
        std::int32_t reads;
    } cases[] = {{90, 90}, {0, 0}, {180, 180}, {181, 180}, {255, 255}, {-1, 255}, {256, 255}, {INT32_MIN, 255}};
    for (const auto& c : cases) {
        EXPECT_EQ(set(format, 5107, i(c.written)), 1);
        EXPECT_EQ(HostSim::integer(get(format, 5107)), c.reads) << c.written;
    }
}

// 5103 holds either a constant, read back by name, or the integer id of a custom format that
// method 2010 of the book added. A new Format reads kXLNumFormatGeneral.
TEST_F(FormatFontTest, NumberFormatsByConstantNameOrCustomId) {
    omnis::InstanceRec* format = addFormat();
    EXPECT_EQ(HostSim::constantName(get(format, 5103)), "kXLNumFormatGeneral");
    set(format, 5103, k(15));  // NumFormatDate, engine id 14
    EXPECT_EQ(HostSim::constantName(get(format, 5103)), "kXLNumFormatDate");

    // Method 2010 takes the format string and answers the custom id as an integer.
    const std::int32_t custom = HostSim::integer(call(book, 2010, {t("0.000")}).result);
    EXPECT_GE(custom, 164);
    set(format, 5103, i(custom));
    omnis::ValueHandle read = get(format, 5103);
    // A custom id reads back as a plain integer, not as a constant.
    EXPECT_EQ(HostSim::typeOf(read), omnis::TypeInteger);
    EXPECT_EQ(HostSim::integer(read), custom);

    // An integer that is no number format of the book leaves the format.
    set(format, 5103, i(custom + 7));
    set(format, 5103, i(-3));
    set(format, 5103, t("NoSuchFormat"));
    // None of the three refused writes above moves the format off the custom id.
    EXPECT_EQ(HostSim::integer(get(format, 5103)), custom);
    set(format, 5103, t("NumFormatGeneral"));
    EXPECT_EQ(HostSim::constantName(get(format, 5103)), "kXLNumFormatGeneral");
}

// FormatSetBorder writes all of 5110 to 5113 at once, and FormatSetBorderColor takes an integer
// colour. FormatSelf gives an object reference by default, or a second object when given false.
TEST_F(FormatFontTest, MethodsSetBordersAndMakeSecondObjects) {
    omnis::InstanceRec* format = addFormat();
    EXPECT_EQ(HostSim::constantName(get(format, 5113)), "kXLBorderStyleNone");
    call(format, FormatSetBorder, {k(2)});
    for (std::uint32_t side = 5110; side <= 5113; ++side)
        EXPECT_EQ(HostSim::constantName(get(format, side)), "kXLBorderStyleThin");
    call(format, FormatSetBorderColor, {i(3)});
    EXPECT_EQ(HostSim::constantName(get(format, 5114)), "kXLColorRed");
    call(format, FormatSetBorderColor, {i(61)});  // no such colour: automatic
    EXPECT_NE(HostSim::constantName(get(format, 5117)), "kXLColorRed");

    // Without a parameter FormatSelf answers a TypeObjectRef; with b(false) it answers an object
    // that objectOf turns into a second instance.
    hostsim::CallResult ref = call(format, FormatSelf);
    EXPECT_EQ(HostSim::typeOf(ref.result), omnis::TypeObjectRef);
    omnis::InstanceRec* second = objectOf(call(format, FormatSelf, {b(false)}));
    ASSERT_NE(second, nullptr);
    set(second, 5106, b(true));
    EXPECT_EQ(get(format, 5106)->boolCode, omnis::BoolTrue);  // one engine format behind both
    objectOf(ref);

    // The format's font is a Font object of the same book.
    omnis::InstanceRec* font = objectOf(get(format, 5102));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->classId, ClassFont);
    EXPECT_EQ(HostSim::typeOf(call(font, FontSelf).result), omnis::TypeObjectRef);
    EXPECT_TRUE(errors().empty());
}

// Each case makes a call whose first parameter is missing or unusable, then checks the last
// report. Parameter errors give code -102 with the method's name. An object that was never set up
// gives -2 with an empty name.
TEST_F(FormatFontTest, FailuresReachTheWorkbooksError) {
    omnis::InstanceRec* format = addFormat();
    omnis::InstanceRec* font = addFont();
    // Made by sim, not by the book: its call fails with -2 and reports to itself rather than to
    // the book.
    omnis::InstanceRec* bare = sim.newInstance(ClassFormat, 1);
    made.push_back(bare);
    const struct {
        omnis::InstanceRec* on;
        std::uint32_t method;
        Values params;
        std::int32_t code;
        const char* longText;
        const char* name;
    } cases[] = {
        {format, FormatSetBorder, {}, -102, "First parameter, borderStyleConstant, is required.", "$setBorder"},
        {format, FormatSetBorderColor, {t("red")}, -102, "First parameter, borderColor, is required.",
         "$setBorderColor"},
        {format, FormatSelf, {i(2)}, -102, "First parameter, asObjRef, is unrecognized.  Expected boolean.", "$self"},
        {font, FontSelf, {t("yes")}, -102, "First parameter, asObjRef, is unrecognized.  Expected boolean.", "$self"},
        {bare, FormatSetBorder, {i(2)}, -2, "Internal Error.  Object dependencies are not setup.", ""},
    };
    for (const auto& c : cases) {
        call(c.on, c.method, c.params);
        const ErrorReport report = lastError();
        EXPECT_EQ(report.code, c.code) << c.longText;
        EXPECT_EQ(report.longText, c.longText);
        EXPECT_EQ(report.method, c.name);
        // Objects the book made report to the book; a bare one to itself.
        EXPECT_EQ(report.instance, c.on == bare ? bare->key : book->key);
    }
    // An unknown method id reports nothing.
    call(format, 5099);
    EXPECT_TRUE(errors().empty());
}

// A Format or Font made directly by sim reads an empty, non-null value and refuses writes with 0,
// while canAssign still answers 1.
TEST_F(FormatFontTest, ObjectsNotSetUpReadEmptyAndRefuseWrites) {
    for (std::uint32_t classId : {ClassFormat, ClassFont}) {
        omnis::InstanceRec* bare = sim.newInstance(classId, 1);
        made.push_back(bare);
        const std::uint32_t property = classId == ClassFormat ? 5106 : 6104;
        omnis::ValueHandle read = get(bare, property);
        ASSERT_NE(read, nullptr);
        EXPECT_TRUE(read->empty);
        EXPECT_EQ(set(bare, property, b(true)), 0);
        EXPECT_EQ(sim.canAssign(bare, property), 1);
    }
}

// Writing 5102 answers 1 even when the font is refused; the format keeps its own font, which still
// reads its default name Arial.
TEST_F(FormatFontTest, FontOfAnotherClassOrBookIsNotTaken) {
    omnis::InstanceRec* format = addFormat();
    omnis::InstanceRec* otherFormat = addFormat();
    set(otherFormat, 5106, b(true));
    // A Format given as the font is ignored: the engine never sees it.
    EXPECT_EQ(set(format, 5102, obj(otherFormat)), 1);
    omnis::InstanceRec* font = objectOf(get(format, 5102));
    EXPECT_EQ(HostSim::text(get(font, 6107)), "Arial");

    // A second Workbook made by sim, whose method 2009 hands out a Font belonging to it.
    omnis::InstanceRec* otherBook = sim.newInstance(ClassWorkbook, 1);
    made.push_back(otherBook);
    omnis::InstanceRec* foreignFont = objectOf(call(otherBook, 2009));
    set(foreignFont, 6107, t("Courier New"));
    EXPECT_EQ(set(format, 5102, obj(foreignFont)), 1);
    // The foreign font leaves this message, even though the write answered 1.
    EXPECT_EQ(errorMessage(), "specified font not found");
    EXPECT_EQ(HostSim::text(get(objectOf(get(format, 5102)), 6107)), "Arial");
}

}  // namespace
}  // namespace ledgerline::host
