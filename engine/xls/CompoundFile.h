// CompoundFile: the OLE2 compound file (version 3 written, 512- or 4096-byte
// sectors read) that holds a .xls workbook stream. Loading reads the header,
// DIFAT, FAT, mini FAT and directory from an InputSource, opens the workbook
// stream for the record reader and keeps every other stream as bytes; the
// open stream is read through a window of the source (a mapped file's bytes
// are read into it, so the mapping's pages are never touched); saving
// lays a new compound file around the workbook stream that the record writer
// appends, then writes the kept streams, the allocation tables, the directory
// and the header. Xls adds the BIFF record layer on top of this class.
#pragma once

#include "engine/xls/DirEntry.h"
#include "engine/xls/InputSource.h"
#include "engine/LittleEndian.h"
#include "engine/xls/OutputSink.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace tabulix {

class CompoundFile {
public:
    // Special sector numbers.
    static constexpr uint32_t FREESECT = 0xFFFFFFFF;
    static constexpr uint32_t ENDOFCHAIN = 0xFFFFFFFE;
    static constexpr uint32_t FATSECT = 0xFFFFFFFD;
    static constexpr uint32_t DIFSECT = 0xFFFFFFFC;
    static constexpr uint32_t NOSTREAM = 0xFFFFFFFF;
    // A workbook stream shorter than this lies in the mini stream, whatever the
    // header's cutoff says; the writer pads its workbook stream to it.
    static constexpr uint32_t miniStreamThreshold = 4096;
    static constexpr size_t noEntry = size_t(-1);

    // The 512-byte header image, fields at their on-disk offsets.
    class Header {
    public:
        static constexpr uint32_t size = 512;
        static constexpr uint32_t difatEntries = 109;

        Header() { reset(); }
        void reset();

        uint8_t bytes[size];

        uint16_t sectorShift() const { return get16(30); }
        uint16_t miniSectorShift() const { return get16(32); }
        uint32_t numFatSectors() const { return get32(44); }
        uint32_t firstDirectorySector() const { return get32(48); }
        uint32_t miniStreamCutoff() const { return get32(56); }
        uint32_t miniFatSectorLocation() const { return get32(60); }
        uint32_t numMiniFatSectors() const { return get32(64); }
        uint32_t firstDifatSector() const { return get32(68); }
        uint32_t numDifatSectors() const { return get32(72); }
        uint32_t difat(uint32_t i) const { return get32(76 + 4 * i); }

        void setNumFatSectors(uint32_t v) { set32(44, v); }
        void setFirstDirectorySector(uint32_t v) { set32(48, v); }
        void setMiniFatSectorLocation(uint32_t v) { set32(60, v); }
        void setNumMiniFatSectors(uint32_t v) { set32(64, v); }
        void setFirstDifatSector(uint32_t v) { set32(68, v); }
        void setNumDifatSectors(uint32_t v) { set32(72, v); }
        void setDifat(uint32_t i, uint32_t v) { set32(76 + 4 * i, v); }

    private:
        uint16_t get16(uint32_t at) const;
        uint32_t get32(uint32_t at) const;
        void set16(uint32_t at, uint16_t v);
        void set32(uint32_t at, uint32_t v);
    };

    CompoundFile();
    CompoundFile(const CompoundFile&) = delete;
    CompoundFile& operator=(const CompoundFile&) = delete;

    // ---- loading ----
    // Attaches the bytes to load from; they must outlive the load.
    void attach(const InputSource& source);
    void getFileSize();
    // Reads and checks the header and tables, finds and opens the workbook
    // (or "Book", or "EncryptionInfo") stream. count is the running count of
    // table bytes read, bounded by the file's size.
    void readHeader(uint64_t& count);
    // Opens the stream of directory entry `entry` at its first byte.
    void read(size_t entry);
    // Keeps every other stream of the loaded file for the next save.
    void loadOtherStreams();

    // Reads up to n bytes of the open stream; returns the count read, short at
    // the stream's end.
    uint64_t readRaw(void* buffer, uint64_t n);
    // Copies up to n bytes of the open stream from position pos without
    // moving the read position; returns the count copied.
    uint64_t peekRaw(uint64_t pos, void* buffer, uint64_t n);
    uint64_t readRaw16(uint16_t& v);
    uint64_t readRaw32(uint32_t& v);
    uint64_t readRaw64(uint64_t& v);
    // True once every byte of the open stream has been read.
    bool eof() const { return _pos >= _streamSize; }
    // Bytes of the open stream not read yet: the bound for any count read
    // from the stream before it sizes an allocation or a loop.
    uint64_t bytesLeft() const { return _pos < _streamSize ? _streamSize - _pos : 0; }

    // ---- saving ----
    // Prepares a save: a new two-entry directory for a new file, else the
    // loaded directory and kept streams.
    void reset(bool newFile);
    void attach(OutputSink& sink);
    void writeEmptySector();
    // Appends n bytes to the workbook stream; returns n.
    uint64_t write(const void* data, uint64_t n);
    // Where up to n bytes may be stored in the output buffer to be appended
    // to the workbook stream without a call per record; null when they must
    // go through write(). Stored bytes count once appended() is told how many
    // there are, before any other write.
    uint8_t* appendRoom(uint64_t n);
    void appended(uint64_t n);
    // Writes fill bytes from the current position up to the next sector
    // boundary, given the size just written; returns the sectors it occupies.
    uint64_t padToSector(uint64_t bytes, uint8_t fill);
    // Write at the current position without counting into the workbook stream.
    void writeRawInt16(uint16_t v);
    void writeRawInt32(uint32_t v);
    void writeRawInt64(uint64_t v);
    // Lays out and writes the tables, the directory and the header.
    void close();

    bool findWorkbook();
    bool findEncryptionInfo();

    // FAT and DIFAT sector counts of a written file (512-byte sectors) whose
    // data and directory take `sectors` sectors.
    struct TableSectors {
        uint64_t fat;
        uint64_t difat;
    };
    static TableSectors tableSectors(uint64_t sectors);

    // ---- state ----
    const Header& header() const { return _header; }
    uint32_t sectorSize() const { return _sectorSize; }
    uint32_t miniSectorSize() const { return _miniSectorSize; }
    const std::vector<uint32_t>& difat() const { return _difat; }
    const std::vector<uint32_t>& fat() const { return _fat; }
    const std::vector<uint32_t>& miniFat() const { return _miniFat; }
    const std::vector<DirEntry>& dir() const { return _dir; }
    size_t workbookEntry() const { return _workbookEntry; }
    size_t encryptionInfoEntry() const { return _encryptionInfoEntry; }
    const std::map<size_t, std::vector<uint8_t>>& streams() const { return _streams; }
    uint64_t fileSize() const { return _fileSize; }
    uint64_t written() const { return _written; }
    bool encrypted() const { return _encrypted; }
    // Size of the open stream as far as its chain and the file reach.
    uint64_t streamSize() const { return _streamSize; }
    // The read position in the open stream; a position past its end reads
    // nothing.
    uint64_t readPosition() const { return _pos; }
    void seekRead(uint64_t pos) { _pos = pos; }

protected:
    uint64_t writePosition() const { return _wpos; }
    void seekWrite(uint64_t pos) { _wpos = pos; }

private:
    // Where the units (sectors or mini sectors) of a stream lie in the file.
    struct Chain {
        std::vector<uint64_t> offsets;
        uint64_t size = 0;  // readable bytes
    };

    void loadDifat(uint64_t& count);
    void loadFat(uint64_t& count);
    void loadMiniFat(uint64_t& count);
    void loadDir(uint64_t& count);
    const uint8_t* sectorBytes(uint32_t sector) const;  // null when not wholly in the file
    // Makes the run the one that starts with the unit holding stream
    // position pos, reading the window anew when the run lies outside it;
    // false at the stream's end or when the source cannot give the bytes.
    bool findRun(uint64_t pos);
    // Points the window at the source's `length` bytes from file offset
    // `offset` on (at most windowSize for a mapped file); false when the
    // source cannot give them all.
    bool loadWindow(uint64_t offset, uint64_t length);
    // Forgets the window and the run (a new source or stream, or none).
    void clearRun() { _runStart = _runLength = _windowStart = _windowLength = 0, _runData = _windowData = nullptr; }
    uint64_t peekSlow(uint64_t pos, uint8_t* buffer, uint64_t n);
    Chain regularChain(uint32_t start, uint64_t size, bool skipMarked) const;
    Chain miniChain(uint32_t start, uint64_t size);
    const Chain& miniStream();
    uint64_t readSlow(uint8_t* buffer, uint64_t n);
    uint64_t writeSlow(const void* data, uint64_t n);

    void put(const void* data, size_t n);
    void putZeros(uint64_t n);
    void flushWrite();
    void useNewDirectory();
    // A BIFF5 book's "Book" stream is saved, as BIFF8, in a "Workbook" stream.
    void nameWorkbookStream();
    // The entries of the sibling tree whose root is `first`.
    std::vector<uint32_t> siblingsOf(uint32_t first) const;
    // Links the entries as a sorted red-black tree; returns its root.
    uint32_t buildSiblingTree(std::vector<uint32_t> members);

    // Attached streams.
    const InputSource* _source = nullptr;
    OutputSink* _sink = nullptr;

    Header _header;
    uint32_t _sectorSize = 512;
    uint32_t _miniSectorSize = 64;
    std::vector<uint32_t> _difat;
    std::vector<uint32_t> _fat;
    std::vector<uint32_t> _miniFat;
    std::vector<DirEntry> _dir;
    size_t _workbookEntry = noEntry;
    size_t _encryptionInfoEntry = noEntry;
    std::map<size_t, std::vector<uint8_t>> _streams;
    // The directory, mini FAT and kept streams describe one consistent file
    // (a new one, or a load that kept its streams); otherwise a save starts a
    // new directory.
    bool _directoryComplete = false;
    uint64_t _fileSize = 0;
    uint64_t _written = 0;
    bool _encrypted = false;

    // The open stream: file offsets of its units and the read position.
    Chain _open;
    uint32_t _unitShift = 9;
    uint64_t _streamSize = 0;
    uint64_t _pos = 0;
    // The window: the source's bytes [_windowStart, _windowStart +
    // _windowLength) at _windowData; for a mapped file a copy in
    // _windowBuffer, for other sources the source itself.
    static constexpr uint64_t windowSize = uint64_t(1) << 18;
    std::unique_ptr<uint8_t[]> _windowBuffer;
    const uint8_t* _windowData = nullptr;
    uint64_t _windowStart = 0;
    uint64_t _windowLength = 0;
    // The run: units of the open stream that lie back to back inside the
    // window; its stream bytes [_runStart, _runStart + _runLength) are at
    // _runData. Reads inside it need no unit arithmetic.
    uint64_t _runStart = 0;
    uint64_t _runLength = 0;
    const uint8_t* _runData = nullptr;
    Chain _miniStream;  // the root's stream, built when first needed
    bool _miniStreamBuilt = false;

    // The output buffer. Its room is not zeroed: only bytes written into it
    // are handed to the sink.
    class WriteBuffer {
    public:
        uint8_t* data() { return _bytes.get(); }
        size_t size() const { return _size; }
        // Room for n bytes, keeping the first `keep`.
        void resize(size_t n, size_t keep);

    private:
        std::unique_ptr<uint8_t[]> _bytes;
        size_t _size = 0;
    };

    // Buffered output: [_bufStart, _bufStart + _bufLen) waits for the sink.
    WriteBuffer _buf;
    uint64_t _bufStart = 0;
    size_t _bufLen = 0;
    uint64_t _wpos = 0;
};

// Reads inside the run are one copy; anything else (nothing to read, a
// position outside the run, below it too as the offset wraps, or bytes
// beyond it) takes the slow path, which finds the runs.
inline uint64_t CompoundFile::peekRaw(uint64_t pos, void* buffer, uint64_t n) {
    const uint64_t at = pos - _runStart;
    if (n != 0 && at < _runLength && n <= _runLength - at) {
        std::memcpy(buffer, _runData + at, n);
        return n;
    }
    return peekSlow(pos, static_cast<uint8_t*>(buffer), n);
}

inline uint64_t CompoundFile::readRaw(void* buffer, uint64_t n) {
    const uint64_t at = _pos - _runStart;
    if (n != 0 && at < _runLength && n <= _runLength - at) {
        std::memcpy(buffer, _runData + at, n);
        _pos += n;
        return n;
    }
    return readSlow(static_cast<uint8_t*>(buffer), n);
}

inline uint64_t CompoundFile::readRaw16(uint16_t& v) {
    uint8_t b[2] = {};
    const uint64_t n = readRaw(b, 2);
    v = le::load16(b);
    return n;
}

inline uint64_t CompoundFile::readRaw32(uint32_t& v) {
    uint8_t b[4] = {};
    const uint64_t n = readRaw(b, 4);
    v = le::load32(b);
    return n;
}

inline uint64_t CompoundFile::readRaw64(uint64_t& v) {
    uint8_t b[8] = {};
    const uint64_t n = readRaw(b, 8);
    v = le::load64(b);
    return n;
}

// Appending inside the buffer is the common case: one copy, no call.
inline uint8_t* CompoundFile::appendRoom(uint64_t n) {
    if (_written != 0 && n != 0 && _wpos == _bufStart + _bufLen && _bufLen + n <= _buf.size() &&
        _written + n <= 0xFFFFFFFFu)
        return _buf.data() + _bufLen;
    return nullptr;
}

inline void CompoundFile::appended(uint64_t n) {
    _bufLen += size_t(n);
    _wpos += n;
    _written += n;
}

inline uint64_t CompoundFile::write(const void* data, uint64_t n) {
    if (uint8_t* room = appendRoom(n)) {
        std::memcpy(room, data, size_t(n));
        appended(n);
        return n;
    }
    return writeSlow(data, n);
}

}  // namespace tabulix
