// Pictures in a drawing group that we write, read by LibreOffice: a minimal
// workbook whose sheet shows the book's pictures, converted to .xlsx; the
// images LibreOffice finds must be ours, pixel for pixel.
#include "engine/xls/officeart/MsoDrawingGroup.h"
#include "engine/xls/officeart/OfficeArtContainers.h"
#include "tests/officeart/Images.h"

#include <gtest/gtest.h>

using namespace tabulix;
using namespace ledgerline::test;
using namespace ledgerline::test::officeart;

namespace {

// The OBJ record of a picture shape: common data (picture, id), clipboard
// format, picture flags, end.
std::string pictureObj(uint16_t id) {
    return u16(0x15) + u16(0x12) + u16(8) + u16(id) + u16(0x6011) + std::string(12, '\0') + u16(0x07) + u16(2) +
           u16(0xFFFF) + u16(0x08) + u16(2) + u16(1) + u32(0);
}

// A picture shape anchored from (col, row) to (col + 3, row + 6).
std::unique_ptr<OfficeArtSpContainer> pictureShape(uint32_t spid, uint32_t pib, uint16_t col, uint16_t row) {
    auto sp = std::make_unique<OfficeArtSpContainer>();
    sp->absent = 0;
    sp->dirty = 1;
    sp->fsp.absent = 0;
    sp->fsp.header.setRecInstance(75);  // picture frame
    sp->fsp.spid = spid;
    sp->fsp.grfPersistent = OfficeArtFSP::fHaveAnchor | OfficeArtFSP::fHaveSpt;
    sp->fopt.add(OfficeArtFOPTEOPID(0x104, true), pib);
    auto& a = sp->clientAnchor;
    a.absent = 0;
    a.colL = col;
    a.rwT = row;
    a.colR = uint16_t(col + 3);
    a.rwB = uint16_t(row + 6);
    sp->clientData.absent = 0;
    return sp;
}

// A workbook of one sheet showing every picture of the drawing group.
std::string workbookWithPictures(MsoDrawingGroup& group) {
    const int count = group.pictureCount();
    OfficeArtDgContainer dg;
    dg.absent = 0;
    dg.fdg.absent = 0;
    dg.fdg.header.setRecInstance(1);
    dg.fdg.csp = uint32_t(count + 1);
    dg.fdg.spidCur = uint32_t(1024 + count);
    auto& spgr = dg.spgr;
    spgr.absent = 0;
    auto groupShape = std::make_unique<OfficeArtSpContainer>();
    groupShape->absent = 0;
    groupShape->dirty = 1;
    groupShape->fspgr.absent = 0;
    groupShape->fsp.absent = 0;
    groupShape->fsp.spid = 1024;
    groupShape->fsp.grfPersistent = OfficeArtFSP::fGroup | OfficeArtFSP::fPatriarch;
    spgr.children.push_back(std::move(groupShape));
    for (int i = 0; i < count; ++i)
        spgr.children.push_back(pictureShape(uint32_t(1025 + i), uint32_t(i + 1), uint16_t(1 + 4 * i), 1));

    return saveNew("", [&](Xls& x) {
        const std::string bof = u16(0x600) + u16(5) + u16(0x209A) + u16(0x7CD) + u32(0xC0C9) + u32(0x306);
        x.writeRecord(0x0809, bof.data(), uint32_t(bof.size()));
        const std::string codepage = u16(1200);
        x.writeRecord(0x0042, codepage.data(), 2);
        group.write(x);
        const uint64_t boundSheetAt = x.tell();
        const std::string boundSheet = u32(0) + u16(0) + std::string("\x06\x00Images", 8);
        x.writeRecord(0x0085, boundSheet.data(), uint32_t(boundSheet.size()));
        x.writeRecord(0x000A, nullptr, 0);

        const uint64_t sheetAt = x.tell();
        const std::string sheetBof = u16(0x600) + u16(0x10) + u16(0x209A) + u16(0x7CD) + u32(0xC0C9) + u32(0x306);
        x.writeRecord(0x0809, sheetBof.data(), uint32_t(sheetBof.size()));
        const std::string dims = u32(0) + u32(0) + u16(0) + u16(0) + u16(0);
        x.writeRecord(0x0200, dims.data(), uint32_t(dims.size()));
        // The drawing: its first record holds the group and the first shape;
        // each further shape goes in its own record after the previous OBJ.
        for (int i = 0; i < count; ++i) {
            uint32_t size = 0;
            if (i == 0) {
                OfficeArtDgContainer first;
                first = dg;
                auto& children = first.spgr.children;
                OfficeArtRecordList firstTwo;
                firstTwo.push_back(children[0].clone());
                firstTwo.push_back(children[1].clone());
                first.spgr.dirty = 0;
                first.spgr.header.setRecLen(spgr.children.totalSize());
                first.dirty = 0;
                first.header.setRecLen(dg.size() - 8);
                children = std::move(firstTwo);
                size = first.size();
                x.writeRecordHeader(0x00EC, uint16_t(size));
                uint16_t room = uint16_t(size);
                first.write(x, room);
            } else {
                auto& shape = spgr.children[size_t(i + 1)];
                size = shape.size();
                x.writeRecordHeader(0x00EC, uint16_t(size));
                uint16_t room = uint16_t(size);
                shape.write(x, room);
            }
            const std::string obj = pictureObj(uint16_t(i + 1));
            x.writeRecord(0x005D, obj.data(), uint32_t(obj.size()));
        }
        x.writeRecord(0x000A, nullptr, 0);
        // The sheet's offset in its BOUNDSHEET record.
        const uint64_t end = x.tell();
        x.seekWriteStream(boundSheetAt + 4);
        x.writeRawInt32(uint32_t(sheetAt));
        x.seekWriteStream(end);
    });
}

}  // namespace

TEST(OfficeArtInterop, LibreOfficeShowsOurPictures) {
    if (!haveProgram("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
    auto images = pilImages();
    ASSERT_FALSE(images.empty());
    MsoDrawingGroup group;
    for (const char* name : {"png", "jfif", "bmp"})
        group.addPicture(reinterpret_cast<const uint8_t*>(images.at(name).data()), images.at(name).size());
    // A big picture, so that the drawing group runs into CONTINUE records.
    const auto dir = scratchDir();
    auto made = runPython(R"(
import sys, random
from PIL import Image
random.seed(7)
img = Image.new('RGB', (120, 90))
img.putdata([(random.randrange(256), random.randrange(256), random.randrange(256)) for _ in range(120 * 90)])
img.save(sys.argv[1] + '/noise.png')
)",
                          {dir.string()});
    ASSERT_EQ(made.status, 0) << made.output;
    const std::string noise = readFile(dir / "noise.png");
    ASSERT_GT(noise.size(), 20000u);
    group.addPicture(reinterpret_cast<const uint8_t*>(noise.data()), noise.size());

    writeFile(dir / "pictures.xls", workbookWithPictures(group));
    writeFile(dir / "png", images.at("png"));
    writeFile(dir / "jfif", images.at("jfif"));
    writeFile(dir / "bmp", images.at("bmp"));
    auto xlsx = sofficeConvert(dir / "pictures.xls", "xlsx", dir);
    ASSERT_FALSE(xlsx.empty());
    // Each picture LibreOffice shows, at the columns where our shape put it,
    // is our image, pixel for pixel.
    auto check = runPython(R"py(
import sys, zipfile, io, re
from PIL import Image
d = sys.argv[1]
ours = [Image.open(d + '/' + n).convert('RGB') for n in ('png', 'jfif', 'bmp', 'noise.png')]
z = zipfile.ZipFile(d + '/pictures.xlsx')
drawing = z.read('xl/drawings/drawing1.xml').decode()
rels = dict(re.findall(r'Id="(rId\d+)"[^>]*Target="../media/([^"]+)"', z.read('xl/drawings/_rels/drawing1.xml.rels').decode()))
pictures = re.findall(r'<xdr:from><xdr:col>(\d+)</xdr:col>.*?r:embed="(rId\d+)"', drawing)
assert len(pictures) == 4, pictures
for col, rid in pictures:
    i = (int(col) - 1) // 4
    theirs = Image.open(io.BytesIO(z.read('xl/media/' + rels[rid]))).convert('RGB')
    assert theirs.size == ours[i].size and list(theirs.getdata()) == list(ours[i].getdata()), (i, theirs.size)
print('ok')
)py",
                           {dir.string()});
    EXPECT_EQ(check.status, 0) << check.output;
}
