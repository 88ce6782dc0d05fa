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

// Our workbook with four pictures (PNG, JPEG, BMP, and a PNG big enough to
// run the drawing group into CONTINUE records) in the test's scratch folder,
// beside the image files.
struct PictureBook {
    PictureBook() : dir(scratchDir()) {
        auto images = pilImages();
        if (images.empty()) return;
        auto made = runPython(R"(
import sys, random
from PIL import Image
random.seed(7)
img = Image.new('RGB', (120, 90))
img.putdata([(random.randrange(256), random.randrange(256), random.randrange(256)) for _ in range(120 * 90)])
img.save(sys.argv[1] + '/noise.png')
)",
                              {dir.string()});
        if (made.status != 0) return;
        images["noise.png"] = readFile(dir / "noise.png");
        for (const char* name : {"png", "jfif", "bmp", "noise.png"}) {
            writeFile(dir / name, images.at(name));
            group.addPicture(reinterpret_cast<const uint8_t*>(images.at(name).data()), images.at(name).size());
        }
        writeFile(dir / "pictures.xls", workbookWithPictures(group));
        ready = images.at("noise.png").size() > 20000;
    }

    std::filesystem::path dir;
    MsoDrawingGroup group;
    bool ready = false;
};

// A file name for the bytes of a blip that PIL can open (a DIB gets its
// bitmap file header back).
std::string imageFileOf(const OfficeArtBlip& blip) {
    std::string data(blip.data.begin(), blip.data.end());
    if (blip.kind().pictureType != PictureTypeDib || blip.data.size() < 40) return data;
    auto at32 = [&](size_t i) { return uint32_t(blip.data[i] | blip.data[i + 1] << 8 | blip.data[i + 2] << 16 | blip.data[i + 3] << 24); };
    const uint32_t headerSize = at32(0), bitCount = uint32_t(blip.data[14] | blip.data[15] << 8);
    uint32_t colors = headerSize >= 40 ? at32(32) : 0;
    if (colors == 0 && bitCount <= 8) colors = 1u << bitCount;
    const uint32_t masks = headerSize == 40 && at32(16) == 3 ? 12 : 0;
    return "BM" + u32(uint32_t(14 + data.size())) + u32(0) + u32(14 + headerSize + masks + 4 * colors) + data;
}

}  // namespace

TEST(OfficeArtInterop, LibreOfficeShowsOurPictures) {
    if (!haveProgram("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
    PictureBook book;
    ASSERT_TRUE(book.ready);
    auto xlsx = sofficeConvert(book.dir / "pictures.xls", "xlsx", book.dir);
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
                           {book.dir.string()});
    EXPECT_EQ(check.status, 0) << check.output;
}

TEST(OfficeArtInterop, LibreOfficeDrawingsReadAndWriteBack) {
    if (!haveProgram("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
    PictureBook book;
    ASSERT_TRUE(book.ready);
    const auto out = book.dir / "lo";
    std::filesystem::create_directories(out);
    auto resaved = sofficeConvert(book.dir / "pictures.xls", "xls", out);
    ASSERT_FALSE(resaved.empty());

    // Walk LibreOffice's workbook stream: its drawing group and the sheet's
    // drawing records.
    LoadedXls file(readFile(resaved));
    file.load();
    const std::string stream = file.readAll();
    int groups = 0, drawings = 0;
    std::string theirGroupData;
    for (size_t at = 0; at + 4 <= stream.size();) {
        const uint16_t id = uint16_t(uint8_t(stream[at]) | uint8_t(stream[at + 1]) << 8);
        const uint16_t size = uint16_t(uint8_t(stream[at + 2]) | uint8_t(stream[at + 3]) << 8);
        if (id == 0) break;
        if (id == MsoDrawingGroup::id) {
            ++groups;
            // The group with its CONTINUE records, as OfficeArt data.
            std::string records;
            size_t end = at;
            do {
                const uint16_t n = uint16_t(uint8_t(stream[end + 2]) | uint8_t(stream[end + 3]) << 8);
                theirGroupData += stream.substr(end + 4, n);
                records += stream.substr(end, 4 + n);
                end += 4 + n;
            } while (end + 4 <= stream.size() && stream[end] == 0x3C && stream[end + 1] == 0);
            MsoDrawingGroup group;
            RecordReader r(records);
            group.read(r.xls, r.remaining);
            ASSERT_GE(group.pictureCount(), 3);  // identical images may share a picture
            for (int i = 0; i < group.pictureCount(); ++i)
                writeFile(book.dir / ("theirs" + std::to_string(i)), imageFileOf(*group.picture(i)));
            // Written back, the OfficeArt data is the same.
            std::string ours;
            for (const auto& [recordId, data] : recordsOf(written([&](Xls& x) { group.write(x); }))) ours += data;
            EXPECT_EQ(ours, theirGroupData);
            auto check = runPython(R"py(
import sys, os
from PIL import Image
d = sys.argv[1]
pixels = lambda im: (im.size, list(im.convert('RGB').getdata()))
ours = [pixels(Image.open(d + '/' + n)) for n in ('png', 'jfif', 'bmp', 'noise.png')]
theirs = [pixels(Image.open(d + '/' + n)) for n in sorted(os.listdir(d)) if n.startswith('theirs')]
for o in ours:
    assert o in theirs, o[0]
print('ok')
)py",
                                   {book.dir.string()});
            EXPECT_EQ(check.status, 0) << check.output;
        } else if (id == 0x00EC) {
            ++drawings;
            // Each record read as a drawing and written back is the same
            // record (the drawing and group lengths as recorded, since they
            // span all the sheet's drawing records).
            RecordReader r(stream.substr(at, 4 + size));
            OfficeArtDgContainer dg;
            EXPECT_EQ(dg.read(r.xls, r.remaining), size);
            dg.dirty = 0;
            dg.spgr.dirty = 0;
            EXPECT_EQ(writtenRecord(0x00EC, dg.size(), [&](Xls& x, uint16_t& room) { dg.write(x, room); }),
                      stream.substr(at, 4 + size));
        }
        at += 4 + size;
    }
    EXPECT_EQ(groups, 1);
    EXPECT_EQ(drawings, 4);
}
