// The BIFF record layer: values split across CONTINUE records, missing and
// truncated CONTINUE records, look-ahead and rewind, the room discipline of
// the writers, and the BOF, INTERFACEHDR and protection records.
#include "engine/xls/BiffRecords.h"
#include "engine/xls/Xls.h"
#include "tests/xls/XlsTestUtil.h"

#include <gtest/gtest.h>

using namespace tabulix;
using namespace ledgerline::test;

namespace {

// Record bytes: id, size and data.
std::string record(uint16_t id, const std::string& data) {
    // The four header bytes are little-endian: the id's low byte first, then the low and high byte
    // of the data size, so record(0x00FC, "ab") begins FC 00 02 00.
    std::string r = {char(id & 0xFF), char(id >> 8), char(data.size() & 0xFF), char(data.size() >> 8)};
    return r + data;
}

// An Xls positioned at the first byte of the given workbook stream.
struct Stream : LoadedXls {
    // The workbook bytes go through saveNew and load(), so reads start at the first record header.
    explicit Stream(const std::string& workbook) : LoadedXls(saveNew(workbook)) { load(); }
    // Reads a record header; returns the data size.
    uint16_t header(uint16_t expectedId) {
        // Only the id is checked. The size comes back even on a mismatch, and callers use it as
        // the remaining count that the continuing readers lower.
        uint16_t id = 0, size = 0;
        xls.readRaw16(id);
        xls.readRaw16(size);
        EXPECT_EQ(id, expectedId);
        return size;
    }
};

// A BOF with version 0x0600 and type 0x0010. The tests put it after a record to show that a reader
// does not take it for a CONTINUE.
const std::string bof8 = record(0x0809, std::string("\x00\x06\x10\x00\xAA\x01\xBB\x02", 8));

}  // namespace

TEST(RecordStream, ValuesSplitAcrossContinueRecords) {
    // The int16 at offset 2 of the SST has its low byte 0x34 as the record's last byte and its
    // high byte 0x12 as the first byte of the CONTINUE. The int32 after it is the CONTINUE's other
    // four bytes, 78 56 34 12.
    Stream s(record(0x00FC, "ab\x34") + record(0x003C, std::string("\x12\x78\x56\x34\x12", 5)) + bof8);
    uint16_t remaining = s.header(0x00FC);
    char skip[2];
    EXPECT_EQ(s.xls.readWithContinueRecords(skip, 2, remaining), 2u);
    uint16_t v16 = 0;
    // With one byte left, readInt16 reads it, steps over the CONTINUE header and resets remaining
    // to that record's size before it reads the high byte.
    EXPECT_EQ(s.xls.readInt16(v16, remaining), 2u);
    EXPECT_EQ(v16, 0x1234);
    EXPECT_EQ(remaining, 4);  // the CONTINUE record's 5 bytes less the one consumed
    uint32_t v32 = 0;
    EXPECT_EQ(s.xls.readInt32(v32, remaining), 4u);
    EXPECT_EQ(v32, 0x12345678u);
    EXPECT_EQ(remaining, 0);
    // Every byte of both records has been used, so the stream sits on the BOF header.
    EXPECT_EQ(s.xls.peekRecordId(), 0x0809);
}

TEST(RecordStream, MissingOrTruncatedContinueFails) {
    struct Case {
        const char* what;
        std::string stream;
        // Each read gets the remaining count that header() returned for the 0x00FC record. The
        // first three cases ask for more than the record holds while a BOF comes next.
        std::function<void(Xls&, uint16_t&)> read;
        // The exact text of the error, as errorOf returns it.
        std::string message;
    } cases[] = {
        {"readInt16 before a BOF", record(0x00FC, "\x34") + bof8,
         [](Xls& x, uint16_t& r) { uint16_t v; x.readInt16(v, r); }, "readInt16: CONTINUE record not found"},
        {"readInt32 before a BOF", record(0x00FC, "\x34") + bof8,
         [](Xls& x, uint16_t& r) { uint32_t v; x.readInt32(v, r); }, "readInt32: CONTINUE record not found"},
        {"run of bytes before a BOF", record(0x00FC, "abc") + bof8,
         [](Xls& x, uint16_t& r) { char b[5]; x.readWithContinueRecords(b, 5, r); },
         "readWithContinueRecords: CONTINUE record not found"},
        {"stream ends inside the CONTINUE header", record(0x00FC, std::string(4093, 'x')),
         [](Xls& x, uint16_t& r) { std::string b(4100, '\0'); x.readWithContinueRecords(b.data(), b.size(), r); },
         "readWithContinueRecords: CONTINUE record not found"},
    };
    // Each case gets a fresh stream, so a failed read cannot leave the next case in the middle of
    // a record. The fourth case asks for 4100 bytes of a 4093-byte record, no whole CONTINUE
    // header follows, and it fails with the same text as the BOF cases.
    for (const auto& c : cases) {
        Stream s(c.stream);
        uint16_t remaining = s.header(0x00FC);
        EXPECT_EQ(errorOf([&] { c.read(s.xls, remaining); }), c.message) << c.what;
    }
}

TEST(RecordStream, EnterContinueOnlyStepsIntoContinue) {
    // After the 3-byte SST come a BOF and then a CONTINUE. This tries enterContinue with data
    // left, at a BOF and at a CONTINUE.
    Stream s(record(0x00FC, "abc") + bof8 + record(0x003C, "xy"));
    uint16_t remaining = s.header(0x00FC);
    // With 3 bytes still unread and a BOF next, remaining stays 3.
    s.xls.enterContinue(remaining);
    EXPECT_EQ(remaining, 3);
    char b[3];
    s.xls.readWithContinueRecords(b, 3, remaining);
    s.xls.enterContinue(remaining);  // a BOF follows: nothing changes
    EXPECT_EQ(remaining, 0);
    EXPECT_EQ(s.xls.peekRecordId(), 0x0809);
    Bof bof;
    // The BOF is read with its own size, so remaining is still 0 when the CONTINUE comes up.
    EXPECT_EQ(bof.read(s.xls, s.header(0x0809)), 8u);
    s.xls.enterContinue(remaining);
    // At a CONTINUE, enterContinue consumes the header and sets remaining to that record's size,
    // 2.
    EXPECT_EQ(remaining, 2);
}

TEST(RecordStream, MarkAndRewind) {
    // PROTECT with value 1, then PASSWORD with verifier bytes 34 12.
    Stream s(record(0x0012, std::string("\x01\x00", 2)) + record(0x0013, "\x34\x12"));
    // The mark is taken at the first header. The number given here is the one rewindToMark
    // returns.
    s.xls.markPosition(7);
    Protect protect;
    protect.read(s.xls, s.header(Protect::id));
    EXPECT_TRUE(protect.value());
    // The rewind goes back to the PROTECT header even though its data was already read.
    EXPECT_EQ(s.xls.rewindToMark(), 7);
    EXPECT_EQ(s.xls.peekRecordId(), Protect::id);
    s.header(Protect::id);
    uint16_t v;
    // header() leaves the 2 data bytes of PROTECT unread, and they are skipped here to reach
    // PASSWORD.
    s.xls.readRaw16(v);
    Password password;
    password.read(s.xls, s.header(Password::id));
    EXPECT_EQ(password.verifier(), 0x1234);
}

TEST(RecordStream, StringReaders) {
    // Three records: narrow "ab", NUL, "z"; UTF-16 "abc"; UTF-16 "x", NUL, "y".
    Stream s(record(0x0001, std::string("ab\0z", 4)) + record(0x0002, std::string("a\0b\0c\0", 6)) +
             record(0x0003, std::string("x\0\0\0y\0", 6)));
    uint16_t remaining = s.header(0x0001);
    std::string narrow;
    // The limit is 5, but readString stops after the NUL with 3 bytes consumed. That leaves "z",
    // which readRaw skips. readRaw does not touch remaining, and the next header() resets it.
    EXPECT_EQ(s.xls.readString(narrow, 5, remaining), 3u);
    EXPECT_EQ(narrow, "ab");
    char z[2];
    s.xls.readRaw(z, 1);
    remaining = s.header(0x0002);
    std::u16string wide;
    // Exactly 2 units, 4 bytes, are read and no NUL is looked for. The unread 'c' unit is skipped
    // next.
    EXPECT_EQ(s.xls.readStringWithoutNull(wide, 2, remaining), 4u);
    EXPECT_EQ(wide, u"ab");
    s.xls.readRaw(z, 2);
    remaining = s.header(0x0003);
    EXPECT_EQ(s.xls.readString(wide, 5, remaining), 4u);  // stops after the NUL unit
    EXPECT_EQ(wide, u"x");
}

TEST(RecordStream, RoomDisciplineSplitsAndPatchesLengths) {
    // The bytes follow the pattern i * 7, so any shifted or lost byte shows up in the comparison.
    std::string data(8230, '\0');
    for (size_t i = 0; i < data.size(); ++i) data[i] = char(i * 7);
    // The sentinel 99 proves the callback ran and that writing starts at offset 0 of the stream.
    uint64_t tellAtStart = 99;
    std::string file = saveNew("", [&](Xls& x) {
        tellAtStart = x.tell();
        x.writeRecordHeader(0x00EB, 8224);
        // room counts the bytes the open record can still take. The writers lower it and open a
        // CONTINUE when it runs out, which the 8224-byte first record read back below confirms.
        uint16_t room = Xls::maxRecordData;
        x.writeCont(data.data(), 8223, room);
        // After 8223 bytes, one byte of room is left. The low byte 0x01 ends the first record and
        // the high byte 0x02 opens the CONTINUE.
        x.writeInt16Cont(0x0201, room);  // straddles the record boundary
        x.writeCont(data.data() + 8225, 5, room);
        // endContinue settles the CONTINUE's size, which reads back as 6: the high byte plus the 5
        // bytes after it.
        x.endContinue(room);
        x.writeRecord(0x000A, nullptr, 0);
    });
    EXPECT_EQ(tellAtStart, 0u);
    LoadedXls loaded(file);
    loaded.load();
    Xls& x = loaded.xls;
    uint16_t id, size;
    x.readRaw16(id), x.readRaw16(size);
    EXPECT_EQ(id, 0x00EB);
    EXPECT_EQ(size, 8224);
    std::string back(8224, '\0');
    x.readRaw(back.data(), back.size());
    x.readRaw16(id), x.readRaw16(size);
    EXPECT_EQ(id, Xls::CONTINUE);
    EXPECT_EQ(size, 6);
    std::string tail(6, '\0');
    x.readRaw(tail.data(), 6);
    back += tail;
    // The int16 took the places of data[8223] and data[8224]. Since data[8225] onward was written
    // from offset 8225, all 8230 bytes line up once those two are set.
    data[8223] = 0x01, data[8224] = 0x02;
    EXPECT_EQ(back, data);
    x.readRaw16(id), x.readRaw16(size);
    EXPECT_EQ(id, 0x000A);
    EXPECT_EQ(size, 0);
}

TEST(RecordStream, BofAndOneValueRecordSizes) {
    struct Case {
        const char* what;
        std::function<uint64_t(Xls&, uint16_t)> read;
        uint16_t size;
        // Empty when the size must be accepted.
        std::string message;
    } cases[] = {
        {"BOF 16", [](Xls& x, uint16_t n) { return Bof().read(x, n); }, 16, ""},
        {"BOF 8", [](Xls& x, uint16_t n) { return Bof().read(x, n); }, 8, ""},
        {"BOF 2", [](Xls& x, uint16_t n) { return Bof().read(x, n); }, 2, ""},
        {"BOF 10", [](Xls& x, uint16_t n) { return Bof().read(x, n); }, 10, "Bof size is incorrect"},
        {"BOF 20", [](Xls& x, uint16_t n) { return Bof().read(x, n); }, 20, "Bof size is incorrect"},
        {"INTERFACEHDR 0", [](Xls& x, uint16_t n) { return InterfaceHdr().read(x, n); }, 0, ""},
        {"INTERFACEHDR 4", [](Xls& x, uint16_t n) { return InterfaceHdr().read(x, n); }, 4,
         "InterfaceHdr size is incorrect"},
        // a longer record gives its first bytes, as later versions append fields
        {"WINDOWPROTECT 3", [](Xls& x, uint16_t n) { return WinProtect().read(x, n); }, 3, ""},
        {"PROTECT 1", [](Xls& x, uint16_t n) { return Protect().read(x, n); }, 1, "Protect size is incorrect"},
        {"PASSWORD 0", [](Xls& x, uint16_t n) { return Password().read(x, n); }, 0, "Password size is incorrect"},
        {"PROT4REV 4", [](Xls& x, uint16_t n) { return Prot4Rev().read(x, n); }, 4, ""},
        {"PROT4REVPASS 2", [](Xls& x, uint16_t n) { return Prot4RevPass().read(x, n); }, 2, ""},
    };
    // These reads see no record header: the stream is 64 bytes of 0x01, and each reader takes the
    // size it is given. Sizes 16, 8 and 2 pass for BOF while 10 and 20 fail, and PROTECT and
    // PASSWORD fail when shorter than their value.
    for (const auto& c : cases) {
        Stream s(std::string(64, '\x01'));
        EXPECT_EQ(errorOf([&] { c.read(s.xls, c.size); }), c.message) << c.what;
    }

    // An 8-byte BOF leaves bfh and sfo as they were.
    Stream s(std::string("\x00\x05\x10\x00\x01\x02\x03\x04", 8));
    Bof bof;
    bof.read(s.xls, 8);
    EXPECT_EQ(bof.vers, 0x0500);
    EXPECT_EQ(bof.type(), Bof::worksheet);
    EXPECT_EQ(bof.rupYear, 0x0403);
    // These are the values a default Bof holds, the same ones RecordsRoundTrip sees written as C9
    // C0 00 00 and 06 03 00 00.
    EXPECT_EQ(bof.bfh, 0x0000C0C9u);
    EXPECT_EQ(bof.sfo, 0x00000306u);
}

TEST(RecordStream, RecordsRoundTrip) {
    // The default Bof and InterfaceHdr write their defaults, and the three protection records
    // carry the values set here.
    std::string file = saveNew("", [](Xls& x) {
        Bof().write(x);
        InterfaceHdr().write(x);
        WinProtect w;
        w.setValue(true);
        w.write(x);
        Prot4RevPass p;
        p.setVerifier(0xCE4B);
        p.write(x);
        Password password;
        password.setPassword(u"test");
        EXPECT_EQ(password.verifier(), 0xCBEB);  // the verifier Excel stores for "test"
        password.write(x);
    });
    LoadedXls loaded(file);
    loaded.load();
    // The default BOF is written at its full 16 bytes. Only as many bytes as these five records
    // hold are compared.
    std::string expected = record(0x0809, std::string("\x00\x06\x05\x00\x9A\x20\xCD\x07\xC9\xC0\x00\x00\x06\x03\x00\x00", 16)) +
                           record(0x00E1, std::string("\xB0\x04", 2)) + record(0x0019, std::string("\x01\x00", 2)) +
                           record(0x01BC, std::string("\x4B\xCE", 2)) + record(0x0013, std::string("\xEB\xCB", 2));
    EXPECT_EQ(loaded.readAll().substr(0, expected.size()), expected);
}
