// A description split over two sources with an edition that writes its names
// unprefixed: reports name the source of the failing class, the edition's
// output prefix, a kept-element alternative that leaves the following name
// alone, a required kept element, and the self-closed empty form.
#include <gtest/gtest.h>

#include <string>

#include "ooxml/test-split-strict.h"
#include "ooxml/test-split.h"

namespace {

template <class Root>
std::pair<int, lmx::c_error_report> read(Root& root, const std::string& xml) {
    lmx::c_error_report report;
    int code = root.unmarshal(xml.data(), xml.size(), &report);
    return {code, report};
}

TEST(SplitFeatures, EditionsWriteTheirOwnPrefixes) {
    const std::string inner = "<first kind=\"one\"/><x:odd xmlns:x=\"urn:x\">t</x:odd><end/><ext><y/></ext>";
    split::c_top a;
    ASSERT_EQ(read(a, "<top xmlns=\"urn:split\">" + inner + "</top>").first, 0);
    EXPECT_EQ(a.get_EG_Object().get_choice().kind(), 1u);
    std::string out;
    ASSERT_EQ(a.marshal(out), 0);
    EXPECT_EQ(out, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><s:top xmlns:s=\"urn:split\"><s:first kind=\"one\"/>"
                   "<x:odd xmlns:x=\"urn:x\">t</x:odd><s:end/><s:ext><y xmlns=\"urn:split\"/></s:ext></s:top>");

    // Unprefixed children of a prefixed root are in no namespace: not this vocabulary's.
    split_strict::c_top none;
    EXPECT_EQ(read(none, "<p:top xmlns:p=\"urn:split-strict\">" + inner + "</p:top>").first, 21);
    split_strict::c_top b;
    ASSERT_EQ(read(b, "<p:top xmlns:p=\"urn:split-strict\"><p:first kind=\"two\"/><p:end/></p:top>").first, 0);
    ASSERT_EQ(b.marshal(out), 0);
    EXPECT_EQ(out, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><top xmlns=\"urn:split-strict\"><first kind=\"two\"/>"
                   "<end/></top>");
}

TEST(SplitFeatures, ReportsNameTheSourceOfTheFailingClass) {
    struct Case {
        std::string xml;
        int code;
        const char* item;
        const char* file;
    };
    const Case cases[] = {
        {"<top xmlns=\"urn:split\"><first kind=\"three\"/><end/></top>", 38, "kind", "ooxml/test-split.cpp"},
        {"<top xmlns=\"urn:split\"><end/></top>", 21, "s:first", "ooxml/test-split2.cpp"},
        {"<top xmlns=\"urn:split\"><first kind=\"one\"/><end/><ext></ext></top>", 21, "any", "ooxml/test-split.cpp"},
        {"<top xmlns=\"urn:split\"><first kind=\"one\"/><end/><ext/></top>", 32, "ext", "ooxml/test-split.cpp"},
        {"<top xmlns=\"urn:split\"></top>", 21, "s:first", "ooxml/test-split2.cpp"},
        {"<top xmlns=\"urn:split\"/>", 32, "top", "ooxml/test-split2.cpp"},
    };
    for (const Case& c : cases) {
        split::c_top root;
        auto [code, report] = read(root, c.xml);
        EXPECT_EQ(code, c.code) << c.xml;
        EXPECT_EQ(report.item, c.item) << c.xml;
        EXPECT_EQ(report.program_file, c.file) << c.xml;
    }
}

TEST(SplitFeatures, WritesTheReaderWouldRefuse) {
    split::c_top root;
    std::string out = "kept";
    lmx::c_error_report report;
    EXPECT_EQ(root.marshal(out, &report), 25);  // kind was never set
    EXPECT_EQ(report.item, "CT_First");
    EXPECT_EQ(report.program_file, "ooxml/test-split.cpp");
    root.get_first().set_kind(u"one");
    root.get_ext();
    EXPECT_EQ(root.marshal(out, &report), 21);  // an ext without its element
    EXPECT_EQ(out, "kept");
    root.unset_ext();
    EXPECT_EQ(root.marshal(out), 0);
}

}  // namespace
