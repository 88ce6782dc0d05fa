// Books whose sheets use every page-setup, view and protection setting, and
// pictures and comments, read by other programs: xlrd reads our files, and
// openpyxl reads LibreOffice's .xlsx of them; LibreOffice prints one of them
// to PDF; a record walker checks the drawing ids of our files. The books are
// made and converted once; check_ours.py asserts what each reader sees.
#include "engine/tabulix.h"
#include "tests/sheet/SheetTestUtil.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace tabulix;
using namespace ledgerline::test;
namespace fs = std::filesystem;

namespace {

void fill(ISheet& s, int rows, int cols) {
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            s.writeNumber(r, c, r * 100 + c, nullptr);
}

void save(IBook& book, const fs::path& path) {
    ASSERT_TRUE(book.save(path.u16string().c_str(), false)) << book.errorMessage();
}

// Every page-setup and view setting, one sheet per group of them.
void makeSettings(const fs::path& path) {
    BookPtr book(createXlsBook());
    ISheet& s = *book->addSheet(u"Setup", nullptr);
    fill(s, 60, 8);
    s.setLandscape(true);
    s.setPaper(PaperA4);
    s.setPrintZoom(80);
    s.setMarginLeft(0.3);
    s.setMarginRight(0.4);
    s.setMarginTop(0.9);
    s.setMarginBottom(1.1);
    s.setHeader(u"&CHead", 0.25);
    s.setFooter(u"&RFoot", 0.35);
    s.setHCenter(true);
    s.setVCenter(true);
    s.setPrintGridlines(true);
    s.setPrintRowCol(true);
    s.setPrintRepeatRows(0, 1);
    s.setPrintRepeatCols(0, 0);
    s.setPrintArea(0, 59, 0, 5);
    s.setHorzPageBreak(20, true);
    s.setHorzPageBreak(40, true);
    s.setVertPageBreak(3, true);
    s.split(2, 1);
    s.setZoom(150);
    s.setDisplayGridlines(false);
    s.setTabColor(255, 0, 0);

    ISheet& fit = *book->addSheet(u"Fit", nullptr);
    fill(fit, 5, 5);
    fit.setPrintFit(1, 2);
    fit.setTopLeftView(10, 2);
    fit.setRightToLeft(true);
    fit.setTabColor(ColorBlue);
    fit.split(0, 3);

    ISheet& locked = *book->addSheet(u"Locked", nullptr);
    fill(locked, 3, 3);
    locked.setProtect(true, u"secret", EnhancedProtectionDefault);
    locked.setTopLeftView(10, 2);
    book->addSheet(u"Hidden", nullptr)->setHidden(SheetStateHidden);
    book->addSheet(u"VeryHidden", nullptr)->setHidden(SheetStateVeryHidden);
    book->setActiveSheet(0);
    save(*book, path);
}

// One sheet printed: 60 rows with two title rows, a print area of three
// columns, breaks after rows 20 and 40, header and footer texts.
void makePrint(const fs::path& path) {
    BookPtr book(createXlsBook());
    ISheet& s = *book->addSheet(u"Print", nullptr);
    s.writeString(0, 0, u"TitleRow", nullptr, TypeString);
    s.writeString(1, 0, u"SecondTitle", nullptr, TypeString);
    for (int r = 2; r < 60; ++r) {
        s.writeString(r, 0, (u"line" + std::u16string(1, char16_t(u'A' + r % 26))).c_str(), nullptr, TypeString);
        s.writeString(r, 4, u"Outside", nullptr, TypeString);
    }
    s.setHeader(u"&CHeaderText", 0.3);
    s.setFooter(u"&CFooterText", 0.3);
    s.setPrintRepeatRows(0, 1);
    s.setPrintArea(0, 59, 0, 2);
    s.setHorzPageBreak(20, true);
    s.setHorzPageBreak(40, true);
    save(*book, path);
}

// Raster pictures printed where their cells are: no margins, rows of 20
// points and columns of 60 points (80 pixels), each picture covering whole
// cells (check_ours.py samples LibreOffice's PDF at their centres).
void makePrintedPictures(const fs::path& path, const fs::path& images) {
    BookPtr book(createXlsBook());
    ISheet& s = *book->addSheet(u"Shown", nullptr);
    s.setMarginLeft(0), s.setMarginRight(0), s.setMarginTop(0), s.setMarginBottom(0);
    s.setHeader(nullptr, 0), s.setFooter(nullptr, 0);
    s.setCol(0, 20, 10.71, nullptr, false);
    for (int r = 0; r < 40; ++r) s.setRow(r, 20, nullptr, false);
    ASSERT_EQ(static_cast<SheetImpl&>(s).columnPixelWidth(0), 80);
    ASSERT_EQ(static_cast<SheetImpl&>(s).rowPixelHeight(0), 26);
    s.writeString(30, 6, u"end", nullptr, TypeString);
    const char* exts[] = {"png", "jpg", "bmp"};
    const int cells[3][2] = {{2, 1}, {6, 3}, {12, 0}};  // row, column of the top-left cell
    for (int i = 0; i < 3; ++i) {
        const int id = book->addPicture((images / (std::string("picture.") + exts[i])).u16string().c_str());
        ASSERT_EQ(id, i) << book->errorMessage();
        s.setPicture2(cells[i][0], cells[i][1], id, 160, 52, 0, 0, PositionMoveAndSize);  // 2 x 2 cells
    }
    save(*book, path);
}

// Pictures of five formats by both setters on uneven rows and columns, and
// comments on three sheets with removals (also by clearing cells and
// removing a row), an overwrite and a copied sheet.
void makeDrawings(const fs::path& path, const fs::path& images) {
    BookPtr book(createXlsBook());
    ISheet& pics = *book->addSheet(u"Pics", nullptr);
    pics.setCol(1, 1, 20, nullptr, false);
    pics.setCol(3, 3, 4, nullptr, false);
    pics.setRow(2, 40, nullptr, false);
    pics.setRow(5, 8, nullptr, false);
    int ids[5];
    const char* exts[] = {"png", "jpg", "bmp", "wmf", "emf"};
    for (int i = 0; i < 5; ++i) {
        ids[i] = book->addPicture((images / (std::string("picture.") + exts[i])).u16string().c_str());
        ASSERT_EQ(ids[i], i) << exts[i] << ": " << book->errorMessage();
    }
    pics.setPicture2(1, 1, ids[0], 120, 60, 10, 5, PositionMoveAndSize);
    pics.setPicture(4, 3, ids[1], 2.0, 0, 0, PositionOnlyMove);
    pics.setPicture2(10, 0, ids[2], 200, 30, 0, 0, PositionAbsolute);
    pics.setPicture(14, 5, ids[3], 0.5, 4, 4, PositionMoveAndSize);
    pics.setPicture2(20, 2, ids[4], 64, 20, 0, 0, PositionMoveAndSize);
    pics.writeComment(0, 0, u"First comment", u"Ann", 120, 60);
    pics.writeComment(3, 1, u"Gone", nullptr, 120, 60);
    pics.removeComment(3, 1);

    ISheet& c2 = *book->addSheet(u"C2", nullptr);
    c2.writeComment(1, 1, u"Old text", u"Bob", 100, 50);
    c2.writeComment(1, 1, u"New text", u"Bob", 100, 50);
    c2.writeComment(4, 2, u"Second on C2", nullptr, 100, 50);
    c2.setPicture2(6, 0, ids[0], 30, 30, 0, 0, PositionMoveAndSize);

    ISheet& c3 = *book->addSheet(u"C3", nullptr);
    c3.setPicture2(0, 3, ids[2], 40, 40, 0, 0, PositionMoveAndSize);
    c3.writeComment(2, 2, u"Third sheet", u"Cy", 100, 50);
    c3.writeComment(5, 5, u"Removed", u"Cy", 100, 50);
    c3.removeComment(5, 5);
    c3.writeComment(10, 1, u"Cleared", u"Cy", 100, 50);
    c3.clear(10, 10, 0, 3);
    c3.writeComment(12, 0, u"Row removed", u"Cy", 100, 50);
    c3.removeRow(12, 12, false);

    ISheet* copy = book->addSheet(u"Copy", &c2);
    ASSERT_NE(copy, nullptr) << book->errorMessage();
    copy->writeComment(8, 0, u"Only on the copy", nullptr, 100, 50);
    save(*book, path);

    // The anchor cells of every picture, as our sheets give them back.
    std::string anchors;
    for (int i = 0; i < book->sheetCount(); ++i) {
        ISheet& sheet = *book->getSheet(i);
        for (int p = 0; p < sheet.pictureSize(); ++p) {
            int rowTop, colLeft, rowBottom, colRight;
            sheet.getPicture(p, &rowTop, &colLeft, &rowBottom, &colRight, nullptr, nullptr, nullptr, nullptr, nullptr);
            std::string name;
            for (const char16_t* c = book->getSheetName(i); *c; ++c) name += char(*c);
            anchors += name + " " + std::to_string(rowTop) + " " + std::to_string(colLeft) + " " +
                       std::to_string(rowBottom) + " " + std::to_string(colRight) + "\n";
        }
    }
    writeFile(path.parent_path() / "anchors.txt", anchors);
}

}  // namespace

TEST(OursReadByOthers, SettingsPicturesAndComments) {
    const fs::path dir = scratchDir();
    auto images = run({systemPython(), (sourceDir() / "tests/sheetinterop/images.py").string(), dir.string()});
    ASSERT_EQ(images.status, 0) << images.output;
    makeSettings(dir / "settings.xls");
    makePrint(dir / "print.xls");
    makeDrawings(dir / "drawings.xls", dir);
    makePrintedPictures(dir / "shown.xls", dir);
    const std::string script = (sourceDir() / "tests/sheetinterop/check_ours.py").string();

    // Our files as they are: xlrd and the record walker.
    auto direct = run({systemPython(), script, "direct", dir.string()});
    EXPECT_EQ(direct.status, 0) << direct.output;

    if (!haveProgram("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
    const fs::path out = dir / "converted";
    fs::create_directories(out);
    auto converted = sofficeConvertAll({dir / "settings.xls", dir / "drawings.xls"}, "xlsx", out);
    ASSERT_FALSE(converted[0].empty() || converted[1].empty()) << "LibreOffice did not convert the books";
    auto printed = sofficeConvertAll({dir / "print.xls", dir / "shown.xls"}, "pdf", out);
    ASSERT_FALSE(printed[0].empty() || printed[1].empty()) << "LibreOffice did not print the books";
    auto others = run({systemPython(), script, "converted", dir.string()});
    EXPECT_EQ(others.status, 0) << others.output;
}
