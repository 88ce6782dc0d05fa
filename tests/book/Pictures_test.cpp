// The book's pictures: added from memory and files, handed back with their
// type, kept through a save and a load, and refused with the book's message.
#include "tests/book/BookTestUtil.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace tabulix;
using namespace ledgerline::test;

namespace {

// A 1x1 PNG (signature, IHDR, IDAT, IEND), enough for the store to size it.
std::string tinyPng() {
    static const unsigned char bytes[] = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52,
        0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4,
        0x89, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0,
        0x1F, 0x00, 0x05, 0x00, 0x01, 0xFF, 0x89, 0x99, 0x3D, 0x1D, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45,
        0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    // The length is passed explicitly because the byte table contains zero bytes, and building a
    // std::string from a bare char pointer would stop at the first of them and cut the picture
    // short.
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// Each char becomes one UTF-16 unit, so the result matches the text only when the input is plain
// ASCII.
std::u16string wide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

}  // namespace

TEST(BookPictures, ANewBookHasNone) {
    auto book = newXlsBook();
    EXPECT_EQ(book->pictureSize(), 0);
    // The output pointers are null because only the returned type and the message are checked
    // here. In an empty store, index 0 is already past the end.
    EXPECT_EQ(book->getPicture(0, nullptr, nullptr), PictureTypeError);
    EXPECT_EQ(messageOf(*book), "index is out of range");
}

TEST(BookPictures, RefusedInputsChangeNothing) {
    struct Case {
        std::string bytes;
        const char* message;
    };
    // Each refused case is checked for its own message right after its call, because messageOf
    // reports the latest result.
    const Case cases[] = {
        {"\x89PNG", "unknown picture format"},                    // 4 bytes are too few
        {"GIF89a\x01\x00\x01\x00\x00\x00\x00", "unknown picture format"},  // no GIF in binary books
        {"plain text, not a picture", "unknown picture format"},
    };
    auto book = newXlsBook();
    for (const Case& c : cases) {
        // The unsigned cast narrows size_t to the length type the call takes. Streaming c.bytes
        // names the failing case in the test output.
        EXPECT_EQ(book->addPictureRaw(c.bytes.data(), unsigned(c.bytes.size())), -1) << c.bytes;
        EXPECT_EQ(messageOf(*book), c.message);
    }
    // A null buffer with a nonzero length is also refused. Its message is not checked.
    EXPECT_EQ(book->addPictureRaw(nullptr, 100), -1);
    // After every refusal above, the count is still zero, which is what the test name means by
    // changing nothing.
    EXPECT_EQ(book->pictureSize(), 0);
    // Linked pictures are refused for binary books with a message of their own, separate from the
    // format refusals.
    EXPECT_EQ(book->addPictureAsLink(u"picture.png", true), -1);
    EXPECT_EQ(messageOf(*book), "function is not supported for xls files");
}

TEST(BookPictures, FromMemoryAndFromFile) {
    // The good file and the empty file sit side by side so that only their contents differ between
    // the accepted and the refused addPicture calls.
    const auto dir = scratchDir();
    const std::string png = tinyPng();
    writeFile(dir / "dot.png", png);
    writeFile(dir / "empty.png", "");

    auto book = newXlsBook();
    // Indexes are handed out in the order pictures are added: the memory picture gets 0 and the
    // file picture gets 1. Each success resets the message to "ok".
    EXPECT_EQ(book->addPictureRaw(png.data(), unsigned(png.size())), 0);
    EXPECT_EQ(messageOf(*book), "ok");
    EXPECT_EQ(book->addPicture(wide((dir / "dot.png").string()).c_str()), 1);
    EXPECT_EQ(messageOf(*book), "ok");
    EXPECT_EQ(book->pictureSize(), 2);

    const char* data = nullptr;
    unsigned size = 0;
    EXPECT_EQ(book->getPicture(1, &data, &size), PictureTypePng);
    // This is an ASSERT and not an EXPECT so that the comparison below never builds a string from
    // a null pointer.
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(data, size), png);

    // Each failing addPicture below leaves its own message and adds nothing, so the count stays at
    // 2 at the end.
    EXPECT_EQ(book->addPicture(wide((dir / "missing.png").string()).c_str()), -1);
    EXPECT_EQ(messageOf(*book), "can't open file");
    EXPECT_EQ(book->addPicture(wide((dir / "empty.png").string()).c_str()), -1);
    EXPECT_EQ(messageOf(*book), "picture is empty");
    EXPECT_EQ(book->addPicture(nullptr), -1);
    EXPECT_EQ(messageOf(*book), "file name can't be 0");
    EXPECT_EQ(book->pictureSize(), 2);
}

TEST(BookPictures, KeptThroughSaveAndLoad) {
    const std::string png = tinyPng();
    auto book = newXlsBook();
    ASSERT_EQ(book->addPictureRaw(png.data(), unsigned(png.size())), 0);
    const char* saved = nullptr;
    unsigned savedSize = 0;
    // The saved bytes are copied into image at once, so both loads below read from the test's own
    // string.
    ASSERT_TRUE(book->saveRaw(&saved, &savedSize)) << messageOf(*book);
    const std::string image(saved, savedSize);

    auto loaded = newXlsBook();
    ASSERT_TRUE(loaded->loadRaw(image.data(), unsigned(image.size()), -1, -1, -1)) << messageOf(*loaded);
    ASSERT_EQ(loaded->pictureSize(), 1);
    const char* data = nullptr;
    unsigned size = 0;
    EXPECT_EQ(loaded->getPicture(0, &data, &size), PictureTypePng);
    EXPECT_EQ(std::string(data, size), png);

    // A load empties the store first: the book holds the file's pictures only.
    ASSERT_TRUE(loaded->loadRaw(image.data(), unsigned(image.size()), -1, -1, -1));
    // Loading the same image a second time into the already filled book still leaves exactly one
    // picture, not two.
    EXPECT_EQ(loaded->pictureSize(), 1);
}
