// ZipPackageReader over libzip.
#include "engine/xlsx/ZipPackageReader.h"

#include "engine/AsciiNoCase.h"
#include "engine/xlerror.h"
#include "engine/xlsx/PartName.h"
#include "engine/xlsx/ZipErrorText.h"
#include "platform/files/FileError.h"

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>

namespace tabulix {

namespace {

// Builds a libzip error from the code and throws its text. libzipText frees the error before the
// throw.
[[noreturn]] void throwOpenError(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    throw xlerror(libzipText(&error));
}

// libzip reports some damaged directories (a ZIP64 size escape without its
// extra field) as a missing file; the package is there, it is inconsistent.
[[noreturn]] void throwDamaged(zip_error_t* error) {
    // The code is read before zip_error_fini releases the error.
    int code = zip_error_code_zip(error);
    zip_error_fini(error);
    throwOpenError(code == ZIP_ER_NOENT ? ZIP_ER_INCONS : code);
}

struct EntryCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

}  // namespace

// Opens a package held in memory. The buffer size becomes the package size for the inflation
// bound.
ZipPackageReader::ZipPackageReader(const void* data, size_t size) {
    // libzip takes no bytes at all for a new, empty archive.
    if (data == nullptr || size == 0) throwOpenError(ZIP_ER_NOZIP);
    zip_error_t error;
    zip_error_init(&error);
    // The bytes are used in place with freep 0, so libzip never frees them and the caller's buffer
    // must outlive the reader.
    zip_source_t* source = zip_source_buffer_create(size ? data : nullptr, size, 0, &error);
    if (!source) throw xlerror(libzipText(&error));
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!archive) {
        // zip_open_from_source leaves a source it failed on to the caller, so it is freed here.
        zip_source_free(source);
        throwDamaged(&error);
    }
    zip_error_fini(&error);
    open(archive, size);
}

// Opens a package from a file. If stat fails, the size is 0, and the package bound in checkedSize
// falls back to packageGrace.
ZipPackageReader::ZipPackageReader(const std::u16string& path) {
    std::string name = utf8Name(path);
    struct stat info{};
    uint64_t size = ::stat(name.c_str(), &info) == 0 ? uint64_t(info.st_size) : 0;
    int code = 0;
    zip_t* archive = zip_open(name.c_str(), ZIP_RDONLY, &code);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        // A file that really is absent gets the plain not-found text. A NOENT for a file that
        // exists is reported as damaged.
        if (code == ZIP_ER_NOENT && ::access(name.c_str(), F_OK) != 0) throw xlerror(libzipText(&error));
        throwDamaged(&error);
    }
    open(archive, size);
}

// zip_discard closes the archive without writing anything back, which suits a read-only package.
void ZipPackageReader::ArchiveCloser::operator()(zip_t* archive) const {
    zip_discard(archive);
}

void ZipPackageReader::open(zip_t* archive, uint64_t packageSize) {
    _archive.reset(archive);
    _packageSize = packageSize;
    zip_int64_t count = zip_get_num_entries(archive, 0);
    _names.reserve(size_t(std::max<zip_int64_t>(count, 0)));
    std::map<std::u16string, std::u16string, AsciiNoCaseLess> seen;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        std::u16string name;
        if (raw) {
            name = utf16Name(raw);
            normalizePartName(name);
            // A missing or unsafe name is kept as an empty string, so the entry stays readable by
            // index but has no part name.
            if (!isSafePartName(name)) name.clear();
        }
        if (!name.empty()) {
            // seen compares names ignoring ASCII letter case and keeps the first spelling. For
            // example, "xl/Book.xml" and then "xl/book.xml" are refused.
            auto [it, fresh] = seen.emplace(name, name);
            if (!fresh) {
                // Case-insensitive names: two entries would be one part.
                std::string first = utf8Name(it->second), second = utf8Name(name);
                throw xlerror(first == second ? "package holds two entries named " + first
                                              : "package holds entries whose names differ only in letter case: " +
                                                    first + " and " + second);
            }
        }
        // Every entry is pushed, empty names included, so _names[i] always matches libzip entry i.
        _names.push_back(std::move(name));
    }
}

// Checks an entry's recorded sizes against the zip-bomb bounds before anything is inflated, and
// returns the uncompressed size.
uint64_t ZipPackageReader::checkedSize(int index) const {
    zip_stat_t st;
    if (index < 0 || size_t(index) >= _names.size() || zip_stat_index(_archive.get(), zip_uint64_t(index), 0, &st) != 0)
        throw xlerror("index is out of range");
    constexpr zip_uint64_t needed = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD;
    if ((st.valid & needed) != needed || st.size == 0xFFFFFFFFu) throw xlerror("incorrect file size in archive");
    // A stored entry must have equal sizes, and a deflated one is capped by maxDeflateRatio plus
    // 64 bytes. The first test keeps that multiplication from overflowing. Any other method passes
    // this test.
    bool possible = true;
    if (st.comp_method == ZIP_CM_STORE)
        possible = st.size == st.comp_size;
    else if (st.comp_method == ZIP_CM_DEFLATE)
        possible = st.comp_size < UINT64_MAX / maxDeflateRatio && st.size <= st.comp_size * maxDeflateRatio + 64;
    if (!possible) throw xlerror("incorrect file size in archive: " + utf8Name(_names[size_t(index)]));
    // Nothing is inflated or allocated for an entry past the bounds.
    if (st.size > maxEntrySize) refuseBomb(index, "inflates to more than 4 GB");
    if (st.size > entryGrace && st.comp_size <= maxEntrySize && st.size > st.comp_size * maxInflateRatio)
        refuseBomb(index, "inflates to more than 100 times its compressed size");
    // _inflated adds up every byte this reader has inflated across all entries. The bound is at
    // least packageGrace.
    uint64_t packageBound = std::max(packageGrace, _packageSize * maxInflateRatio);
    // This is the remaining budget, floored at zero. For example, with a bound of 1000 and 900
    // already inflated, an entry over 100 bytes is refused.
    if (st.size > packageBound - std::min(packageBound, _inflated))
        refuseBomb(index, "brings what the package inflates to past 100 times its size");
    return st.size;
}

// An entry whose name was dropped as unsafe is named by its index.
void ZipPackageReader::refuseBomb(int index, const char* why) const {
    const std::u16string& name = _names[size_t(index)];
    throw xlerror((name.empty() ? "entry " + std::to_string(index) : utf8Name(name)) + " " + why +
                  ": the package looks like a zip bomb");
}

// Streams at most limit bytes to sink and returns how much really inflated, which may pass the
// limit by up to one buffer. For example, with limit 10 the buffer holds 11 bytes, and a first
// read of 11 gives sink 10 and stops.
template <class Sink>
uint64_t ZipPackageReader::read(int index, uint64_t limit, Sink&& sink) const {
    std::unique_ptr<zip_file_t, EntryCloser> file(zip_fopen_index(_archive.get(), zip_uint64_t(index), 0));
    if (!file) throw xlerror(zip_strerror(_archive.get()));
    std::vector<char> buffer(size_t(std::min<uint64_t>(limit + 1, 65536)));
    uint64_t total = 0;
    for (;;) {
        zip_int64_t n = zip_fread(file.get(), buffer.data(), buffer.size());
        if (n < 0) throw xlerror(zip_file_strerror(file.get()));
        if (n == 0) break;
        uint64_t take = std::min<uint64_t>(uint64_t(n), limit - std::min(limit, total));
        if (take) sink(buffer.data(), size_t(take));
        total += uint64_t(n);
        _inflated += uint64_t(n);
        if (total > limit) break;  // more than the limit: a head is complete, a whole entry too long
    }
    return total;
}

template <class Room>
void ZipPackageReader::inflateWhole(int index, uint64_t size, Room&& room) const {
    std::unique_ptr<zip_file_t, EntryCloser> file(zip_fopen_index(_archive.get(), zip_uint64_t(index), 0));
    if (!file) throw xlerror(zip_strerror(_archive.get()));
    size_t total = 0;
    for (;;) {
        // room returns where to write next and how much space is there, given what has inflated so
        // far.
        auto [at, length] = room(total);
        zip_int64_t n = zip_fread(file.get(), at, length);
        if (n < 0) throw xlerror(zip_file_strerror(file.get()));
        if (n == 0) break;
        total += size_t(n);
        _inflated += uint64_t(n);
        // Stops as soon as more than the recorded size has inflated, so an overlong entry fails
        // the check below without being read to its end.
        if (total > size) break;
    }
    if (total != size) throw xlerror("entry is damaged: " + utf8Name(_names[size_t(index)]));
}

std::vector<char> ZipPackageReader::extractToMemory(int index) const {
    const uint64_t size = checkedSize(index);
    // Inflated straight into the result, which grows with what really inflates;
    // one byte more than recorded is asked for to find an entry that is longer.
    std::vector<char> bytes(size_t(std::min<uint64_t>(size + 1, 64u << 20)));
    inflateWhole(index, size, [&](size_t total) {
        if (total == bytes.size()) bytes.resize(size_t(std::min<uint64_t>(size + 1, uint64_t(total) * 2)));
        return std::pair(bytes.data() + total, bytes.size() - total);
    });
    // Drops the extra byte kept for the overlength check.
    bytes.resize(size_t(size));
    return bytes;
}

memory::PageBuffer ZipPackageReader::extractToPages(int index) const {
    const uint64_t size = checkedSize(index);
    // Address space for one byte more than recorded; only what inflates is touched.
    memory::PageBuffer pages(size_t(size + 1));
    inflateWhole(index, size, [&](size_t total) { return std::pair(pages.data() + total, pages.capacity() - total); });
    pages.setSize(size_t(size));
    return pages;
}

// The size checks still run, so a suspect entry is refused even when only its head is wanted. A
// shorter entry gives fewer than n bytes.
std::vector<char> ZipPackageReader::extractHead(int index, size_t n) const {
    checkedSize(index);
    std::vector<char> bytes;
    read(index, n, [&](const char* p, size_t k) { bytes.insert(bytes.end(), p, p + k); });
    return bytes;
}

void ZipPackageReader::extractToFile(int index, const std::string& path) const {
    uint64_t size = checkedSize(index);
    // "wb" creates the file or truncates an existing one.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!out) throw xlerror(files::failureText("can't open temporary file for writing", errno));
    uint64_t total = read(index, size, [&](const char* p, size_t n) {
        if (std::fwrite(p, 1, n, out.get()) != n) throw xlerror(files::failureText("can't write temporary file", errno));
    });
    // The handle is released first, so the unique_ptr does not close it a second time and the
    // fclose error can be reported.
    if (std::fclose(out.release()) != 0) throw xlerror(files::failureText("can't write temporary file", errno));
    // Because read stops only once it passes the limit, an entry longer than recorded is caught
    // here as well as a shorter one.
    if (total != size) throw xlerror("entry is damaged: " + utf8Name(_names[size_t(index)]));
}

}  // namespace tabulix
