// Byte fixtures of the sheet-drawing tests: shapes, OBJ, TXO and chart
// records as a worksheet substream holds them, and reading a drawing from
// such bytes.
#pragma once

#include "engine/xls/drawing/SheetDrawingList.h"
#include "tests/officeart/OfficeArtTestUtil.h"

#include <string>

namespace ledgerline::test::drawing {

using namespace ledgerline::test::officeart;

inline std::string zeros(size_t n) { return std::string(n, '\0'); }

// The drawing's own group shape (FSPGR and FSP, flags fGroup | fPatriarch).
inline std::string groupShape() {
    return oa(15, 0, 0xF004, oa(1, 0, 0xF009, zeros(16)) + oa(2, 0, 0xF00A, u32(0x400) + u32(5)));
}

inline std::string anchor(uint16_t col, uint16_t row) {
    return oa(0, 0, 0xF010, u16(0) + u16(col) + u16(0) + u16(row) + u16(0) + u16(col + 2) + u16(512) + u16(row + 3) + u16(128));
}

// A picture shape: FSP, FOPT (pib and pibName), anchor, ClientData.
inline std::string pictureShape(uint32_t spid, uint32_t pib) {
    const std::string fopt = u16(0x4104) + u32(pib) + u16(0xC105) + u32(4) + std::string("3\0\0\0", 4);
    return oa(15, 0, 0xF004,
              oa(2, 75, 0xF00A, u32(spid) + u32(0xA00)) + oa(3, 2, 0xF00B, fopt) + anchor(4, 1) + oa(0, 0, 0xF011, ""));
}

// A comment's shape: its recLen of 120 also covers the ClientTextbox of the
// next MSODRAWING record.
inline std::string commentShape(uint32_t spid) {
    std::string props;
    const std::pair<uint16_t, uint32_t> values[] = {{0x0080, 0x00D908BC}, {0x00BF, 0x00080008}, {0x0158, 0},
                                                    {0x0181, 0x08000050}, {0x0183, 0x08000050}, {0x01BF, 0x00110010},
                                                    {0x0201, 0},          {0x023F, 0x00030003}, {0x03BF, 0x000A0002}};
    for (auto [id, value] : values) props += u16(id) + u32(value);
    const std::string children =
        oa(2, 202, 0xF00A, u32(spid) + u32(0xA00)) + oa(3, 9, 0xF00B, props) + anchor(2, 1) + oa(0, 0, 0xF011, "");
    return u16(15) + u16(0xF004) + u32(120) + children;
}

inline std::string clientTextbox() { return oa(0, 0, 0xF00D, ""); }

// The first MSODRAWING's data: the container's and the group's headers with
// the lengths of the whole drawing, the FDG and the shapes given.
inline std::string firstPiece(const std::string& shapes, uint32_t laterBytes, uint32_t csp = 3, uint32_t spidCur = 0x402) {
    const std::string fdg = oa(0, 1, 0xF008, u32(csp) + u32(spidCur));
    const uint32_t group = uint32_t(shapes.size()) + laterBytes;
    const std::string spgr = u16(15) + u16(0xF003) + u32(group) + shapes;
    return u16(15) + u16(0xF002) + u32(uint32_t(fdg.size() + spgr.size()) + laterBytes) + fdg + spgr;
}

inline std::string cmo(uint16_t ot, uint16_t id, uint16_t flags) {
    return u16(0x15) + u16(0x12) + u16(ot) + u16(id) + u16(flags) + zeros(12);
}

inline std::string pictureObj(uint16_t id) {
    return cmo(8, id, 0x6011) + u16(7) + u16(2) + u16(0xFFFF) + u16(8) + u16(2) + u16(1) + u32(0);
}

inline const std::string noteGuid = "\xFC\x53\x24\xBA\x0A\xC7\x3E\x43\xB3\x4B\xA4\xE0\xCB\xE0\xAC\x98";

inline std::string noteObj(uint16_t id) {
    return cmo(25, id, 0x4011) + u16(0x0D) + u16(0x16) + noteGuid + u16(0) + u32(0x10) + u32(0);
}

// A comment's TXO (owner type 25: reserved fields after rot) with its text
// record (16-bit characters) and its runs record.
inline std::string commentTxo(const std::u16string& text, const std::vector<std::pair<uint16_t, uint16_t>>& runs) {
    const uint16_t cch = uint16_t(text.size());
    const uint16_t cbRuns = uint16_t(8 * (runs.size() + 1));
    std::string out = biff(0x01B6, u16(0x0212) + u16(0) + u16(0) + u32(0) + u16(cch) + u16(cbRuns) + u16(0) + u16(0));
    if (cch == 0) return out;
    std::string chars = "\x01";
    for (char16_t c : text) chars += u16(uint16_t(c));
    out += biff(0x003C, chars);
    std::string runBytes;
    for (auto [ich, ifnt] : runs) runBytes += u16(ich) + u16(ifnt) + u32(0);
    return out + biff(0x003C, runBytes + u16(cch) + u16(0) + u32(0));
}

// A drawing of three MSODRAWING records: the group with a picture, a
// comment's shape, the comment's ClientTextbox; with their OBJ and TXO.
inline std::string pictureAndComment() {
    const std::string later = commentShape(0x402) + clientTextbox();
    return biff(0x00EC, firstPiece(groupShape() + pictureShape(0x401, 1), uint32_t(later.size()))) +
           biff(0x005D, pictureObj(1)) + biff(0x00EC, commentShape(0x402)) + biff(0x005D, noteObj(2)) +
           biff(0x00EC, clientTextbox()) + commentTxo(u"Note \u2713 text", {{0, 5}, {5, 6}});
}

// A record that ends a drawing in the tests' streams (WINDOW2).
inline std::string window2() { return biff(0x023E, u16(0x06B6) + zeros(16)); }

// A drawing read from a stream that starts with its first MSODRAWING record.
struct ReadDrawing {
    explicit ReadDrawing(const std::string& stream) : reader(stream) {}
    uint64_t read() { return consumed = list.read(reader.xls, reader.remaining); }
    // The next record's id after the drawing.
    uint16_t nextId() { return reader.xls.peekRecordId(); }
    std::string writeBack() {
        return written([&](tabulix::Xls& x) { list.write(x); });
    }

    RecordReader reader;
    tabulix::MemoryPool pool;
    tabulix::SheetDrawingList list{pool};
    uint64_t consumed = 0;
};

}  // namespace ledgerline::test::drawing
