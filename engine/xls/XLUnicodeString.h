// The string structures of BIFF8 records: XLUnicodeString (u16 or u8 count,
// flags byte, characters), ShortXLUnicodeString (u8 count),
// XLUnicodeStringNoCch (count given by the record) and
// XLUnicodeRichExtendedString, the shared-string entry with formatting runs
// and a phonetic block. Characters live in the book's MemoryPool as UTF-16
// with a terminating 0; 8-bit strings of a file are widened on reading.
#pragma once

#include "engine/BaseClass.h"
#include "engine/MemoryPool.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace tabulix {

class Xls;

// Bit 0 of a string's flags byte: characters take two bytes.
constexpr uint8_t fHighByte = 0x01;

struct XLUnicodeString {
    // Reads the count, flags and characters; characters may continue in
    // CONTINUE records, each starting with a flags byte of its own (unless
    // noFlags). Returns the bytes consumed, CONTINUE headers not counted.
    uint64_t read(Xls& xls, bool noFlags, bool shortCount, MemoryPool& pool, uint16_t& remaining);
    // 16-bit copy of the text in the pool; a null text changes nothing.
    void assign(const char16_t* text, MemoryPool& pool);
    uint32_t size() const;
    // Writes the whole string into the current record.
    uint64_t write(Xls& xls) const;

    uint16_t count = 0;
    uint8_t flags = 0;
    char16_t* characters = nullptr;
    uint8_t noFlags = 0;
    uint8_t shortCount = 0;
};

struct ShortXLUnicodeString {
    ShortXLUnicodeString() = default;
    ShortXLUnicodeString(const char16_t* text, MemoryPool& pool);
    void assign(const char16_t* text, MemoryPool& pool);
    // Reads the string from the current record (it never continues).
    uint64_t read(Xls& xls, bool noFlags, MemoryPool& pool);
    uint32_t size() const;
    uint64_t write(Xls& xls) const;
    // The same from and to the bytes of a parsed expression (ptgStr): pop
    // reads from at most `size` bytes and returns the bytes used; push appends.
    uint64_t pop(const uint8_t* data, size_t size, bool noFlags, MemoryPool& pool);
    void push(std::vector<uint8_t>& out) const;

    uint8_t count = 0;
    uint8_t flags = 0;
    char16_t* characters = nullptr;
    uint8_t noFlags = 0;
};

struct XLUnicodeStringNoCch {
    // Reads `count` characters; a flags byte (unless noFlags) starts the
    // string and every CONTINUE record it runs into.
    uint64_t read(Xls& xls, uint16_t count, MemoryPool& pool, bool noFlags, uint16_t& remaining);

    uint16_t count = 0;
    uint8_t flags = 0;
    char16_t* characters = nullptr;
    uint8_t noFlags = 0;
};

// The phonetic block of a shared string, kept as bytes.
class ExtStringPhonetic : public BaseClass {
public:
    int32_t size = 0;
    uint8_t* data = nullptr;  // in the pool
};

struct FormatRun {
    uint16_t ich;   // first character the run applies to
    uint16_t ifnt;  // font index
    bool operator==(const FormatRun&) const = default;
};

template <class Char>
class ExtStringFormat : public BaseClass {
public:
    std::vector<FormatRun> runs;
    ExtStringPhonetic* phonetic = nullptr;  // owned by the pool
};

// Where the SST writer patches a record's length, and the length so far.
struct RecordLength {
    uint64_t position;  // workbook-stream offset of the record's length field
    uint16_t length;
};

// Opens a CONTINUE record for the shared-string writer: its id, a placeholder
// length that `records` will patch, and room for what follows.
void startSstContinue(Xls& xls, std::vector<RecordLength>& records, uint16_t initialLength, uint16_t& room,
                      uint16_t newRoom);

struct XLUnicodeRichExtendedString {
    static constexpr uint32_t fExtSt = 0x04;   // a phonetic block follows
    static constexpr uint32_t fRichSt = 0x08;  // formatting runs follow

    // A plain 16-bit entry holding a copy of the text (empty for null).
    static XLUnicodeRichExtendedString fromText(const char16_t* text, MemoryPool& pool);
    static XLUnicodeRichExtendedString fromText(std::u16string_view text, MemoryPool& pool);
    uint64_t read(Xls& xls, uint16_t& remaining, MemoryPool& pool);
    // Writes the entry under the SST writer's room, starting CONTINUE records
    // as needed; every byte is added to records.back().length.
    uint64_t write(Xls& xls, uint16_t& room, std::vector<RecordLength>& records) const;

    uint32_t length() const;  // characters up to the terminating 0

    uint32_t flags = 0;
    char16_t* characters = nullptr;
    ExtStringFormat<char16_t>* format = nullptr;
};

}  // namespace tabulix
