// OutputSink: where a compound file being saved goes. The writer buffers its
// output and hands the sink large blocks at given offsets (and, rarely, a
// few bytes back inside what it already wrote, to patch a length).
//   MemorySink - a byte string (saves to memory);
//   FileSink   - a unique temporary file beside the target, renamed over the
//                target by commit(); without a commit it is removed, so a
//                failed save never harms the file that was there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tabulix {

class OutputSink {
public:
    OutputSink() = default;
    OutputSink(const OutputSink&) = delete;
    OutputSink& operator=(const OutputSink&) = delete;
    virtual ~OutputSink() = default;

    // Writes n bytes at byte offset pos, growing the output as needed. Throws
    // xlerror on failure: "Write error: " and the system's reason for a file,
    // "stream error, perhaps it's too small writing buffer" for memory.
    virtual void writeAt(uint64_t pos, const void* data, size_t n) = 0;

    // Makes everything written so far durable (a no-op for memory).
    virtual void flush() = 0;
};

class MemorySink final : public OutputSink {
public:
    void writeAt(uint64_t pos, const void* data, size_t n) override;
    void flush() override {}

    const std::string& bytes() const { return _bytes; }
    std::string take() { return std::move(_bytes); }

private:
    std::string _bytes;
};

class FileSink final : public OutputSink {
public:
    // Creates the temporary file in the folder of the file the target names
    // (following links). Throws xlerror "Permission denied" for a read-only
    // target, "can't open file for writing" when the file cannot be made (with
    // the system's reason where it has one: "Too many open files").
    explicit FileSink(const std::string& target);
    ~FileSink() override;

    void writeAt(uint64_t pos, const void* data, size_t n) override;
    void flush() override;

    // Flushes, closes and renames the temporary file over the target.
    void commit();

    const std::string& temporaryPath() const { return _tempPath; }

private:
    std::string _target;
    std::string _tempPath;
    // Starts writing back the bytes written since the last start, so the
    // flush at the end waits only for the last of them.
    void startWriteBack();

    int _fd = -1;
    // The file changed since it was made or last flushed.
    bool _dirty = true;
    // The stretch written since write-back was last started.
    uint64_t _pendingFrom = UINT64_MAX;
    uint64_t _pendingTo = 0;
};

}  // namespace tabulix
