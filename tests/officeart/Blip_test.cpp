// Blips built from image files (kind, stored bytes, MD4 id, size) for images
// made by PIL and metafile and bitmap headers built by hand, truncated and
// foreign images, and blip records read and written back: one and two ids,
// CMYK JPEG, data running on into further records, corrupt lengths.
#include "engine/Md4.h"
#include "engine/xls/officeart/OfficeArtBStoreContainer.h"
#include "tests/officeart/Images.h"

#include <gtest/gtest.h>

using namespace tabulix;
using namespace ledgerline::test;
using namespace ledgerline::test::officeart;

namespace {

// Gives a view of the string's own bytes, with no copy, so the pointer is valid only while that
// string lives and is unchanged.
const uint8_t* bytesOf(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// Failures are thrown, so a bad image shows up in errorOf as its message and not as a null blip.
std::unique_ptr<OfficeArtBlip> blipOf(const std::string& image) { return OfficeArtBlip::fromImage(bytesOf(image), image.size()); }

// Returns the digest as a 16-byte string so that it compares directly with uidOf and with slices
// of written bytes.
std::string md4(const std::string& s) {
    auto d = Md4::digest(s.data(), s.size());
    return std::string(d.begin(), d.end());
}

// Only the first id is copied; a second id, when present, is in rgbUid2.
std::string uidOf(const OfficeArtBlip& b) { return std::string(b.rgbUid1.begin(), b.rgbUid1.end()); }
std::string dataOf(const OfficeArtBlip& b) { return std::string(b.data.begin(), b.data.end()); }

}  // namespace

// Every PIL image here is 37 by 23, so width and height are checked against fixed numbers. The id
// must be the digest of exactly the stored bytes, so for BMP both data and id come from the file
// minus its header.
TEST(OfficeArtBlip, ImagesMadeByPil) {
    auto images = pilImages();
    ASSERT_FALSE(images.empty()) << "PIL could not write the images";
    struct Case {
        const char* name;
        PictureType type;
        size_t strip;  // bytes of file header the blip drops
    } cases[] = {
        {"png", PictureTypePng, 0},        {"jfif", PictureTypeJpeg, 0}, {"jfif-exif", PictureTypeJpeg, 0},
        {"exif", PictureTypeJpeg, 0},      {"progressive", PictureTypeJpeg, 0}, {"bmp", PictureTypeDib, 14},
    };
    // Uses at() so that an image PIL failed to write ends the test with an exception instead of an
    // empty string.
    for (const auto& c : cases) {
        const std::string& file = images.at(c.name);
        auto blip = blipOf(file);
        EXPECT_EQ(blip->kind().pictureType, c.type) << c.name;
        EXPECT_EQ(blip->width(), 37u) << c.name;
        EXPECT_EQ(blip->height(), 23u) << c.name;
        EXPECT_EQ(dataOf(*blip), file.substr(c.strip)) << c.name;
        EXPECT_EQ(uidOf(*blip), md4(file.substr(c.strip))) << c.name;
        EXPECT_FALSE(blip->absent);
    }
    // The exif-only file really has APP1 where the others have APP0.
    EXPECT_EQ(uint8_t(images.at("exif")[3]), 0xE1);
    // A binary book stores no GIF.
    EXPECT_EQ(errorOf([&] { blipOf(images.at("gif")); }), "unknown picture format");
}

TEST(OfficeArtBlip, MetafilesAndBitmapHeaders) {
    struct Case {
        const char* what;
        std::string file;
        PictureType type;
        // Bytes dropped before storing: 22 for the placeable WMF header and 14 for the BMP file
        // header. For example, placeableWmf(1000) keeps 978 bytes.
        size_t strip;
        uint32_t width, height;
        // Expected recInstance of the blip header, which depends only on the picture type in these
        // cases.
        uint16_t instance;
    } cases[] = {
        {"placeable WMF of 1000 bytes", placeableWmf(1000), PictureTypeWmf, 22, 200, 200, 0x216},
        {"WMF without placeable header", plainWmf(), PictureTypeWmf, 0, 200, 200, 0x216},
        {"EMF", emf(99, 49), PictureTypeEmf, 0, 99, 49, 0x3D4},
        {"DIB, bottom-up", dib(6, 4), PictureTypeDib, 0, 6, 4, 0x7A8},
        {"DIB, top-down", dib(6, -4), PictureTypeDib, 0, 6, 4, 0x7A8},
        {"DIB with core header", coreDib(5, 3), PictureTypeDib, 0, 5, 3, 0x7A8},
        {"BMP file of a DIB", "BM" + u32(14 + 40 + 4 * 2 * 6) + u32(0) + u32(54) + dib(6, 4), PictureTypeDib, 14, 6, 4,
         0x7A8},
    };
    for (const auto& c : cases) {
        auto blip = blipOf(c.file);
        EXPECT_EQ(blip->kind().pictureType, c.type) << c.what;
        EXPECT_EQ(blip->data.size(), c.file.size() - c.strip) << c.what;
        EXPECT_EQ(uidOf(*blip), md4(c.file.substr(c.strip))) << c.what;
        EXPECT_EQ(blip->width(), c.width) << c.what;
        EXPECT_EQ(blip->height(), c.height) << c.what;
        EXPECT_EQ(blip->header.recInstance(), c.instance) << c.what;
        // The metafile fields are checked only for WMF and EMF, since DIB blips have none of them.
        if (blip->isMetafile()) {
            EXPECT_EQ(blip->cbSize, blip->data.size()) << c.what;
            EXPECT_EQ(blip->cbSave, blip->data.size()) << c.what;
            // The bounds are 0, 0, 960, 720 even for the 99 by 49 EMF, so they do not follow the
            // measured size.
            EXPECT_EQ(blip->rcBounds, (std::array<int32_t, 4>{0, 0, 960, 720})) << c.what;
            EXPECT_EQ(blip->compression, 0xFE) << c.what;
        }
    }
}

// The width and height that a cut file can still yield follow the PNG layout: width at bytes 16 to
// 19 and height at 20 to 23. A cut at 18 gives 0 by 0, and a cut at 21 gives 37 by 0. In the JPEG
// frame header, height is at sof+5 and width at sof+7, so a cut at sof+8 keeps only the height of
// 23.
TEST(OfficeArtBlip, TruncatedAndForeignImages) {
    auto images = pilImages();
    ASSERT_FALSE(images.empty());
    const std::string& jpeg = images.at("jfif");
    // Finds the first baseline frame marker; the cuts below are placed relative to it.
    size_t sof = jpeg.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    struct Case {
        const char* what;
        std::string file;
        std::string message;  // "" when the blip is made
        // A dimension the cut file does not hold whole is expected to read as 0.
        uint32_t width = 0, height = 0;
    } cases[] = {
        {"four bytes", images.at("png").substr(0, 4), "unknown picture format"},
        {"text", "hello, world", "unknown picture format"},
        {"PNG cut inside its header", images.at("png").substr(0, 18), ""},
        {"PNG cut after the width", images.at("png").substr(0, 21), "", 37, 0},
        {"JPEG cut inside its first segment header", jpeg.substr(0, 5), "error in record OfficeArtBlipJPEG (2)"},
        {"JPEG cut inside a segment", jpeg.substr(0, sof - 10), ""},
        {"JPEG cut inside the frame header", jpeg.substr(0, sof + 8), "", 0, 23},
        {"JPEG ending in a marker's first byte", std::string("\xFF\xD8\xFF\xE0\x00\x02\xFF", 7),
         "error in record OfficeArtBlipJPEG (2)"},
        {"BMP cut inside its information header", images.at("bmp").substr(0, 20), ""},
        {"GIF", images.at("gif"), "unknown picture format"},
    };
    for (const auto& c : cases) {
        // An exact-size copy, so that a read past the end shows under the sanitizers.
        std::vector<uint8_t> bytes(c.file.begin(), c.file.end());
        std::unique_ptr<OfficeArtBlip> blip;
        // The blip is assigned inside the lambda, so it stays null when fromImage throws.
        EXPECT_EQ(errorOf([&] { blip = OfficeArtBlip::fromImage(bytes.data(), bytes.size()); }), c.message) << c.what;
        if (c.message.empty() && blip) {
            EXPECT_EQ(blip->width(), c.width) << c.what;
            EXPECT_EQ(blip->height(), c.height) << c.what;
        }
    }
    // An empty buffer is rejected by the PNG blip's constructor itself, before any format
    // detection.
    EXPECT_EQ(errorOf([] { OfficeArtBlipPNG(nullptr, 0); }), "OfficeArtBlip: buffer is empty");
}

// Bytes 5 and 6 after the marker hold the height and bytes 7 and 8 hold the width. The progressive
// case encodes 0x0040 as the height and 0x0080 as the width, which gives 128 by 64.
TEST(OfficeArtBlip, JpegFrameMarkers) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string message;
        uint16_t width, height;
    } cases[] = {
        {"progressive frame", std::string("\xFF\xD8\xFF\xC2\x00\x11\x08\x00\x40\x00\x80\x03", 12), "", 128, 64},
        {"only a lossless frame", std::string("\xFF\xD8\xFF\xC5\x00\x11\x08\x00\x40\x00\x80\x03", 12), "", 7, 7},
        {"no start of image", std::string("\xFF\xD9\xFF\xC0\x00\x11", 6), "invalid jpg file", 7, 7},
        {"two bytes", std::string("\xFF\xD8", 2), "invalid jpg file", 7, 7},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> b(c.bytes.begin(), c.bytes.end());
        // Starting at 7 shows whether measureJpeg wrote the outputs: a lossless frame alone leaves
        // them untouched without error, and so do both failures.
        uint16_t width = 7, height = 7;
        EXPECT_EQ(errorOf([&] { measureJpeg(b.data(), b.size(), width, height); }), c.message) << c.what;
        EXPECT_EQ(width, c.width) << c.what;
        EXPECT_EQ(height, c.height) << c.what;
    }
}

TEST(OfficeArtBlip, RecordAndStoreEntrySizes) {
    // 8 signature bytes plus 1192 zeros give a 1200-byte image.
    std::string png = "\x89PNG\r\n\x1a\n" + std::string(1192, '\0');
    OfficeArtBStoreContainer store;
    store.empty();
    auto blip = blipOf(png);
    EXPECT_EQ(blip->header.recInstance(), 0x6E0);
    // 8 header bytes, 16 id bytes, 1 tag byte and 1200 image bytes give 1225.
    EXPECT_EQ(blip->size(), 1225u);
    EXPECT_EQ(store.addPicture(std::move(blip)), 0);
    // The entry is at 0 and its blip is kept as the next entry, which the write below reaches as
    // entries[1].
    const auto& entry = dynamic_cast<const OfficeArtFBSE&>(store.entries[0]);
    // The entry's 36 bytes of fields plus the 1225-byte blip it holds give 1261.
    EXPECT_EQ(entry.header.recLen(), 1261u);
    EXPECT_EQ(entry.blipSize, 1225u);
    EXPECT_EQ(entry.btWin32, 6);
    EXPECT_EQ(entry.btMacOS, 6);
    EXPECT_EQ(entry.header.recInstance(), 6);
    // 44 is the entry's 8-byte header plus its 36 bytes of fields.
    EXPECT_EQ(store.header.recLen(), 44u + 1225u);
    std::string bytes = written([&](Xls& x) {
        // 8224 bytes of room, as in a fresh record's data, are enough that the blip is written
        // without continuation.
        uint16_t room = 8224;
        store.entries[1].write(x, room);
    });
    // Version 0 and instance 0x6E0 pack to 0x6E00, and the length 1217 is 1225 less the 8-byte
    // header.
    EXPECT_EQ(bytes.substr(0, 8), u16(0x6E00) + u16(0xF01E) + u32(1217));
    EXPECT_EQ(bytes.substr(8, 16), md4(png));
    EXPECT_EQ(bytes.substr(24, 1), "\xFF");
    EXPECT_EQ(bytes.substr(25), png);
}

namespace {

std::string uid(char c) { return std::string(16, c); }

// Reads one blip of the given record type from the stream's first record.
std::unique_ptr<OfficeArtBlip> readBlip(const std::string& stream, uint16_t recType) {
    RecordReader r(stream);
    // The record type alone selects the blip class, so a mismatched header is caught by read, not
    // here.
    auto blip = OfficeArtBlip::forRecordType(recType);
    blip->read(r.xls, r.remaining);
    return blip;
}

// Wraps the blip in a record of the given id whose length is the blip's size; room tracks what is
// left in the current record.
std::string writeBlip(OfficeArtBlip& blip, uint16_t id = 0x00EB) {
    return writtenRecord(id, blip.size(), [&](Xls& x, uint16_t& room) { blip.write(x, room); });
}

// A start-of-image marker and a baseline frame with height 5 and width 9, with no image data.
const std::string tinyJpeg("\xFF\xD8\xFF\xC0\x00\x11\x08\x00\x05\x00\x09\x03", 12);

}  // namespace

// The EMF case spells out a 34-byte metafile header: cbSize 108, bounds 0 0 960 720, size 5 by 6,
// cbSave 108, and two 0xFE bytes. PICT and TIFF are not measured, so both report 0 by 0.
TEST(OfficeArtBlip, RecordsReadAndWrittenBack) {
    struct Case {
        const char* what;
        std::string record;
        uint16_t recType;
        PictureType type;
        uint32_t width, height;
    } cases[] = {
        {"JPEG with two ids", oa(0, 0x46B, 0xF01D, uid('a') + uid('b') + "\xFF" + tinyJpeg), 0xF01D, PictureTypeJpeg, 9, 5},
        {"CMYK JPEG", oa(0, 0x6E2, 0xF02A, uid('c') + "\xFF" + tinyJpeg), 0xF02A, PictureTypeJpeg, 9, 5},
        {"EMF", oa(0, 0x3D4, 0xF01A, uid('e') + u32(108) + u32(0) + u32(0) + u32(960) + u32(720) + u32(5) + u32(6) +
                                       u32(108) + "\xFE\xFE" + emf(30, 20)),
         0xF01A, PictureTypeEmf, 30, 20},
        {"PICT", oa(0, 0x543, 0xF01C, uid('p') + uid('q') + std::string(34, '\1') + "pict"), 0xF01C, PictureTypePict, 0, 0},
        {"TIFF", oa(0, 0x6E4, 0xF029, uid('t') + "\xFF" + std::string("II*\0tiff", 8)), 0xF029, PictureTypeTiff, 0, 0},
        {"DIB", oa(0, 0x7A8, 0xF01F, uid('d') + "\xFF" + dib(2, 2)), 0xF01F, PictureTypeDib, 2, 2},
    };
    for (const auto& c : cases) {
        const std::string stream = biff(0x00EB, c.record);
        auto blip = readBlip(stream, c.recType);
        EXPECT_EQ(blip->kind().pictureType, c.type) << c.what;
        EXPECT_EQ(blip->width(), c.width) << c.what;
        EXPECT_EQ(blip->height(), c.height) << c.what;
        // size() counts the 8-byte header as well, so it must equal the whole record, and the
        // record must then be rewritten byte for byte.
        EXPECT_EQ(blip->size(), c.record.size()) << c.what;
        EXPECT_EQ(writeBlip(*blip), stream) << c.what;
    }
    auto twoIds = readBlip(biff(0x00EB, cases[0].record), 0xF01D);
    EXPECT_FALSE(twoIds->isSingleUid());
    EXPECT_EQ(std::string(twoIds->rgbUid2.begin(), twoIds->rgbUid2.end()), uid('b'));
    EXPECT_EQ(twoIds->header.recInstance(), 0x46B);
    EXPECT_EQ(dataOf(*twoIds), tinyJpeg);
}

TEST(OfficeArtBlip, DataRunningOnIntoFurtherRecords) {
    std::string data(20000, '\0');
    // Taking each byte modulo 251 makes a repeat of the wrong slice show up as a mismatch.
    for (size_t i = 0; i < data.size(); ++i) data[i] = char(i % 251);
    const std::string png = "\x89PNG" + data;
    // 8 header bytes, 17 id and tag bytes and 20004 image bytes: 20029 bytes over three records of
    // 8224, 8224 and 3581.
    const std::string record = oa(0, 0x6E0, 0xF01E, uid('x') + "\xFF" + png);
    // Excel continues a drawing group in MSODRAWINGGROUP records as well as CONTINUE.
    for (uint16_t next : {uint16_t(0x00EB), Xls::CONTINUE}) {
        std::string stream = biff(0x00EB, record.substr(0, 8224)) + biff(next, record.substr(8224, 8224)) +
                             biff(next, record.substr(2 * 8224));
        auto blip = readBlip(stream, 0xF01E);
        EXPECT_EQ(dataOf(*blip), png) << next;
        // Written back with CONTINUE records, each filled to its last byte.
        EXPECT_EQ(writeBlip(*blip), split(0x00EB, record, {8224, 8224})) << next;
    }
}

// Too short means a length under the 17 bytes of id and tag. In the case of data running into
// another record, the second record's id sits at offset 32, after 4 header bytes and 28 data
// bytes, and is overwritten with 0x0809.
TEST(OfficeArtBlip, CorruptRecordsFail) {
    struct Case {
        const char* what;
        std::string stream;
        uint16_t recType;
        std::string message;
    } cases[] = {
        {"EMF with a WMF instance", biff(0x00EB, oa(0, 0x217, 0xF01A, uid('a') + uid('b') + std::string(40, '\0'))),
         0xF01A, "error in record OfficeArtBlipEMF"},
        {"PNG with a JPEG instance", biff(0x00EB, oa(0, 0x46A, 0xF01E, uid('a') + "\xFF" + "abc")), 0xF01E,
         "error in record OfficeArtBlipPNG"},
        {"TIFF with another instance", biff(0x00EB, oa(0, 0x6E0, 0xF029, uid('a') + "\xFF" + "abc")), 0xF029,
         "error in record OfficeArtBlipTIFF"},
        {"header of another record", biff(0x00EB, oa(0, 0x6E0, 0xF01F, uid('a') + "\xFF" + "abc")), 0xF01E,
         "error in record OfficeArtBlip"},
        {"length shorter than the fixed fields", biff(0x00EB, oa(0, 0x6E0, 0xF01E, uid('a') + "\xFF").replace(4, 4, u32(10))),
         0xF01E, "OfficeArtBlip: data is corrupted"},
        {"length longer than the file", biff(0x00EB, oa(0, 0x6E0, 0xF01E, uid('a') + "\xFF").replace(4, 4, u32(0xFFFFFFF0))),
         0xF01E, "OfficeArtBlip: data is corrupted"},
        {"data running into a record of another kind",
         split(0x00EB, oa(0, 0x6E0, 0xF01E, uid('a') + "\xFF" + "abcdef"), {28}).replace(32, 2, u16(0x0809)), 0xF01E,
         "error in record OfficeArtBlip"},
        {"data running past the stream's end",
         biff(0x00EB, oa(0, 0x6E0, 0xF01E, uid('a') + "\xFF" + std::string(5000, 'd'))).substr(0, 4500), 0xF01E,
         "OfficeArtBlip: data is corrupted"},
        {"JPEG data that is no JPEG", biff(0x00EB, oa(0, 0x46A, 0xF01D, uid('a') + "\xFF" + "abcdef")), 0xF01D,
         "invalid jpg file"},
    };
    // Each stream must fail with exactly its message; a successful read yields an empty message
    // and fails the comparison.
    for (const auto& c : cases)
        EXPECT_EQ(errorOf([&] { readBlip(c.stream, c.recType); }), c.message) << c.what;
}
