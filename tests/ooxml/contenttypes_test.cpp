// The content-types binding: entries as a repeated choice, pattern checks.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ooxml/opc-contentTypes.h"
#include "tests/support/TestSupport.h"

namespace {

// Namespace of the package content-types part; every case below is built in it unless it tests a
// wrong one.
const std::string kNs = "http://schemas.openxmlformats.org/package/2006/content-types";

// Builds a root without an XML declaration; reading works without one.
std::string types(const std::string& inner) { return "<Types xmlns=\"" + kNs + "\">" + inner + "</Types>"; }

// Same as readPart, but for c_Types; report is optional, so callers that check only the code pass
// nothing.
int read(contentypes::c_Types& root, const std::string& xml, lmx::c_error_report* report = nullptr) {
    return root.unmarshal(xml.data(), xml.size(), report);
}

TEST(ContentTypes, DefaultThenOverride) {
    contentypes::c_Types root;
    ASSERT_EQ(read(root, types("<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                               "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/xml\"/>")),
              0);
    // Default and Override share one repeated choice list kept in document order; kind() gives 0
    // for Default and 1 for Override.
    ASSERT_EQ(root.size_choice_entry(), 2u);
    EXPECT_EQ(root.get_choice_entry(0).kind(), 0u);
    EXPECT_EQ(root.get_choice_entry(1).kind(), 1u);
    EXPECT_EQ(root.get_choice_entry(1).get_Override().get_PartName(), u"/xl/workbook.xml");
    std::string out;
    ASSERT_EQ(root.marshal(out), 0);
    // Override is written with ContentType before PartName although the input had the opposite
    // order, so attribute order on output does not follow the input.
    EXPECT_EQ(out, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"" + kNs +
                       "\"><Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                       "<Override ContentType=\"application/xml\" PartName=\"/xl/workbook.xml\"/></Types>");
}

TEST(ContentTypes, Checks) {
    struct Case { std::string inner; int code; const char* item; };
    // A null item skips the item check. The cases cover a missing required attribute, an empty
    // extension and one with a space, a percent escape that is accepted, a type without a slash,
    // media-type parameters with and without a space and quoted values, a space inside the
    // subtype, and two Defaults for the same extension, which read without error.
    const Case cases[] = {
        {"<Default Extension=\"xml\"/>", 25, "CT_Default"},
        {"<Override ContentType=\"a/b\"/>", 25, "CT_Override"},
        {"<Default Extension=\"\" ContentType=\"a/b\"/>", 22, "Extension"},
        {"<Default Extension=\"a b\" ContentType=\"a/b\"/>", 22, "Extension"},
        {"<Default Extension=\"%4Fa\" ContentType=\"a/b\"/>", 0, nullptr},
        {"<Default Extension=\"rels\" ContentType=\"applicationxml\"/>", 22, "ContentType"},
        {"<Default Extension=\"txt\" ContentType=\"text/plain; charset=&quot;utf-8&quot;\"/>", 0, nullptr},
        {"<Default Extension=\"txt\" ContentType=\"text/plain;charset=utf-8\"/>", 0, nullptr},
        {"<Default Extension=\"txt\" ContentType=\"text/pl ain\"/>", 22, "ContentType"},
        {"<Default Extension=\"png\" ContentType=\"image/png\"/><Default Extension=\"png\" ContentType=\"image/png\"/>", 0, nullptr},
    };
    for (const Case& c : cases) {
        contentypes::c_Types root;
        lmx::c_error_report report;
        EXPECT_EQ(read(root, types(c.inner), &report), c.code) << c.inner;
        if (c.item) {
            EXPECT_EQ(report.item, c.item) << c.inner;
        }
    }
    // A root of the right name in another namespace, and a wrong name in the right namespace, both
    // give 16, the same code as the comments part in urn:other.
    contentypes::c_Types other;
    EXPECT_EQ(read(other, "<Types xmlns=\"urn:x\"/>"), 16);
    EXPECT_EQ(read(other, "<Type xmlns=\"" + kNs + "\"/>"), 16);
}

TEST(ContentTypes, PartNameCollapsesAndAStrayElementIsSkipped) {
    contentypes::c_Types root;
    // "  /x   y " collapses to "/x y": the ends are trimmed and the inner run of spaces becomes
    // one. The stray element between entries is skipped, and the Default after it still becomes
    // entry 1.
    ASSERT_EQ(read(root, types("<Override ContentType=\"a/b\" PartName=\"  /x   y \"/><Stray/>"
                               "<Default Extension=\"a\" ContentType=\"a/b\"/>")),
              0);
    ASSERT_EQ(root.size_choice_entry(), 2u);
    EXPECT_TRUE(root.get_choice_entry(1).has_Default());
    EXPECT_EQ(root.get_choice_entry(0).get_Override().get_PartName(), u"/x y");
}

TEST(ContentTypes, EmptyTypes) {
    // A self-closing root and one with empty content both write back as a self-closing root.
    for (const std::string& xml : {"<Types xmlns=\"" + kNs + "\"/>", types("")}) {
        contentypes::c_Types root;
        ASSERT_EQ(read(root, xml), 0);
        std::string out;
        ASSERT_EQ(root.marshal(out), 0);
        EXPECT_EQ(out, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"" + kNs + "\"/>");
    }
}

TEST(ContentTypes, EntriesAndChoices) {
    contentypes::c_Types root;
    contentypes::c_CT_Default d;
    d.set_Extension(u"png");
    d.set_ContentType(u"image/png");
    // append_choice_entry adds an entry with no alternative chosen; back_choice_entry reaches it
    // to set one.
    root.append_choice_entry();
    root.back_choice_entry().set_Default(d);
    // Another alternative replaces the first one.
    auto& entry = root.get_choice_entry(0);
    // Asking an entry that holds Default for Override switches it to a new, empty Override.
    auto& over = entry.get_Override();
    EXPECT_EQ(entry.kind(), 1u);
    EXPECT_TRUE(over.get_PartName().empty());
    // The same alternative keeps its object.
    EXPECT_EQ(&entry.get_Override(), &over);
    entry.set_Default(d);
    EXPECT_EQ(entry.get_Default().get_Extension(), u"png");
    // Indexed reads do not grow the list; appends do.
    EXPECT_THROW(root.get_choice_entry(5), tabulix::xlerror);
    EXPECT_EQ(root.size_choice_entry(), 1u);
    // This empty entry, with no alternative chosen, makes every marshal below fail with 7 until
    // delete_choice_entry(1) removes it.
    root.append_choice_entry();
    // A failed write leaves no file and keeps the caller's string.
    auto path = ledgerline::test::scratchDir() / "types.xml";
    EXPECT_EQ(root.marshal(path.string().c_str()), 7);
    EXPECT_FALSE(std::filesystem::exists(path));
    std::string out = "before";
    lmx::c_error_report report;
    EXPECT_EQ(root.marshal(out, &report), 7);
    EXPECT_EQ(report.item, "{anonymous compositor}");
    EXPECT_EQ(out, "before");
    root.delete_choice_entry(1);
    ASSERT_EQ(root.marshal(out), 0);
    EXPECT_NE(out.find("<Default Extension=\"png\" ContentType=\"image/png\"/>"), std::string::npos);

    // A copy owns its entries: changing the original leaves it whole.
    contentypes::c_Types copy(root);
    root.get_choice_entry(0).get_Default().set_Extension(u"gif");
    root.append_choice_entry();
    std::string copied;
    ASSERT_EQ(copy.marshal(copied), 0);
    EXPECT_EQ(copied, out);
    const contentypes::c_Types& itself = copy;
    // The self-assignment must leave the entries as they were; the write after it still equals
    // out.
    copy = itself;  // self-assignment
    ASSERT_EQ(copy.marshal(copied), 0);
    EXPECT_EQ(copied, out);
}

TEST(ContentTypes, EncodingsOfTheInput) {
    // UTF-16 (with byte order mark) and ISO-8859-1 documents read like UTF-8 ones.
    std::string latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" +
                         types("<Override ContentType=\"a/b\" PartName=\"/x\xE9.xml\"/>");
    contentypes::c_Types a;
    ASSERT_EQ(read(a, latin1), 0);
    EXPECT_EQ(a.get_choice_entry(0).get_Override().get_PartName(), u"/x\u00e9.xml");

    std::string utf8 = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>" +
                       types("<Override ContentType=\"a/b\" PartName=\"/y.xml\"/>");
    // FF FE is the little-endian byte order mark. Each ASCII byte then gets a zero high byte,
    // which is a valid UTF-16LE encoding only because the source holds no non-ASCII characters.
    std::string utf16 = "\xFF\xFE";
    for (char ch : utf8) {
        utf16 += ch;
        utf16 += '\0';
    }
    contentypes::c_Types b;
    ASSERT_EQ(read(b, utf16), 0);
    EXPECT_EQ(b.get_choice_entry(0).get_Override().get_PartName(), u"/y.xml");

    contentypes::c_Types c;
    // An encoding outside UTF-8, UTF-16 and ISO-8859-1 is refused with 6, even for an empty Types
    // root.
    EXPECT_EQ(read(c, "<?xml version=\"1.0\" encoding=\"KOI8-R\"?>" + types("")), 6);
}

}  // namespace
