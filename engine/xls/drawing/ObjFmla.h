// ObjFmla: the formula of an OBJ record's macro and link subrecords and of a
// TXO record, a byte count followed by that many bytes of formula. The
// formula is kept unparsed; its count is written as the bytes kept.
#pragma once

#include <cstdint>
#include <vector>

namespace tabulix {

class Xls;
class ByteCursor;

class ObjFmla {
public:
    // Reads from the record's bytes; fails with "error in record ObjFmla" when
    // the count does not fit or is odd. A count beyond the record's end keeps
    // the bytes the record has.
    void read(ByteCursor& in);
    uint32_t size() const { return 2 + uint32_t(bytes.size()); }
    // Writes the count and the bytes: the count read when the record cut the
    // formula short (so the record says what it said), else the bytes kept.
    void append(std::vector<uint8_t>& out) const;

    std::vector<uint8_t> bytes;
    uint16_t cbFmla = 0;  // the count read
};

}  // namespace tabulix
