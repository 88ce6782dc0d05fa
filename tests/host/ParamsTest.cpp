// Host values and method parameters: typed readers, written-back
// parameters, text round trips, lists and object parameters.
#include <gtest/gtest.h>

#include <memory>

#include "host/ClassTables.h"
#include "host/HostValue.h"
#include "host/IntegerParse.h"
#include "host/NVObjBase.h"
#include "host/NVObjWndProc.h"
#include "host/ObjectRegistry.h"
#include "host/Params.h"
#include "tests/hostsim/HostSim.h"

namespace ledgerline::host {
namespace {

using hostsim::HostSim;

// Exercises the component's parameter and value helpers against values the simulator builds. It
// covers finding parameters by number, the typed readers and which host types each accepts, the
// HostValue setters and the read-only state that blocks them, UTF-8 and UTF-16 text conversion,
// list parameters, and object parameters resolved through the registry. TearDown fails any test
// that leaves a component-made value alive or misuses a host handle. The separator test resets the
// first-call state before and after.
class ParamsTest : public ::testing::Test {
protected:
    void TearDown() override {
        EXPECT_EQ(sim.liveComponentValues(), 0u);
        for (const auto& what : sim.misuse()) ADD_FAILURE() << what;
    }

    HostSim sim;
};

// Parameters are found by their number, not by position in the chain: nodes added as 2, 1 and 4
// give 40 for number 4 and nothing for number 3.
TEST_F(ParamsTest, ParametersAreFoundByNumber) {
    auto frame = sim.frame();
    frame.add(2, sim.makeInt(20)).add(1, sim.makeInt(10)).add(4, sim.makeInt(40));
    CallContext context(&frame.info);
    EXPECT_EQ(paramCount(&frame.info), 2);
    HostValue value(nullptr);
    EXPECT_TRUE(getParam(context, 4, value));
    EXPECT_EQ(value.readInt(), 40);
    EXPECT_TRUE(getParam(context, 1, value));
    EXPECT_EQ(value.readInt(), 10);
    EXPECT_FALSE(getParam(context, 3, value));
    EXPECT_EQ(paramCount(nullptr), 0);

    // markParamWritten flags the node numbered 2, which is the first in the chain, and ignores a
    // number that has no node.
    markParamWritten(&frame.info, 2);
    markParamWritten(&frame.info, 3);  // no such node: nothing
    EXPECT_EQ(frame.nodes[0]->flags, omnis::NodeWrittenBack);
    EXPECT_EQ(frame.nodes[1]->flags, 0);
}

TEST_F(ParamsTest, ReadIntParam) {
    // Set first because text values are parsed with the process-wide separator. On failure out
    // keeps its -5, and a missing parameter 2 is always refused.
    setThousandsSeparator(U',');
    const struct {
        omnis::ValueHandle value;
        bool ok;
        std::int32_t out;
    } cases[] = {
        {sim.makeText("1,234"), true, 1234},
        {sim.makeText("255"), true, 255},
        {sim.makeText("12abc"), false, -5},
        {sim.makeText(""), true, 0},
        {sim.makeNumber(41.6), true, 42},  // the host's integer reading
        {sim.makeInt(-7), true, -7},
        {sim.makeBool(true), true, 1},
        {sim.makeConstant(60), true, 60},
        {sim.makeBinary({1, 2}), false, -5},
        {sim.makeList(), false, -5},
    };
    for (const auto& c : cases) {
        auto frame = sim.frame();
        frame.add(1, c.value);
        CallContext context(&frame.info);
        std::int32_t out = -5;
        EXPECT_EQ(readIntParam(context, 1, out), c.ok) << HostSim::text(c.value);
        EXPECT_EQ(out, c.out);
        EXPECT_FALSE(readIntParam(context, 2, out));
    }
}

// Making the frame is the first call, so the host's "." answer becomes the separator and a comma
// then counts as a bad character.
TEST_F(ParamsTest, ReadIntParamSkipsTheHostsSeparator) {
    resetFirstCallForTesting();
    sim.setSeparatorAnswer(".");
    auto frame = sim.frame();  // the first call asks the host
    frame.add(1, sim.makeText("1.234")).add(2, sim.makeText("1,234"));
    CallContext context(&frame.info);
    std::int32_t out = 0;
    EXPECT_TRUE(readIntParam(context, 1, out));
    EXPECT_EQ(out, 1234);
    EXPECT_FALSE(readIntParam(context, 2, out));
    resetFirstCallForTesting();
}

// Only 0 to 255 is accepted; outside that range out keeps its -5.
TEST_F(ParamsTest, ReadSmallIntParam) {
    const struct {
        const char* text;
        bool ok;
    } cases[] = {{"255", true}, {"0", true}, {"256", false}, {"-1", false}};
    for (const auto& c : cases) {
        auto frame = sim.frame();
        frame.add(1, sim.makeText(c.text));
        CallContext context(&frame.info);
        std::int16_t out = -5;
        EXPECT_EQ(readSmallIntParam(context, 1, out), c.ok) << c.text;
        if (c.ok) EXPECT_EQ(out, std::stoi(c.text));
        else EXPECT_EQ(out, -5);
    }
}

// Only integers 0 and 1, booleans and constants are accepted. An integer 2, text and numbers are
// refused, and out keeps the true it started with.
TEST_F(ParamsTest, ReadBoolParam) {
    const struct {
        omnis::ValueHandle value;
        bool ok;
        bool out;
    } cases[] = {
        {sim.makeInt(0), true, false},
        {sim.makeInt(1), true, true},
        {sim.makeInt(2), false, true},
        {sim.makeBool(false), true, false},
        {sim.makeConstant(1), true, true},
        {sim.makeText("1"), false, true},
        {sim.makeNumber(1), false, true},
    };
    for (const auto& c : cases) {
        auto frame = sim.frame();
        frame.add(1, c.value);
        CallContext context(&frame.info);
        bool out = true;
        EXPECT_EQ(readBoolParam(context, 1, out), c.ok);
        EXPECT_EQ(out, c.out);
    }
}

TEST_F(ParamsTest, ValueWritesAndReads) {
    auto frame = sim.frame();
    HostValue value;
    value.setBool(true);
    EXPECT_EQ(typeOf(value), omnis::TypeBoolean);
    EXPECT_TRUE(value.readBool());
    value.setBool(false);
    EXPECT_FALSE(value.readBool());
    value.setInt(-12);
    EXPECT_EQ(typeOf(value), omnis::TypeInteger);
    EXPECT_EQ(value.readInt(), -12);
    // setNumber stores the floating subtype. Once the value is read-only, setInt leaves it as the
    // number it was.
    value.setNumber(2.5);
    EXPECT_EQ(typeOf(value), omnis::TypeNumber);
    EXPECT_EQ(value.readNumber(), 2.5);
    EXPECT_EQ(value.handle()->subtype, omnis::NumberDpFloat);

    value.setReadOnly(true);
    value.setInt(99);
    EXPECT_EQ(typeOf(value), omnis::TypeNumber);

    HostValue host(sim.makeBool(false));
    EXPECT_FALSE(host.readBool());  // host code 1 reads as false
}

// A surrogate pair is stored as one code point, a lone low surrogate becomes U+FFFD, and null
// pointers of either width leave the value empty. The 5000-character text checks that long texts
// are not cut.
TEST_F(ParamsTest, TextsPassThroughUtf8) {
    auto frame = sim.frame();
    HostValue accented(sim.makeChars(U"\u00E9"));
    EXPECT_EQ(textOf(accented), "\xC3\xA9");
    EXPECT_EQ(wideTextOf(accented), u"\u00E9");

    HostValue value;
    value.setText(std::string_view("\xC3\xA9"));
    EXPECT_EQ(value.handle()->chars, U"\u00E9");
    value.setText(u"\xD83D\xDE00");
    EXPECT_EQ(value.handle()->chars, U"\U0001F600");
    value.setText(std::u16string(1, char16_t(0xDC00)) + u"a");  // lone low surrogate
    EXPECT_EQ(value.handle()->chars, U"\uFFFD" U"a");
    value.setText(static_cast<const char*>(nullptr));
    EXPECT_TRUE(value.isEmpty());
    value.setText(static_cast<const char16_t*>(nullptr));
    EXPECT_TRUE(value.isEmpty());

    const std::u32string longText(5000, U'\u4E2D');
    HostValue big(sim.makeChars(longText));
    EXPECT_EQ(wideTextOf(big), std::u16string(5000, u'\u4E2D'));
}

// The list made with makeList(true) is accepted only when the last argument is true; an integer or
// a missing parameter is refused. The row added through the wrapper lands in the host's list, and
// resetting the wrapper frees its list object.
TEST_F(ParamsTest, ListParametersAndRows) {
    auto frame = sim.frame();
    frame.add(1, sim.makeList()).add(2, sim.makeList(true)).add(3, sim.makeInt(1));
    CallContext context(&frame.info);
    std::unique_ptr<HostList> list;
    EXPECT_TRUE(readListParam(context, 1, list, false));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->addRow(), 1);
    EXPECT_EQ(list->rowCount(), 1);
    list.reset();
    EXPECT_FALSE(readListParam(context, 2, list, false));
    EXPECT_TRUE(readListParam(context, 2, list, true));
    EXPECT_FALSE(readListParam(context, 3, list, true));
    EXPECT_FALSE(readListParam(context, 4, list, true));
    list.reset();
    EXPECT_EQ(HostSim::rowCount(frame.nodes[0]->value), 1u);
    EXPECT_EQ(sim.liveListObjects(), 0u);
}

// Only an object registered under the call's owner, 500, is found, whether it is passed as an
// object or as a reference. Another owner's object, a bare instance, a non-object and a null value
// all give null.
TEST_F(ParamsTest, ObjectParametersFindRegisteredObjectsOfTheCallsOwner) {
    omnis::InstanceRec* mine = sim.newInstance(ClassFormat, 500);
    omnis::InstanceRec* theirs = sim.newInstance(ClassFormat, 501);
    omnis::InstanceRec* bare = sim.newBareInstance(ClassFormat, 500);
    auto frame = sim.frame(ClassWorkbook, 500);
    CallContext context(&frame.info);

    NVObjBase* object = objectRegistry().findObject(500, mine->key);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(readObjectParam(context, HostValue(sim.makeObject(mine))), object);
    EXPECT_EQ(readObjectParam(context, HostValue(sim.makeObject(mine, true))), object);
    EXPECT_EQ(readObjectParam(context, HostValue(sim.makeObject(theirs))), nullptr);
    EXPECT_EQ(readObjectParam(context, HostValue(sim.makeObject(bare))), nullptr);
    EXPECT_EQ(readObjectParam(context, HostValue(sim.makeInt(5))), nullptr);
    EXPECT_EQ(findComponentObject(context, nullptr), nullptr);
}

// setObjectResult writes an object or an object reference to the font instance. With a null object
// it leaves the earlier integer as it was.
TEST_F(ParamsTest, ObjectResults) {
    omnis::InstanceRec* font = sim.newInstance(ClassFont, 502);
    auto frame = sim.frame(ClassWorkbook, 502);
    const NVObjBase* object = objectRegistry().findObject(502, font->key);
    HostValue value;
    value.setObjectResult(object, false);
    EXPECT_EQ(typeOf(value), omnis::TypeObject);
    EXPECT_EQ(value.handle()->object, font);
    value.setObjectResult(object, true);
    EXPECT_EQ(typeOf(value), omnis::TypeObjectRef);
    value.setInt(3);
    value.setObjectResult(nullptr, true);
    EXPECT_EQ(typeOf(value), omnis::TypeInteger);
}

}  // namespace
}  // namespace ledgerline::host
