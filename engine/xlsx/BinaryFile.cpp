// BinaryFile: bytes in, the same bytes out; the picture signature test.
#include "engine/xlsx/BinaryFile.h"

#include "engine/xlsx/PartName.h"
#include "platform/files/FileError.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace tabulix {

namespace {

// The deleter closes the stream on every way out, including the throws from fail, so a failed read
// or write leaves no file open.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

BinaryFile::BinaryFile(const void* data, size_t size) {
    // With a size of zero the data pointer is never read, so a null pointer with zero size gives
    // an empty part.
    if (size) _bytes.assign(static_cast<const char*>(data), static_cast<const char*>(data) + size);
}

BinaryFile::BinaryFile(const std::u16string& path) {
    // The lambda reads errno only when it runs, right after the call that failed, so the reason
    // given is that call's.
    auto fail = [] { throw xlerror(files::failureText("can't open temporary file for reading", errno)); };
    File f(std::fopen(utf8Name(path).c_str(), "rb"));
    // The length comes from seeking to the end and asking the position, then seeking back to the
    // start; a negative position fails.
    if (!f || std::fseek(f.get(), 0, SEEK_END) != 0) fail();
    long length = std::ftell(f.get());
    if (length < 0 || std::fseek(f.get(), 0, SEEK_SET) != 0) fail();
    _bytes.resize(size_t(length));
    // An empty file skips fread and leaves the bytes empty; a short read fails.
    if (length > 0 && std::fread(_bytes.data(), 1, _bytes.size(), f.get()) != _bytes.size()) fail();
}

void BinaryFile::save(std::string& dest) {
    // An empty dest asks for the bytes themselves instead of a file: they are copied into dest and
    // nothing is opened.
    if (dest.empty()) {
        dest.assign(_bytes.begin(), _bytes.end());
        return;
    }
    auto fail = [] { throw xlerror(files::failureText("can't open file for writing", errno)); };
    File f(std::fopen(dest.c_str(), "wb"));
    if (!f) fail();
    bool ok = _bytes.empty() || std::fwrite(_bytes.data(), 1, _bytes.size(), f.get()) == _bytes.size();
    if (!ok) fail();
    // release hands the stream to fclose so that its result is checked, since buffered bytes may
    // fail to write only at close; the deleter then has nothing left to close.
    if (std::fclose(f.release()) != 0) fail();
}

std::u16string BinaryFile::extension() const {
    // Five bytes at least before any test: four bytes that would match "png" still give empty.
    if (_bytes.size() <= 4) return {};
    auto b = [&](size_t i) { return static_cast<unsigned char>(_bytes[i]); };
    if (b(0) == 0x89 && b(1) == 'P' && b(2) == 'N' && b(3) == 'G') return u"png";
    if (b(0) == 0xFF && b(1) == 0xD8 && b(2) == 0xFF) return u"jpg";
    if (b(0) == 0xD7 && b(1) == 0xCD && b(2) == 0xC6 && b(3) == 0x9A) return u"wmf";
    if (b(0) == 'B' && b(1) == 'M') return u"bmp";
    // The tests run in order, so bytes that pass an earlier test never reach a later one: a first
    // byte of 0x01 followed by 0x00 gives "emf" only because no earlier test took it.
    switch (b(0)) {
        case 0x0C: case 0x40: case 0x28: case 0x6C: case 0x7C: return u"bmp";
        default: break;
    }
    if (b(0) == 0x01 && b(1) == 0x00) return u"emf";
    if (b(0) == 'G' && b(1) == 'I' && b(2) == 'F') return u"gif";
    return {};
}

}  // namespace tabulix
