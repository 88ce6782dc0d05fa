// Pictures: sizes and types from image headers (PIL-made images), damaged
// images, and the book's picture slots with their media parts.
#include "engine/xlsx/BinaryFile.h"
#include "engine/xlsx/XMLBookImplT.h"
#include "engine/xlsx/XMLPicture.h"
#include "tests/support/TestSupport.h"
#include "tests/xlsx/XlsxFixtures.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace tabulix;
using namespace std::string_literals;
using ledgerline::test::xlsxFixtures;

namespace {

// Reads the whole fixture file as a string and copies it into a vector<char>, the form XMLPicture
// takes a pointer to.
std::vector<char> fixtureBytes(const char* name) {
    std::string s = ledgerline::test::readFile(xlsxFixtures() / name);
    return std::vector<char>(s.begin(), s.end());
}

// Each fixture is wrapped in a BinaryFile so that its extension() supplies the type hint. The
// picture is built with the trailing true argument, under which a damaged image does not throw: it
// is kept with PictureTypeError and a 0 x 0 size. The bitmap cases expect 12 x 7 whether the
// height is stored upright, negated for top-down order, or the bytes are a bare DIB.
TEST(XMLPicture, TypesAndSizesFromHeaders) {
    SKIP_WITHOUT_FIXTURES();
    struct Case {
        const char* file;
        PictureType type;
        int width, height;
    } cases[] = {
        {"img640x480.png", PictureTypePng, 640, 480},
        {"img33x17.jpg", PictureTypeJpeg, 33, 17},
        {"img21x9.gif", PictureTypeGif, 21, 9},
        {"img12x7.bmp", PictureTypeDib, 12, 7},
        {"img12x7-topdown.bmp", PictureTypeDib, 12, 7},  // negative height: its magnitude
        {"img12x7-dib.bmp", PictureTypeDib, 12, 7},      // a bare DIB sized by its own header
        {"broken.jpg", PictureTypeError, 0, 0},          // damaged: kept, no size
        {"broken.gif", PictureTypeError, 0, 0},
    };
    for (const auto& c : cases) {
        auto bytes = fixtureBytes(c.file);
        BinaryFile part(bytes.data(), bytes.size());
        // Only the header bytes and the extension decide the type and size here, so every case
        // uses the same fixed part name.
        XMLPicture picture(&part.bytes(), part.extension(), u"/xl/media/image1", u"", true);
        EXPECT_EQ(picture.type(), c.type) << c.file;
        EXPECT_EQ(picture.width(), c.width) << c.file;
        EXPECT_EQ(picture.height(), c.height) << c.file;
    }
}

// Without the trailing argument, a damaged image makes the constructor throw xlerror, and each
// case checks the exact message. A constructor that returns normally counts as a failure through
// ADD_FAILURE.
TEST(XMLPicture, DamagedImagesFailWhenAdded) {
    struct Case {
        std::string bytes;
        const char* ext;
        const char* message;
    } cases[] = {
        {"GIF89a\x01\0\x01\0\0\0\0\0"s, "gif", "gif picture is corrupted"},
        {"\xFF\xD8\xFF\xE0\x00\x02\xFF"s, "jpg", "jpg picture is corrupted"},  // cut in a marker
        {"\xFF\xD9\xFF\xE0\x00"s, "jpg", "invalid jpg file"},
    };
    for (const auto& c : cases) {
        // The bytes are copied into a vector because the constructor takes a pointer to one.
        std::vector<char> v(c.bytes.begin(), c.bytes.end());
        // The extension is widened one byte per UTF-16 unit, which only holds for ASCII extensions
        // like these.
        std::u16string ext(c.ext, c.ext + std::strlen(c.ext));
        try {
            XMLPicture picture(&v, ext, u"/p", u"");
            ADD_FAILURE() << c.message;
        } catch (const xlerror& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // A JPEG without a frame header has no size but is no error; a WMF is 200 x 200.
    std::vector<char> noFrame{'\xFF', '\xD8', '\xFF', '\xE0', '\x00', '\x04', 'a', 'b'};
    // A JPEG without a frame header is still accepted and typed as JPEG, but with width 0.
    XMLPicture jpeg(&noFrame, u"jpg", u"/p", u"");
    EXPECT_EQ(jpeg.type(), PictureTypeJpeg);
    EXPECT_EQ(jpeg.width(), 0);
    std::vector<char> wmf{'\xD7', '\xCD', '\xC6', '\x9A', 0};
    EXPECT_EQ(XMLPicture(&wmf, u"wmf", u"/p", u"").width(), 200);
}

// The book numbers pictures from 0 in the order they are added. The same bytes added twice get two
// indices (0 and 1) and two media parts, image1.png and image2.png, while the first JPEG starts
// again at image1.jpg. findPart matches names without regard to letter case, but pictureIndex
// matches them exactly, so the upper-case name gives -1.
TEST(BookPictures, AddedPicturesBecomeMediaParts) {
    SKIP_WITHOUT_FIXTURES();
    XMLBook book;
    auto png = fixtureBytes("img640x480.png");
    auto jpg = fixtureBytes("img33x17.jpg");
    EXPECT_EQ(book.addPictureRaw(png.data(), unsigned(png.size())), 0);
    EXPECT_EQ(book.addPictureRaw(png.data(), unsigned(png.size())), 1);
    EXPECT_EQ(book.addPictureRaw(jpg.data(), unsigned(jpg.size())), 2);
    EXPECT_NE(book.findPart<BinaryFile>(u"/xl/media/image2.png"), nullptr);
    EXPECT_NE(book.findPart<BinaryFile>(u"/XL/MEDIA/IMAGE1.JPG"), nullptr);  // numbers run per extension
    EXPECT_EQ(book.contentTypes()->contentType(u"/xl/media/image1.png"), u"image/png");
    EXPECT_EQ(book.pictureIndex(u"/xl/media/image1.jpg"), 2);
    EXPECT_EQ(book.pictureIndex(u"/xl/media/IMAGE1.jpg"), -1);

    const char* data = nullptr;
    unsigned size = 0;
    // getPicture returns the stored type and exposes the stored bytes with their size, and memcmp
    // checks that they are exactly the bytes that were added.
    EXPECT_EQ(book.getPicture(0, &data, &size), PictureTypePng);
    ASSERT_EQ(size, png.size());
    EXPECT_EQ(std::memcmp(data, png.data(), size), 0);
    // With three pictures the valid indices are 0 to 2, so index 3 gives PictureTypeError and sets
    // the message.
    EXPECT_EQ(book.getPicture(3, &data, &size), PictureTypeError);
    EXPECT_STREQ(book.errorMessage(), "index is out of range");
    EXPECT_EQ(book.pictureSize(), 3);

    // Refused pictures leave the package as it was.
    size_t parts = book.parts().size();
    // The same damaged JPEG that the header test keeps as PictureTypeError is refused here,
    // because addPictureRaw reports the error instead.
    auto broken = fixtureBytes("broken.jpg");
    struct Case {
        const char* data;
        unsigned size;
        const char* message;
    } refused[] = {
        {"hello world", 11, "unknown picture format"},
        {"\x89PNG", 4, "unknown picture format"},
        {broken.data(), unsigned(broken.size()), "jpg picture is corrupted"},
    };
    for (const auto& c : refused) {
        // Each refusal returns -1 and sets its own message. A bare four-byte PNG prefix is not
        // enough to be recognised as a picture.
        EXPECT_EQ(book.addPictureRaw(c.data, c.size), -1);
        EXPECT_STREQ(book.errorMessage(), c.message);
    }
    // None of the refused pictures left a part behind.
    EXPECT_EQ(book.parts().size(), parts);

    std::u16string missing = u"/no/such/picture.png";
    EXPECT_EQ(book.addPicture(missing.c_str()), -1);
    EXPECT_STREQ(book.errorMessage(), "can't open file");
    std::u16string linked = ledgerline::test::wide(xlsxFixtures() / "img21x9.gif");
    // A linked picture takes the next index, 3, and reports its type as GIF. It adds no part, so
    // getPicture gives a null data pointer.
    int id = book.addPictureAsLink(linked.c_str(), false);
    EXPECT_EQ(id, 3);
    EXPECT_EQ(book.getPicture(id, &data, &size), PictureTypeGif);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(book.parts().size(), parts);
}

}  // namespace
