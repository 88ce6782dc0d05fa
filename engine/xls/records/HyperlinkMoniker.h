// The moniker inside a hyperlink (HLINK): a class id followed by a URL
// moniker (web addresses and other URLs), a file moniker (paths to files,
// optionally with a place inside the file) or, for any other class, the
// rest of the record kept as bytes. Also HyperlinkString, the counted
// NUL-terminated wide string of hyperlink objects.
#pragma once

#include "engine/xls/records/Guid.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tabulix {

class Xls;

struct HyperlinkString {
    // u32 count of units with the NUL, then the units. The text ends at the
    // first NUL; every counted unit is consumed.
    uint64_t read(Xls& xls, uint16_t& remaining);
    uint64_t write(Xls& xls) const;
    uint32_t size() const { return uint32_t(text.size()) * 2 + 6; }

    std::u16string text;
};

struct URLMoniker {
    static const Guid serialGuidDefault;

    uint64_t read(Xls& xls, uint16_t& remaining);
    uint64_t write(Xls& xls) const;
    uint32_t size() const;

    bool shortForm = false;  // no serialGUID, serialVersion and uriFlags
    std::u16string url;
    Guid serialGUID = serialGuidDefault;
    uint32_t serialVersion = 0;
    uint32_t uriFlags = 0xABA5;
};

struct FileMoniker {
    uint64_t read(Xls& xls, uint16_t& remaining);
    uint64_t write(Xls& xls) const;
    uint32_t size() const;
    void setPath(const std::u16string& path);

    uint16_t cAnti = 0;
    std::string ansiPath;
    uint16_t endServer = 0xFFFF;
    uint16_t versionNumber = 0xDEAD;
    uint32_t cbUnicodePathSize = 0;
    uint32_t cbUnicodePathBytes = 0;
    uint16_t usKeyValue = 3;
    std::u16string unicodePath;
};

class HyperlinkMoniker {
public:
    static const Guid urlClass;
    static const Guid fileClass;

    uint64_t read(Xls& xls, uint16_t& remaining);
    uint64_t write(Xls& xls) const;
    uint32_t size() const;

    // A target with "://" is a URL and keeps its whole text, "#part"
    // included; another target with "#" is a file (the part before the first
    // "#" is its path); anything else is a URL.
    void setTarget(const std::u16string& target);
    // The URL, the file's path (its Unicode path, else its ANSI path
    // converted with utf8 as StrConv takes it), or "" for another moniker.
    std::u16string targetText(bool utf8) const;

    bool isUrl() const { return clsid == urlClass; }
    bool isFile() const { return clsid == fileClass; }

    Guid clsid = urlClass;
    URLMoniker url;
    FileMoniker file;
    std::vector<uint8_t> raw;  // the rest of the record, for another class
};

}  // namespace tabulix
