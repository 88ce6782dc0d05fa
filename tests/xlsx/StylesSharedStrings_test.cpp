// The style sheet and the shared strings of an Open XML book.
#include "engine/xlsx/SharedStrings.h"
#include "engine/xlsx/Styles.h"
#include "engine/xlsx/XMLBookImplT.h"
#include "tests/xlsx/XlsxFixtures.h"

#include <gtest/gtest.h>

using namespace tabulix;
using Sst = SharedStrings<excelNormal_tag>;
using StyleSheet = Styles<excelNormal_tag>;

namespace {

// Serialises any part through its save(std::string&) into a string, so tests can search the output
// or compare two round trips.
std::string textOf(XFile& part) {
    std::string out;
    part.save(out);
    return out;
}

// Wraps the items in an sst root with the main namespace. The attributes are pasted straight after
// the namespace, so they must begin with a space.
Sst sstOf(const std::string& items, const std::string& attributes = "") {
    std::string xml = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"" + attributes + ">" +
                      items + "</sst>";
    return Sst(xml.data(), xml.size());
}

// The default style sheet must contain this block as one contiguous substring, so the order of the
// elements and every count attribute matter. The default is not in RGB mode.
TEST(Styles, DefaultStyleSheet) {
    StyleSheet styles(false);
    std::string xml = textOf(styles);
    const char* expected =
        "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
        "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
        "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
        "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
        "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
        "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>";
    EXPECT_NE(xml.find(expected), std::string::npos) << xml;
    EXPECT_FALSE(styles.isRgbMode());

    // Parsing the saved text again must reproduce it byte for byte. A size of 0 is refused with
    // xlerror.
    StyleSheet again(xml.data(), xml.size(), true);
    EXPECT_EQ(textOf(again), xml);
    EXPECT_TRUE(again.utf8());
    EXPECT_THROW(StyleSheet(xml.data(), 0, false), xlerror);

    // styles() returns the same object on each call without adding parts, and a new book already
    // has exactly one styles relationship.
    XMLBook book;
    size_t parts = book.parts().size();
    EXPECT_EQ(book.styles(), book.styles());
    EXPECT_EQ(book.parts().size(), parts);
    EXPECT_EQ(book.workbookRelationships()->countByType(
                  u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles"),
              1);
}

// A package without its style sheet gets the default one when first needed,
// under the relationship the package already has for it.
TEST(Styles, MadeForAPackageThatLacksThem) {
    // In the no-styles fixture the package has no /xl/styles.xml after loading. The first styles()
    // call adds that part, but the styles relationship count stays at 1, so the existing
    // relationship is reused rather than a second one added.
    SKIP_WITHOUT_FIXTURES();
    XMLBook book;
    std::u16string name = ledgerline::test::wide(ledgerline::test::xlsxFixtures() / "no-styles.xlsx");
    ASSERT_TRUE(book.load(name.c_str(), nullptr)) << book.errorMessage();
    EXPECT_EQ(book.parts().count(u"/xl/styles.xml"), 0u);
    ASSERT_NE(book.styles(), nullptr);
    EXPECT_NE(book.parts().count(u"/xl/styles.xml"), 0u);
    EXPECT_EQ(book.workbookRelationships()->countByType(
                  u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles"),
              1);
}

// addSharedString returns an item's index, and a repeated text returns the existing index instead
// of adding an item. Cases with a null stored form are repeats, or the long text that is not
// searched for. The count attribute counts every call (9 here), while uniqueCount counts distinct
// items (7 here).
TEST(SharedStrings, AddingCountsAndEscapes) {
    Sst sst;
    struct Case {
        std::u16string text;
        unsigned index;
        const char* stored;  // how the item is written
    } cases[] = {
        {u"alpha", 0, "<si><t>alpha</t></si>"},
        {u"alpha", 0, nullptr},
        {u"", 1, "<si><t></t></si>"},
        {u" lead", 2, "<si><t xml:space=\"preserve\"> lead</t></si>"},
        {u"trail ", 3, "<si><t xml:space=\"preserve\">trail </t></si>"},
        {u"\ttab", 4, "<si><t xml:space=\"preserve\">\ttab</t></si>"},
        {std::u16string(u"bell\u0007"), 5, "<si><t>bell_x0007_</t></si>"},
        {std::u16string(u"bell\u0007"), 5, nullptr},
        {std::u16string(32767, u'x'), 6, nullptr},
    };
    // Leading or trailing whitespace, including a tab, gets xml:space="preserve". The control
    // character U+0007 is stored escaped as _x0007_, and sharedString returns that escaped form.
    for (const auto& c : cases) EXPECT_EQ(sst.addSharedString(c.text), c.index);
    std::string xml = textOf(sst);
    for (const auto& c : cases)
        if (c.stored) {
            EXPECT_NE(xml.find(c.stored), std::string::npos) << c.stored << "\n" << xml;
        }
    EXPECT_EQ(sst.root().get_count(), 9u);
    EXPECT_EQ(sst.root().get_uniqueCount(), 7u);
    EXPECT_EQ(sst.sharedString(5), u"bell_x0007_");

    // 32,767 UTF-16 units are accepted and 32,768 are refused with "string is too long". The
    // refused call leaves the count unchanged.
    try {
        sst.addSharedString(std::u16string(32768, u'x'));
        ADD_FAILURE() << "a text of 32,768 units was taken";
    } catch (const xlerror& e) {
        EXPECT_STREQ(e.what(), "string is too long");
    }
    EXPECT_EQ(sst.root().get_count(), 9u);
    // Only items 0 to 6 exist.
    EXPECT_THROW(sst.sharedString(7), xlerror);
}

TEST(SharedStrings, LoadedItems) {
    // Rich-text runs are joined into one string, "rich " plus "text", and an empty <si/> reads as
    // an empty string. The part has no count attribute.
    Sst sst = sstOf("<si><t>a</t></si><si><t>b</t></si><si><t>dup</t></si>"
                    "<si><r><t>rich </t></r><r><rPr><b/></rPr><t>text</t></r></si>"
                    "<si><t>dup</t></si><si/>");
    EXPECT_EQ(sst.sharedString(3), u"rich text");
    EXPECT_EQ(sst.sharedString(5), u"");
    EXPECT_FALSE(sst.root().isset_count());
    // "dup" appears at indices 2 and 4, and adding it returns the later one.
    EXPECT_EQ(sst.addSharedString(u"dup"), 4u);  // the last of equal items
    EXPECT_EQ(sst.addSharedString(u"rich text"), 3u);
    // With no count attribute loaded, counting starts from zero, so the two adds give 2.
    EXPECT_EQ(sst.root().get_count(), 2u);       // counting starts when the part had none
    try {
        sst.sharedString(6);
        ADD_FAILURE();
    } catch (const xlerror& e) {
        EXPECT_STREQ(e.what(), "index is out of range or no value");
    }

    // On a new book, sharedStrings() creates the part together with its content type and a
    // relationship whose target is relative to the workbook. Later calls return the same object.
    XMLBook book;
    ASSERT_NE(book.sharedStrings(), nullptr);
    EXPECT_EQ(book.sharedStrings(), book.sharedStrings());
    EXPECT_NE(book.parts().count(u"/xl/sharedStrings.xml"), 0u);
    EXPECT_EQ(book.contentTypes()->contentType(u"/xl/sharedStrings.xml"),
              u"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml");
    EXPECT_EQ(book.workbookRelationships()->targetByType(
                  u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings"),
              u"sharedStrings.xml");
}

}  // namespace
