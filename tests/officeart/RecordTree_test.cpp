// The OfficeArt record tree of sheet drawings: shapes, groups, rules and the
// drawing container read from MSODRAWING records and written back, property
// tables across CONTINUE records, the atoms' checks, and files whose lengths
// and counts do not fit the bytes that follow them.
#include "engine/xls/officeart/OfficeArtContainers.h"
#include "engine/xls/officeart/OfficeArtFOPT.h"
#include "tests/officeart/OfficeArtTestUtil.h"

#include <gtest/gtest.h>

using namespace tabulix;
using namespace ledgerline::test;
using namespace ledgerline::test::officeart;

namespace {

// BIFF id of the records that carry sheet drawing data; writeBack wraps every record here in it,
// while the group counters use 0x00EB and the selection 0x00ED.
constexpr uint16_t msoDrawing = 0x00EC;

// Version 2 with the shape type in the instance field (75 by default, the picture frame) and 8
// bytes of data, so each FSP is a 16-byte record.
std::string fsp(uint32_t spid, uint32_t flags, uint16_t shapeType = 75) {
    return oa(2, shapeType, 0xF00A, u32(spid) + u32(flags));
}
// Four u32 bounds (0, 0, 100, 50): 16 bytes of data, a 24-byte record that groupShape puts before
// the group's FSP.
std::string fspgr() { return oa(1, 0, 0xF009, u32(0) + u32(0) + u32(100) + u32(50)); }
// Nine u16 fields, 18 bytes of data and a 26-byte record; read in order, the 7th value (512) lands
// in dxR and the 9th (128) in dyB, as the shape test checks.
std::string anchor() {
    std::string d;
    for (uint16_t v : {2, 1, 0, 3, 0, 4, 512, 9, 128}) d += u16(v);
    return oa(0, 0, 0xF010, d);
}
// Header only: 8 bytes with a length of zero.
std::string clientData() { return oa(0, 0, 0xF011, ""); }
// Three properties: a blip id, a complex name of 10 bytes and a boolean set.
std::string fopt() {
    // Instance 3 is the entry count; entries take 6 bytes each (u16 id, u32 value), so the complex
    // data starts 18 bytes in and the record is 8 + 18 + 10 = 36 bytes; 0x8105's value 10 is the
    // complex data's length.
    return oa(3, 3, 0xF00B,
              u16(0x4104) + u32(1) + u16(0x8105) + u32(10) + u16(0x00BF) + u32(0x00080008) + std::string("p\0i\0c\0.\0\0\0", 10));
}
// Data 16 + 36 + 26 + 8 = 86 bytes, so a picture shape is a 94-byte container.
std::string pictureShape(uint32_t spid) { return oa(15, 0, 0xF004, fsp(spid, 0xA00) + fopt() + anchor() + clientData()); }
// Data 24 + 16 = 40 bytes, a 48-byte container whose FSP has shape type 0.
std::string groupShape() { return oa(15, 0, 0xF004, fspgr() + fsp(1024, 5, 0)); }
// Instance 1 with the shape count and last shape id: a 16-byte record.
std::string fdg(uint32_t csp, uint32_t spidCur) { return oa(0, 1, 0xF008, u32(csp) + u32(spidCur)); }
// Six u32 fields: a 32-byte rule; arcRule below is 16 bytes.
std::string connectorRule() { return oa(1, 0, 0xF012, u32(1) + u32(1025) + u32(1026) + u32(1027) + u32(0) + u32(2)); }
std::string arcRule() { return oa(0, 0, 0xF014, u32(2) + u32(1025)); }

// Reads `T` from the data of one MSODRAWING record (and its CONTINUE records).
template <class T>
struct Read {
    // Members start in declaration order, so the reader is loaded and past the first BIFF header
    // before the body reads; bytes is what read reports consuming, and remaining shows what is
    // left of the BIFF record.
    explicit Read(const std::string& stream) : reader(stream) { bytes = record.read(reader.xls, reader.remaining); }
    RecordReader reader;
    T record;
    uint32_t bytes = 0;
};

// The MSODRAWING record(s) that writing `record` gives.
template <class T>
std::string writeBack(T& record) {
    // size() sets the header length, so a record over maxRecordData comes back split into CONTINUE
    // records the way the input stream was.
    return writtenRecord(msoDrawing, record.size(), [&](Xls& x, uint16_t& room) { record.write(x, room); });
}

}  // namespace

// verInst keeps the version in the low 4 bits and the instance above: 0xABC << 4 | 0xF gives
// 0xABCF, and 0x123 with version 2 gives 0x1232.
TEST(OfficeArtRecordTree, HeaderBitFieldsAreIndependent) {
    OfficeArtRecordHeader h;
    h.setRecVer(0xF);
    h.setRecInstance(0xABC);
    EXPECT_EQ(h.verInst, 0xABCF);
    h.setRecVer(2);
    EXPECT_EQ(h.recInstance(), 0xABC);
    h.setRecInstance(0x123);
    EXPECT_EQ(h.recVer(), 2);
    EXPECT_EQ(h.verInst, 0x1232);
}

TEST(OfficeArtRecordTree, ShapeReadsItsChildrenAndWritesTheSameBytes) {
    const std::string stream = biff(msoDrawing, pictureShape(1025));
    Read<OfficeArtSpContainer> r(stream);
    // 94 bytes: the whole container, header included.
    EXPECT_EQ(r.bytes, pictureShape(1025).size());
    // Zero left means the read ended exactly at the BIFF record's end.
    EXPECT_EQ(r.reader.remaining, 0);
    const OfficeArtSpContainer& sp = r.record;
    EXPECT_FALSE(sp.absent);
    EXPECT_FALSE(sp.fsp.absent);
    EXPECT_EQ(sp.fsp.spid, 1025u);
    EXPECT_EQ(sp.fsp.grfPersistent, 0xA00u);
    EXPECT_EQ(sp.fsp.header.recInstance(), 75);
    EXPECT_FALSE(sp.fopt.absent);
    EXPECT_FALSE(sp.clientAnchor.absent);
    EXPECT_EQ(sp.clientAnchor.dxR, 512);
    EXPECT_EQ(sp.clientAnchor.dyB, 128);
    EXPECT_FALSE(sp.clientData.absent);
    // Children whose records are not in the stream stay marked absent, so writing them adds no
    // bytes.
    for (const OfficeArtRecordBase* child : std::initializer_list<const OfficeArtRecordBase*>{
             &sp.fspgr, &sp.fpspl, &sp.secondaryFopt1, &sp.tertiaryFopt1, &sp.childAnchor, &sp.clientTextbox,
             &sp.secondaryFopt2, &sp.tertiaryFopt2})
        EXPECT_TRUE(child->absent);
    EXPECT_EQ(writeBack(r.record), stream);
}

TEST(OfficeArtRecordTree, AnUnknownFirstChildStopsTheShape) {
    const std::string unknown = oa(0, 0, 0xF0FF, "abcd");
    const std::string data = oa(15, 0, 0xF004, unknown + fsp(1025, 0));
    Read<OfficeArtSpContainer> r(biff(msoDrawing, data));
    // Only the container's 8-byte header is taken: of its 28 data bytes, the 12-byte unknown
    // record and the 16-byte FSP stay unread.
    EXPECT_EQ(r.bytes, 8u);
    EXPECT_TRUE(r.record.fsp.absent);
    EXPECT_EQ(r.reader.remaining, data.size() - 8);  // left in the stream
}

TEST(OfficeArtRecordTree, DrawingWithGroupShapesAndRulesRoundTrips) {
    // Instance 2 is the rule count: a connector rule then an arc rule.
    const std::string solver = oa(15, 2, 0xF005, connectorRule() + arcRule());
    const std::string group = oa(15, 0, 0xF003, groupShape() + pictureShape(1025));
    // recVer 14 for the drawing: any version is accepted.
    const std::string data =
        oa(14, 0, 0xF002, fdg(4, 1027) + group + pictureShape(1026) + pictureShape(1027) + solver);
    const std::string stream = biff(msoDrawing, data);
    Read<OfficeArtDgContainer> r(stream);
    const OfficeArtDgContainer& dg = r.record;
    EXPECT_EQ(r.bytes, data.size());
    EXPECT_FALSE(dg.absent);
    EXPECT_EQ(dg.header.recVer(), 14);
    EXPECT_EQ(dg.fdg.csp, 4u);
    EXPECT_EQ(dg.fdg.spidCur, 1027u);
    EXPECT_TRUE(dg.frit.absent);
    // The group container yields two children: the group shape, then picture 1025.
    ASSERT_EQ(dg.spgr.children.size(), 2u);
    EXPECT_EQ(dynamic_cast<const OfficeArtSpContainer&>(dg.spgr.children[1]).fsp.spid, 1025u);
    // The first shape after the group fills sp, 1027 goes to further, and with no 0xF118 record
    // frit stays absent.
    EXPECT_EQ(dg.sp.fsp.spid, 1026u);
    ASSERT_EQ(dg.further.size(), 1u);
    ASSERT_EQ(dg.solver.rules.size(), 2u);
    EXPECT_NE(dynamic_cast<const OfficeArtFConnectorRule*>(&dg.solver.rules[0]), nullptr);
    EXPECT_NE(dynamic_cast<const OfficeArtFArcRule*>(&dg.solver.rules[1]), nullptr);
    // size() recomputed from the tree matches the read length, so writing back needs no stored
    // lengths.
    EXPECT_EQ(dg.size(), data.size());
    EXPECT_EQ(writeBack(r.record), stream);

    // A clone is deep: changing it leaves the original as it was.
    auto copy = r.record.clone();
    // clone returns a base pointer, hence the cast to reach the copied tree.
    auto& dgCopy = dynamic_cast<OfficeArtDgContainer&>(*copy);
    dynamic_cast<OfficeArtSpContainer&>(dgCopy.spgr.children[1]).fsp.spid = 9;
    dgCopy.solver.rules.clear();
    EXPECT_EQ(writeBack(r.record), stream);
}

TEST(OfficeArtRecordTree, ContinuedDrawingHasNoContainerHeaders) {
    // A later MSODRAWING record of a drawing: one shape, no drawing header.
    Read<OfficeArtDgContainer> r(biff(msoDrawing, pictureShape(1030)));
    // With no 0xF002 header the container itself, its FDG and its group stay absent and only sp is
    // filled.
    EXPECT_TRUE(r.record.absent);
    EXPECT_TRUE(r.record.fdg.absent);
    EXPECT_TRUE(r.record.spgr.absent);
    EXPECT_EQ(r.record.sp.fsp.spid, 1030u);
    // Absent containers add no header bytes, so the size is the shape's 94 bytes.
    EXPECT_EQ(r.record.size(), pictureShape(1030).size());
    EXPECT_EQ(writeBack(r.record), biff(msoDrawing, pictureShape(1030)));
}

TEST(OfficeArtRecordTree, DrawingLongerThanOneRecordRoundTrips) {
    // A property table whose complex data alone fills more than one record.
    std::string complex(9000, '\0');
    // i * 7 fills the complex data with changing bytes, so a shift anywhere in it would show in
    // the comparison.
    for (size_t i = 0; i < complex.size(); ++i) complex[i] = char(i * 7);
    const std::string bigFopt = oa(3, 1, 0xF00B, u16(0x8105) + u32(9000) + complex);
    const std::string shape = oa(15, 0, 0xF004, fsp(1025, 0xA00) + bigFopt + anchor() + clientData());
    const std::string data = oa(15, 0, 0xF002, fdg(2, 1025) + oa(15, 0, 0xF003, groupShape()) + shape);
    // Data is 8 + 16 + 56 + (8 + 16 + 9014 + 26 + 8) = 9152 bytes: an 8224-byte MSODRAWING and a
    // 928-byte CONTINUE.
    const std::string stream = split(msoDrawing, data, {8224});
    Read<OfficeArtDgContainer> r(stream);
    EXPECT_EQ(r.bytes, data.size());
    EXPECT_EQ(r.record.sp.fopt.complex.size(), 9000u);
    EXPECT_EQ(std::string(r.record.sp.fopt.complex.begin(), r.record.sp.fopt.complex.end()), complex);
    EXPECT_EQ(writeBack(r.record), stream);
}

TEST(OfficeArtRecordTree, PropertyTableAcrossContinueRecords) {
    // The shape is 8 + 16 + 36 + 8 = 68 bytes, small enough that writeBack gives one record.
    const std::string table = fopt();
    const std::string shape = oa(15, 0, 0xF004, fsp(1025, 0) + table + clientData());
    // Cut inside the second entry's value and inside the complex data.
    const size_t tableAt = 8 + 16;
    // The table starts at 24 (shape header and FSP); 41 is one byte into the second entry's value,
    // 54 is four bytes into the complex data and 27 is inside the table's header; each time a
    // 5-byte CONTINUE follows.
    for (size_t cut : {tableAt + 8 + 6 + 3, tableAt + 8 + 18 + 4, tableAt + 3}) {
        Read<OfficeArtSpContainer> r(split(msoDrawing, shape, {cut, 5}));
        const auto& f = r.record.fopt;
        ASSERT_FALSE(f.absent) << cut;
        ASSERT_EQ(f.entries.size(), 3u);
        EXPECT_EQ(f.entries[1].opid.propertyId(), 0x105);
        EXPECT_TRUE(f.entries[1].opid.fComplex());
        EXPECT_EQ(f.entries[1].op, 10u);
        EXPECT_EQ(f.entries[2].op, 0x00080008u) << cut;
        EXPECT_EQ(std::string(f.complex.begin(), f.complex.end()), std::string("p\0i\0c\0.\0\0\0", 10));
        EXPECT_FALSE(r.record.clientData.absent) << cut;
        EXPECT_EQ(writeBack(r.record), biff(msoDrawing, shape)) << cut;
    }
}

TEST(OfficeArtRecordTree, EmptyContinueRecordsAreSteppedOver) {
    const std::string shape = oa(15, 0, 0xF004, fsp(1025, 0xA00) + fopt() + clientData());
    // Cut inside the shape's header, inside the FSP's id, inside a property
    // value and at the start of the complex data, each time with an empty
    // CONTINUE record in between.
    for (size_t cut : {size_t(3), size_t(18), size_t(24 + 8 + 9), size_t(24 + 8 + 18)}) {
        Read<OfficeArtSpContainer> r(split(msoDrawing, shape, {cut, 0, 0}));
        EXPECT_EQ(r.bytes, shape.size()) << cut;
        EXPECT_EQ(r.record.fsp.spid, 1025u) << cut;
        ASSERT_EQ(r.record.fopt.entries.size(), 3u) << cut;
        EXPECT_EQ(r.record.fopt.entries[1].op, 10u) << cut;
        EXPECT_FALSE(r.record.clientData.absent) << cut;
        EXPECT_EQ(writeBack(r.record), biff(msoDrawing, shape)) << cut;
    }
}

TEST(OfficeArtRecordTree, BuiltPropertyTableLayout) {
    OfficeArtFOPT f;
    const uint8_t name[10] = {'a', 0, 'b', 0, 'c', 0, 'd', 0, 0, 0};
    // The three adds give instance 3, and recLen is 3 * 6 + 10 = 28.
    f.add(OfficeArtFOPTEOPID(0x104, true), 1);
    f.add(OfficeArtFOPTEOPID(0x105, false, true), 10, name, sizeof name);
    f.add(OfficeArtFOPTEOPID(0x3BF), 0x00010001);
    EXPECT_EQ(f.header.recInstance(), 3);
    std::string bytes = written([&](Xls& x) {
        // 100 bytes of room is more than the 36 written, so no CONTINUE header enters the bytes.
        uint16_t room = 100;
        f.write(x, room);
    });
    EXPECT_EQ(f.header.recLen(), 28u);
    ASSERT_EQ(bytes.size(), 36u);
    // 0x0033 packs version 3 with instance 3.
    EXPECT_EQ(bytes.substr(0, 8), u16(0x0033) + u16(0xF00B) + u32(28));
    EXPECT_EQ(bytes.substr(8, 6), u16(0x4104) + u32(1));
    // The complex data follows all entries, at 8 + 18.
    EXPECT_EQ(bytes.substr(8 + 18), std::string(reinterpret_cast<const char*>(name), 10));

    // 16383 (0x3FFF) is the largest id accepted; 16384 would reach the 0x4000 bit that the second
    // argument sets in 0x4104; errorOf gives an empty message when nothing fails.
    EXPECT_EQ(errorOf([] { OfficeArtFOPTEOPID(16384); }), "error in OfficeArtFOPTEOPID");
    EXPECT_EQ(errorOf([] { OfficeArtFOPTEOPID(16383, true, true); }), "");
}

TEST(OfficeArtRecordTree, AtomsOfVariableLengthRoundTrip) {
    // Instance 2 gives two 4-byte entries; the second, u16 4 then u16 2 little-endian, reads as
    // 0x00020004.
    const std::string frit = oa(0, 2, 0xF118, u16(3) + u16(1) + u16(4) + u16(2));
    const std::string data = oa(15, 0, 0xF002, fdg(1, 1024) + frit + oa(15, 0, 0xF003, groupShape()));
    Read<OfficeArtDgContainer> r(biff(msoDrawing, data));
    ASSERT_EQ(r.record.frit.entries.size(), 2u);
    EXPECT_EQ(r.record.frit.entries[1], 0x00020004u);
    EXPECT_EQ(writeBack(r.record), biff(msoDrawing, data));

    // The shape selection takes its shape-id count from the record's size.
    const std::string selection = oa(0, 0, 0xF119, u32(2) + u32(1) + u32(1025) + u32(1025) + u32(1026));
    RecordReader sel(biff(0x00ED, selection));
    OfficeArtFDGSL fdgsl;
    EXPECT_EQ(fdgsl.read(sel.xls, sel.remaining), selection.size());
    EXPECT_EQ(fdgsl.shapes, (std::vector<uint32_t>{1025, 1026}));
    EXPECT_EQ(writtenRecord(0x00ED, fdgsl.size(), [&](Xls& x, uint16_t& room) { fdgsl.write(x, room); }),
              biff(0x00ED, selection));
}

TEST(OfficeArtRecordTree, DrawingGroupCounterSizes) {
    struct Case {
        uint32_t cidcl;
        size_t clusters;
        uint32_t size;
    } cases[] = {{1, 0, 24}, {3, 2, 40}};
    for (const auto& c : cases) {
        std::string d = u32(0x802) + u32(c.cidcl) + u32(4) + u32(2);
        for (size_t i = 0; i < c.clusters; ++i) d += u32(uint32_t(i + 1)) + u32(3);
        RecordReader rr(biff(0x00EB, oa(0, 0, 0xF006, d)));
        OfficeArtFDGGBlock fdgg;
        EXPECT_EQ(fdgg.read(rr.xls, rr.remaining), c.size);
        EXPECT_EQ(fdgg.clusters.size(), c.clusters);
        EXPECT_EQ(fdgg.size(), c.size);
    }
}

TEST(OfficeArtRecordTree, SolverRules) {
    // 8-byte solver header, 16-byte arc rule and 16-byte callout rule make the 40 bytes read.
    RecordReader two(biff(msoDrawing, oa(15, 2, 0xF005, arcRule() + oa(0, 0, 0xF017, u32(3) + u32(1026)))));
    OfficeArtSolverContainer solver;
    EXPECT_EQ(solver.read(two.xls, two.remaining), 40u);
    ASSERT_EQ(solver.rules.size(), 2u);
    EXPECT_NE(dynamic_cast<const OfficeArtFCalloutRule*>(&solver.rules[1]), nullptr);
    EXPECT_EQ(writeBack(solver), biff(msoDrawing, oa(15, 2, 0xF005, arcRule() + oa(0, 0, 0xF017, u32(3) + u32(1026)))));
}

// Files whose records do not hold together: each fails with its message, and
// no count read from them sizes anything before it is checked.
TEST(OfficeArtRecordTree, CorruptRecordsFail) {
    // A 24-byte shape: container header and FSP.
    const std::string sp = oa(15, 0, 0xF004, fsp(1025, 0));
    struct Case {
        const char* what;
        std::string stream;
        std::function<void(Xls&, uint16_t&)> read;
        std::string message;
    } cases[] = {
        {"solver rule of another type", biff(msoDrawing, oa(15, 2, 0xF005, arcRule() + oa(0, 0, 0xF013, u32(0) + u32(0)))),
         [](Xls& x, uint16_t& r) { OfficeArtSolverContainer().read(x, r); }, "error in record OfficeArtSolverContainer"},
        {"solver length not used up", biff(msoDrawing, oa(15, 1, 0xF005, arcRule() + "xxxx")),
         [](Xls& x, uint16_t& r) { OfficeArtSolverContainer().read(x, r); }, "error in record OfficeArtSolverContainer"},
        {"solver rule overruns", biff(msoDrawing, oa(15, 1, 0xF005, connectorRule()).replace(4, 4, u32(20))),
         [](Xls& x, uint16_t& r) { OfficeArtSolverContainer().read(x, r); }, "error in record OfficeArtSolverContainer"},
        {"group child overruns the group", biff(msoDrawing, oa(15, 0, 0xF003, sp).replace(4, 4, u32(20))),
         [](Xls& x, uint16_t& r) { OfficeArtSpgrContainer().read(x, r); }, "error in record OfficeArtSpgrContainer"},
        {"counters cut by the record's end", split(0x00EB, oa(0, 0, 0xF006, u32(1) + u32(1) + u32(1) + u32(1)), {16}),
         [](Xls& x, uint16_t& r) { OfficeArtFDGGBlock().read(x, r); }, "error in record OfficeArtFDGGBlock"},
        {"no cluster count", biff(0x00EB, oa(0, 0, 0xF006, u32(1) + u32(0) + u32(1) + u32(1))),
         [](Xls& x, uint16_t& r) { OfficeArtFDGGBlock().read(x, r); }, "error in record OfficeArtFDGGBlock"},
        {"more clusters than the file holds", biff(0x00EB, oa(0, 0, 0xF006, u32(1) + u32(0x7FFFFFFF) + u32(1) + u32(1))),
         [](Xls& x, uint16_t& r) { OfficeArtFDGGBlock().read(x, r); }, "error in record OfficeArtFDGGBlock"},
        {"property data shorter than the entries", biff(msoDrawing, oa(3, 3, 0xF00B, u16(4) + u32(1))),
         [](Xls& x, uint16_t& r) { OfficeArtFOPT().read(x, r); }, "OfficeArtFOPT: file is corrupt"},
        {"property data longer than the file", biff(msoDrawing, oa(3, 0, 0xF00B, "").replace(4, 4, u32(0xFFFFFF00))),
         [](Xls& x, uint16_t& r) { OfficeArtFOPT().read(x, r); }, "OfficeArtFOPT: file is corrupt"},
        {"deleted-shape link cut by the record's end", split(msoDrawing, oa(0, 0, 0xF11D, u32(7)), {10}),
         [](Xls& x, uint16_t& r) { OfficeArtFPSPL().read(x, r); }, "error in record OfficeArtFPSPL"},
        {"regroup entries cut by the record's end", split(msoDrawing, oa(0, 2, 0xF118, u32(1) + u32(2)), {14}),
         [](Xls& x, uint16_t& r) { OfficeArtFRITContainer().read(x, r); }, "error in record OfficeArtFRITContainer"},
        {"selection without its header", biff(0x00ED, oa(0, 0, 0xF11A, u32(0) + u32(0) + u32(0))),
         [](Xls& x, uint16_t& r) { OfficeArtFDGSL().read(x, r); }, "error in record OfficeArtFDGSL"},
        {"selection shorter than its fixed fields", biff(0x00ED, oa(0, 0, 0xF119, u32(0))),
         [](Xls& x, uint16_t& r) { OfficeArtFDGSL().read(x, r); }, "error in record OfficeArtFDGSL"},
    };
    for (const auto& c : cases) {
        // A fresh reader per case, so no case starts where an earlier failure left the stream.
        RecordReader rr(c.stream);
        EXPECT_EQ(errorOf([&] { c.read(rr.xls, rr.remaining); }), c.message) << c.what;
    }
}

TEST(OfficeArtRecordTree, FewerBytesThanAHeaderHoldNoRecord) {
    // Cut before a record that is not CONTINUE, or at the stream's end.
    for (const std::string& stream : {biff(msoDrawing, std::string("\x0F\x00\x04\xF0", 4)) + biff(0x0809, "abcdefgh"),
                                      split(msoDrawing, std::string("\x0F\x00\x04\xF0\x00", 5), {2})}) {
        RecordReader r(stream);
        const uint16_t before = r.remaining;
        OfficeArtSpContainer sp;
        EXPECT_EQ(sp.read(r.xls, r.remaining), 0u);
        EXPECT_TRUE(sp.absent);
        EXPECT_EQ(r.remaining, before);
        // The stream still sits on the data's first two bytes, 0x0F 0x00.
        EXPECT_EQ(r.xls.peekRecordId(), 0x000F);  // nothing consumed
    }
}

TEST(OfficeArtRecordTree, DeeplyNestedGroupsAreRefused) {
    std::string nested = oa(15, 0, 0xF004, fsp(1025, 0));
    // Each wrap adds an 8-byte group header, giving 200 levels of groups around one shape.
    for (int i = 0; i < 200; ++i) nested = oa(15, 0, 0xF003, nested);
    // Made with new inside errorOf so the refused read leaves r null; deleting a null pointer does
    // nothing.
    Read<OfficeArtSpgrContainer>* r = nullptr;
    EXPECT_EQ(errorOf([&] { r = new Read<OfficeArtSpgrContainer>(biff(msoDrawing, nested)); }),
              "error in record OfficeArtSpgrContainer");
    delete r;

    std::string allowed = oa(15, 0, 0xF004, fsp(1025, 0));
    // Exactly maxDepth levels of groups still read and write back unchanged.
    for (int i = 0; i < OfficeArtSpgrContainer::maxDepth; ++i) allowed = oa(15, 0, 0xF003, allowed);
    Read<OfficeArtSpgrContainer> ok(biff(msoDrawing, allowed));
    EXPECT_EQ(ok.bytes, allowed.size());
    EXPECT_EQ(writeBack(ok.record), biff(msoDrawing, allowed));
}
