// Hyperlinks of a binary sheet: how a target splits into moniker and
// location, the text it gives back, index checks and the refusal of a link
// too long for its record.
#include "tests/sheet/SheetTestUtil.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

using namespace tabulix;
using ledgerline::test::SheetFixture;

TEST(Hyperlinks, TargetsSplitIntoMonikerAndLocation) {
    const struct {
        std::u16string target;
        bool hasMoniker;
        bool fileMoniker;
        std::u16string monikerText;
        std::u16string location;  // empty: no location flag
    } cases[] = {
        {u"https://host/page#part", true, false, u"https://host/page#part", u""},
        {u"http://example.com/a?b=c", true, false, u"http://example.com/a?b=c", u""},
        {u"book.xls#Sheet1!A1", true, true, u"book.xls", u"Sheet1!A1"},
        {u"Sheet1!A1", false, false, u"", u"Sheet1!A1"},
        {u"'My Sheet'!B2:C3", false, false, u"", u"'My Sheet'!B2:C3"},
        {u"mailto:someone@example.com", true, false, u"mailto:someone@example.com", u""},
        {u"C:\\docs\\report.xls", true, false, u"C:\\docs\\report.xls", u""},
        {u"#Sheet1!A1", false, false, u"", u"Sheet1!A1"},
    };
    SheetFixture f;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(std::string(c.target.begin(), c.target.end()));
        f.sheet->addHyperlink(c.target.c_str(), int(i), int(i), 0, 1);
        ASSERT_EQ(f.message(), "ok");
        const HyperlinkObj& obj = f.impl().hyperlinks().back().object;
        EXPECT_EQ(bool(obj.flags & HyperlinkObj::hasMoniker), c.hasMoniker);
        // A place in this book is not an absolute link.
        EXPECT_EQ(bool(obj.flags & HyperlinkObj::isAbsolute), c.hasMoniker);
        EXPECT_EQ(bool(obj.flags & HyperlinkObj::hasLocation), !c.location.empty());
        EXPECT_EQ(obj.flags & HyperlinkObj::monikerSavedAsString, 0u);
        EXPECT_EQ(obj.flags & HyperlinkObj::hasDisplayName, HyperlinkObj::hasDisplayName);
        if (c.hasMoniker) {
            EXPECT_EQ(obj.moniker.isFile(), c.fileMoniker);
            EXPECT_EQ(obj.moniker.targetText(true), c.monikerText);
        }
        EXPECT_EQ(obj.location.text, c.location);

        int r1 = -1, r2 = -1, c1 = -1, c2 = -1;
        const char16_t* back = f.sheet->hyperlink(int(i), &r1, &r2, &c1, &c2);
        ASSERT_NE(back, nullptr);
        const std::u16string expected = c.target[0] == u'#' ? c.target.substr(1) : c.target;
        EXPECT_EQ(std::u16string(back), expected);
        EXPECT_EQ(r1, int(i));
        EXPECT_EQ(r2, int(i));
        EXPECT_EQ(c1, 0);
        EXPECT_EQ(c2, 1);
    }
    EXPECT_EQ(f.sheet->hyperlinkSize(), int(std::size(cases)));
}

TEST(Hyperlinks, IndexAndRangeChecks) {
    SheetFixture f;
    ISheet& s = *f.sheet;
    s.addHyperlink(u"http://a/", 0, 0, 0, 0);
    s.addHyperlink(u"http://b/", 1, 1, 0, 0);
    s.addHyperlink(u"http://c/", 2, 2, 0, 0);

    for (int bad : {-1, 3}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(s.delHyperlink(bad));
        EXPECT_EQ(f.message(), "index is out of range");
        EXPECT_EQ(s.hyperlink(bad, nullptr, nullptr, nullptr, nullptr), nullptr);
        EXPECT_EQ(f.message(), "index is out of range");
    }
    // Removing one moves the later ones up; null outputs are skipped.
    EXPECT_TRUE(s.delHyperlink(1));
    EXPECT_EQ(f.message(), "ok");
    EXPECT_EQ(s.hyperlinkSize(), 2);
    EXPECT_EQ(std::u16string(s.hyperlink(1, nullptr, nullptr, nullptr, nullptr)), u"http://c/");

    const struct {
        int r1, r2, c1, c2;
        const char* message;
    } ranges[] = {
        {-1, 0, 0, 0, "row must be in range 0-65535"},
        {0, 65536, 0, 0, "row must be in range 0-65535"},
        {0, 0, 0, 256, "col must be in range 0-255"},
        {0, 0, -1, 0, "col must be in range 0-255"},
    };
    for (const auto& r : ranges) {
        s.addHyperlink(u"http://x/", r.r1, r.r2, r.c1, r.c2);
        EXPECT_EQ(f.message(), r.message);
    }
    EXPECT_EQ(s.hyperlinkSize(), 2);
    s.addHyperlink(u"http://x/", 65535, 65535, 255, 255);
    EXPECT_EQ(f.message(), "ok");

    // Corners given the wrong way round are stored in order, as HLINK must
    // hold them.
    s.addHyperlink(u"http://y/", 9, 2, 7, 3);
    int r1 = -1, r2 = -1, c1 = -1, c2 = -1;
    s.hyperlink(s.hyperlinkSize() - 1, &r1, &r2, &c1, &c2);
    EXPECT_EQ((std::array{r1, r2, c1, c2}), (std::array{2, 9, 3, 7}));
}

TEST(Hyperlinks, ATargetTooLongForExcelIsRefused) {
    SheetFixture f;
    ISheet& s = *f.sheet;
    // Excel takes addresses of up to 2,079 characters; a URL moniker of that
    // many (2 bytes a character) fits the record's 8,224 bytes.
    const std::u16string longest = u"http://h/" + std::u16string(2070, u'a');
    const std::u16string tooLong = u"http://h/" + std::u16string(4100, u'a');
    s.addHyperlink(longest.c_str(), 0, 0, 0, 0);
    EXPECT_EQ(f.message(), "ok");
    s.addHyperlink(tooLong.c_str(), 1, 1, 0, 0);
    EXPECT_EQ(f.message(), "string is too long");
    EXPECT_EQ(s.hyperlinkSize(), 1);
    // A null target is an empty one.
    s.addHyperlink(nullptr, 2, 2, 0, 0);
    EXPECT_EQ(f.message(), "ok");
    EXPECT_EQ(std::u16string(s.hyperlink(1, nullptr, nullptr, nullptr, nullptr)), u"");
}
