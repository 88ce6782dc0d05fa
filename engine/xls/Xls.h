// Xls: the binary book's container layer, the compound file (CompoundFile)
// with the BIFF8 record stream on top: record headers, reads that step into
// CONTINUE records where data runs past a record's end, one-level mark and
// rewind, and writers that split long data into CONTINUE records under the
// "room" discipline, patching each record's length once it is known.
#pragma once

#include "engine/xls/CodePage.h"
#include "engine/xls/CompoundFile.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tabulix {

class Xls : public CompoundFile {
public:
    static constexpr uint16_t CONTINUE = 0x003C;
    static constexpr uint16_t maxRecordData = 8224;

    // ---- readers: each returns the bytes consumed; `remaining` counts the
    // bytes left in the current record and moves into CONTINUE records.
    uint64_t readInt16(uint16_t& v, uint16_t& remaining);
    uint64_t readInt32(uint32_t& v, uint16_t& remaining);
    uint64_t readWithContinueRecords(void* buffer, uint64_t n, uint16_t& remaining);
    // At the end of a record (remaining 0) steps into a following CONTINUE
    // record; otherwise changes nothing.
    void enterContinue(uint16_t& remaining);
    // Text up to a NUL, at most n characters and the NUL.
    uint64_t readString(std::string& s, uint64_t n, uint16_t& remaining);
    uint64_t readString(std::u16string& s, uint64_t n, uint16_t& remaining);
    // At most n units, stopping after a NUL unit (consumed, not stored).
    uint64_t readStringWithoutNull(std::u16string& s, uint64_t n, uint16_t& remaining);
    // A second record id that the readers above take as a continuation, as
    // Excel continues a drawing group in further MSODRAWINGGROUP records;
    // 0 for none (the usual state).
    void setContinueAlias(uint16_t id) { _continueAlias = id; }
    bool isContinue(uint16_t id) const { return id == CONTINUE || (id != 0 && id == _continueAlias); }
    // The characters of the 8-bit texts without a flags byte (BIFF5) that
    // the readers widen; BIFF8's compressed strings are always Latin-1.
    const CodePage& codePage() const { return _codePage; }
    void setCodePage(const CodePage& codePage) { _codePage = codePage; }
    // The id of the next record, not consumed (0 at the end of the stream).
    uint16_t peekRecordId();
    void markPosition(uint16_t tag);
    uint16_t rewindToMark();

    // ---- writers: each returns the bytes written.
    uint64_t writeRecordHeader(uint16_t id, uint16_t size);
    uint64_t writeRecord(uint16_t id, const void* data, uint32_t size);
    uint64_t writeInt8(uint8_t v);
    uint64_t writeInt16(uint16_t v);
    uint64_t writeInt32(uint32_t v);
    uint64_t writeDouble(double v);
    uint64_t writeInt16Cont(uint16_t v, uint16_t& room);
    uint64_t writeInt32Cont(uint32_t v, uint16_t& room);
    // Writes the bytes, opening CONTINUE records as room runs out.
    uint64_t writeCont(const void* data, uint64_t n, uint16_t& room);
    // Closes the record being written (its length becomes 8224 - room) and
    // opens a CONTINUE record; room becomes 8224.
    void startContinue(uint16_t& room);
    // Closes the record being written without opening another.
    void endContinue(uint16_t room);
    // Offset in the workbook stream of the next byte to be written.
    uint64_t tell() const;
    // Moves the write side (for patching lengths and offsets with writeRawInt16/32).
    void seekWriteStream(uint64_t streamOffset);
    uint64_t writeString(std::string_view s);               // with a NUL byte
    uint64_t writeString(std::u16string_view s);            // with a NUL unit
    uint64_t writeStringWithoutNull(std::u16string_view s);

private:
    // Reads the next record header; true when it is a whole continuation header.
    bool readContinueHeader(uint16_t& size);
    // Reads count bytes of one value, stepping into CONTINUE records where it
    // is split; throws missing when a CONTINUE record should follow and doesn't.
    uint64_t readSplitValue(uint8_t* bytes, unsigned count, uint16_t& remaining, const char* missing);

    int64_t _markRead = -1;
    int64_t _markWrite = -1;
    uint16_t _markTag = 0;
    uint16_t _continueAlias = 0;
    CodePage _codePage;
};

}  // namespace tabulix
