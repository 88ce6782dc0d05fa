// Pictures against other tools: openpyxl finds the pictures we place at their
// cells, LibreOffice's re-export and its PDF keep them, the same pictures in a
// strict drawing part open in LibreOffice from a strict package, and pictures
// of openpyxl books read back here with their anchors.
#include "engine/xlsx/Drawing.h"
#include "tests/support/TestSupport.h"
#include "tests/xlsxcells/SheetTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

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
    // area, one-cell and absolute. With strictTwin, the same pictures placed
    // again in a strict drawing part are written there.
    fs::path writeOurs(const fs::path& strictTwin = {}) {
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
        if (!strictTwin.empty()) {
            auto* drawing = book.findPart<Drawing>(u"/xl/drawings/drawing1.xml");
            EXPECT_NE(drawing, nullptr);
            if (drawing) {
                writeFile(dir / "ours-drawing.xml", savedText(*drawing));
                writeFile(strictTwin, strictCopy(*drawing));
            }
        }
        return file;
    }

    // The pictures of a drawing part appended in the same cells with the same
    // offsets and ids to a new strict part; its bytes.
    static std::string strictCopy(const Drawing& drawing) {
        StrictDrawing twin;
        const auto& root = drawing.root();
        auto any = [](int) { return 64; };
        for (int i = 0; i < drawing.pictureCount(); ++i) {
            PicturePlacement p;
            bool isLink = false;
            std::u16string id = drawing.getPicture(i, any, any, p, isLink);
            const auto* anchor = root.get_anchor(size_t(i)).get_twoCellAnchor();
            const auto* from = anchor->get_from();
            const auto* to = anchor->get_to();
            twin.addPicture(int(from->get_row()), int(from->get_col()), int(to->get_row()), int(to->get_col()),
                            int(from->get_rowOff() / emuPerPixel), int(from->get_colOff() / emuPerPixel),
                            int(to->get_rowOff() / emuPerPixel), int(to->get_colOff() / emuPerPixel),
                            isLink ? u"" : id, isLink ? id : u"", p.position);
        }
        return savedText(twin);
    }

    CommandResult interop(const std::vector<std::string>& args) {
        std::vector<std::string> argv{systemPython(), (sourceDir() / "tests/ooxml/interop.py").string()};
        argv.insert(argv.end(), args.begin(), args.end());
        return run(argv);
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

// The sizes of the images drawn in a PDF, as "WxH" sorted (pdfimages -list;
// soft masks are not counted).
std::vector<std::string> pdfImages(const fs::path& pdf) {
    CommandResult listed = run({"pdfimages", "-list", pdf.string()});
    EXPECT_EQ(listed.status, 0) << listed.output;
    std::vector<std::string> sizes;
    std::istringstream lines(listed.output);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string page, num, type, width, height;
        if (fields >> page >> num >> type >> width >> height && type == "image") sizes.push_back(width + "x" + height);
    }
    std::sort(sizes.begin(), sizes.end());
    return sizes;
}

// LibreOffice's PDF of our book shows the three images, and so does its PDF
// of a strict package whose drawing part is the same pictures written by the
// strict edition (which equals the transitional part moved into the strict
// namespaces).
TEST_F(PicturesInterop, PdfAndStrictPackageHoldOurPictures) {
    if (!haveProgram("pdfimages")) GTEST_SKIP() << "poppler-utils is not installed";
    fs::path ours = writeOurs(dir / "strict-drawing.xml");
    ASSERT_TRUE(fs::exists(dir / "strict-drawing.xml"));
    CommandResult moved = interop({"drawing-strict", (dir / "ours-drawing.xml").string(), (dir / "moved.xml").string()});
    ASSERT_EQ(moved.status, 0) << moved.output;
    CommandResult same = interop({"compare-strict-drawing", (dir / "moved.xml").string(),
                                  (dir / "strict-drawing.xml").string()});
    EXPECT_EQ(same.status, 0) << same.output;

    fs::path strict = dir / "strict.xlsx";
    CommandResult packed = interop({"strict-package", ours.string(), (dir / "strict-drawing.xml").string(), strict.string()});
    ASSERT_EQ(packed.status, 0) << packed.output;

    fs::create_directories(dir / "pdf");
    auto pdfs = sofficeConvertAll({ours, strict}, "pdf", dir / "pdf");
    ASSERT_EQ(pdfs.size(), 2u);
    const std::vector<std::string> want{"16x16", "40x30", "50x20"};
    ASSERT_FALSE(pdfs[0].empty()) << "LibreOffice did not export our book";
    EXPECT_EQ(pdfImages(pdfs[0]), want);
    ASSERT_FALSE(pdfs[1].empty()) << "LibreOffice did not open the strict package";
    EXPECT_EQ(pdfImages(pdfs[1]), want);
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
