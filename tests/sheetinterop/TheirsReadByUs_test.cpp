// A book made by openpyxl and turned into .xls by LibreOffice: our sheets
// answer what openpyxl wrote (page setup, print titles and area, breaks,
// protection, comments, a picture), keep it through our save, and
// pictures, comments and a copied sheet added to it get ids of their own.
#include "engine/tabulix.h"
#include "tests/sheet/SheetTestUtil.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

using namespace tabulix;
using namespace ledgerline::test;
namespace fs = std::filesystem;

namespace {

// A null text counts as not containing the part, and the part may sit anywhere, so header and
// footer codes around "TheirHead" or "TheirFoot" do not matter.
bool contains(const char16_t* text, const std::u16string& part) {
    return text && std::u16string(text).find(part) != std::u16string::npos;
}

// What openpyxl wrote, as our sheets read it.
void expectTheirSettings(IBook& book, const char* what) {
    // The same checks run on the converted book and again after our save, so the label tells which
    // pass failed.
    SCOPED_TRACE(what);
    // In this void helper an ASSERT failure returns only from the helper, and the test then goes
    // on to its next step.
    ASSERT_EQ(book.sheetCount(), 2);
    ISheet& s = *book.getSheet(0);
    EXPECT_TRUE(s.landscape());
    EXPECT_EQ(s.paper(), PaperA4);
    EXPECT_EQ(s.printZoom(), 85);
    EXPECT_NEAR(s.marginLeft(), 0.5, 0.01);
    EXPECT_NEAR(s.marginRight(), 0.6, 0.01);
    EXPECT_NEAR(s.marginTop(), 1.2, 0.01);
    EXPECT_NEAR(s.marginBottom(), 1.3, 0.01);
    EXPECT_NEAR(s.headerMargin(), 0.4, 0.01);
    EXPECT_NEAR(s.footerMargin(), 0.45, 0.01);
    EXPECT_TRUE(contains(s.header(), u"TheirHead"));
    EXPECT_TRUE(contains(s.footer(), u"TheirFoot"));
    EXPECT_TRUE(s.hCenter());
    EXPECT_TRUE(s.printGridlines());
    // The outputs start at -1 so a getter that leaves them unset fails the checks, and the rows' a
    // and b are reused for the columns.
    int a = -1, b = -1, c = -1, d = -1;
    EXPECT_TRUE(s.printRepeatRows(&a, &b));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 2);
    EXPECT_TRUE(s.printRepeatCols(&a, &b));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_TRUE(s.printArea(&a, &b, &c, &d));
    EXPECT_EQ(std::vector<int>({a, b, c, d}), std::vector<int>({0, 29, 0, 4}));
    // LibreOffice leaves the source's frozen panes and zoom out of its .xls.
    ASSERT_EQ(s.getHorzPageBreakSize(), 1);
    EXPECT_EQ(s.getHorzPageBreak(0), 15);
    ASSERT_EQ(s.getVertPageBreakSize(), 1);
    EXPECT_EQ(s.getVertPageBreak(0), 4);
    EXPECT_TRUE(contains(s.readComment(1, 1), u"Their note"));
    EXPECT_TRUE(contains(s.readComment(8, 4), u"Second note"));
    EXPECT_EQ(s.readComment(2, 2), nullptr);
    ASSERT_EQ(s.pictureSize(), 1);
    int rowTop = -1, colLeft = -1;
    // The null pointers skip the picture's bottom-right anchor and its other outputs, because only
    // the top-left cell is checked.
    EXPECT_EQ(s.getPicture(0, &rowTop, &colLeft, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(rowTop, 5);
    EXPECT_EQ(colLeft, 3);
    // On the second sheet only its protection is checked.
    EXPECT_TRUE(book.getSheet(1)->protect());
}

void saveAs(IBook& book, const fs::path& path) {
    ASSERT_TRUE(book.save(path.u16string().c_str(), false)) << book.errorMessage();
}

}  // namespace

TEST(TheirsReadByUs, LibreOfficeBookOfAnOpenpyxlSource) {
    if (!haveProgram("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
    const fs::path dir = scratchDir();
    auto made = run({systemPython(), (sourceDir() / "tests/sheetinterop/make_theirs.py").string(), dir.string()});
    ASSERT_EQ(made.status, 0) << made.output;
    // The single entry is the path of the one converted book, and it is empty when LibreOffice
    // made nothing.
    ASSERT_FALSE(sofficeConvertAll({dir / "theirs.xlsx"}, "xls", dir)[0].empty());

    BookPtr theirs(createXlsBook());
    ASSERT_TRUE(theirs->load((dir / "theirs.xls").u16string().c_str(), nullptr)) << theirs->errorMessage();
    expectTheirSettings(*theirs, "read");
    saveAs(*theirs, dir / "ours.xls");
    BookPtr ours(createXlsBook());
    ASSERT_TRUE(ours->load((dir / "ours.xls").u16string().c_str(), nullptr)) << ours->errorMessage();
    expectTheirSettings(*ours, "through our save");

    // Additions to their drawing, a new one on the second sheet, and a copy.
    ISheet& first = *theirs->getSheet(0);
    // This picture reuses id 0 without adding a new one.
    first.setPicture2(20, 1, 0, 40, 20, 0, 0, PositionMoveAndSize);
    first.writeComment(12, 0, u"Ours", nullptr, 80, 40);
    // Removing their second note is checked later as missing on both sheet 0 and its copy.
    first.removeComment(8, 4);
    theirs->getSheet(1)->writeComment(3, 3, u"Ours too", nullptr, 80, 40);
    // The copy is made after the edits to the first sheet, so sheet 2 must already carry "Ours"
    // before any save.
    ASSERT_NE(theirs->addSheet(u"Copy", &first), nullptr) << theirs->errorMessage();
    EXPECT_EQ(std::u16string(theirs->getSheet(2)->readComment(12, 0)), u"Ours");
    saveAs(*theirs, dir / "additions.xls");
    auto walk = run({systemPython(), (sourceDir() / "tests/sheetinterop/check_ours.py").string(), "walk",
                     (dir / "additions.xls").string(), "3"});
    EXPECT_EQ(walk.status, 0) << walk.output;

    BookPtr back(createXlsBook());
    ASSERT_TRUE(back->load((dir / "additions.xls").u16string().c_str(), nullptr)) << back->errorMessage();
    // Sheets 0 and 2, the original and its copy, must each keep their note, lack the removed one,
    // hold ours and have two pictures.
    for (int i : {0, 2}) {
        ISheet& s = *back->getSheet(i);
        EXPECT_TRUE(contains(s.readComment(1, 1), u"Their note")) << i;
        EXPECT_EQ(s.readComment(8, 4), nullptr) << i;
        EXPECT_EQ(std::u16string(s.readComment(12, 0)), u"Ours") << i;
        EXPECT_EQ(s.pictureSize(), 2) << i;
    }
    EXPECT_EQ(std::u16string(back->getSheet(1)->readComment(3, 3)), u"Ours too");
}
