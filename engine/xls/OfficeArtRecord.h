// The frame of every OfficeArt record of a binary book's drawings: the
// 8-byte record header, the abstract record (present or absent) and the
// record class template for records whose header is known. A record's length
// is always written as its content measures, so what is written is
// consistent whatever a file claimed. Reading runs on the remaining
// counter of the BIFF record being read and may step into CONTINUE records;
// writing runs on the room counter of the BIFF record being written.
#pragma once

#include <cstdint>
#include <memory>

namespace tabulix {

class Xls;

class OfficeArtRecordHeader {
public:
    static constexpr uint32_t size = 8;

    uint16_t recVer() const { return verInst & 0x000F; }
    uint16_t recInstance() const { return verInst >> 4; }
    void setRecVer(uint16_t v) { verInst = uint16_t((verInst & 0xFFF0) | (v & 0x000F)); }
    void setRecInstance(uint16_t v) { verInst = uint16_t((verInst & 0x000F) | (v << 4)); }

    uint16_t verInst = 0;
    uint16_t recType = 0;
    uint32_t recLen = 0;
};

class OfficeArtRecordBase {
public:
    OfficeArtRecordBase() = default;
    OfficeArtRecordBase(const OfficeArtRecordBase&) = default;
    OfficeArtRecordBase& operator=(const OfficeArtRecordBase&) = default;
    virtual ~OfficeArtRecordBase() = default;

    virtual std::unique_ptr<OfficeArtRecordBase> clone() const = 0;
    // Reads the record at the stream position: the bytes consumed, 0 when the
    // record is not there (then nothing is consumed and the record is absent).
    virtual uint32_t read(Xls& xls, uint16_t& remaining);
    // Writes the record (nothing when absent): the bytes written.
    virtual uint32_t write(Xls& xls, uint16_t& room) const;
    // The record's size in the file, header included; 0 when absent.
    uint32_t size() const { return absent ? 0 : OfficeArtRecordHeader::size + dataSize(); }
    virtual uint32_t width() const { return 0; }
    virtual uint32_t height() const { return 0; }
    // Whether the header just read is this record's.
    virtual bool isValid() const = 0;

    bool absent = true;
    OfficeArtRecordHeader header;

protected:
    // The content after the header, as it will be written.
    virtual uint32_t dataSize() const = 0;
    // Writes the content after the header.
    virtual uint32_t writeData(Xls& xls, uint16_t& room) const = 0;
    // Reads the content after the header.
    virtual uint32_t readData(Xls& xls, uint16_t& remaining) = 0;

    // The header alone: 8, or 0 (rewound) when the next record is not this one.
    uint32_t readHeader(Xls& xls, uint16_t& remaining);
    // The header with recLen as given, or as dataSize measures.
    uint32_t writeHeader(Xls& xls, uint16_t& room) const { return writeHeader(xls, room, dataSize()); }
    uint32_t writeHeader(Xls& xls, uint16_t& room, uint32_t recLen) const {
        return writeHeader(xls, room, header, recLen);
    }
    static uint32_t writeHeader(Xls& xls, uint16_t& room, const OfficeArtRecordHeader& h, uint32_t recLen);
};

// Check-mask bits of OfficeArtRecord: which header fields isValid compares.
enum : uint8_t { checkVer = 1, checkType = 2, checkInst = 4, checkLen = 8 };

template <uint8_t CheckMask, uint16_t RecVer, uint16_t RecInstance, uint16_t RecType, uint32_t RecLen>
class OfficeArtRecord : public OfficeArtRecordBase {
public:
    static constexpr uint16_t type = RecType;

    OfficeArtRecord() {
        header.setRecVer(RecVer);
        header.setRecInstance(RecInstance);
        header.recType = RecType;
        header.recLen = RecLen;
    }

    bool isValid() const override {
        return (!(CheckMask & checkVer) || header.recVer() == RecVer) &&
               (!(CheckMask & checkType) || header.recType == RecType) &&
               (!(CheckMask & checkInst) || header.recInstance() == RecInstance) &&
               (!(CheckMask & checkLen) || header.recLen == RecLen);
    }
};

// Deep copy through the copy constructor, for leaf records.
template <class Derived, class Base>
class OfficeArtCloneable : public Base {
public:
    std::unique_ptr<OfficeArtRecordBase> clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

}  // namespace tabulix
