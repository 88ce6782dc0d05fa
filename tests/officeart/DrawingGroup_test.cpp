// The book's drawing group: the new-book state and its bytes once pictures
// or comments arrive, the MSODRAWINGGROUP record with its CONTINUE records,
// whole blocks that end a record early, reading a group back (pictures,
// store entries, unknown trailing records), and the picture operations.
#include "engine/Md4.h"
#include "engine/xls/officeart/MsoDrawingGroup.h"
#include "tests/officeart/Images.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tabulix;
using namespace ledgerline::test;
using namespace ledgerline::test::officeart;

namespace {

const uint8_t* bytesOf(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

int add(MsoDrawingGroup& g, const std::string& image) { return g.addPicture(bytesOf(image), image.size()); }

std::string md4(const std::string& s) {
    auto d = Md4::digest(s.data(), s.size());
    return std::string(d.begin(), d.end());
}

std::string png(size_t size, char fill = '\0') { return "\x89PNG\r\n\x1a\n" + std::string(size - 8, fill); }

std::string writeGroup(MsoDrawingGroup& g) {
    return written([&](Xls& x) { g.write(x); });
}

// Reads a group from a written stream.
void readGroup(MsoDrawingGroup& g, const std::string& stream) {
    RecordReader r(stream);
    g.read(r.xls, r.remaining);
}

const std::string fdggOfNewBook = oa(0, 0, 0xF006, u32(0x403) + u32(2) + u32(3) + u32(1) + u32(1) + u32(3));
const std::string splitMenuColors = oa(0, 4, 0xF11E, u32(0x0800000D) + u32(0x0800000C) + u32(0x08000017) + u32(0x100000F7));

}  // namespace

TEST(MsoDrawingGroup, NewBookWritesNothing) {
    MsoDrawingGroup g;
    EXPECT_TRUE(g.empty());
    EXPECT_EQ(g.pictureCount(), 0);
    uint32_t n = 1;
    EXPECT_EQ(written([&](Xls& x) { n = g.write(x); }), "");
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(errorOf([&] { g.pictureBlipIndex(1); }), "pictureId is out of range");
}

TEST(MsoDrawingGroup, FirstPictureBytes) {
    MsoDrawingGroup g;
    const std::string image = png(100, 'z');
    EXPECT_EQ(add(g, image), 0);
    EXPECT_FALSE(g.empty());
    const std::string blip = oa(0, 0x6E0, 0xF01E, md4(image) + "\xFF" + image);
    const std::string entry = u16(0x0062) + u16(0xF007) + u32(36 + uint32_t(blip.size())) + "\x06\x06" + md4(image) +
                              u16(0xFF) + u32(uint32_t(blip.size())) + u32(0) + u32(0) + u32(0);
    const std::string store = u16(0x001F) + u16(0xF001) + u32(uint32_t(entry.size() + blip.size())) + entry + blip;
    const std::string expected = biff(0x00EB, oa(15, 0, 0xF000, fdggOfNewBook + store + splitMenuColors));
    EXPECT_EQ(writeGroup(g), expected);

    // Read back, it is the same group.
    MsoDrawingGroup back;
    readGroup(back, expected);
    EXPECT_FALSE(back.empty());
    ASSERT_EQ(back.pictureCount(), 1);
    EXPECT_EQ(back.picture(0)->kind().pictureType, PictureTypePng);
    EXPECT_EQ(std::string(back.picture(0)->data.begin(), back.picture(0)->data.end()), image);
    EXPECT_EQ(writeGroup(back), expected);
}

TEST(MsoDrawingGroup, CommentOnlyGroupBytes) {
    MsoDrawingGroup g;
    g.prepareForComment();
    const std::string fopt = oa(3, 3, 0xF00B, u16(0x00BF) + u32(0x08000041) + u16(0x0181) + u32(0x08000041) +
                                                  u16(0x01C0) + u32(0x08000040));
    EXPECT_EQ(writeGroup(g), biff(0x00EB, oa(15, 0, 0xF000, fdggOfNewBook + fopt + splitMenuColors)));

    // A picture added afterwards brings the store back; counters stay.
    add(g, png(50));
    MsoDrawingGroup back;
    readGroup(back, writeGroup(g));
    EXPECT_EQ(back.pictureCount(), 1);
    EXPECT_EQ(back.container().fopt.entries.size(), 3u);
    EXPECT_EQ(back.container().fdgg.clusters, (std::vector<std::pair<uint32_t, uint32_t>>{{1, 3}}));
}

TEST(MsoDrawingGroup, FailedPictureLeavesTheGroupAsItWas) {
    MsoDrawingGroup g;
    EXPECT_EQ(errorOf([&] { add(g, "GIF89a" + std::string(30, '\0')); }), "unknown picture format");
    EXPECT_TRUE(g.empty());
    EXPECT_TRUE(g.container().fdgg.absent);
    EXPECT_EQ(writeGroup(g), "");
}

TEST(MsoDrawingGroup, LongGroupRunsIntoContinueRecords) {
    MsoDrawingGroup g;
    std::string big = png(20000);
    for (size_t i = 8; i < big.size(); ++i) big[i] = char(i * 13);
    EXPECT_EQ(add(g, big), 0);
    EXPECT_EQ(add(g, placeableWmf(3000)), 1);
    const uint32_t size = g.container().size();
    const std::string stream = writeGroup(g);
    auto recs = recordsOf(stream);
    ASSERT_EQ(recs.size(), 3u);
    EXPECT_EQ(recs[0].first, 0x00EB);
    EXPECT_EQ(recs[1].first, Xls::CONTINUE);
    EXPECT_EQ(recs[2].first, Xls::CONTINUE);
    size_t total = 0;
    for (const auto& r : recs) total += r.second.size();
    EXPECT_EQ(total, size);
    EXPECT_EQ(stream.size(), size + 4 * recs.size());  // every length is the data that follows it

    MsoDrawingGroup back;
    readGroup(back, stream);
    ASSERT_EQ(back.pictureCount(), 2);
    EXPECT_EQ(std::string(back.picture(0)->data.begin(), back.picture(0)->data.end()), big);
    EXPECT_EQ(back.picture(1)->data.size(), 3000u - 22);
    EXPECT_EQ(back.picture(1)->kind().pictureType, PictureTypeWmf);
    EXPECT_EQ(writeGroup(back), stream);
}

TEST(MsoDrawingGroup, WholeBlockThatDoesNotFitEndsTheRecordEarly) {
    // The first picture leaves 10 bytes of the first record for the second
    // entry's digest, which must stay whole: the record ends after 8214 bytes.
    MsoDrawingGroup g;
    add(g, png(8087));
    add(g, png(500, 'q'));
    const std::string stream = writeGroup(g);
    auto recs = recordsOf(stream);
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(recs[0].second.size(), 8214u);
    EXPECT_EQ(recs[1].first, Xls::CONTINUE);
    EXPECT_EQ(recs[1].second.substr(0, 16), md4(png(500, 'q')));
    EXPECT_EQ(stream.size(), 8 + size_t(recs[0].second.size()) + recs[1].second.size());

    MsoDrawingGroup back;
    readGroup(back, stream);
    ASSERT_EQ(back.pictureCount(), 2);
    EXPECT_EQ(std::string(back.picture(1)->data.begin(), back.picture(1)->data.end()), png(500, 'q'));
    EXPECT_EQ(writeGroup(back), stream);
}

TEST(MsoDrawingGroup, ContinuedInFurtherDrawingGroupRecords) {
    MsoDrawingGroup g;
    add(g, png(300, 'a'));
    add(g, placeableWmf(500));
    add(g, png(700, 'c'));
    std::string data;
    for (const auto& r : recordsOf(writeGroup(g))) data += r.second;
    // Cut inside the first blip's id, before its tag, inside the second
    // entry's header and inside its fields.
    const size_t cuts[] = {110, 116, 420, 430, data.size()};
    for (uint16_t next : {MsoDrawingGroup::id, Xls::CONTINUE}) {
        std::string stream;
        size_t at = 0;
        for (size_t cut : cuts) {
            stream += biff(at == 0 ? MsoDrawingGroup::id : next, data.substr(at, cut - at));
            at = cut;
        }
        stream += biff(0x000A, "");
        MsoDrawingGroup back;
        RecordReader r(stream);
        back.read(r.xls, r.remaining);
        EXPECT_EQ(r.xls.peekRecordId(), 0x000A) << next;  // the group's records are consumed
        ASSERT_EQ(back.pictureCount(), 3) << next;
        EXPECT_EQ(std::string(back.picture(2)->data.begin(), back.picture(2)->data.end()), png(700, 'c'));
        EXPECT_EQ(writeGroup(back), writeGroup(g)) << next;
        // Other readers of the stream take only CONTINUE as a continuation.
        EXPECT_FALSE(r.xls.isContinue(MsoDrawingGroup::id));
    }
}

TEST(MsoDrawingGroup, PictureOperations) {
    auto images = pilImages();
    ASSERT_FALSE(images.empty());
    MsoDrawingGroup g;
    struct Case {
        std::string image;
        PictureType type;
    } cases[] = {{images.at("png"), PictureTypePng},         {images.at("jfif"), PictureTypeJpeg},
                 {placeableWmf(200), PictureTypeWmf},        {images.at("bmp"), PictureTypeDib},
                 {emf(10, 10), PictureTypeEmf}};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(add(g, cases[i].image), i);
    ASSERT_EQ(g.pictureCount(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(g.picture(i)->kind().pictureType, cases[i].type) << i;
    EXPECT_EQ(g.picture(5), nullptr);
    EXPECT_EQ(g.picture(-1), nullptr);
    const uint8_t* data = nullptr;
    size_t size = 0;
    EXPECT_EQ(g.getPicture(3, &data, &size), PictureTypeDib);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size), images.at("bmp").substr(14));
    EXPECT_EQ(g.getPicture(1, nullptr, nullptr), PictureTypeJpeg);
    EXPECT_EQ(errorOf([&] { g.getPicture(5, &data, &size); }), "index is out of range");
    EXPECT_EQ(errorOf([] { MsoDrawingGroup().getPicture(0, nullptr, nullptr); }), "index is out of range");
    // Picture numbers count from 1; the blip follows its entry.
    EXPECT_EQ(g.pictureBlipIndex(1), 1);
    EXPECT_EQ(g.pictureBlipIndex(3), 5);
    EXPECT_EQ(errorOf([&] { g.pictureBlipIndex(6); }), "pictureId is out of range");
    EXPECT_EQ(errorOf([&] { g.pictureBlipIndex(0); }), "pictureId is out of range");
    g.retainPicture(2);
    g.retainPicture(2);
    EXPECT_EQ(dynamic_cast<const OfficeArtFBSE&>(g.container().bstore.entries[2]).cRef, 2u);
    EXPECT_EQ(g.container().bstore.header.recInstance(), 5);

    // The reference counts and the store survive a write and a read.
    MsoDrawingGroup back;
    const std::string stream = writeGroup(g);
    readGroup(back, stream);
    EXPECT_EQ(dynamic_cast<const OfficeArtFBSE&>(back.container().bstore.entries[2]).cRef, 2u);
    EXPECT_EQ(writeGroup(back), stream);
}

TEST(MsoDrawingGroup, ReadKeepsWhatItDoesNotKnow) {
    // A named store entry, a colour MRU and a record the engine does not know
    // after the known children; the whole group spans a CONTINUE record.
    const std::string image = png(40);
    const std::string blip = oa(0, 0x6E0, 0xF01E, md4(image) + "\xFF" + image);
    const std::string name = u16('p') + u16('1') + u16(0);
    const std::string entry = u16(0x0062) + u16(0xF007) + u32(uint32_t(36 + name.size() + blip.size())) + "\x06\x06" +
                              md4(image) + u16(0xFF) + u32(uint32_t(blip.size())) + u32(1) + u32(0) + std::string("\0\x06\0\0", 4) +
                              std::string(name);
    const std::string store = oa(15, 1, 0xF001, entry + blip);
    const std::string mru = oa(0, 2, 0xF11A, u32(0x123456) + u32(0x654321));
    const std::string unknown = oa(0, 0, 0xF0FE, "opaque");
    const std::string data = oa(15, 0, 0xF000, fdggOfNewBook + store + mru + splitMenuColors + unknown);
    const std::string stream = split(0x00EB, data, {data.size() - 10}) + biff(0x000A, "");

    MsoDrawingGroup g;
    readGroup(g, stream);
    const auto& dgg = g.container();
    ASSERT_EQ(g.pictureCount(), 1);
    EXPECT_EQ(dynamic_cast<const OfficeArtFBSE&>(dgg.bstore.entries[0]).name(), u"p1");
    EXPECT_EQ(dgg.colorMRU.colors, (std::vector<uint32_t>{0x123456, 0x654321}));
    EXPECT_EQ(std::string(dgg.trailing.begin(), dgg.trailing.end()), unknown);
    EXPECT_EQ(writeGroup(g), biff(0x00EB, data));
}

TEST(MsoDrawingGroup, ReadErrors) {
    struct Case {
        const char* what;
        std::string stream;
        std::string message;
    } cases[] = {
        {"no container header", biff(0x00EB, fdggOfNewBook), "error in record OfficeArtDggContainer"},
        {"store entry of another version",
         biff(0x00EB, oa(15, 0, 0xF000, fdggOfNewBook + oa(15, 1, 0xF001, oa(3, 6, 0xF007, std::string(36, '\0'))))),
         "error in record OfficeArtFBSE #1"},
        {"blip of another version",
         biff(0x00EB, oa(15, 0, 0xF000, fdggOfNewBook + oa(15, 1, 0xF001, oa(1, 0x6E0, 0xF01E, std::string(17, '\0'))))),
         "error in record OfficeArtBlip"},
    };
    for (const auto& c : cases) {
        MsoDrawingGroup g;
        EXPECT_EQ(errorOf([&] { readGroup(g, c.stream); }), c.message) << c.what;
    }
}

// A store as files may hold it: an entry whose blip is elsewhere (another
// entry follows it), a blip without an entry, an entry that ends the store.
// Pictures are counted among the blips, picture numbers among the entries;
// a picture added afterwards continues both counts.
TEST(MsoDrawingGroup, PicturesOfAStoreWithEntriesAndBlipsApart) {
    auto blip = [](const std::string& image) { return oa(0, 0x6E0, 0xF01E, md4(image) + "\xFF" + image); };
    auto entry = [](const std::string& image, const std::string& blipRecord) {
        return u16(0x0062) + u16(0xF007) + u32(uint32_t(36 + blipRecord.size())) + "\x06\x06" + md4(image) + u16(0xFF) +
               u32(uint32_t(blipRecord.size())) + u32(1) + u32(0) + std::string(4, '\0') + blipRecord;
    };
    const std::string a = png(40, 'a'), b = png(40, 'b'), c = png(40, 'c'), d = png(40, 'd'), e = png(40, 'e');
    // Positions: 0 entry a, 1 blip a, 2 entry b, 3 entry c, 4 blip c, 5 blip d, 6 entry e.
    const std::string store =
        oa(15, 4, 0xF001, entry(a, blip(a)) + entry(b, "") + entry(c, blip(c)) + blip(d) + entry(e, ""));
    const std::string data = oa(15, 0, 0xF000, fdggOfNewBook + store + splitMenuColors);
    MsoDrawingGroup g;
    readGroup(g, biff(0x00EB, data) + biff(0x000A, ""));
    auto text = [](const OfficeArtBlip* p) { return p ? std::string(p->data.begin(), p->data.end()) : "none"; };

    ASSERT_EQ(g.pictureCount(), 3);
    const std::string pictures[] = {a, c, d, "none"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(text(g.picture(i)), pictures[i]) << i;
    struct Number {
        int n;
        int blipIndex;  // -1: "pictureId is out of range"
        std::string blip;
        int shows;
    };
    auto expectNumbers = [&](const std::vector<Number>& numbers, const char* when) {
        for (const Number& k : numbers) {
            if (k.blipIndex < 0) {
                EXPECT_EQ(errorOf([&] { g.pictureBlipIndex(k.n); }), "pictureId is out of range") << when << k.n;
            } else {
                EXPECT_EQ(g.pictureBlipIndex(k.n), k.blipIndex) << when << k.n;
                EXPECT_EQ(text(g.blipOf(k.n)), k.blip) << when << k.n;
            }
            EXPECT_EQ(g.pictureOfShape(k.n), k.shows) << when << k.n;
        }
    };
    expectNumbers({{0, -1, "", -1}, {1, 1, a, 0}, {2, 3, "none", -1}, {3, 4, c, 1}, {4, -1, "", -1}, {5, -1, "", -1}},
                  "read: ");

    // Entry e now has a record after it: the new picture's entry.
    const std::string f = png(40, 'f');
    EXPECT_EQ(add(g, f), 4);
    EXPECT_EQ(g.pictureCount(), 4);
    EXPECT_EQ(text(g.picture(3)), f);
    EXPECT_EQ(g.container().bstore.header.recInstance(), 5);
    expectNumbers({{0, -1, "", -1},
                   {1, 1, a, 0},
                   {2, 3, "none", -1},
                   {3, 4, c, 1},
                   {4, 7, "none", -1},
                   {5, 8, f, 3},
                   {6, -1, "", -1}},
                  "after adding: ");

    // A copy of the group answers the same.
    MsoDrawingGroup copy = g;
    EXPECT_EQ(copy.pictureBlipIndex(5), 8);
    EXPECT_EQ(text(copy.picture(2)), d);
}
