// InputSource: the bytes of a compound file being loaded, as one read-only
// contiguous view: a file mapped into memory, or a caller's buffer that stays
// alive for the duration of the load. The compound-file reader works on the
// view with plain pointer arithmetic, so no byte goes through a virtual call.
// A mapped file stays open: a reader that passes through a large part once
// (the workbook stream) copies it with readAt instead, so that no page of the
// mapping is touched and nothing of it stays resident.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tabulix {

class InputSource {
public:
    InputSource() = default;
    InputSource(const InputSource&) = delete;
    InputSource& operator=(const InputSource&) = delete;
    InputSource(InputSource&& other) noexcept;
    InputSource& operator=(InputSource&& other) noexcept;
    ~InputSource();

    // A view of bytes the caller owns; they must outlive every use of the view.
    static InputSource fromMemory(const void* data, size_t size);

    // The file's contents, mapped read-only (read in large blocks when the file
    // cannot be mapped). Throws xlerror "can't open file for reading"
    // (with the system's reason where it has one: "Too many open files").
    static InputSource fromFile(const std::string& path);

    const uint8_t* data() const { return _data; }
    uint64_t size() const { return _size; }

    // True for a mapped file, which readAt reads.
    bool mapped() const { return _mapping != nullptr; }
    // Copies up to n bytes from offset on out of the mapped file; returns
    // the count copied, short at the file's end or on a read error.
    uint64_t readAt(uint64_t offset, uint8_t* buffer, uint64_t n) const;

private:
    void release() noexcept;

    const uint8_t* _data = nullptr;
    uint64_t _size = 0;
    void* _mapping = nullptr;       // non-null when _data is an mmap of _size bytes
    int _fd = -1;                   // the mapped file, open while mapped
    std::vector<uint8_t> _owned;    // the file's bytes when it could not be mapped
};

}  // namespace tabulix
