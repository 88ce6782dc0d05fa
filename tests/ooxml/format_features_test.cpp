// The description format's statements beyond what the first bindings use,
// through a test vocabulary generated in its two editions: facets, list and
// byte-string values, escapes, bounded lists, choice forms, groups, kept
// markup, hooks and edition markers.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "ooxml/test-features-strict.h"
#include "ooxml/test-features.h"

namespace {

std::string doc(const std::string& attributes, const std::string& inner) {
    return "<doc xmlns=\"urn:test:main\" xmlns:t=\"urn:test:other\"" + attributes + ">" + inner + "</doc>";
}

const std::string kItem = "<item><q/></item>";

template <class Root>
int read(Root& root, const std::string& xml, lmx::c_error_report* report = nullptr) {
    return root.unmarshal(xml.data(), xml.size(), report);
}

template <class Root>
std::string write(const Root& root, int expected = 0) {
    std::string out;
    EXPECT_EQ(root.marshal(out), expected);
    return out;
}

TEST(FormatFeatures, AttributeFacetsAndValueTypes) {
    struct Case { std::string attribute; int code; };
    const Case cases[] = {
        {"small=\"14\"", 0},        {"small=\"15\"", 36},          {"positive=\"0\"", 37},
        {"positive=\"1\"", 0},      {"t:code=\"AB1\"", 0},         {"t:code=\"ab1\"", 22},
        {"data=\"aGk=\"", 0},       {"data=\"a\"", 35},            {"data=\"aG=k\"", 35},
        {"when=\"2024-01-02T03:04:05.5+01:00\"", 0},               {"when=\"2024-1-2\"", 35},
        {"kind=\"four\"", 38},      {"short=\"a\"", 20},           {"short=\"abcd\"", 19},
        {"short=\"\xC3\xA9\xC3\xA9\xC3\xA9\"", 0},
        {"low=\"4294967295\"", 0}, {"low=\"4294967296\"", 36},
    };
    for (const Case& c : cases) {
        features::c_doc root;
        EXPECT_EQ(read(root, doc(" " + c.attribute, kItem)), c.code) << c.attribute;
    }
    features::c_doc root;
    ASSERT_EQ(read(root, doc(" data=\"aGk=\" items=\" a  b \" t:code=\"XY9\"", kItem)), 0);
    EXPECT_EQ(root.get_data(), (lmx::c_binary{'h', 'i'}));
    EXPECT_EQ(root.get_items(), (lmx::c_item_list{u"a", u"b"}));
    std::string out = write(root);
    EXPECT_NE(out.find(" t:code=\"XY9\" data=\"aGk=\" items=\"a b\""), std::string::npos) << out;

    // An 8-bit member checked as a 32-bit one keeps the low bits.
    features::c_doc low;
    ASSERT_EQ(read(low, doc(" low=\"258\"", kItem)), 0);
    EXPECT_EQ(low.get_low(), 2);
}

TEST(FormatFeatures, EditionsShareOneDescription) {
    // The strict edition does not check the enumeration and has its own member.
    features_strict::c_doc strict;
    EXPECT_EQ(read(strict, doc(" kind=\"four\" modern=\"m\"", kItem)), 0);
    EXPECT_EQ(strict.get_modern(), u"m");
    features::c_doc transitional;
    EXPECT_EQ(read(transitional, doc(" legacy=\"l\"", kItem)), 0);
    EXPECT_EQ(transitional.get_legacy(), u"l");
}

TEST(FormatFeatures, DefaultsAndEnumerationSetterByIndex) {
    features::c_doc root;
    EXPECT_EQ(root.get_kind(), u"one");
    EXPECT_FALSE(root.isset_kind());
    EXPECT_EQ(root.set_kind(1), 0);
    EXPECT_EQ(root.get_kind(), u"two");
    EXPECT_EQ(root.set_kind(3), 38);
    EXPECT_EQ(root.get_kind(), u"two");
}

TEST(FormatFeatures, ForbiddenCharactersUseTheEscapeWhereTheTypeHasIt) {
    features::c_doc root;
    root.get_item().select_q();
    root.set_safe(std::u16string(u"a") + char16_t(1) + u"b\tc");
    std::string out = write(root);
    EXPECT_NE(out.find("safe=\"a_x0001_b&#9;c\""), std::string::npos) << out;
    root.set_note(std::u16string(u"x") + char16_t(2));
    write(root, 23);
}

TEST(FormatFeatures, SimpleElementsAndNarrowStrings) {
    features::c_doc root;
    ASSERT_EQ(read(root, doc("", "<note> n </note><line>\xC3\xA9</line><line/>" + kItem)), 0);
    EXPECT_EQ(root.get_note(), u" n ");
    ASSERT_EQ(root.size_line(), 2u);
    EXPECT_EQ(root.get_line(0), "\xC3\xA9");
    std::string out = write(root);
    // A text with spaces at its ends is marked to keep them.
    EXPECT_NE(out.find("<note xml:space=\"preserve\"> n </note><line>\xC3\xA9</line><line/><item><q/></item>"),
              std::string::npos)
        << out;
}

TEST(FormatFeatures, BoundedListSkipsOnReadingAndRefusesAppends) {
    features::c_doc root;
    ASSERT_EQ(read(root, doc("", "<pair>1</pair><pair>2</pair><pair>3</pair>" + kItem)), 0);
    ASSERT_EQ(root.size_pair(), 2u);
    EXPECT_EQ(root.get_pair(1).get_value(), u"2");
    EXPECT_EQ(root.append_pair(new features::c_CT_Pair()), 26);
    EXPECT_EQ(root.size_pair(), 2u);
    root.delete_pair(0);
    EXPECT_EQ(root.append_pair(new features::c_CT_Pair()), 0);
    EXPECT_EQ(root.size_pair(), 2u);
}

TEST(FormatFeatures, RequiredInlineChoice) {
    // The required item exists from construction; with no alternative it cannot be written.
    features::c_doc root;
    EXPECT_TRUE(root.has_item());
    std::string out = "kept";
    lmx::c_error_report report;
    EXPECT_EQ(root.marshal(out, &report), 7);
    EXPECT_EQ(report.item, "CT_Item");
    EXPECT_EQ(out, "kept");
    root.get_item().get_p().set_value(u"v");
    EXPECT_NE(write(root).find("<item><p>v</p></item>"), std::string::npos);
    // An empty holder of a required alternative is written from a default object.
    root.get_item().select_q();
    EXPECT_NE(write(root).find("<item><q/></item>"), std::string::npos);
    features::c_doc bad;
    EXPECT_EQ(read(bad, doc("", "<item><z/></item>")), 21);
}

TEST(FormatFeatures, ChoiceHeldApartAndGroups) {
    features::c_doc root;
    ASSERT_EQ(read(root, doc("", kItem + "<a left=\"0\">x</a><r>1</r><r>2</r>")), 0);
    ASSERT_TRUE(root.has_choice());
    EXPECT_EQ(root.get_choice().kind(), 0u);
    EXPECT_FALSE(root.get_choice().get_a().get_left());
    ASSERT_EQ(root.size_EG_Runs(), 2u);
    EXPECT_EQ(root.get_EG_Runs(1).get_r(), u"2");
    EXPECT_NE(write(root).find("<item><q/></item><a left=\"false\">x</a><r>1</r><r>2</r></doc>"), std::string::npos);
    // Optional alternatives: none writes nothing.
    root.get_choice().clear_choice();
    EXPECT_EQ(write(root).find("<a "), std::string::npos);
}

TEST(FormatFeatures, ChoiceListWithKeptUnknownElements) {
    features::c_doc root;
    std::string in = doc("", kItem + "<x>1</x><t:odd xmlns:u=\"urn:u\" u:a=\"1\"><t:in/></t:odd><x/>");
    ASSERT_EQ(read(root, in), 0);
    ASSERT_EQ(root.size_entry(), 3u);
    EXPECT_EQ(root.get_entry(1).kind(), 1u);
    EXPECT_EQ(root.get_entry(1).get_other().xml.name, "t:odd");
    EXPECT_NE(write(root).find("<x>1</x><t:odd xmlns:u=\"urn:u\" u:a=\"1\"><t:in/></t:odd><x/>"), std::string::npos);
    // Copies carry kept markup.
    features::c_doc copy(root);
    root.clear_entry();
    EXPECT_EQ(copy.size_entry(), 3u);
    // This list's indexed getter grows it (marked grow in the description).
    EXPECT_EQ(root.get_entry(3).kind(), features::c_CT_Doc::c_inner2_CT_Doc::k_none);
    EXPECT_EQ(root.size_entry(), 4u);
}

TEST(FormatFeatures, GrowingGettersStopAtTheirCap) {
    // An index read from a file never makes a list grow without bound.
    features::c_doc root;
    EXPECT_THROW(root.get_entry(65536), tabulix::xlerror);
    EXPECT_THROW(root.get_entry(size_t(-1)), tabulix::xlerror);
    EXPECT_EQ(root.size_entry(), 0u);
    root.get_entry(65535);
    EXPECT_EQ(root.size_entry(), 65536u);
    // A cap of the description's own.
    root.get_slot(3);
    EXPECT_EQ(root.size_slot(), 4u);
    EXPECT_THROW(root.get_slot(4), tabulix::xlerror);
    EXPECT_EQ(root.size_slot(), 4u);
}

TEST(FormatFeatures, OptionalWrapperOfAnEmptyRequiredListIsNotWritten) {
    features::c_doc root;
    root.get_item().select_q();
    root.get_wrap();
    EXPECT_EQ(write(root).find("<wrap"), std::string::npos);
    root.get_wrap().append_p();
    EXPECT_NE(write(root).find("<wrap><p/></wrap>"), std::string::npos);
    // What is written reads back.
    features::c_doc again;
    EXPECT_EQ(read(again, write(root)), 0);
}

TEST(FormatFeatures, ElementsAreReadWhereverTheyStandAndWrittenInSchemaOrder) {
    struct Case { std::string in; std::string out; };
    const Case cases[] = {
        {kItem + "<note>n</note>", "<note>n</note>" + kItem},
        // An unknown element goes to the kept-element list after the position, in schema order.
        {"<part label=\"p\"/><bogus/><note>n</note>" + kItem,
         "<note>n</note>" + kItem + "<part label=\"p\"/><bogus/>"},
        // Group entries around other content stay one list.
        {kItem + "<r>1</r><closed><p/></closed><r>2</r>", kItem + "<r>1</r><r>2</r><closed><p/></closed>"},
        // A second single element is skipped; the first one holds.
        {"<note>a</note>" + kItem + "<note>b</note>", "<note>a</note>" + kItem},
        // A bounded list keeps its maximum wherever its items stand.
        {"<pair>1</pair>" + kItem + "<pair>2</pair><pair>3</pair>", "<pair>1</pair><pair>2</pair>" + kItem},
    };
    for (const Case& c : cases) {
        features::c_doc root;
        ASSERT_EQ(read(root, doc("", c.in)), 0) << c.in;
        std::string out = write(root);
        EXPECT_NE(out.find("\">" + c.out + "</doc>"), std::string::npos) << c.in << "\n" << out;
    }
}

TEST(FormatFeatures, KeptAttributesThatAreNotWritten) {
    features::c_doc root;
    ASSERT_EQ(read(root, doc(" t:extra=\"1\" plain=\"2\"", kItem)), 0);
    EXPECT_EQ(root.get_foreign_attributes().size(), 2u);
    std::string out = write(root);
    EXPECT_EQ(out.find("extra"), std::string::npos) << out;
}

TEST(FormatFeatures, EmptyAndTrailingContentRules) {
    struct Case { std::string inner; int code; };
    const Case cases[] = {
        {kItem + "<closed/>", 32},
        {kItem + "<closed><p/></closed>", 0},
        {kItem + "<closed><p/><extra/></closed>", 10},
        {kItem + "<closed><p/><p/></closed>", 10},
        {kItem + "<r>1</r><bogus/><x/>", 0},
        {kItem + "<closed><bogus/></closed>", 0},
        {kItem + "<only><z/></only>", 31},
        {kItem + "<only><q/><z/></only>", 0},
    };
    for (const Case& c : cases) {
        features::c_doc root;
        EXPECT_EQ(read(root, doc("", c.inner)), c.code) << c.inner;
    }
}

TEST(FormatFeatures, ChoiceOfOptionalAlternativesAndCopiedNamespaces) {
    features::c_doc root;
    ASSERT_EQ(read(root, doc(" xmlns:keep=\"urn:keep\"", kItem + "<only><q>v</q></only>")), 0);
    EXPECT_EQ(root.get_only().kind(), 1u);
    // An alternative chosen but never filled writes nothing here.
    root.get_only().select_p();
    EXPECT_NE(write(root).find("<only/>"), std::string::npos);
    // This root's copies carry its namespace declarations.
    features::c_doc copy(root);
    EXPECT_EQ(copy.get_namespaces(), root.get_namespaces());
    EXPECT_NE(write(copy).find("xmlns:keep=\"urn:keep\""), std::string::npos);
}

TEST(FormatFeatures, HandWrittenClassesReadAndWriteThemselves) {
    features_strict::c_doc root;
    ASSERT_EQ(read(root, doc("", kItem + "<hand> raw &amp; kept </hand>")), 0);
    ASSERT_TRUE(root.has_hand());
    EXPECT_EQ(root.get_hand().text, " raw & kept ");
    EXPECT_EQ(root.get_hand().reads, 1);
    EXPECT_NE(write(root).find("<hand xml:space=\"preserve\"> raw &amp; kept </hand></doc>"), std::string::npos);
}

TEST(FormatFeatures, ImportedClassesAndSeveralRoots) {
    // CT_Part comes from another module; it is also this unit's second root.
    features::c_doc root;
    ASSERT_EQ(read(root, doc("", kItem + "<part label=\"p\" low=\"257\"/>")), 0);
    EXPECT_EQ(root.get_part().get_label(), u"p");
    EXPECT_EQ(root.get_part().get_low(), 1);
    features::c_part part;
    std::string xml = "<part xmlns=\"urn:test:main\" label=\"q\"/>";
    ASSERT_EQ(part.unmarshal(xml.data(), xml.size()), 0);
    EXPECT_EQ(part.get_label(), u"q");
    EXPECT_EQ(write(part), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><part xmlns=\"urn:test:main\" "
                           "xmlns:t=\"urn:test:other\" label=\"q\"/>");
    features::c_doc wrong;
    EXPECT_EQ(read(wrong, xml), 16);
}

std::string packed(const std::string& attributes, const std::string& inner = "") {
    return "<packed" + attributes + (inner.empty() ? "/>" : ">" + inner + "</packed>");
}

// A packed class reads and writes back as one of plain members does: pairs
// in the word, other lists apart, defaults given explicitly, kept attributes
// and the optional child apart; a copy writes the same.
TEST(FormatFeatures, PackedMembersRoundTrip) {
    struct Case { std::string in; std::string inner; std::string out; };
    const Case cases[] = {
        {"", "", ""},
        {" n=\"7\" span=\"1:10\"", "", ""},
        {" span=\"1:65535\"", "", ""},
        {" span=\"65535:1\"", "", ""},
        // Lists held apart: several pairs, zero, a leading zero, a number past 16 bits, no pair at all.
        {" span=\"1:10 12:14\"", "", ""},
        {" span=\"0:5\"", "", ""},
        {" span=\"01:10\"", "", ""},
        {" span=\"1:65536\"", "", ""},
        {" span=\"1:2:3\"", "", ""},
        {" span=\"a:b\"", "", ""},
        {" span=\"1:\"", "", ""},
        {" span=\":1\"", "", ""},
        {" span=\"15\"", "", ""},
        {" span=\"\"", "", ""},
        // Items are split at white space and joined by one space, as for any list.
        {" span=\" 1:10\"", "", " span=\"1:10\""},
        {" span=\"1:10  2:3 \"", "", " span=\"1:10 2:3\""},
        // Defaults given explicitly are written again.
        {" on=\"true\" off=\"false\" level=\"3\"", "", ""},
        {" n=\"4294967295\" on=\"false\" off=\"true\" level=\"14\" tiny=\"-128\" ht=\"12.8\" name=\"x\"", "", ""},
        {" tiny=\"127\" ht=\"-0.0\"", "", ""},
        {" on=\"1\" off=\"0\"", "", " on=\"true\" off=\"false\""},
        {" span=\"1:3\" t:x=\"1\" y=\"2\"", "", ""},
        {" span=\"1:3 4:4\" y=\"2\"", "<p>v</p>", ""},
        {"", "<p left=\"false\">v</p>", ""},
    };
    for (const Case& c : cases) {
        features::c_doc root;
        ASSERT_EQ(read(root, doc("", kItem + packed(c.in, c.inner))), 0) << c.in;
        const std::string expected = packed(c.out.empty() ? c.in : c.out, c.inner) + "</doc>";
        EXPECT_NE(write(root).find(expected), std::string::npos) << c.in << "\n" << write(root);
        features::c_doc copy(root);
        EXPECT_NE(write(copy).find(expected), std::string::npos) << c.in << "\n" << write(copy);
    }
    struct Refused { std::string in; int code; };
    const Refused refused[] = {
        {" on=\"yes\"", 35}, {" level=\"15\"", 36}, {" tiny=\"128\"", 36}, {" n=\"-1\"", 37}, {" ht=\"x\"", 35},
    };
    for (const Refused& c : refused) {
        features::c_doc root;
        EXPECT_EQ(read(root, doc("", kItem + packed(c.in))), c.code) << c.in;
    }
}

// The accessors of packed members answer as plain members' do; each member
// is set and unset apart from the others, and getters after unset give the
// defaults again.
TEST(FormatFeatures, PackedAccessorsSetAndUnsetEachMember) {
    using Packed = features::c_CT_Packed;
    const Packed fresh;
    EXPECT_TRUE(fresh.get_on());
    EXPECT_FALSE(fresh.isset_on());
    EXPECT_EQ(fresh.get_level(), 3);
    EXPECT_EQ(fresh.get_n(), 0u);
    EXPECT_TRUE(fresh.get_span().empty());
    EXPECT_FALSE(fresh.has_p());
    EXPECT_EQ(fresh.get_p(), nullptr);

    struct Case {
        std::string written;
        std::function<void(Packed&)> set;
        std::function<void(Packed&)> unset;
        std::function<bool(const Packed&)> isset;
    };
    // In the order of writing, one form each.
    const Case cases[] = {
        {" n=\"5\"", [](Packed& p) { p.set_n(5); }, [](Packed& p) { p.unset_n(); },
         [](const Packed& p) { return p.isset_n(); }},
        {" span=\"2:3\"", [](Packed& p) { p.set_span({u"2:3"}); }, [](Packed& p) { p.unset_span(); },
         [](const Packed& p) { return p.isset_span(); }},
        {" on=\"false\"", [](Packed& p) { p.set_on(false); }, [](Packed& p) { p.unset_on(); },
         [](const Packed& p) { return p.isset_on(); }},
        {" off=\"true\"", [](Packed& p) { p.set_off(true); }, [](Packed& p) { p.unset_off(); },
         [](const Packed& p) { return p.isset_off(); }},
        {" level=\"9\"", [](Packed& p) { p.set_level(9); }, [](Packed& p) { p.unset_level(); },
         [](const Packed& p) { return p.isset_level(); }},
        {" tiny=\"-5\"", [](Packed& p) { p.set_tiny(-5); }, [](Packed& p) { p.unset_tiny(); },
         [](const Packed& p) { return p.isset_tiny(); }},
        {" ht=\"2.5\"", [](Packed& p) { p.set_ht(2.5); }, [](Packed& p) { p.unset_ht(); },
         [](const Packed& p) { return p.isset_ht(); }},
        {" name=\"q\"", [](Packed& p) { p.set_name(u"q"); }, [](Packed& p) { p.unset_name(); },
         [](const Packed& p) { return p.isset_name(); }},
    };
    auto written = [](features::c_doc& root) {
        std::string out = write(root);
        std::size_t at = out.find("<packed");
        return at == std::string::npos ? out : out.substr(at, out.find("/>", at) + 2 - at);
    };
    features::c_doc root;
    ASSERT_EQ(read(root, doc("", kItem)), 0);
    Packed& p = root.get_packed();
    std::string all;
    for (const Case& c : cases) {
        c.set(p);
        EXPECT_TRUE(c.isset(p)) << c.written;
        all += c.written;
        EXPECT_EQ(written(root), packed(all)) << c.written;
    }
    for (const Case& c : cases) {
        c.unset(p);
        EXPECT_FALSE(c.isset(p)) << c.written;
        all.erase(0, c.written.size());
        EXPECT_EQ(written(root), packed(all)) << c.written;
    }
    EXPECT_TRUE(p.get_on());
    EXPECT_FALSE(p.get_off());
    EXPECT_EQ(p.get_level(), 3);
    EXPECT_EQ(p.get_tiny(), 0);
    EXPECT_EQ(p.get_ht(), 0.0);
    EXPECT_TRUE(p.get_span().empty());

    // Lists: one pair, several items, none, and a pair after a list held apart.
    const lmx::c_item_list lists[] = {{u"2:3"}, {u"2:3", u"4:5"}, {}, {u"02:3"}, {u"2:3"}};
    for (const auto& items : lists) {
        p.set_span(items);
        EXPECT_EQ(p.get_span(), items);
    }
    // The block apart: kept attributes and the child, copied deeply.
    p.get_foreign_attributes().push_back({"", "y", "2", {}});
    p.get_p().set_value(u"v");
    Packed copy(p);
    p.unset_p();
    EXPECT_FALSE(p.has_p());
    ASSERT_TRUE(copy.has_p());
    EXPECT_EQ(copy.get_p().get_value(), u"v");
    EXPECT_EQ(copy.get_foreign_attributes().size(), 1u);
}

TEST(FormatFeatures, HooksAndCodeLines) {
    features::c_doc root;
    EXPECT_EQ(root.answer(), 42);
    EXPECT_EQ(root.twice(3), 6);
}

}  // namespace
