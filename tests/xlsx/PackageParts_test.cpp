// Package parts: part names, content types, relationship ids and targets, kept
// bytes and their picture signatures.
#include "engine/xlsx/BinaryFile.h"
#include "engine/xlsx/ContentTypes.h"
#include "engine/xlsx/PartName.h"
#include "engine/xlsx/Relationships.h"
#include "engine/xlsx/RelationshipTypes.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace tabulix;
using namespace std::string_literals;

namespace {

// Serialises a part through its save(std::string&) overload, so the tests can search the written
// text or parse it back.
std::string textOf(XFile& part) {
    std::string out;
    part.save(out);
    return out;
}

// The cases fix what normalizePartName does: backslashes become slashes and a leading slash is
// added, while ".", "..", "//" and a trailing slash are kept as written and only rejected by
// isSafePartName; an empty name stays empty and is rejected.
TEST(PartName, NormalisesSplitsAndResolves) {
    struct Case {
        std::u16string in, normalised;
        bool safe;
    } cases[] = {
        {u"xl\\worksheets\\sheet1.xml", u"/xl/worksheets/sheet1.xml", true},
        {u"/xl/styles.xml", u"/xl/styles.xml", true},
        {u"[Content_Types].xml", u"/[Content_Types].xml", true},
        {u"xl/", u"/xl/", false},
        {u"../evil.xml", u"/../evil.xml", false},
        {u"xl/./a.xml", u"/xl/./a.xml", false},
        {u"xl//a.xml", u"/xl//a.xml", false},
        {u"", u"", false},
    };
    for (const auto& c : cases) {
        std::u16string name = c.in;
        normalizePartName(name);
        EXPECT_EQ(name, c.normalised);
        EXPECT_EQ(isSafePartName(name), c.safe) << std::string(name.begin(), name.end());
    }
    // fileExtension takes everything after the last dot, even when a slash follows it, so "/a.b/c"
    // yields "b/c"; a trailing dot or no dot at all gives an empty extension.
    EXPECT_EQ(fileExtension(u"/xl/media/image1.png"), u"png");
    EXPECT_EQ(fileExtension(u"/xl/media/image1."), u"");
    EXPECT_EQ(fileExtension(u"/xl/media/image1"), u"");
    EXPECT_EQ(fileExtension(u"/a.b/c"), u"b/c");
    // A name with no slash has an empty directory; otherwise the directory is everything before
    // the last slash, without that slash.
    EXPECT_EQ(dirOfPartPath(u"workbook.xml"), u"");
    EXPECT_EQ(dirOfPartPath(u"/xl/workbook.xml"), u"/xl");
    EXPECT_EQ(relsPartName(u"/xl/worksheets/sheet1.xml"), u"/xl/worksheets/_rels/sheet1.xml.rels");

    // Targets resolve against the source part's directory: absolute targets are used as given,
    // "%20" is decoded, "./" and "../" are folded, and a target that climbs above the root
    // resolves to an empty name.
    struct Target {
        std::u16string source, target, part;
    } targets[] = {
        {u"/xl/workbook.xml", u"styles.xml", u"/xl/styles.xml"},
        {u"/xl/workbook.xml", u"/xl/styles.xml", u"/xl/styles.xml"},
        {u"/xl/drawings/drawing1.xml", u"../media/image1.png", u"/xl/media/image1.png"},
        {u"/xl/workbook.xml", u"./worksheets/my%20sheet.xml", u"/xl/worksheets/my sheet.xml"},
        {u"/xl/workbook.xml", u"../../../etc/passwd", u""},
    };
    for (const auto& t : targets) EXPECT_EQ(resolveRelationshipTarget(t.source, t.target), t.part);
}

TEST(ContentTypes, DefaultsOverridesAndRemoval) {
    ContentTypes types;
    types.setDefault(u"png", u"image/png");
    types.setDefault(u"xml", u"application/xml");
    types.setOverride(u"/xl/workbook.xml", contentType::workbook);
    types.setOverride(u"/xl/calcChain.xml", contentType::calcChain);
    types.setOverride(u"/XL/CALCCHAIN.XML", u"text/plain");  // one key: changes the entry in place

    struct Case {
        std::u16string part, type;
    } cases[] = {
        {u"xl\\media\\image1.PNG", u"image/png"},
        {u"/xl/workbook.xml", contentType::workbook},  // the Override wins over the Default
        {u"/xl/other.xml", u"application/xml"},
        {u"/xl/noextension", u""},
        {u"/xl/calcChain.xml", u"text/plain"},
    };
    // The first case shows that lookups normalise the part name and match a Default's extension
    // regardless of letter case; a name with no extension and no Override has no type.
    for (const auto& c : cases) EXPECT_EQ(types.contentType(c.part), c.type);

    // A Default whose extension differs only in case replaces the existing entry, so the root
    // still holds four entries (two Defaults, two Overrides) and the first keeps its lowercase
    // extension.
    types.setDefault(u"PNG", u"image/x-png");
    EXPECT_EQ(types.root().size_choice_entry(), 4u);
    EXPECT_EQ(std::as_const(types.root()).get_choice_entry(0).get_Default()->get_Extension(), u"png");

    // Removal compares exactly unless asked otherwise.
    types.removeOverride(u"/XL/calcchain.xml");
    // Without the flag the differently cased name matches nothing and the Override stays; with
    // true it is removed and the "xml" Default applies instead.
    EXPECT_EQ(types.contentType(u"/xl/calcChain.xml"), u"text/plain");
    types.removeOverride(u"/XL/calcchain.xml", true);
    EXPECT_EQ(types.contentType(u"/xl/calcChain.xml"), u"application/xml");

    // Parsing the saved text back gives the same lookups, including the replaced png Default.
    std::string text = textOf(types);
    ContentTypes again(text.data(), text.size());
    EXPECT_EQ(again.contentType(u"/xl/workbook.xml"), contentType::workbook);
    EXPECT_EQ(again.contentType(u"/a.png"), u"image/x-png");
}

// With two Overrides for one part, lookups use the later one, but saving keeps both elements;
// zero-length input throws xlerror.
TEST(ContentTypes, LaterDuplicateWinsAndBothAreKept) {
    std::string xml =
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Override PartName=\"/a.xml\" ContentType=\"text/one\"/>"
        "<Override PartName=\"/a.xml\" ContentType=\"text/two\"/></Types>";
    ContentTypes types(xml.data(), xml.size());
    EXPECT_EQ(types.contentType(u"/a.xml"), u"text/two");
    EXPECT_NE(textOf(types).find("text/one"), std::string::npos);
    EXPECT_THROW(ContentTypes(xml.data(), 0), xlerror);
}

// add picks one above the largest number found after the leading letters of any existing id,
// whatever those letters are: "rId3 rId7" gives rId8, while ids with no digits or a minus sign
// count as none. The count is not limited to 32 bits and stops at the largest 64-bit signed value,
// so the next id is one beyond it.
TEST(Relationships, IdsCountFromTheHighestNumber) {
    struct Case {
        const char* ids;
        const char16_t* next;
    } cases[] = {
        {"", u"rId1"},
        {"rId3 rId7", u"rId8"},
        {"Rel7", u"rId8"},                        // the prefix is not tested
        {"rId rIdx ab", u"rId1"},                 // no number
        {"rId-5", u"rId1"},
        {"rId99999999999", u"rId100000000000"},  // past 32 bits, no wrap
        {"rId999999999999999999999999", u"rId9223372036854775808"},  // saturates
    };
    for (const auto& c : cases) {
        std::string xml = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
        std::string ids = c.ids;
        // Splits the space-separated id list and writes one Relationship element per id; an empty
        // list gives a part with none.
        for (size_t at = 0; at < ids.size();) {
            size_t end = ids.find(' ', at);
            if (end == std::string::npos) end = ids.size();
            xml += "<Relationship Id=\"" + ids.substr(at, end - at) + "\" Type=\"t\" Target=\"x\"/>";
            at = end + 1;
        }
        xml += "</Relationships>";
        Relationships rels(xml.data(), xml.size());
        EXPECT_EQ(rels.add(u"t", u"y", false), c.next) << c.ids;
    }
}

TEST(Relationships, AddFindRemoveAndIterate) {
    Relationships rels;
    EXPECT_EQ(rels.add(relType::worksheet, u"worksheets/sheet1.xml", false), u"rId1");
    EXPECT_EQ(rels.add(relType::hyperlink, u"my file.xml", false), u"rId2");
    EXPECT_EQ(rels.add(relType::worksheet, u"worksheets/sheet2.xml", false), u"rId3");
    EXPECT_EQ(rels.target(u"rId2"), u"my file.xml");
    EXPECT_TRUE(rels.externalAt(1));   // hyperlinks are external
    EXPECT_FALSE(rels.externalAt(0));
    std::string text = textOf(rels);
    // Saving percent-encodes the space in a target and marks external relationships with
    // TargetMode.
    EXPECT_NE(text.find("my%20file.xml"), std::string::npos);
    EXPECT_NE(text.find("TargetMode=\"External\""), std::string::npos);

    EXPECT_EQ(rels.targetByType(relType::worksheet), u"worksheets/sheet1.xml");
    // nextTarget continues the search begun by targetByType, returning later targets of the same
    // type and then empty once they run out.
    EXPECT_EQ(rels.nextTarget(), u"worksheets/sheet2.xml");
    EXPECT_EQ(rels.nextTarget(), u"");
    EXPECT_EQ(rels.targetByType(u"none"), u"");
    EXPECT_EQ(rels.countByType(relType::worksheet), 2);
    EXPECT_EQ(rels.targetByTypeAt(1, relType::worksheet), u"worksheets/sheet2.xml");
    // Index 2 is past the two worksheet relationships, so setTargetByTypeAt reports failure.
    EXPECT_FALSE(rels.setTargetByTypeAt(2, u"x", relType::worksheet));

    EXPECT_EQ(rels.findOrAdd(relType::styles, u"worksheets/sheet2.xml"), u"rId3");  // type not compared
    rels.remove(u"rId3");
    // Removing an unknown id changes nothing, which leaves two relationships.
    rels.remove(u"rId77");
    EXPECT_EQ(rels.size(), 2);
    EXPECT_EQ(rels.add(relType::styles, u"styles.xml", false), u"rId4");  // the counter never goes down
    rels.removeByType(relType::styles);
    EXPECT_EQ(rels.countByType(relType::styles), 0);
    EXPECT_EQ(rels.target(u"rId2"), u"my%20file.xml");  // the index now holds the written target

    // The copy carries the id counter, so its next add continues at rId5.
    Relationships copy(rels);
    EXPECT_EQ(copy.add(u"t", u"z", false), u"rId5");
}

TEST(BinaryFile, SignaturesAndSaving) {
    struct Case {
        std::string bytes;
        std::u16string extension;
    } cases[] = {
        {"\x89PNG"s, u""},  // four bytes: too short
        {"\x89PNG\r"s, u"png"},
        {"\xFF\xD8\xFF\xE0\0"s, u"jpg"},
        {"\xD7\xCD\xC6\x9A\0"s, u"wmf"},
        {"BM\0\0\0"s, u"bmp"},
        {"(\0\0\0\0"s, u"bmp"},
        {"\x01\0\0\0\0"s, u"emf"},
        {"GIF89a"s, u"gif"},
        {"hello"s, u""},
    };
    // Detection needs at least five bytes, and bytes that match no signature give an empty
    // extension.
    for (const auto& c : cases) EXPECT_EQ(BinaryFile(c.bytes.data(), c.bytes.size()).extension(), c.extension);

    auto dir = ledgerline::test::scratchDir();
    // An empty BinaryFile saves nothing into a string, but saving it to a path still creates the
    // file.
    BinaryFile empty(nullptr, 0);
    std::string dest;
    empty.save(dest);
    EXPECT_TRUE(dest.empty());
    std::string path = (dir / "empty.bin").string();
    empty.save(path);
    EXPECT_TRUE(std::filesystem::exists(path));  // empty parts are written too
    BinaryFile some("abc", 3);
    std::string unwritable = (dir / "missing" / "x.bin").string();
    // Saving into a directory that does not exist throws xlerror, as does constructing from a path
    // that cannot be read.
    EXPECT_THROW(some.save(unwritable), xlerror);
    EXPECT_THROW(BinaryFile(std::u16string(u"/no/such/file")), xlerror);
}

}  // namespace
