// The drawing objects one by one: OBJ records of every object type read and
// written back as they were, the objects a sheet builds, TXO text and runs
// across records.
#include "engine/xls/drawing/ObjFmla.h"
#include "engine/xls/drawing/Obj.h"
#include "engine/xls/drawing/TextObject.h"
#include "tests/drawing/DrawingBytes.h"

#include <gtest/gtest.h>

using namespace tabulix;
using namespace ledgerline::test;
using namespace ledgerline::test::drawing;

namespace {

// Wraps the data in an OBJ record and reads it. The read must report every data byte as consumed,
// whatever the case's shape.
Obj readObj(const std::string& data) {
    RecordReader r(biff(Obj::id, data));
    Obj obj;
    EXPECT_EQ(obj.read(r.xls, r.remaining), data.size());
    return obj;
}

// write counts the 4-byte header plus the data, so dataSize() must agree with what is actually
// written.
std::string writtenObj(const Obj& obj) {
    return written([&](Xls& x) { EXPECT_EQ(obj.write(x), 4 + obj.dataSize()); });
}

// Prefixes a formula's bytes with their length as a 16-bit value; for example, 12 bytes get a
// length of 12.
std::string fmla(const std::string& bytes) { return u16(uint16_t(bytes.size())) + bytes; }

}  // namespace

// Each case is the data of one OBJ. Reading it, taking dataSize(), writing it and writing a clone
// must all give back the same bytes. This includes irregular forms: a comment without its end, a
// macro formula cut short by the record, and bytes after the end.
TEST(DrawingObjects, ObjRecordsOfEveryKindWriteBackAsRead) {
    // Four zero bytes close most of the cases.
    const std::string end = u32(0);
    // link and sbsLink carry the same formula bytes behind different leading fields. Check box and
    // radio button use link; spinner, list box and drop down use sbsLink.
    const std::string link = u16(0x14) + fmla(u16(5) + u32(0) + std::string("\x24\x01\x00\x02\x00\x00", 6));
    const std::string sbsLink = u16(0x0E) + fmla(u16(5) + u32(0) + std::string("\x24\x01\x00\x02\x00\x00", 6));
    // A 16-bit field, a length of 0x14 and then 20 zero bytes, 24 bytes in all.
    const std::string sbs = u16(0x0C) + u16(0x14) + zeros(20);
    const struct {
        const char* name;
        std::string data;
    } cases[] = {
        {"group", cmo(0, 1, 0x6011) + u16(6) + u16(2) + u16(0) + end},
        {"picture", pictureObj(2)},
        {"picture as LibreOffice writes it", cmo(8, 2, 0x6011) + end},
        {"picture with a picture formula",
         cmo(8, 2, 0x6011) + u16(7) + u16(2) + u16(2) + u16(8) + u16(2) + u16(1) + u16(9) + u16(4) + "\x01\x02\x03\x04" + end},
        {"chart", cmo(5, 3, 0x6011) + end},
        {"comment", noteObj(4)},
        {"comment without end", cmo(25, 4, 0x4011)},
        {"comment with a short tail", cmo(25, 4, 0x4011) + end},
        {"button with a macro", cmo(7, 5, 0x6011) + u16(4) + fmla(u16(5) + u32(0) + std::string("\x02\x00\x00\x00", 4)) + end},
        {"macro formula cut short by the record", cmo(7, 5, 0x6011) + u16(4) + u16(10) + "ab"},
        {"check box", cmo(11, 6, 0x6011) + u16(0x0C) + u16(0x0C) + zeros(12) + link + u16(0x12) + u16(8) + zeros(8) + end},
        {"radio button", cmo(12, 7, 0x6011) + u16(0x0C) + u16(0x0C) + zeros(12) + u16(0x0B) + u16(6) + zeros(6) + link +
                             u16(0x12) + u16(8) + zeros(8) + u16(0x11) + u16(4) + zeros(4) + end},
        {"edit box", cmo(13, 8, 0x6011) + u16(0x10) + u16(8) + zeros(8) + end},
        {"spinner", cmo(16, 9, 0x6011) + sbs + sbsLink + end},
        {"list box", cmo(18, 10, 0x6011) + sbs + sbsLink + u16(0x13) + u16(0x1FEE) + zeros(12) + end},
        {"list box without data", cmo(18, 10, 0x6011) + sbs + sbsLink + u16(0x13) + u16(0) + end},
        {"group box", cmo(19, 11, 0x6011) + u16(0x0F) + u16(6) + zeros(6) + end},
        {"drop down", cmo(20, 12, 0x6011) + sbs + sbsLink + u16(0x13) + u16(0x1FEE) + zeros(16) + end},
        {"trailing bytes", cmo(6, 13, 0x6011) + end + "\x01\x02\x03"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Obj obj = readObj(c.data);
        EXPECT_EQ(obj.dataSize(), c.data.size());
        EXPECT_EQ(writtenObj(obj), biff(Obj::id, c.data));
        // A copy writes the same.
        EXPECT_EQ(writtenObj(static_cast<const Obj&>(*obj.clone())), biff(Obj::id, c.data));
    }
}

TEST(DrawingObjects, PictureEndingAfterItsFormatGetsFlagsAndEnd) {
    // The picture's data stops after a 0xFFFF field. Written back it becomes the full
    // pictureObj(3), so the writer supplies the flags and end the record lacked.
    const Obj obj = readObj(cmo(8, 3, 0x6011) + u16(7) + u16(2) + u16(0xFFFF));
    EXPECT_EQ(writtenObj(obj), biff(Obj::id, pictureObj(3)));
}

TEST(DrawingObjects, NewPictureAndCommentObjects) {
    const Obj picture(7);
    // A newly built picture OBJ has 38 data bytes and a new note 52; each equals the prebuilt
    // bytes pictureObj and noteObj give for the same id.
    EXPECT_EQ(picture.dataSize(), 38u);
    EXPECT_EQ(writtenObj(picture), biff(Obj::id, pictureObj(7)));
    const Obj note = Obj::note(9);
    EXPECT_EQ(note.dataSize(), 52u);
    EXPECT_EQ(writtenObj(note), biff(Obj::id, noteObj(9)));
}

// Every case ends where window2() begins, and the TXO read must stop there. It returns the size
// minus the first 4-byte header, and writing must give back the same records.
TEST(DrawingObjects, TextObjectRoundTrips) {
    const struct {
        const char* name;
        std::string records;
        uint16_t owner;
    } cases[] = {
        {"comment", commentTxo(u"Hello, world", {{0, 5}, {7, 6}}), 25},
        {"empty text reads no CONTINUE", commentTxo(u"", {}), 25},
        {"8-bit text of a text box with control information",
         biff(0x01B6, u16(0x0212) + u16(0) + u16(1) + u16(2) + u16(3) + u16(4) + u16(16) + u16(0) + u16(0)) +
             biff(0x003C, std::string("\0abcd", 5)) + biff(0x003C, u16(0) + u16(5) + u32(0) + u16(4) + u16(0) + u32(0)),
         0},
        {"formula and trailing bytes",
         biff(0x01B6, u16(0x0212) + u16(0) + zeros(6) + u16(0) + u16(0) + u16(0) + fmla(u16(5) + u32(0) + std::string("\x02\x00", 2)) + "\x09"),
         25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReadDrawing d(c.records + window2());
        MemoryPool pool;
        TextObject txo(c.owner, pool);
        uint16_t size = d.reader.remaining;
        EXPECT_EQ(txo.read(d.reader.xls, size), c.records.size() - 4);
        // The next id is the record window2() starts with, so the TXO consumed its own CONTINUE
        // records and nothing more.
        EXPECT_EQ(d.nextId(), 0x023E);
        EXPECT_EQ(written([&](Xls& x) { EXPECT_EQ(txo.write(x), c.records.size()); }), c.records);
    }
}

TEST(DrawingObjects, LongTextIsCutIntoRecordsThatKeepCharactersWhole) {
    MemoryPool pool;
    TextObject txo(Obj::otNote, pool);
    std::u16string text;
    // The characters run from 0x400 to 0x4C7, so none fits in 8 bits and each takes two bytes.
    for (int i = 0; i < 5000; ++i) text += char16_t(0x400 + i % 200);
    txo.setText(text);
    txo.cbRuns = 16;
    txo.runs.push_back({0, 5, 0, 0});
    const std::string bytes = written([&](Xls& x) { txo.write(x); });
    auto records = recordsOf(bytes);
    ASSERT_EQ(records.size(), 4u);
    // Records are the TXO, two text parts and the runs. The first part is 1 + 2 × 4111 = 8223
    // bytes, one short of 8224, so no character is split.
    EXPECT_EQ(records[1].second.size(), 8223u);  // flags byte and 4111 characters
    EXPECT_EQ(records[2].first, 0x003C);
    // The remaining 5000 − 4111 = 889 characters follow a new flags byte of 1, giving 1 + 1778 =
    // 1779 bytes.
    EXPECT_EQ(records[2].second.size(), 1779u);  // flags byte and 889 characters
    EXPECT_EQ(uint8_t(records[2].second[0]), 1);

    ReadDrawing d(bytes + window2());
    TextObject back(Obj::otNote, d.pool);
    uint16_t size = d.reader.remaining;
    back.read(d.reader.xls, size);
    EXPECT_EQ(back.textView(), text);
    // The final run read back carries the whole text length, 5000.
    EXPECT_EQ(back.lastRun.cchText, 5000);
    EXPECT_EQ(d.nextId(), 0x023E);
}

TEST(DrawingObjects, ManyRunsSpreadOverRecords) {
    MemoryPool pool;
    TextObject txo(Obj::otNote, pool);
    txo.setText(std::u16string(3000, u'x'));
    for (uint16_t i = 0; i < 2000; ++i) txo.runs.push_back({i, uint16_t(i % 7), 0, 0});
    // cbRuns counts each run plus the final one at 8 bytes apiece: 8 × 2001 = 16008.
    txo.cbRuns = uint16_t(8 * (txo.runs.size() + 1));
    const std::string bytes = written([&](Xls& x) { txo.write(x); });
    auto records = recordsOf(bytes);
    ASSERT_EQ(records.size(), 4u);
    // Records are the TXO, one text record of 3001 bytes, and the runs. The runs fill 8224 bytes,
    // then the rest, 16008 − 8224 = 7784.
    EXPECT_EQ(records[2].second.size(), 8224u);
    EXPECT_EQ(records[3].second.size(), 8u * 2001 - 8224);

    ReadDrawing d(bytes + window2());
    TextObject back(Obj::otNote, d.pool);
    uint16_t size = d.reader.remaining;
    back.read(d.reader.xls, size);
    ASSERT_EQ(back.runs.size(), 2000u);
    EXPECT_EQ(back.runs[1999].ich, 1999);
    EXPECT_EQ(written([&](Xls& x) { back.write(x); }), bytes);
}

TEST(DrawingObjects, SetTextRefusesTextsBeyondTheCount) {
    MemoryPool pool;
    TextObject txo(Obj::otNote, pool);
    // 65536 characters is one more than a 16-bit count can hold, so setText refuses the text.
    EXPECT_EQ(errorOf([&] { txo.setText(std::u16string(65536, u'a')); }), "string is too long");
}
