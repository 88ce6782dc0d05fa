// Pictures against other tools: openpyxl finds the pictures we place at their
// cells, LibreOffice's re-export keeps them, and pictures of openpyxl books
// read back here with their anchors.
#include "tests/support/TestSupport.h"
#include "tests/xlsxcells/SheetTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace tabulix;
using namespace ledgerline::test;
namespace fs = std::filesystem;

namespace {

// For each image of each sheet: "sheet kind fromCol fromRow colOff rowOff
// [toCol toRow] format", one line each.
const char* listImages = R"PY(
import sys
from openpyxl import load_workbook
wb = load_workbook(sys.argv[1])
for ws in wb.worksheets:
    for img in ws._images:
        a = img.anchor
        f = a._from
        line = [ws.title, type(a).__name__, f.col, f.row, f.colOff // 9525, f.rowOff // 9525]
        if hasattr(a, 'to') and a.to is not None:
            line += [a.to.col, a.to.row]
        line.append(img.format)
        print(' '.join(str(x) for x in line))
)PY";

class PicturesInterop : public ::testing::Test {
protected:
    void SetUp() override {
        dir = scratchDir();
        auto made = runPython(readFile(fs::path(PARTS_SCRIPTS) / "make_picture_books.py"), {dir.string()});
        ASSERT_TRUE(fs::exists(dir / "openpyxl-pictures.xlsx")) << made.output;
    }

    // Our book: PNG by scale, JPEG by size with offsets, GIF over a merged
    // area, one-cell and absolute.
    fs::path writeOurs() {
        XMLBook book;
        ISheet* sheet = book.addSheet(u"Placed", nullptr);
        int png = book.addPicture((dir / "red.png").u16string().c_str());
        int jpg = book.addPicture((dir / "green.jpg").u16string().c_str());
        int gif = book.addPicture((dir / "blue.gif").u16string().c_str());
        EXPECT_EQ(gif, 2) << book.errorMessage();
        sheet->setPicture(1, 1, png, 2.0, 0, 0, PositionMoveAndSize);
        sheet->setPicture2(6, 2, jpg, 50, 20, 5, 4, PositionOnlyMove);
        EXPECT_TRUE(sheet->setMerge(10, 12, 3, 4));
        sheet->setPicture2(10, 3, gif, -1, -1, 0, 0, PositionAbsolute);
        EXPECT_STREQ(book.errorMessage(), "ok");
        fs::path file = dir / "ours.xlsx";
        EXPECT_TRUE(book.save(file.u16string().c_str(), false)) << book.errorMessage();
        return file;
    }

    fs::path dir;
};

TEST_F(PicturesInterop, OpenpyxlFindsOurPicturesAndLibreOfficeKeepsThem) {
    fs::path ours = writeOurs();
    const std::string want =
        "Placed TwoCellAnchor 1 1 0 0 2 4 png\n"
        "Placed TwoCellAnchor 2 6 5 4 2 7 jpeg\n"
        "Placed TwoCellAnchor 3 10 0 0 5 13 gif\n";
    EXPECT_EQ(runPython(listImages, {ours.string()}).output, want);

    fs::create_directories(dir / "lo");
    auto converted = sofficeConvertAll({ours, dir / "openpyxl-pictures.xlsx"}, "xlsx", dir / "lo");
    ASSERT_EQ(converted.size(), 2u);
    ASSERT_TRUE(fs::exists(converted[0])) << "LibreOffice did not convert";
    std::string back = runPython(listImages, {converted[0].string()}).output;
    for (const char* cell : {"Placed TwoCellAnchor 1 1", "TwoCellAnchor 2 6", "3 10"})
        EXPECT_NE(back.find(cell), std::string::npos) << cell << "\n" << back;

    // LibreOffice's book of openpyxl's pictures reads here with the anchors
    // (openpyxl writes its two-cell anchors before its one-cell ones).
    ASSERT_TRUE(fs::exists(converted[1]));
    XMLBook lo;
    ASSERT_TRUE(lo.load(converted[1].u16string().c_str(), nullptr)) << lo.errorMessage();
    ISheet* sheet = lo.getSheet(0);
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->pictureSize(), 2);
    int row = -1, col = -1;
    EXPECT_GE(sheet->getPicture(0, &row, &col, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0)
        << lo.errorMessage();
    EXPECT_EQ(row, 1);
    EXPECT_EQ(col, 3);
    EXPECT_GE(sheet->getPicture(1, &row, &col, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(row, 2);
    EXPECT_EQ(col, 1);
}

TEST_F(PicturesInterop, OpenpyxlPicturesReadHere) {
    XMLBook book;
    ASSERT_TRUE(book.load((dir / "openpyxl-pictures.xlsx").u16string().c_str(), nullptr)) << book.errorMessage();
    ISheet* sheet = book.getSheet(0);
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->pictureSize(), 2);
    struct Seen {
        int id, rowTop, colLeft, rowBottom, colRight, width, height, offsetX, offsetY;
        PicturePosition position;
        bool operator==(const Seen&) const = default;
    };
    auto seen = [&](int index) {
        Seen s{};
        s.id = sheet->getPicture(index, &s.rowTop, &s.colLeft, &s.rowBottom, &s.colRight, &s.width, &s.height,
                                 &s.offsetX, &s.offsetY, &s.position);
        return s;
    };
    // openpyxl writes its two-cell anchors before its one-cell ones.
    const int gifId = seen(0).id, pngId = seen(1).id;
    EXPECT_NE(pngId, gifId);
    const char* data = nullptr;
    unsigned size = 0;
    EXPECT_EQ(book.getPicture(pngId, &data, &size), PictureTypePng);
    EXPECT_EQ(book.getPicture(gifId, &data, &size), PictureTypeGif);
    // One-cell anchor of 40 x 30 at B3; two-cell anchor from D2 (+7, +3) to F6.
    EXPECT_TRUE((seen(1) == Seen{pngId, 2, 1, 2, 1, 40, 30, 0, 0, PositionOnlyMove}));
    Seen two = seen(0);
    EXPECT_EQ(two.rowTop, 1);
    EXPECT_EQ(two.colLeft, 3);
    EXPECT_EQ(two.rowBottom, 5);
    EXPECT_EQ(two.colRight, 5);
    EXPECT_EQ(two.offsetX, 7);
    EXPECT_EQ(two.offsetY, 3);
    auto* xml = dynamic_cast<XMLSheet*>(sheet);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(two.width, xml->colPixelWidth(3) + xml->colPixelWidth(4) - 7);
    EXPECT_EQ(two.height, xml->rowPixelHeight(1) * 4 - 3);
}

}  // namespace
