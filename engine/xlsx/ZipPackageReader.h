// ZipPackageReader: the entries of an Open XML package (a ZIP archive) read
// from a file or from a caller's buffer, which is read in place, never copied.
// Entry names become part names; names with empty, "." or ".." segments are
// not offered, and a package whose names collide but for letter case is
// refused. An entry's recorded size is checked against its compressed size
// before anything is allocated for it, and no more than that is read. Bounds
// on inflation keep a small package from taking the machine: an entry may not
// inflate past 4 GB, nor, once past 100 MB, to more than 100 times its
// compressed size; all entries read together may not inflate to more than 100
// times the package's size, once past 100 MB. Below those sizes any ratio is
// honest: sheets of repeated rows and runs of equal bytes deflate far past
// 100:1, and a package this engine saves holds such entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/memory/PageBuffer.h"

struct zip;

namespace tabulix {

class ZipPackageReader {
public:
    // The caller keeps data valid while the reader lives.
    ZipPackageReader(const void* data, size_t size);
    explicit ZipPackageReader(const std::u16string& path);
    ZipPackageReader(const ZipPackageReader&) = delete;
    ZipPackageReader& operator=(const ZipPackageReader&) = delete;

    int entryCount() const { return int(_names.size()); }
    // The entry's part name ("/xl/workbook.xml"); empty for an entry that is
    // not a part (a directory, an unsafe name).
    const std::u16string& entryName(int index) const { return _names.at(size_t(index)); }

    // The whole entry. Throws xlerror for a size beyond what its compression
    // allows, a damaged entry or one longer or shorter than recorded.
    std::vector<char> extractToMemory(int index) const;
    // The same in pages of their own, for a large part read once.
    memory::PageBuffer extractToPages(int index) const;
    // The first at most n bytes of the entry.
    std::vector<char> extractHead(int index, size_t n) const;
    // The entry into the file at path (UTF-8), created or replaced.
    void extractToFile(int index, const std::string& path) const;

    // Deflate cannot shrink data further than about 1032:1.
    static constexpr uint64_t maxDeflateRatio = 1032;
    // The bounds on inflation.
    static constexpr uint64_t maxInflateRatio = 100;
    static constexpr uint64_t entryGrace = uint64_t(100) << 20;
    static constexpr uint64_t maxEntrySize = 0xFFFFFFFFu;
    static constexpr uint64_t packageGrace = uint64_t(100) << 20;

private:
    void open(::zip* archive, uint64_t packageSize);
    [[noreturn]] void refuseBomb(int index, const char* why) const;
    // The checked recorded size of an entry.
    uint64_t checkedSize(int index) const;
    // Feeds at most limit bytes of the entry to sink; returns how many it
    // inflated (limit + 1 or more when the entry is longer).
    template <class Sink>
    uint64_t read(int index, uint64_t limit, Sink&& sink) const;
    // Inflates the whole entry, of the checked size, into the room that
    // room(total) offers past the total so far (a pointer and a length).
    template <class Room>
    void inflateWhole(int index, uint64_t size, Room&& room) const;

    struct ArchiveCloser {
        void operator()(::zip* archive) const;
    };
    std::unique_ptr<::zip, ArchiveCloser> _archive;  // closed however construction ends
    std::vector<std::u16string> _names;
    uint64_t _packageSize = 0;
    mutable uint64_t _inflated = 0;  // bytes inflated so far, of every entry read
};

}  // namespace tabulix
