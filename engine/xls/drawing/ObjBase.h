// ObjBase: a BIFF object that follows an MSODRAWING record in a worksheet
// substream and belongs to its shapes: an OBJ record, a TXO record with its
// text, or an embedded chart substream.
#pragma once

#include <cstdint>
#include <memory>

namespace tabulix {

class Xls;

class ObjBase {
public:
    virtual ~ObjBase() = default;
    // Reads the object whose record header was just read, given the record's
    // data size; consumes the whole record and the records that belong to it.
    // Returns the bytes consumed after that first header.
    virtual uint32_t read(Xls& xls, uint32_t size) = 0;
    // Writes the object, record headers included; returns the bytes written.
    virtual uint32_t write(Xls& xls) const = 0;
    virtual std::unique_ptr<ObjBase> clone() const = 0;
};

}  // namespace tabulix
