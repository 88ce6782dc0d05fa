// The frame of every OfficeArt record in a binary book's drawings: the 8-byte
// record header, the abstract record OfficeArtRecordBase (present or absent,
// with a recLen kept as read or recomputed when dirty), the class template
// OfficeArtRecord for records whose header is known, and an owning list of
// records that copies deeply. Reading runs on the remaining counter of the
// BIFF record being read and may step into CONTINUE records; writing runs on
// the room counter of the BIFF record being written.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace tabulix {

class Xls;

class OfficeArtRecordHeader {
public:
    static constexpr uint32_t size = 8;

    uint16_t recVer() const { return uint16_t(verInst & 0x000F); }
    uint16_t recInstance() const { return uint16_t(verInst >> 4); }
    uint16_t recType() const { return type; }
    uint32_t recLen() const { return len; }
    void setRecVer(uint16_t v) { verInst = uint16_t((verInst & 0xFFF0) | (v & 0x000F)); }
    void setRecInstance(uint16_t v) { verInst = uint16_t((verInst & 0x000F) | (v << 4)); }
    void setRecType(uint16_t v) { type = v; }
    void setRecLen(uint32_t v) { len = v; }

    uint16_t verInst = 0;
    uint16_t type = 0;
    uint32_t len = 0;
};

class OfficeArtRecordBase {
public:
    OfficeArtRecordBase() = default;
    OfficeArtRecordBase(const OfficeArtRecordBase&) = default;
    OfficeArtRecordBase& operator=(const OfficeArtRecordBase&) = default;
    virtual ~OfficeArtRecordBase() = default;

    virtual std::unique_ptr<OfficeArtRecordBase> clone() const = 0;
    // Reads the record at the stream position: the bytes consumed, 0 when the
    // record is not there (the record is then absent and nothing is consumed).
    // The base reads the header alone.
    virtual uint32_t read(Xls& xls, uint16_t& remaining);
    // Writes the record (nothing when absent); the bytes written. The base
    // writes the header, with recLen recomputed first when dirty.
    virtual uint32_t write(Xls& xls, uint16_t& room);
    // The record's size in the file, header included; 0 when absent.
    virtual uint32_t size() const { return absent ? 0 : OfficeArtRecordHeader::size + dataSize(); }
    virtual uint32_t width() const { return 0; }
    virtual uint32_t height() const { return 0; }
    // Whether the header just read is this record's header.
    virtual bool isValid() const = 0;

    uint8_t absent = 1;
    uint8_t dirty = 1;
    OfficeArtRecordHeader header;

protected:
    // The bytes after the header as they will be written.
    virtual uint32_t dataSize() const { return 0; }
};

// Bits of OfficeArtRecord's check mask: which header fields isValid compares.
enum : uint8_t { checkVer = 1, checkType = 2, checkInst = 4, checkLen = 8 };

template <uint8_t CheckMask, uint16_t RecVer, uint16_t RecInstance, uint16_t RecType, uint32_t RecLen>
class OfficeArtRecord : public OfficeArtRecordBase {
public:
    static constexpr uint16_t recType = RecType;

    OfficeArtRecord() {
        header.setRecVer(RecVer);
        header.setRecInstance(RecInstance);
        header.setRecType(RecType);
        header.setRecLen(RecLen);
    }

    bool isValid() const override {
        return (!(CheckMask & checkVer) || header.recVer() == RecVer) &&
               (!(CheckMask & checkType) || header.recType() == RecType) &&
               (!(CheckMask & checkInst) || header.recInstance() == RecInstance) &&
               (!(CheckMask & checkLen) || header.recLen() == RecLen);
    }
};

// A leaf record class whose copy constructor is its clone.
template <class Derived, class Base>
class OfficeArtLeaf : public Base {
public:
    std::unique_ptr<OfficeArtRecordBase> clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

// Owned records in file order; a copy clones every record.
class OfficeArtRecordList {
public:
    OfficeArtRecordList() = default;
    OfficeArtRecordList(const OfficeArtRecordList& other);
    OfficeArtRecordList& operator=(const OfficeArtRecordList& other);
    OfficeArtRecordList(OfficeArtRecordList&&) = default;
    OfficeArtRecordList& operator=(OfficeArtRecordList&&) = default;

    size_t size() const { return _items.size(); }
    bool empty() const { return _items.empty(); }
    OfficeArtRecordBase& operator[](size_t i) const { return *_items[i]; }
    void push_back(std::unique_ptr<OfficeArtRecordBase> record) { _items.push_back(std::move(record)); }
    void clear() { _items.clear(); }
    void pop_back() { _items.pop_back(); }
    // The sum of the records' sizes.
    uint32_t totalSize() const;
    // Writes every record in order; the bytes written.
    uint32_t write(Xls& xls, uint16_t& room) const;

    auto begin() const { return _items.begin(); }
    auto end() const { return _items.end(); }

private:
    std::vector<std::unique_ptr<OfficeArtRecordBase>> _items;
};

namespace officeart {

// The header of the next OfficeArt record without consuming it; false when
// fewer than 8 bytes are left in the record and its CONTINUE records.
bool peekHeader(Xls& xls, uint16_t remaining, OfficeArtRecordHeader& header);

// Reads n bytes that must lie whole in the current BIFF record; fails with
// `message` when fewer remain.
void readWhole(Xls& xls, void* buffer, uint16_t n, uint16_t& remaining, const char* message);
uint32_t readWhole32(Xls& xls, uint16_t& remaining, const char* message);

// Writes n bytes that must stay whole: a CONTINUE record is opened first when
// they do not fit in the room left.
void writeWhole(Xls& xls, const void* data, uint16_t n, uint16_t& room);
void writeWhole32(Xls& xls, uint32_t v, uint16_t& room);

}  // namespace officeart

}  // namespace tabulix
