// XMLPicture: a picture of an Open XML book: its size in pixels read from the
// image header, its type, the media part holding its bytes and the outside
// file it links to. A picture's id is its place in the book's list.
#pragma once

#include "engine/enums.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tabulix {

class XMLPicture {
public:
    // bytes: the media part's buffer (may be null for a link without a copy);
    // extension: the type BinaryFile::extension found. A damaged or cut image
    // gives type 255 and 0 x 0 when lenient, else throws ("gif picture is
    // corrupted", "invalid jpg file", "jpg picture is corrupted").
    XMLPicture(const std::vector<char>* bytes, const std::u16string& extension, std::u16string path,
               std::u16string linkPath, bool lenient = false);

    int32_t width() const { return _width; }
    int32_t height() const { return _height; }
    const std::u16string& path() const { return _path; }
    const std::u16string& linkPath() const { return _linkPath; }
    PictureType type() const { return _type; }
    // The first byte and the count, or null and 0; null pointers are skipped.
    void data(const char** out, unsigned* size) const;

private:
    void readHeader(const std::vector<char>& bytes, const std::u16string& extension);

    int32_t _width = 0;
    int32_t _height = 0;
    std::u16string _path;
    std::u16string _linkPath;
    const std::vector<char>* _data = nullptr;
    PictureType _type = PictureType(255);
};

// "image/png" of "png", and so on for the six picture extensions; else empty.
std::u16string imageContentType(const std::u16string& extension);

}  // namespace tabulix
