// ZipPackageWriter: a new package (a ZIP archive) written to a file or into
// memory. Parts are serialised only when the archive is finished and libzip
// reads them, one at a time, each text freed before the next is made; bytes
// kept by a part are read in place. To a file, the archive is written beside
// the target under a unique name and renamed over it only when complete, so a
// failure (of libzip or of a part) leaves the old file and nothing else.
#pragma once

#include <memory>
#include <string>
#include <vector>

struct zip;
struct zip_source;

namespace tabulix {

class XFile;

class ZipPackageWriter {
public:
    // To the file at path (UTF-8), or the file a link there names. Throws
    // xlerror "Permission denied" for a read-only file.
    explicit ZipPackageWriter(const std::string& path);
    // Into memory: takeBuffer() hands the archive out after close().
    ZipPackageWriter();
    ~ZipPackageWriter();
    ZipPackageWriter(const ZipPackageWriter&) = delete;
    ZipPackageWriter& operator=(const ZipPackageWriter&) = delete;

    // Parts pass through a uniquely named temporary file in dir (created
    // exclusively, open only while it is written or read, removed after its
    // part) instead of memory.
    void useTempDir(std::string dir) { _tempDir = std::move(dir); }

    // The part is serialised when close() writes it; it must live until then.
    void addPart(const std::u16string& partName, XFile& part);

    // Writes the archive; a failure of libzip or of a part throws xlerror.
    void close();
    std::string takeBuffer() { return std::move(_buffer); }

    // Deflate level of new entries (1 fastest to 9 smallest).
    static int compressionLevel;

    struct PartSource;

private:
    ::zip* _archive = nullptr;
    ::zip_source* _memory = nullptr;  // the in-memory archive's buffer
    std::string _tempDir;
    std::string _failure;  // what a part raised while libzip read it
    std::string _buffer;
};

}  // namespace tabulix
