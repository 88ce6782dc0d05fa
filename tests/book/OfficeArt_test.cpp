// The drawing group's OfficeArt records: layouts, lengths, records split
// across CONTINUE records, bytes kept as read, and hostile lengths refused
// before anything is sized by them.
#include "tests/xls/XlsTestUtil.h"

#include "engine/xls/LittleEndian.h"
#include "engine/xls/OfficeArtContainers.h"
#include "engine/xls/OfficeArtDrawingGroup.h"
#include "engine/xlerror.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tabulix;
using ledgerline::test::LoadedXls;
using ledgerline::test::saveNew;

namespace {

using Bytes = std::string;

// Writes the low byte first, as the OfficeArt and BIFF layouts store integers.
Bytes u16le(uint16_t v) {
    return Bytes{char(v & 0xFF), char(v >> 8)};
}
Bytes u32le(uint32_t v) {
    return u16le(uint16_t(v)) + u16le(uint16_t(v >> 16));
}

// An OfficeArt record: header and data.
Bytes record(uint16_t ver, uint16_t inst, uint16_t type, const Bytes& data, int64_t recLen = -1) {
    // The first header word keeps ver in its low 4 bits and inst above them, so ver 3 with inst 3
    // gives 0x33. recLen defaults to the data's size. Passing it explicitly lets a header claim a
    // length its data does not have, as the hostile cases do.
    return u16le(uint16_t(ver | inst << 4)) + u16le(type) + u32le(recLen < 0 ? uint32_t(data.size()) : uint32_t(recLen)) +
           data;
}

Bytes fdgg(uint32_t cidcl, uint32_t clusters) {
    // Sixteen bytes of fixed fields, the second being cidcl, then eight bytes per cluster, so the
    // record is 8 + 16 + 8 × clusters bytes long.
    Bytes d = u32le(0x403) + u32le(cidcl) + u32le(3) + u32le(1);
    for (uint32_t i = 0; i < clusters; ++i)
        d += u32le(i + 1) + u32le(2);
    return record(0, 0, 0xF006, d);
}

Bytes dgg(const Bytes& children) {
    return record(15, 0, 0xF000, children);
}

// BIFF records: an MSODRAWINGGROUP holding the first 8224 bytes, CONTINUE
// records the rest.
Bytes biffGroup(const Bytes& art, uint16_t continueId = 0x003C) {
    // Splits the OfficeArt bytes into pieces of at most 8224 bytes, so 20000 bytes become 8224,
    // 8224 and 3552. The at == 0 test lets empty input still give one record of length 0, and the
    // break stops the loop there.
    Bytes out;
    for (size_t at = 0; at < art.size() || at == 0; at += 8224) {
        Bytes piece = art.substr(at, 8224);
        out += u16le(at == 0 ? 0x00EB : continueId) + u16le(uint16_t(piece.size())) + piece;
        if (art.empty())
            break;
    }
    return out;
}

// Reads a drawing group from BIFF bytes that start with its MSODRAWINGGROUP record.
void readGroup(MsoDrawingGroup& group, const Bytes& biff) {
    // An EOF record is appended so the stream is complete. The first record's header is then read
    // raw, and its length is passed to read as the count of bytes left in that record.
    LoadedXls loaded(saveNew(biff + u16le(0x000A) + u16le(0)));
    loaded.load();
    uint16_t id = 0, size = 0;
    loaded.xls.readRaw16(id);
    loaded.xls.readRaw16(size);
    group.read(loaded.xls, size);
}

// What the group writes, as workbook-stream bytes.
Bytes written(const MsoDrawingGroup& group) {
    LoadedXls loaded(saveNew("", [&](Xls& xls) { group.write(xls); }));
    loaded.load();
    Bytes all = loaded.readAll();
    // Everything after the last nonzero byte is cut, so any zero bytes the stream holds past the
    // written records are not compared.
    return all.substr(0, all.find_last_not_of('\0') + 1);
}

Bytes fbse(uint8_t type, const Bytes& uid, uint32_t blipSize) {
    // Two type bytes, the 16-byte UID, then 0xFF as a 16-bit field, the blip size, a count of 1,
    // an offset of 0 and four zero bytes: 36 bytes in all.
    Bytes d = Bytes{char(type), char(type)} + uid + u16le(0xFF) + u32le(blipSize) + u32le(1) + u32le(0) +
              Bytes(4, '\0');
    // The header length is 36 plus the blip size, so the record claims the blip record that
    // follows as its own content.
    return record(2, type, 0xF007, d, 36 + blipSize);
}

}  // namespace

TEST(OfficeArt, PropertyTableLayout) {
    MsoDrawingGroup group;
    group.empty = false;
    group.container.fdgg.absent = false;
    OfficeArtFOPT& fopt = group.container.fopt;
    fopt.add(0x00BF, 0x08000041);
    fopt.add(0x0181, 10, std::vector<uint8_t>(10, 0xAB));
    fopt.add(0x01C0, 0x08000040);
    // The header is 8 bytes and the data 28: three 6-byte entries plus the 10 bytes of complex
    // data. The instance counts the properties.
    EXPECT_EQ(fopt.size(), 8u + 28u);
    EXPECT_EQ(fopt.header.recInstance(), 3);
    EXPECT_THROW(fopt.add(0x4000, 0), xlerror);

    Bytes bytes = written(group);
    // The record type 0xF00B is searched for as its little-endian bytes. The header starts two
    // bytes earlier, at the version and instance word, and the data starts six bytes after the
    // type.
    size_t at = bytes.find(Bytes("\x0B\xF0", 2));
    ASSERT_NE(at, Bytes::npos);
    EXPECT_EQ(bytes.substr(at - 2, 8), u16le(3 | 3 << 4) + u16le(0xF00B) + u32le(28));
    EXPECT_EQ(bytes.substr(at + 6 + 18, 10), Bytes(10, '\xAB'));  // complex data after the entries
    // The second entry's id 0x0181 is stored as the bytes 0x81 and 0x01. Its high byte reads 0x81
    // because fComplex adds 0x80 to 0x01.
    EXPECT_EQ(uint8_t(bytes[at + 6 + 6 + 1]), 0x81);  // second entry: fComplex set
}

TEST(OfficeArt, ClusterCounts) {
    // cidcl - 1 clusters are written, so size() is 8 + 16 = 24 for cidcl 1 and 8 + 16 + 2 × 8 = 40
    // for cidcl 3, counting the header.
    for (auto [cidcl, size] : {std::pair{1u, 24u}, std::pair{3u, 40u}}) {
        MsoDrawingGroup group;
        readGroup(group, biffGroup(dgg(fdgg(cidcl, cidcl - 1))));
        EXPECT_EQ(group.container.fdgg.size(), size);
    }
}

TEST(OfficeArt, RoundTripKeepsTheBytes) {
    // A store with a PNG whose file identifier is two UIDs (JPEG 0x46B), a
    // CMYK JPEG, properties, recent colours and bytes nobody knows.
    Bytes uid(16, '\x01'), uid2(16, '\x02');
    Bytes jpegData = Bytes("\xFF\xD8\xFF\xC0\x00\x11\x08\x00\x15\x00\x25", 11) + Bytes(20, '\x00');
    // Instance 0x46B makes the record hold two UIDs before the 0xFF tag byte and the JPEG bytes.
    Bytes jpeg2 = record(0, 0x46B, 0xF01D, uid + uid2 + "\xFF" + jpegData);
    Bytes cmyk = record(0, 0x6E2, 0xF02A, uid + "\xFF" + jpegData);
    Bytes store = record(15, 2, 0xF001,
                         fbse(5, uid, uint32_t(jpeg2.size())) + jpeg2 + fbse(5, uid, uint32_t(cmyk.size())) + cmyk);
    Bytes fopt = record(3, 1, 0xF00B, u16le(0x00BF) + u32le(0x08000041));
    Bytes mru = record(0, 2, 0xF11A, u32le(0x11) + u32le(0x22));
    Bytes split = record(0, 4, 0xF11E, u32le(0x0800000D) + u32le(0x0800000C) + u32le(0x08000017) + u32le(0x100000F7));
    Bytes unknown = record(0, 0, 0xF0FF, "??");
    Bytes art = dgg(fdgg(2, 1) + store + fopt + mru + split + unknown);

    MsoDrawingGroup group;
    readGroup(group, biffGroup(art));
    const auto& entries = group.container.blipStore.entries();
    // entries() lists each FBSE followed by the blip record it claims, so two pictures give four
    // entries, with the blips at 1 and 3.
    ASSERT_EQ(entries.size(), 4u);
    auto& first = dynamic_cast<const OfficeArtBlip&>(*entries[1]);
    EXPECT_FALSE(first.isSingleUid());
    // The width and height come from the JPEG bytes themselves, not from any field of the store.
    EXPECT_EQ(first.width(), 37u);
    EXPECT_EQ(first.height(), 21u);
    auto& second = dynamic_cast<const OfficeArtBlip&>(*entries[3]);
    EXPECT_EQ(second.header.recType, 0xF02A);
    EXPECT_EQ(second.pictureType(), PictureTypeJpeg);
    // The record of unknown type 0xF0FF is kept byte for byte as trailing data.
    EXPECT_EQ(group.container.trailing.size(), unknown.size());
    // The rewrite must match the input exactly, including the unknown record and the split into
    // BIFF records.
    EXPECT_TRUE(written(group) == biffGroup(art));
}

TEST(OfficeArt, LongGroupRunsIntoContinueRecords) {
    MsoDrawingGroup group;
    group.empty = false;
    // prepareForPictures fills in the records a picture needs, the split colours among them, which
    // must come back after the round trip.
    group.container.prepareForPictures();
    std::vector<uint8_t> complex(20000);
    for (size_t i = 0; i < complex.size(); ++i)
        complex[i] = uint8_t(i * 7);
    group.container.fopt.add(0x0181, uint32_t(complex.size()), complex);

    Bytes bytes = written(group);
    // The 20000 bytes of complex data alone exceed one record, so the group runs on in CONTINUE
    // records of 8224 bytes each.
    EXPECT_EQ(bytes.substr(0, 4), u16le(0x00EB) + u16le(8224));
    EXPECT_EQ(bytes.substr(4 + 8224, 4), u16le(0x003C) + u16le(8224));
    // Read back, and written again to the same bytes.
    MsoDrawingGroup again;
    readGroup(again, bytes);
    EXPECT_TRUE(again.container.fopt.complex == complex);
    EXPECT_FALSE(again.container.splitColors.absent);
    EXPECT_TRUE(written(again) == bytes);

    // Blip data continued in further MSODRAWINGGROUP records reads too.
    Bytes png = Bytes("\x89PNG", 4) + Bytes(9000, 'p');
    // The PNG blip has 9021 bytes of data, more than one 8224-byte record holds. Here the parts
    // after the first are marked 0x00EB too, and the reader still joins them.
    Bytes blip = record(0, 0x6E0, 0xF01E, Bytes(16, '\x03') + "\xFF" + png);
    Bytes art = dgg(fdgg(2, 1) + record(15, 1, 0xF001, fbse(6, Bytes(16, '\x03'), uint32_t(blip.size())) + blip));
    MsoDrawingGroup fromEb;
    readGroup(fromEb, biffGroup(art, 0x00EB));
    // data() gives the picture bytes alone, without the UID and tag byte in front of them.
    EXPECT_EQ(fromEb.container.blipStore.blip(0)->data(), std::vector<uint8_t>(png.begin(), png.end()));
}

TEST(OfficeArt, EmptyGroupWritesNothing) {
    MsoDrawingGroup group;
    LoadedXls loaded(saveNew("", [&](Xls& xls) {
        // An empty group writes no record and returns 0, so the EOF written next is the first
        // record in the stream.
        EXPECT_EQ(group.write(xls), 0u);
        xls.writeRecordHeader(0x000A, 0);
    }));
    loaded.load();
    EXPECT_EQ(loaded.readAll().substr(0, 4), u16le(0x000A) + u16le(0));
}

TEST(OfficeArt, HostileLengthsAreRefused) {
    Bytes uid(16, '\x05');
    auto storeWith = [&](const Bytes& blip) {
        return dgg(fdgg(2, 1) + record(15, 1, 0xF001, fbse(6, uid, uint32_t(blip.size())) + blip));
    };
    // Each case breaks one rule: a container of the wrong type; a cidcl of 0, of 0xFFFFFFFF, or of
    // 5 with one cluster written; a property table whose instance asks for four entries in 6
    // bytes, or whose length is 0x7FFFFFFF; a blip whose length is shorter than its UID and tag,
    // or is 0xFFFFFFFF; an EMF blip of zeros; and a blip claiming 117 bytes when fewer are there.
    const std::pair<Bytes, const char*> cases[] = {
        {record(15, 0, 0xF0AA, fdgg(2, 1)), "error in record OfficeArtDggContainer"},
        {dgg(fdgg(0, 0)), "error in record OfficeArtFDGGBlock"},
        {dgg(fdgg(0xFFFFFFFF, 0)), "error in record OfficeArtFDGGBlock"},
        {dgg(fdgg(5, 1)), "error in record OfficeArtFDGGBlock"},
        {dgg(fdgg(2, 1) + record(3, 4, 0xF00B, u16le(1) + u32le(2), 6)), "vector<T> too long"},
        {dgg(fdgg(2, 1) + record(3, 1, 0xF00B, u16le(1) + u32le(2), 0x7FFFFFFF)), "vector<T> too long"},
        {storeWith(record(0, 0x6E0, 0xF01E, uid, 10)), "OfficeArtBlip: data is corrupted"},
        {storeWith(record(0, 0x6E0, 0xF01E, uid + "\xFF" + "abc", 0xFFFFFFFF)), "OfficeArtBlip: data is corrupted"},
        {storeWith(record(0, 0x217, 0xF01A, uid + Bytes(40, '\0'))), "error in record OfficeArtBlipEMF"},
        {storeWith(record(0, 0x6E0, 0xF01E, uid + "\xFF" + "abc", 117)), "error in record OfficeArtBlip"},
    };
    for (const auto& [art, error] : cases) {
        MsoDrawingGroup group;
        std::string text;
        try {
            readGroup(group, biffGroup(art));
        } catch (const std::exception& e) {
            text = e.what();
        }
        EXPECT_EQ(text, error);
    }
}

// ---------------------------------------------------------------- a sheet's drawing

namespace {

// A stream holding one MSODRAWING record with the bytes, then EOF; the
// callback reads from it with the record's remaining counter.
template <class F>
void withDrawing(const Bytes& art, F&& read) {
    // The record length is 16 bits, so the art must stay under 65536 bytes.
    LoadedXls loaded(saveNew(u16le(0x00EC) + u16le(uint16_t(art.size())) + art + u16le(0x000A) + u16le(0)));
    loaded.load();
    uint16_t id = 0, size = 0;
    loaded.xls.readRaw16(id);
    loaded.xls.readRaw16(size);
    read(loaded.xls, size);
}

// The bytes a record writes inside an MSODRAWING record.
Bytes writtenRecord(const OfficeArtRecordBase& r) {
    LoadedXls loaded(saveNew("", [&](Xls& xls) {
        // The header is written with the largest data size, and room counts down as the record
        // writes. The size actually written is then taken from header bytes 2 and 3, not assumed
        // to be maxRecordData.
        xls.writeRecordHeader(0x00EC, Xls::maxRecordData);
        uint16_t room = Xls::maxRecordData;
        r.write(xls, room);
        xls.endContinue(room);
    }));
    loaded.load();
    Bytes all = loaded.readAll();
    uint16_t size = uint16_t(uint8_t(all[2]) | uint8_t(all[3]) << 8);
    return all.substr(4, size);
}

// Instance 75 and shape id 1025, which the shape test reads back.
const Bytes fsp = record(2, 75, 0xF00A, u32le(1025) + u32le(0xA00));
const Bytes fopt = record(3, 1, 0xF00B, u16le(0x0104) + u32le(1));
// Eighteen bytes of 0x02, so any 16-bit field read from them, dyB among them, is 0x0202.
const Bytes anchor = record(0, 0, 0xF010, Bytes(18, '\x02'));
const Bytes clientData = record(0, 0, 0xF011, "");

}  // namespace

TEST(OfficeArtDrawing, ShapeReadsTheChildrenItHas) {
    Bytes sp = record(15, 0, 0xF004, fsp + fopt + anchor + clientData);
    withDrawing(sp, [&](Xls& xls, uint16_t remaining) {
        OfficeArtSpContainer shape;
        // read returns the number of bytes it took, here the whole container, and counts remaining
        // down to 0.
        EXPECT_EQ(shape.read(xls, remaining), sp.size());
        EXPECT_EQ(remaining, 0);
        EXPECT_FALSE(shape.shape.absent);
        EXPECT_EQ(shape.shape.header.recInstance(), 75);
        EXPECT_EQ(shape.shape.spid, 1025u);
        EXPECT_FALSE(shape.fopt.absent);
        EXPECT_FALSE(shape.clientAnchor.absent);
        EXPECT_EQ(shape.clientAnchor.dyB, 0x0202);
        EXPECT_FALSE(shape.clientData.absent);
        // The shape's other optional children, which are not in the bytes, stay marked absent.
        for (const OfficeArtRecordBase* r : {static_cast<const OfficeArtRecordBase*>(&shape.groupRect),
                                              static_cast<const OfficeArtRecordBase*>(&shape.deletedLink),
                                              static_cast<const OfficeArtRecordBase*>(&shape.secondaryFopt),
                                              static_cast<const OfficeArtRecordBase*>(&shape.tertiaryFopt),
                                              static_cast<const OfficeArtRecordBase*>(&shape.childAnchor),
                                              static_cast<const OfficeArtRecordBase*>(&shape.clientTextbox)})
            EXPECT_TRUE(r->absent);
        EXPECT_EQ(writtenRecord(shape), sp);
        // The clone writes the same bytes as the shape it came from.
        auto copy = shape.clone();
        EXPECT_EQ(writtenRecord(*copy), sp);
    });

    // An unknown first child stops every child after it; its bytes stay in the stream.
    Bytes odd = record(15, 0, 0xF004, record(0, 0, 0xF0EE, "xy") + fsp);
    withDrawing(odd, [&](Xls& xls, uint16_t remaining) {
        OfficeArtSpContainer shape;
        // Only the container's 8-byte header is taken. The unknown child and the FSP after it stay
        // unread, as remaining shows.
        EXPECT_EQ(shape.read(xls, remaining), 8u);
        EXPECT_TRUE(shape.shape.absent);
        EXPECT_EQ(remaining, odd.size() - 8);
    });
}

TEST(OfficeArtDrawing, DrawingWithGroupsAndRules) {
    Bytes spgrRect = record(1, 0, 0xF009, Bytes(16, '\0'));
    Bytes patriarch = record(15, 0, 0xF004, spgrRect + record(2, 0, 0xF00A, u32le(1024) + u32le(5)));
    Bytes child = record(15, 0, 0xF004, fsp + fopt + anchor + clientData);
    Bytes nested = record(15, 0, 0xF003, record(15, 0, 0xF004, fsp + anchor));
    Bytes group = record(15, 0, 0xF003, patriarch + child + nested);
    Bytes rules = record(15, 2, 0xF005,
                         record(1, 0, 0xF012, Bytes(24, '\x01')) + record(0, 0, 0xF014, Bytes(8, '\x02')));
    // recVer 0 on the drawing: accepted.
    Bytes drawing = record(0, 0, 0xF002, record(0, 1, 0xF008, u32le(3) + u32le(1027)) + group + rules);
    withDrawing(drawing, [&](Xls& xls, uint16_t remaining) {
        OfficeArtDgContainer dg;
        EXPECT_EQ(dg.read(xls, remaining), drawing.size());
        EXPECT_TRUE(dg.hasHeader);
        EXPECT_EQ(dg.fdg.spidCur, 1027u);
        // The group's three children are the patriarch, the plain shape and the nested group. The
        // rules container's instance 2 matches its two rules.
        EXPECT_EQ(dg.group.children.count(), 3u);
        EXPECT_EQ(dg.solver.rules.count(), 2u);
        EXPECT_EQ(writtenRecord(dg), drawing);
    });
}

TEST(OfficeArtDrawing, CorruptDrawingsAreRefused) {
    Bytes rule = record(1, 0, 0xF012, Bytes(24, '\x01'));
    Bytes deep;
    for (int i = 0; i < 100; ++i)
        deep = record(15, 0, 0xF003, deep);
    const std::pair<Bytes, const char*> cases[] = {
        {record(15, 2, 0xF005, rule + record(0, 0, 0xF0AB, Bytes(8, '\0'))), "error in record OfficeArtSolverContainer"},
        {record(15, 2, 0xF005, rule + rule, 40), "error in record OfficeArtSolverContainer"},
        {record(15, 1, 0xF005, rule, 40), "error in record OfficeArtSolverContainer"},
        {record(15, 0, 0xF003, record(15, 0, 0xF004, fsp), 10), "error in record OfficeArtSpgrContainer"},
        {deep, "error in record OfficeArtSpgrContainer"},
    };
    for (const auto& [art, error] : cases) {
        withDrawing(art, [&](Xls& xls, uint16_t remaining) {
            std::string text;
            try {
                OfficeArtDgContainer dg;
                dg.read(xls, remaining);
            } catch (const xlerror& e) {
                text = e.what();
            }
            EXPECT_EQ(text, error);
        });
    }
}

TEST(OfficeArtDrawing, Selection) {
    Bytes sel = record(0, 0, 0xF119, u32le(2) + u32le(0) + u32le(1025) + u32le(1025) + u32le(1026));
    withDrawing(sel, [&](Xls& xls, uint16_t remaining) {
        OfficeArtFDGSL fdgsl;
        EXPECT_EQ(fdgsl.read(xls, remaining), sel.size());
        // Of the five 32-bit fields, the ids after the first three land in shapeIds, and writing
        // gives the same bytes back.
        EXPECT_EQ(fdgsl.shapeIds, (std::vector<uint32_t>{1025, 1026}));
        EXPECT_EQ(writtenRecord(fdgsl), sel);
    });
    // A record of another type in place of the selection is refused.
    withDrawing(record(0, 0, 0xF0AA, ""), [&](Xls& xls, uint16_t remaining) {
        OfficeArtFDGSL fdgsl;
        std::string text;
        try {
            fdgsl.read(xls, remaining);
        } catch (const xlerror& e) {
            text = e.what();
        }
        EXPECT_EQ(text, "error in record OfficeArtFDGSL");
    });
}
