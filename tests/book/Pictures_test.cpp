// Pictures of a binary book: the kind and size of images made with PIL and by
// hand, truncated images refused with their error, and pictures that survive
// a save and a load byte for byte.
#include "tests/book/BookTestUtil.h"
#include "tests/support/TestSupport.h"

#include "engine/xls/BookImplT.h"
#include "engine/xls/LittleEndian.h"
#include "engine/xls/OfficeArtBlip.h"
#include "engine/xlerror.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace tabulix;
namespace fs = std::filesystem;
using ledgerline::test::messageOf;
using ledgerline::test::newXlsBook;
using ledgerline::test::readFile;
using ledgerline::test::scratchDir;

namespace {

// Images written by PIL into dir: png, jpg (JFIF), exif.jpg (EXIF before the
// frame), progressive.jpg, gif, bmp; each 37 x 21 pixels.
void makeImages(const fs::path& dir) {
    auto result = ledgerline::test::runPython(R"(
import sys, os
from PIL import Image
d = sys.argv[1]
img = Image.new("RGB", (37, 21), (200, 30, 90))
img.save(os.path.join(d, "png"), "PNG")
img.save(os.path.join(d, "jpg"), "JPEG")
exif = Image.Exif()
exif[0x010F] = "Ledgerline"
img.save(os.path.join(d, "exif.jpg"), "JPEG", exif=exif.tobytes())
img.save(os.path.join(d, "progressive.jpg"), "JPEG", progressive=True)
img.save(os.path.join(d, "gif"), "GIF")
img.save(os.path.join(d, "bmp"), "BMP")
)",
                                              {dir.string()});
    ASSERT_EQ(result.status, 0) << result.output;
}

std::string placeableWmf(size_t size) {
    std::string b(size, '\x11');
    const uint8_t key[4] = {0xD7, 0xCD, 0xC6, 0x9A};
    b.replace(0, 4, reinterpret_cast<const char*>(key), 4);
    return b;
}

std::string emf(int32_t right, int32_t bottom) {
    std::string b(120, '\0');
    auto* p = reinterpret_cast<uint8_t*>(b.data());
    le::store32(p, 1);
    le::store32(p + 4, 108);
    le::store32(p + 16, uint32_t(right));
    le::store32(p + 20, uint32_t(bottom));
    b.replace(40, 4, " EMF");
    return b;
}

std::unique_ptr<OfficeArtBlip> blipOf(const std::string& bytes) {
    return OfficeArtBlip::fromImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

TEST(Pictures, KindAndSizeOfEachFormat) {
    fs::path dir = scratchDir();
    makeImages(dir);
    struct Case {
        const char* what;
        std::string bytes;
        PictureType type;
        uint32_t width, height;
        size_t stored;  // bytes the blip keeps
    };
    std::string bmp = readFile(dir / "bmp");
    const Case cases[] = {
        {"png", readFile(dir / "png"), PictureTypePng, 37, 21, readFile(dir / "png").size()},
        {"jfif jpeg", readFile(dir / "jpg"), PictureTypeJpeg, 37, 21, readFile(dir / "jpg").size()},
        {"exif jpeg", readFile(dir / "exif.jpg"), PictureTypeJpeg, 37, 21, readFile(dir / "exif.jpg").size()},
        {"progressive jpeg", readFile(dir / "progressive.jpg"), PictureTypeJpeg, 37, 21,
         readFile(dir / "progressive.jpg").size()},
        {"bmp", bmp, PictureTypeDib, 37, 21, bmp.size() - 14},
        {"dib", bmp.substr(14), PictureTypeDib, 37, 21, bmp.size() - 14},
        {"placeable wmf", placeableWmf(1000), PictureTypeWmf, 200, 200, 978},
        {"emf", emf(640, 480), PictureTypeEmf, 640, 480, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto blip = blipOf(c.bytes);
        EXPECT_EQ(blip->pictureType(), c.type);
        EXPECT_EQ(blip->width(), c.width);
        EXPECT_EQ(blip->height(), c.height);
        ASSERT_EQ(blip->data().size(), c.stored);
        EXPECT_EQ(blip->uid(), md4(blip->data().data(), blip->data().size()));
        EXPECT_TRUE(blip->isSingleUid());
    }
    // The EXIF segment really comes before the frame in that file.
    std::string exifJpeg = readFile(dir / "exif.jpg");
    EXPECT_EQ(uint8_t(exifJpeg[2]), 0xFF);
    EXPECT_NE(exifJpeg.find("Exif"), std::string::npos);
}

TEST(Pictures, RefusedAndTruncated) {
    fs::path dir = scratchDir();
    makeImages(dir);
    std::string jpeg = readFile(dir / "jpg");
    size_t sof = jpeg.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    std::string plainWmf("\x01\x00\x09\x00\x00\x03\x20\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00", 18);
    const std::pair<std::string, const char*> cases[] = {
        {readFile(dir / "gif"), "unknown picture format"},
        {std::string("\x89PNG"), "unknown picture format"},
        {std::string("\xFF\xD8\xFF\xE0", 4), "unknown picture format"},
        {plainWmf, "unknown picture format"},
        {std::string(100, 'z'), "unknown picture format"},
        {std::string("\xFF\xD8\xFF\xE0\x00", 5), "error in record OfficeArtBlipJPEG (2)"},
        // Cut at the frame marker: its segment length lies past the end.
        {jpeg.substr(0, sof + 1), "error in record OfficeArtBlipJPEG (2)"},
    };
    auto book = newXlsBook();
    for (const auto& [bytes, error] : cases) {
        EXPECT_EQ(book->addPictureRaw(bytes.data(), unsigned(bytes.size())), -1);
        EXPECT_EQ(messageOf(*book), error) << bytes.size();
    }
    // Cut inside a segment before the frame, or inside the frame header: kept
    // without a size, or measured as far as the bytes go.
    EXPECT_EQ(blipOf(jpeg.substr(0, sof - 3))->width(), 0u);
    auto cut = blipOf(jpeg.substr(0, sof + 7));
    EXPECT_EQ(cut->height(), 21u);
    EXPECT_EQ(cut->width(), 0u);
    EXPECT_EQ(book->pictureSize(), 0);
    EXPECT_TRUE(static_cast<BookImpl*>(book.get())->drawingGroup().empty);  // nothing prepared by a refusal
}

TEST(Pictures, AddedFromFilesAndSurviveASave) {
    fs::path dir = scratchDir();
    makeImages(dir);
    auto book = newXlsBook();
    auto wide = [](const fs::path& p) {
        std::string s = p.string();
        return std::u16string(s.begin(), s.end());
    };
    EXPECT_EQ(book->addPicture(wide(dir / "png").c_str()), 0);
    EXPECT_EQ(book->addPicture(wide(dir / "jpg").c_str()), 1);
    EXPECT_EQ(book->addPicture(wide(dir / "bmp").c_str()), 2);
    // A picture larger than a record, so it runs on into CONTINUE records.
    std::string big = emf(100, 50);
    big.resize(30000, '\x5C');
    EXPECT_EQ(book->addPictureRaw(big.data(), unsigned(big.size())), 3);
    EXPECT_EQ(messageOf(*book), "ok");
    EXPECT_EQ(book->addPicture(wide(dir / "none.png").c_str()), -1);
    EXPECT_EQ(messageOf(*book), "can't open file");
    fs::path empty = dir / "empty";
    ledgerline::test::writeFile(empty, "");
    EXPECT_EQ(book->addPicture(wide(empty).c_str()), -1);
    EXPECT_EQ(messageOf(*book), "picture is empty");
    EXPECT_EQ(book->addPicture(nullptr), -1);
    EXPECT_EQ(messageOf(*book), "file name can't be 0");
    EXPECT_EQ(book->pictureSize(), 4);

    auto* impl = static_cast<BookImpl*>(book.get());
    EXPECT_EQ(impl->pictureBlipIndex(1), 1);
    EXPECT_EQ(impl->pictureBlipIndex(4), 7);
    impl->retainPicture(2);
    impl->retainPicture(2);
    EXPECT_THROW(impl->pictureBlipIndex(5), xlerror);

    const char* data = nullptr;
    unsigned size = 0;
    ASSERT_TRUE(book->saveRaw(&data, &size));
    std::string saved(data, size);

    auto loaded = newXlsBook();
    ASSERT_TRUE(loaded->loadRaw(saved.data(), size, -1, -1, -1)) << messageOf(*loaded);
    ASSERT_EQ(loaded->pictureSize(), 4);
    const std::pair<std::string, PictureType> expected[] = {
        {readFile(dir / "png"), PictureTypePng},
        {readFile(dir / "jpg"), PictureTypeJpeg},
        {readFile(dir / "bmp").substr(14), PictureTypeDib},
        {big, PictureTypeEmf},
    };
    for (int i = 0; i < 4; ++i) {
        const char* bytes = nullptr;
        unsigned n = 0;
        EXPECT_EQ(loaded->getPicture(i, &bytes, &n), expected[i].second);
        EXPECT_EQ(std::string(bytes, n), expected[i].first) << i;
    }
    EXPECT_EQ(loaded->getPicture(4, nullptr, nullptr), PictureTypeError);
    EXPECT_EQ(messageOf(*loaded), "index is out of range");
    auto* loadedImpl = static_cast<BookImpl*>(loaded.get());
    const auto& store = loadedImpl->drawingGroup().container.blipStore;
    EXPECT_EQ(dynamic_cast<const OfficeArtFBSE&>(*store.entries()[2]).cRef, 2u);

    // Written again, the same bytes.
    const char* again = nullptr;
    unsigned againSize = 0;
    ASSERT_TRUE(loaded->saveRaw(&again, &againSize));
    EXPECT_EQ(std::string(again, againSize), saved);
}
