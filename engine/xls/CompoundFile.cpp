// CompoundFile: loading the header, allocation tables and directory of an
// OLE2 compound file, reading its streams, and writing a new one around the
// workbook stream.
#include "engine/xls/CompoundFile.h"

#include "engine/LittleEndian.h"
#include "engine/xlerror.h"
#include "platform/memory/Prefault.h"

#include <algorithm>
#include <string>

namespace tabulix {

namespace {

// The eight bytes that open every compound file: readHeader rejects a file whose first bytes
// differ, and Header::reset writes them back at the start of each new header.
constexpr uint8_t signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
// put doubles the write buffer from initialWriteBuffer up to this size and never beyond it;
// attach(OutputSink&) starts each write at the smaller size.
constexpr size_t writeBufferSize = size_t(256) << 10;
constexpr size_t initialWriteBuffer = size_t(1) << 16;
// Sector numbers at and above this are special values.
constexpr uint64_t maxRegularSector = 0xFFFFFFFA;

std::string num(uint64_t v) { return std::to_string(v); }

// Rounds up, so a partly filled last unit still counts: ceilDiv(1000, 512) is 2.
uint64_t ceilDiv(uint64_t a, uint64_t b) { return (a + b - 1) / b; }

}  // namespace

// ---------------------------------------------------------------- header

void CompoundFile::Header::reset() {
    // Zeroes the whole header image first, so every field not set below reads as 0 in a new file.
    std::fill(std::begin(bytes), std::end(bytes), uint8_t(0));
    std::copy(std::begin(signature), std::end(signature), bytes);
    set16(24, 0x003E);
    set16(26, 0x0003);
    set16(28, 0xFFFE);
    // Shifts 9 and 6 give the 512-byte sectors and 64-byte mini sectors that reset(bool) assumes
    // when it sets _sectorSize and _miniSectorSize.
    set16(30, 9);
    set16(32, 6);
    setFirstDirectorySector(ENDOFCHAIN);
    set32(56, miniStreamThreshold);
    setMiniFatSectorLocation(ENDOFCHAIN);
    setFirstDifatSector(ENDOFCHAIN);
    // Every header DIFAT slot starts free; close fills the first slots with the FAT sector numbers
    // it writes.
    for (uint32_t i = 0; i < difatEntries; ++i) setDifat(i, FREESECT);
}

// Header fields are little-endian, read and written at byte offsets into the 512-byte image.
uint16_t CompoundFile::Header::get16(uint32_t at) const { return le::load16(bytes + at); }
uint32_t CompoundFile::Header::get32(uint32_t at) const { return le::load32(bytes + at); }
void CompoundFile::Header::set16(uint32_t at, uint16_t v) { le::store16(bytes + at, v); }
void CompoundFile::Header::set32(uint32_t at, uint32_t v) { le::store32(bytes + at, v); }

// ---------------------------------------------------------------- loading

CompoundFile::CompoundFile() : _difat(Header::difatEntries, FREESECT) {}

// Only the state of the open stream and the cached mini stream is reset here; the tables stay
// until readHeader reloads them. readHeader compares against _fileSize, which getFileSize sets, so
// that call must come between this one and readHeader.
void CompoundFile::attach(const InputSource& source) {
    _source = &source;
    _open = {};
    _streamSize = 0;
    _pos = 0;
    clearRun();
    _miniStream = {};
    _miniStreamBuilt = false;
}

void CompoundFile::getFileSize() { _fileSize = _source ? _source->size() : 0; }

// Sector N starts at (N + 1) * _sectorSize, because the header fills the first sector-sized slot.
// With 512-byte sectors, sector 3 starts at 2048. The result is null unless the whole sector lies
// inside the file.
const uint8_t* CompoundFile::sectorBytes(uint32_t sector) const {
    uint64_t offset = (uint64_t(sector) + 1) * _sectorSize;
    if (offset + _sectorSize > _fileSize) return nullptr;
    return _source->data() + offset;
}

// count adds up the bytes that each loader consumes, and every loader throws once it passes
// _fileSize. This bounds the work a corrupt file can cause, even with chains that loop.
void CompoundFile::readHeader(uint64_t& count) {
    // Everything a previous load left is dropped first, so tables from two files never mix.
    _directoryComplete = false;
    _difat.clear();
    _fat.clear();
    _miniFat.clear();
    _dir.clear();
    _streams.clear();
    _workbookEntry = _encryptionInfoEntry = noEntry;
    _miniStream = {};
    _miniStreamBuilt = false;

    if (_fileSize < Header::size) throw xlerror("readHeader: file is corrupt (size < 512 bytes)");
    // The header is copied out of the source, so later changes to the header do not touch the
    // input.
    std::copy(_source->data(), _source->data() + Header::size, _header.bytes);
    count += Header::size;
    if (!std::equal(std::begin(signature), std::end(signature), _header.bytes))
        throw xlerror("invalid file format");
    // Version 3 files have 512-byte sectors, version 4 files 4096-byte ones;
    // mini sectors are 64 bytes in both. Anything else is not a compound file
    // we can trust the layout of.
    uint16_t shift = _header.sectorShift();
    if (shift != 9 && shift != 12)
        throw xlerror("readHeader: file is corrupt (sector shift " + num(shift) + " is not 9 or 12)");
    uint16_t miniShift = _header.miniSectorShift();
    if (miniShift != 6)
        throw xlerror("readHeader: file is corrupt (mini sector shift " + num(miniShift) + " is not 6)");
    // With shift 12 the header still takes 512 bytes, but sectorBytes counts sector 0 from byte
    // 4096.
    _sectorSize = uint32_t(1) << shift;
    _miniSectorSize = uint32_t(1) << miniShift;

    // The order matters: the DIFAT lists the FAT sectors, and the FAT is needed to follow the
    // chains of the mini FAT and the directory.
    loadDifat(count);
    loadFat(count);
    loadMiniFat(count);
    loadDir(count);

    _encrypted = false;
    // A Workbook stream wins. Without one, the EncryptionInfo stream is opened instead and
    // _encrypted tells callers which of the two is current.
    if (findWorkbook()) {
        read(_workbookEntry);
    } else if (findEncryptionInfo()) {
        _encrypted = true;
        read(_encryptionInfoEntry);
    } else {
        throw xlerror("Xls::read(): no Workbook stream");
    }
}

// Each DIFAT sector holds perSector sector numbers, and its last 4-byte slot names the next DIFAT
// sector. With 512-byte sectors that is 127 entries plus the link.
void CompoundFile::loadDifat(uint64_t& count) {
    const uint32_t perSector = _sectorSize / 4 - 1;
    const uint32_t declared = _header.numDifatSectors();
    // The declared count is bounded by the file size before it is used to size _difat, so a huge
    // count cannot force a huge allocation.
    if (uint64_t(declared) * _sectorSize > _fileSize)
        throw xlerror("Xls::loadDifat(): _header.numDifatSectors (" + num(declared) +
                      ") is beyond the end of the file");
    _difat.assign(Header::difatEntries + size_t(declared) * perSector, FREESECT);
    for (uint32_t i = 0; i < Header::difatEntries; ++i) _difat[i] = _header.difat(i);

    uint32_t sector = _header.firstDifatSector();
    uint32_t read = 0;
    // Both ENDOFCHAIN and FREESECT end the chain.
    while (sector != ENDOFCHAIN && sector != FREESECT) {
        // Because read may never pass the declared count, a DIFAT chain that loops ends with this
        // throw rather than running forever.
        if (read >= declared)
            throw xlerror("Xls::loadDifat(): difat chain contains more sectors than _header.numDifatSectors (" +
                          num(declared) + ")");
        const uint8_t* p = sectorBytes(sector);
        if (!p) throw xlerror("loadDifat: file is corrupt [1]");
        count += uint64_t(perSector) * 4;
        if (count > _fileSize) throw xlerror("loadDifat: file is corrupt [1]");
        for (uint32_t i = 0; i < perSector; ++i)
            _difat[Header::difatEntries + size_t(read) * perSector + i] = le::load32(p + 4 * i);
        count += 4;
        if (count > _fileSize) throw xlerror("loadDifat: file is corrupt [2]");
        sector = le::load32(p + 4 * perSector);
        ++read;
    }
    // A chain shorter than declared fails as well, so the DIFAT is exactly as long as the header
    // says.
    if (read != declared)
        throw xlerror("Xls::loadDifat(): difat chain sectors (" + num(read) +
                      ") not equal _header.numDifatSectors (" + num(declared) + ")");
}

// The FAT is the concatenation of the sectors listed in the DIFAT, in DIFAT order; _fat[s] is the
// sector that follows s in its chain.
void CompoundFile::loadFat(uint64_t& count) {
    // Free slots are skipped wherever they occur, and their count must match the header's FAT
    // sector count.
    size_t found = size_t(std::count_if(_difat.begin(), _difat.end(), [](uint32_t s) { return s != FREESECT; }));
    if (found != _header.numFatSectors())
        throw xlerror("Xls::loadFat(): extract fat sectors (" + num(found) + ") not equal _header.numFatSectors (" +
                      num(_header.numFatSectors()) + ")");
    if (uint64_t(found) * _sectorSize > _fileSize) throw xlerror("loadFat: file is corrupt");
    const uint32_t perSector = _sectorSize / 4;
    _fat.resize(found * perSector);
    size_t at = 0;
    for (uint32_t sector : _difat) {
        if (sector == FREESECT) continue;
        const uint8_t* p = sectorBytes(sector);
        count += _sectorSize;
        if (!p || count > _fileSize) throw xlerror("loadFat: file is corrupt");
        for (uint32_t i = 0; i < perSector; ++i) _fat[at++] = le::load32(p + 4 * i);
    }
}

// The mini FAT is read by following its chain through the FAT and filling declared sectors' worth
// of entries.
void CompoundFile::loadMiniFat(uint64_t& count) {
    _miniFat.clear();
    // A mini FAT may start at sector 0; only ENDOFCHAIN (or no sectors) means none.
    const uint32_t declared = _header.numMiniFatSectors();
    uint32_t sector = _header.miniFatSectorLocation();
    if (declared == 0 || sector == ENDOFCHAIN) return;
    if (uint64_t(declared) * _sectorSize > _fileSize) throw xlerror("loadMiniFat: file is corrupt");
    const uint32_t perSector = _sectorSize / 4;
    _miniFat.assign(size_t(declared) * perSector, FREESECT);
    uint32_t loaded = 0;
    while (sector != ENDOFCHAIN) {
        if (loaded >= declared) throw xlerror("error in loading minifat");
        // The sector must have a FAT entry before _fat[sector] is read.
        if (sector >= _fat.size()) throw xlerror("loadMiniFat: error in fat");
        const uint8_t* p = sectorBytes(sector);
        count += _sectorSize;
        if (!p || count > _fileSize) throw xlerror("loadMiniFat: file is corrupt");
        for (uint32_t i = 0; i < perSector; ++i) _miniFat[size_t(loaded) * perSector + i] = le::load32(p + 4 * i);
        uint32_t next = _fat[sector];
        // This catches only a sector that links to itself; a longer loop ends with the loaded >=
        // declared throw.
        if (next == sector) throw xlerror("loadMiniFat: error in fat");
        sector = next;
        ++loaded;
    }
}

// The directory is read in two passes. The first walks its FAT chain and collects the sectors, and
// a loop ends because walked may not pass the file size. The second parses perSector entries from
// each sector, and DirEntry::read returns the bytes it consumed.
void CompoundFile::loadDir(uint64_t& count) {
    _dir.clear();
    std::vector<uint32_t> sectors;
    uint64_t walked = 0;
    // The bound check at the top of the body runs before _fat[sector] is evaluated, including the
    // first start sector from the header.
    for (uint32_t sector = _header.firstDirectorySector(); sector != ENDOFCHAIN; sector = _fat[sector]) {
        if (sector >= _fat.size())
            throw xlerror("Xls::loadDir(): sector #" + num(sector) + " is not found in _fat");
        if (_fat[sector] == sector) throw xlerror("loadDir: error in fat [1]");
        walked += _sectorSize;
        if (walked > _fileSize) throw xlerror("loadDir: file is corrupt [1]");
        sectors.push_back(sector);
    }
    const uint32_t perSector = _sectorSize / DirEntry::diskSize;
    _dir.resize(sectors.size() * perSector);
    size_t at = 0;
    for (uint32_t sector : sectors) {
        const uint8_t* p = sectorBytes(sector);
        if (!p) throw xlerror("loadDir: file is corrupt [2]");
        for (uint32_t i = 0; i < perSector; ++i) {
            count += _dir[at++].read(p + i * DirEntry::diskSize);
            if (count > _fileSize) throw xlerror("loadDir: file is corrupt [2]");
        }
    }
}

bool CompoundFile::findWorkbook() {
    // "Workbook" is sought through the whole directory before "Book", so a Workbook entry wins
    // even when a Book entry comes earlier.
    for (const char* name : {"Workbook", "Book"})
        for (size_t i = 0; i < _dir.size(); ++i)
            if (_dir[i].nameEquals(name)) {
                _workbookEntry = i;
                return true;
            }
    _workbookEntry = noEntry;
    return false;
}

bool CompoundFile::findEncryptionInfo() {
    for (size_t i = 0; i < _dir.size(); ++i)
        if (_dir[i].nameEquals("EncryptionInfo")) {
            _encryptionInfoEntry = i;
            return true;
        }
    _encryptionInfoEntry = noEntry;
    return false;
}

// A Chain lists the file offset of each sector of a stream in stream order, and its size is the
// number of bytes readable there, capped at the declared size. Example with 512-byte sectors: a
// stream of 5000 bytes needs 10 sectors.
CompoundFile::Chain CompoundFile::regularChain(uint32_t start, uint64_t size, bool skipMarked) const {
    Chain chain;
    if (start == ENDOFCHAIN || size == 0) return chain;
    if (start >= _fat.size()) throw xlerror("Xls::read(): sector is out of fat");
    const uint64_t needed = ceilDiv(size, _sectorSize);
    // With skipMarked, the start moves forward past sectors the FAT marks as table or free. It
    // also moves past a chain end when more than one sector is needed.
    if (skipMarked) {
        // Some writers point a stream at the table sector before its data; a
        // one-sector stream legitimately ends its chain at once.
        while (_fat[start] == FATSECT || _fat[start] == FREESECT || (_fat[start] == ENDOFCHAIN && needed > 1))
            if (++start >= _fat.size()) throw xlerror("Xls::read(): sector is out of fat");
    }
    // A sector seen twice means the chain loops, and the read fails rather than repeating data.
    std::vector<bool> visited(_fat.size());
    chain.offsets.reserve(size_t(needed));
    uint32_t sector = start;
    for (uint64_t i = 0; i < needed && sector != ENDOFCHAIN; ++i) {
        if (sector >= _fat.size()) throw xlerror("Xls::read(): sector is out of fat");
        if (visited[sector]) throw xlerror("Xls::read(): sector chain is cyclic");
        visited[sector] = true;
        uint64_t offset = (uint64_t(sector) + 1) * _sectorSize;
        // A truncated file yields a shorter chain, and the stream reads as far as the file goes.
        if (offset >= _fileSize) break;  // the file ends before the stream does
        uint64_t available = std::min<uint64_t>(_sectorSize, _fileSize - offset);
        chain.offsets.push_back(offset);
        // Example: at i = 2 with 300 bytes left before the end of the file, the size becomes 2 *
        // 512 + 300 = 1324, and the loop then stops.
        chain.size = i * _sectorSize + available;
        if (available < _sectorSize) break;
        sector = _fat[sector];
    }
    chain.size = std::min(chain.size, size);
    return chain;
}

// The mini stream is the root entry's stream, and small streams are stored inside it. It is built
// on first use and cached until attach or readHeader clears it.
const CompoundFile::Chain& CompoundFile::miniStream() {
    if (!_miniStreamBuilt) {
        const DirEntry& root = _dir[0];
        // The root's declared size is clamped to the file size before its chain is built.
        _miniStream = regularChain(root.startingSectorLocation, std::min<uint64_t>(root.streamSize, _fileSize), false);
        _miniStreamBuilt = true;
    }
    return _miniStream;
}

// Mini sector k lies at byte k * 64 of the mini stream. That byte is then found through the mini
// stream's own sector offsets.
CompoundFile::Chain CompoundFile::miniChain(uint32_t start, uint64_t size) {
    // _dir[0] is read by miniStream, so an empty directory must fail first.
    if (_dir.empty()) throw xlerror("Xls::goMiniSector(): _dir is empty");
    const Chain& container = miniStream();
    const uint32_t shift = _header.sectorShift();
    Chain chain;
    const uint64_t needed = ceilDiv(size, _miniSectorSize);
    std::vector<bool> visited(_miniFat.size());
    chain.offsets.reserve(size_t(needed));
    uint32_t sector = start;
    for (uint64_t i = 0; i < needed && sector != ENDOFCHAIN; ++i) {
        if (sector >= _miniFat.size()) throw xlerror("Xls::read(): sector is out of mini fat");
        if (visited[sector]) throw xlerror("Xls::read(): sector chain is cyclic");
        visited[sector] = true;
        uint64_t at = uint64_t(sector) * _miniSectorSize;  // offset in the mini stream
        if (at >= container.size) break;
        uint64_t available = std::min<uint64_t>(_miniSectorSize, container.size - at);
        // The containing sector is at >> shift and the offset inside it is at & (_sectorSize - 1).
        // With 512-byte sectors, mini sector 10 is at byte 640: sector 1 of the mini stream, 128
        // bytes in.
        chain.offsets.push_back(container.offsets[at >> shift] + (at & (_sectorSize - 1)));
        chain.size = i * _miniSectorSize + available;
        if (available < _miniSectorSize) break;
        sector = _miniFat[sector];
    }
    chain.size = std::min(chain.size, size);
    return chain;
}

// Makes one directory entry's stream the current stream. Streams below the threshold are mapped
// through the mini stream, larger ones through the FAT. _unitShift records which unit size findRun
// walks in.
void CompoundFile::read(size_t entry) {
    // at() throws when the entry index is out of range.
    const DirEntry& e = _dir.at(entry);
    if (e.startingSectorLocation == ENDOFCHAIN) throw xlerror("Xls::read(): stream is empty");
    if (e.streamSize > _fileSize) throw xlerror("Xls::read(): stream size is beyond the end of the file");
    if (e.streamSize < miniStreamThreshold) {
        _open = miniChain(e.startingSectorLocation, e.streamSize);
        _unitShift = _header.miniSectorShift();
    } else {
        _open = regularChain(e.startingSectorLocation, e.streamSize, true);
        _unitShift = _header.sectorShift();
    }
    _streamSize = _open.size;
    _pos = 0;
    clearRun();
}

// Makes the bytes [offset, offset + length) reachable through _windowData and reports whether all
// of them are there.
bool CompoundFile::loadWindow(uint64_t offset, uint64_t length) {
    // When mapped() is false, the source's data() covers the whole file, so no copy is made.
    if (!_source->mapped()) {
        // Bytes in memory are their own window.
        _windowData = _source->data();
        _windowStart = 0;
        _windowLength = _fileSize;
        return offset <= _fileSize && length <= _fileSize - offset;
    }
    if (!_windowBuffer)
        _windowBuffer.reset(new uint8_t[windowSize]);
    _windowData = _windowBuffer.get();
    _windowStart = offset;
    // A short readAt leaves a partial window, and that makes the call report failure.
    _windowLength = _source->readAt(offset, _windowBuffer.get(), length);
    return _windowLength == length;
}

// Finds the run of units that holds stream byte pos and the units after it that sit back to back
// in the file. Example with 512-byte units and offsets {1024, 1536, 2048, 4096}: pos 700 gives
// first = 1 and end = 3, so the run is 1024 bytes at file offset 1536, covering stream bytes 512
// to 1535.
bool CompoundFile::findRun(uint64_t pos) {
    if (pos >= _streamSize)
        return false;
    // The units from pos's on that lie back to back in the file, as many as
    // the window holds.
    const uint64_t unitSize = uint64_t(1) << _unitShift;
    const uint64_t first = pos >> _unitShift;
    const uint64_t most = windowSize >> _unitShift;
    uint64_t end = first + 1;
    while (end < _open.offsets.size() && end - first < most &&
           _open.offsets[end] == _open.offsets[end - 1] + unitSize)
        ++end;
    const uint64_t at = _open.offsets[first];
    // The run is clipped at the stream size, so a partly used last unit is not read past its end.
    const uint64_t length = std::min(end << _unitShift, _streamSize) - (first << _unitShift);
    // A run that already lies inside the loaded window is served from it without a new read.
    const bool inWindow = at >= _windowStart && at - _windowStart <= _windowLength &&
                          length <= _windowLength - (at - _windowStart);
    if (!inWindow && !loadWindow(at, length)) {
        // On failure the run is cleared, so no later read uses bytes from the old one.
        clearRun();
        return false;
    }
    _runStart = first << _unitShift;
    _runLength = length;
    _runData = _windowData + (at - _windowStart);
    return true;
}

// Copies run by run without moving _pos. It returns fewer than n bytes at the end of the stream or
// where the bytes cannot be loaded.
uint64_t CompoundFile::peekSlow(uint64_t pos, uint8_t* buffer, uint64_t n) {
    uint64_t done = 0;
    while (done < n && findRun(pos + done)) {
        const uint64_t take = std::min(n - done, _runStart + _runLength - (pos + done));
        std::memcpy(buffer + done, _runData + (pos + done - _runStart), take);
        done += take;
    }
    return done;
}

// Only the bytes actually copied advance _pos.
uint64_t CompoundFile::readSlow(uint8_t* buffer, uint64_t n) {
    const uint64_t done = peekSlow(_pos, buffer, n);
    _pos += done;
    return done;
}

// Copies every stream other than the workbook into memory, keyed by directory index, so that close
// can write them back in a new file. Storages, entries of unknown type and entries with no start
// sector are skipped.
void CompoundFile::loadOtherStreams() {
    _streams.clear();
    for (size_t i = 0; i < _dir.size(); ++i) {
        const DirEntry& e = _dir[i];
        if (i == _workbookEntry || e.startingSectorLocation == ENDOFCHAIN || e.startingSectorLocation == FREESECT ||
            e.objectType == DirEntry::Unknown || e.objectType == DirEntry::Storage)
            continue;
        // Small streams live in the root's mini stream, which is kept whole.
        // The written header always gives the standard cutoff, so streams are
        // sorted by it rather than by the loaded header's (a larger cutoff
        // would leave big streams behind, pointing at sectors not written).
        bool isRoot = i == 0 || e.nameEquals("Root Entry");
        // Streams below the threshold are skipped, because they travel inside the root's copied
        // mini stream. The root itself is copied whenever it holds any bytes.
        if (e.streamSize < miniStreamThreshold && !(isRoot && e.streamSize > 0)) continue;
        if (e.streamSize > _fileSize)
            throw xlerror("Xls::loadOtherStreams(): stream size is beyond the end of the file");
        Chain chain = regularChain(e.startingSectorLocation, e.streamSize, false);
        std::vector<uint8_t> bytes(size_t(chain.size));
        // The copy goes sector by sector, because the chain's sectors need not be contiguous in
        // the file. The bytes are read straight from the source's data().
        for (uint64_t done = 0, k = 0; done < chain.size; ++k) {
            uint64_t take = std::min<uint64_t>(_sectorSize, chain.size - done);
            std::memcpy(bytes.data() + done, _source->data() + chain.offsets[k], take);
            done += take;
        }
        // Setting _directoryComplete is what lets reset(false) keep this directory instead of
        // building a new one.
        _streams[i] = std::move(bytes);
    }
    _directoryComplete = true;
}

// ---------------------------------------------------------------- saving

CompoundFile::TableSectors CompoundFile::tableSectors(uint64_t sectors) {
    // The FAT names every sector, its own and the DIFAT's included. Start from
    // the usual estimate (which keeps small files in their familiar layout of
    // three FAT sectors) and grow it until the tables fit.
    uint64_t a = ceilDiv(sectors, 128);
    // Example: 10 data sectors give a = 1 and b = 1, so fat = 1 + 1 + 0 + 1 + 0 = 3. Since 10 + 0
    // + 3 <= 3 * 128, three FAT sectors and no DIFAT sectors are used.
    uint64_t b = ceilDiv(a, 128);
    uint64_t fat = a + b + b / 128 + (b % 128 ? 1 : 0) + (b > 100 ? 3 : 0);
    // The header holds the first difatEntries FAT sector numbers, and each DIFAT sector holds 127
    // more. The loop stops once data, DIFAT and FAT sectors all fit in the FAT's entries at 128
    // per sector.
    auto difatFor = [](uint64_t f) {
        return f > Header::difatEntries ? ceilDiv(f - Header::difatEntries, 127) : uint64_t(0);
    };
    while (sectors + difatFor(fat) + fat > fat * 128) ++fat;
    return {fat, difatFor(fat)};
}

// Builds a directory with only a root and the Workbook entry, and drops any kept streams and mini
// FAT, so close writes the workbook alone.
void CompoundFile::useNewDirectory() {
    _dir.clear();
    _dir.emplace_back(u"Root Entry", DirEntry::RootStorage, 1);
    _dir.emplace_back(u"Workbook", DirEntry::Stream, NOSTREAM);
    _workbookEntry = 1;
    _streams.clear();
    _miniFat.clear();
    _directoryComplete = true;
}

// Renames a loaded "Book" entry to "Workbook" by copying the name of a freshly built entry into
// it.
void CompoundFile::nameWorkbookStream() {
    DirEntry& entry = _dir[_workbookEntry];
    const DirEntry renamed(u"Workbook", DirEntry::Stream, 0);
    std::copy(std::begin(renamed.name), std::end(renamed.name), entry.name);
    entry.nameLength = renamed.nameLength;
    // The new name may take another place among its siblings: sort the tree
    // of the storage that holds it again. A directory whose trees do not
    // reach the entry cannot be written back.
    for (size_t parent = 0; parent < _dir.size(); ++parent) {
        const uint8_t type = _dir[parent].objectType;
        if (type != DirEntry::Storage && type != DirEntry::RootStorage) continue;
        std::vector<uint32_t> members = siblingsOf(_dir[parent].childId);
        if (std::find(members.begin(), members.end(), uint32_t(_workbookEntry)) == members.end()) continue;
        _dir[parent].childId = buildSiblingTree(members);
        return;
    }
    useNewDirectory();
}

// Collects every entry of a sibling tree by following left and right links from the storage's
// child. Indices past the end of the directory, such as NOSTREAM, end a branch.
std::vector<uint32_t> CompoundFile::siblingsOf(uint32_t first) const {
    std::vector<uint32_t> members, pending;
    std::vector<bool> seen(_dir.size());
    if (first < _dir.size()) pending.push_back(first);
    while (!pending.empty()) {
        const uint32_t at = pending.back();
        pending.pop_back();
        // The seen set means a loop in a damaged file neither repeats entries nor hangs.
        if (seen[at]) continue;  // a loop in a damaged file
        seen[at] = true;
        members.push_back(at);
        for (uint32_t next : {_dir[at].leftSiblingId, _dir[at].rightSiblingId})
            if (next < _dir.size()) pending.push_back(next);
    }
    return members;
}

uint32_t CompoundFile::buildSiblingTree(std::vector<uint32_t> members) {
    // Siblings are ordered by name length, then by their upper-case units.
    auto upper = [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; };
    // Shorter names sort first, so "Book" comes before "Workbook". Names of equal length are
    // compared unit by unit after mapping a to z to upper case.
    std::sort(members.begin(), members.end(), [&](uint32_t a, uint32_t b) {
        const std::u16string_view x = _dir[a].nameView(), y = _dir[b].nameView();
        if (x.size() != y.size()) return x.size() < y.size();
        return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(),
                                            [&](char16_t p, char16_t q) { return upper(p) < upper(q); });
    });
    // A balanced tree: the middle entry at the root of each range. Its
    // lowest level may be incomplete; those entries are red, all others
    // black, so every path holds the same number of black entries.
    unsigned fullLevels = 0;
    while ((size_t(2) << fullLevels) - 1 <= members.size()) ++fullLevels;
    // fullLevels counts the completely filled levels. For 5 members, 1 <= 5 and 3 <= 5 but 7 > 5,
    // so levels 0 and 1 are full: their entries get colorFlag 1, meaning black, and level 2 gets
    // 0, meaning red.
    auto build = [&](auto& self, size_t begin, size_t end, unsigned level) -> uint32_t {
        if (begin == end) return NOSTREAM;
        const size_t middle = begin + (end - begin) / 2;
        DirEntry& e = _dir[members[middle]];
        e.leftSiblingId = self(self, begin, middle, level + 1);
        e.rightSiblingId = self(self, middle + 1, end, level + 1);
        e.colorFlag = level < fullLevels ? 1 : 0;
        return members[middle];
    };
    // The returned root is the storage's new child. An empty list gives NOSTREAM.
    return build(build, 0, members.size(), 0);
}

// Prepares the object for writing. The header, the 512-byte sector sizes and the DIFAT are reset,
// and the directory is either kept or replaced. The reading state and the source are dropped, so
// no stream can be read after this.
void CompoundFile::reset(bool newFile) {
    _written = 0;
    _encrypted = false;
    _header.reset();
    _sectorSize = 512;
    _miniSectorSize = 64;
    _difat.assign(Header::difatEntries, FREESECT);
    // A loaded directory is written back only when its streams were kept and
    // it still names the workbook stream; otherwise its entries would point at
    // sectors whose bytes are gone.
    if (newFile || !_directoryComplete || !findWorkbook()) useNewDirectory();
    else if (_dir[_workbookEntry].nameEquals("Book")) nameWorkbookStream();
    _source = nullptr;
    _sink = nullptr;
    _open = {};
    _streamSize = 0;
    _pos = 0;
    clearRun();
    _windowBuffer.reset();
    _miniStream = {};
    _miniStreamBuilt = false;
}

// The buffer starts small and is empty, and _wpos is the file offset where the next put writes.
void CompoundFile::attach(OutputSink& sink) {
    _sink = &sink;
    _buf.resize(initialWriteBuffer, 0);
    _bufStart = 0;
    _bufLen = 0;
    _wpos = 0;
}

// Replaces the storage with n bytes, uninitialised except for the first keep bytes carried over
// from the old buffer. prefault touches the new pages up front. Asking for the current size does
// nothing.
void CompoundFile::WriteBuffer::resize(size_t n, size_t keep) {
    if (n == _size) return;
    auto bytes = std::make_unique_for_overwrite<uint8_t[]>(n);
    memory::prefault(bytes.get(), n);
    if (keep) std::memcpy(bytes.get(), _bytes.get(), std::min({keep, n, _size}));
    _bytes = std::move(bytes);
    _size = n;
}

// The buffer holds one contiguous file range starting at _bufStart. It is written at that offset,
// and a new, empty range begins at _wpos.
void CompoundFile::flushWrite() {
    if (_bufLen) _sink->writeAt(_bufStart, _buf.data(), _bufLen);
    _bufStart = _wpos;
    _bufLen = 0;
}

// Bytes go to the buffer when _wpos lies inside the buffered range or right at its end. Any other
// position flushes first, and writes at least as large as the buffer go straight to the sink.
void CompoundFile::put(const void* data, size_t n) {
    if (!_sink) throw xlerror("stream error, perhaps it's too small writing buffer");
    if (n == 0) return;
    // Example: with a 64 KiB buffer, 60 KiB already used and 8 KiB to write, the buffer grows to
    // max(128 KiB, 68 KiB) = 128 KiB, and its used bytes are kept.
    if (_wpos >= _bufStart && _wpos <= _bufStart + _bufLen && _wpos - _bufStart + n > _buf.size() &&
        _buf.size() < writeBufferSize) {
        // The buffer starts small and grows with the file up to its full size.
        _buf.resize(std::min(writeBufferSize, std::max(_buf.size() * 2, size_t(_wpos - _bufStart + n))), _bufLen);
    }
    if (_wpos < _bufStart || _wpos > _bufStart + _bufLen || _wpos - _bufStart + n > _buf.size()) {
        flushWrite();
        if (n >= _buf.size()) {
            _sink->writeAt(_wpos, data, n);
            _wpos += n;
            _bufStart = _wpos;
            return;
        }
    }
    size_t offset = size_t(_wpos - _bufStart);
    std::memcpy(_buf.data() + offset, data, n);
    // A put may overwrite bytes already in the buffer without extending it, so the length only
    // ever grows.
    _bufLen = std::max(_bufLen, offset + n);
    _wpos += n;
}

void CompoundFile::putZeros(uint64_t n) {
    // Large runs of zeros are written in pieces of this array's size.
    static const uint8_t zeros[4096] = {};
    while (n > 0) {
        size_t take = size_t(std::min<uint64_t>(n, sizeof zeros));
        put(zeros, take);
        n -= take;
    }
}

void CompoundFile::writeEmptySector() { putZeros(_sectorSize); }

// The first workbook write moves _wpos past the header's slot, so workbook byte 0 lands at the
// start of sector 0.
uint64_t CompoundFile::writeSlow(const void* data, uint64_t n) {
    if (_written == 0) _wpos = _sectorSize;
    // The workbook size is kept within 32 bits.
    if (_written + n > 0xFFFFFFFFu) throw xlerror("stream error, workbook stream is too large");
    put(data, size_t(n));
    _written += n;
    return n;
}

// Pads the last partial sector and returns the sector count. Example: 1300 bytes with 512-byte
// sectors leaves 276, so 236 fill bytes are written and 3 is returned.
uint64_t CompoundFile::padToSector(uint64_t bytes, uint8_t fill) {
    uint64_t rest = bytes % _sectorSize;
    if (rest) {
        std::vector<uint8_t> pad(_sectorSize - rest, fill);
        put(pad.data(), pad.size());
    }
    return bytes / _sectorSize + (rest ? 1 : 0);
}

// Raw writes go straight to put and leave _written alone, so they do not count toward the workbook
// stream's size.
void CompoundFile::writeRawInt16(uint16_t v) {
    uint8_t b[2];
    le::store16(b, v);
    put(b, 2);
}

void CompoundFile::writeRawInt32(uint32_t v) {
    uint8_t b[4];
    le::store32(b, v);
    put(b, 4);
}

void CompoundFile::writeRawInt64(uint64_t v) {
    uint8_t b[8];
    le::store64(b, v);
    put(b, 8);
}

// Lays out the file: the header slot, then data sectors (the workbook from sector 0, the kept
// streams, the mini FAT), then the DIFAT, FAT and directory sectors, and finally the header at
// offset 0.
void CompoundFile::close() {
    if (!_sink) throw xlerror("stream error, perhaps it's too small writing buffer");
    // C1: the workbook stream, never shorter than the mini-stream threshold.
    uint64_t data = 0;
    DirEntry* workbook = _workbookEntry < _dir.size() ? &_dir[_workbookEntry] : nullptr;
    if (_written > 0) {
        // Writing resumes right after the workbook bytes, whatever position raw writes left.
        _wpos = _sectorSize + _written;
        // A workbook below the threshold is padded with zeros, because read() maps such streams
        // through a mini stream, and none is written for the workbook.
        if (_written < miniStreamThreshold) {
            std::vector<uint8_t> zeros(miniStreamThreshold - _written);
            write(zeros.data(), zeros.size());
        }
        if (workbook) {
            workbook->startingSectorLocation = 0;
            workbook->streamSize = _written;
        }
        // data counts the sectors used so far, and it is also the number of the next free sector.
        data = padToSector(_written, 0);
    } else {
        _wpos = _sectorSize;
        if (workbook) {
            workbook->startingSectorLocation = ENDOFCHAIN;
            workbook->streamSize = 0;
        }
    }
    // C2: kept streams, in directory order.
    for (auto& [index, bytes] : _streams) {
        DirEntry& e = _dir[index];
        e.startingSectorLocation = bytes.empty() ? ENDOFCHAIN : uint32_t(data);
        e.streamSize = bytes.size();
        put(bytes.data(), bytes.size());
        data += padToSector(bytes.size(), 0);
    }
    // C3: the mini FAT of the kept mini stream.
    if (!_miniFat.empty()) {
        _header.setMiniFatSectorLocation(uint32_t(data));
        std::vector<uint8_t> bytes(_miniFat.size() * 4);
        for (size_t i = 0; i < _miniFat.size(); ++i) le::store32(bytes.data() + 4 * i, _miniFat[i]);
        put(bytes.data(), bytes.size());
        uint64_t sectors = padToSector(bytes.size(), 0);
        _header.setNumMiniFatSectors(uint32_t(sectors));
        data += sectors;
    }

    // C4: table sizes.
    const uint32_t perFat = _sectorSize / 4;
    // Directory sectors are counted before tableSectors, because the FAT must name them too.
    const uint64_t dirSectors = ceilDiv(_dir.size(), _sectorSize / DirEntry::diskSize);
    const auto [fatSectors, difatSectors] = tableSectors(data + dirSectors);
    if (data + dirSectors + difatSectors + fatSectors >= maxRegularSector)
        throw xlerror("Xls::close(): sector is out of fat");
    _header.setNumFatSectors(uint32_t(fatSectors));
    _header.setNumDifatSectors(uint32_t(difatSectors));

    // C5: one chain over all data, then DIFAT, FAT and directory sectors.
    _fat.assign(size_t(fatSectors * perFat), FREESECT);
    auto at = [this](uint64_t i) -> uint32_t& {
        if (i >= _fat.size()) throw xlerror("Xls::close(): sector is out of fat");
        return _fat[size_t(i)];
    };
    uint64_t s = 0;
    // The data sectors are first linked as one chain. Example: a 3-sector workbook and a 2-sector
    // stream at sector 3 give 0→1→2→3→4→end, and C6 then sets _fat[2] to ENDOFCHAIN.
    for (; s < data; ++s) at(s) = s + 1 < data ? uint32_t(s + 1) : ENDOFCHAIN;
    for (uint64_t i = 0; i < difatSectors; ++i) at(s++) = DIFSECT;
    const uint64_t firstFat = s;
    for (uint64_t i = 0; i < fatSectors; ++i) at(s++) = FATSECT;
    const uint64_t firstDir = s;
    for (uint64_t i = 0; i < dirSectors; ++i, ++s) at(s) = i + 1 < dirSectors ? uint32_t(s + 1) : ENDOFCHAIN;

    // C6: cut the data chain into streams.
    if (!_miniFat.empty()) {
        uint32_t location = _header.miniFatSectorLocation();
        if (location > _fat.size()) throw xlerror("miniFatSectorLocation is out of range");
        // Ending the sector before the mini FAT separates it from the stream written before it.
        if (location > 0) _fat[location - 1] = ENDOFCHAIN;
    }
    for (auto& [index, bytes] : _streams) {
        uint32_t start = _dir[index].startingSectorLocation;
        // Sector 0 has no sector before it, and an empty stream has no chain.
        if (start == ENDOFCHAIN || start == 0) continue;
        if (start > _fat.size()) throw xlerror("startingSectorLocation is out of range");
        _fat[start - 1] = ENDOFCHAIN;
    }

    // C7, C8: the FAT sectors in the header's DIFAT and in DIFAT sectors.
    for (uint64_t i = 0; i < std::min<uint64_t>(fatSectors, Header::difatEntries); ++i)
        _header.setDifat(uint32_t(i), uint32_t(firstFat + i));
    // DIFAT sectors sit right after the data, so the first one is sector data. They hold the FAT
    // sector numbers that did not fit in the header.
    if (difatSectors > 0) {
        _header.setFirstDifatSector(uint32_t(data));
        _difat.assign(size_t(difatSectors * 127), FREESECT);
        for (uint64_t i = Header::difatEntries; i < fatSectors; ++i) {
            if (i - Header::difatEntries >= _difat.size()) throw xlerror("Xls::close(): difat index is out of range");
            _difat[size_t(i - Header::difatEntries)] = uint32_t(firstFat + i);
        }
        std::vector<uint8_t> sector(_sectorSize);
        for (uint64_t j = 0; j < difatSectors; ++j) {
            for (uint32_t k = 0; k < 127; ++k) le::store32(sector.data() + 4 * k, _difat[size_t(127 * j + k)]);
            // Byte 508 is the last slot of a 512-byte sector, and it links to the next DIFAT
            // sector or ends the chain.
            le::store32(sector.data() + 508, j + 1 < difatSectors ? uint32_t(data + 1 + j) : ENDOFCHAIN);
            put(sector.data(), sector.size());
        }
    }

    // C9: the FAT, in blocks.
    {
        // The FAT's entries go out in 64 KiB pieces. Since _fat covers whole sectors, no padding
        // is needed.
        std::vector<uint8_t> block(64 * 1024);
        size_t used = 0;
        for (uint32_t entry : _fat) {
            le::store32(block.data() + used, entry);
            used += 4;
            if (used == block.size()) put(block.data(), used), used = 0;
        }
        put(block.data(), used);
    }

    // C10: the directory.
    if (!_dir.empty()) {
        _header.setFirstDirectorySector(uint32_t(firstDir));
        // The vector starts zeroed, so the unused entry slots of the last directory sector are
        // written as zeros.
        std::vector<uint8_t> bytes(size_t(dirSectors) * _sectorSize);
        for (size_t i = 0; i < _dir.size(); ++i) _dir[i].write(bytes.data() + i * DirEntry::diskSize);
        put(bytes.data(), bytes.size());
    }

    // C11: the header, last.
    _fileSize = _wpos;
    _wpos = 0;
    put(_header.bytes, Header::size);
    flushWrite();
    _sink->flush();
}

}  // namespace tabulix
