// Test fixture: builds small compound files by hand, independently of the
// engine's writer, so readers can be tested on files with mini streams,
// 4096-byte sectors and deliberately broken fields.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ledgerline::test {

struct CfbStream {
    std::u16string name;
    std::string bytes;
};

inline void put16(std::string& s, size_t at, uint16_t v) {
    s[at] = char(v & 0xFF);
    s[at + 1] = char(v >> 8);
}
inline void put32(std::string& s, size_t at, uint32_t v) {
    put16(s, at, uint16_t(v));
    put16(s, at + 2, uint16_t(v >> 16));
}
inline uint32_t get32(const std::string& s, size_t at) {
    auto b = [&](size_t i) { return uint32_t(uint8_t(s[at + i])); };
    return b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24);
}

// Streams of 4096 bytes or more get regular sectors, smaller ones live in the
// root's mini stream. One sector for each table unless more are needed
// (at most 109 FAT sectors). Sector n starts at (n + 1) << sectorShift.
inline std::string buildCfb(const std::vector<CfbStream>& streams, unsigned sectorShift = 9) {
    const uint32_t ss = 1u << sectorShift;
    const uint32_t end = 0xFFFFFFFE, fre = 0xFFFFFFFF, fatsect = 0xFFFFFFFD;
    std::vector<std::string> sectors;
    std::vector<uint32_t> fat;
    auto allocate = [&](const std::string& bytes) -> uint32_t {
        if (bytes.empty()) return end;
        uint32_t first = uint32_t(sectors.size());
        for (size_t at = 0; at < bytes.size(); at += ss) {
            std::string sector = bytes.substr(at, ss);
            sector.resize(ss, '\0');
            sectors.push_back(sector);
            fat.push_back(uint32_t(sectors.size()));
        }
        fat.back() = end;
        return first;
    };

    std::vector<uint32_t> starts(streams.size());
    std::string mini;
    std::vector<uint32_t> miniFat;
    for (size_t i = 0; i < streams.size(); ++i) {
        const std::string& b = streams[i].bytes;
        if (b.size() >= 4096) {
            starts[i] = allocate(b);
        } else if (b.empty()) {
            starts[i] = end;
        } else {
            starts[i] = uint32_t(mini.size() / 64);
            for (size_t at = 0; at < b.size(); at += 64) miniFat.push_back(uint32_t(mini.size() / 64 + at / 64 + 1));
            miniFat.back() = end;
            std::string padded = b;
            padded.resize((b.size() + 63) / 64 * 64, '\0');
            mini += padded;
        }
    }
    uint32_t rootStart = allocate(mini);
    std::string miniFatBytes(miniFat.size() * 4, '\0');
    for (size_t i = 0; i < miniFat.size(); ++i) put32(miniFatBytes, 4 * i, miniFat[i]);
    if (!miniFatBytes.empty()) miniFatBytes.resize((miniFatBytes.size() + ss - 1) / ss * ss, char(0xFF));
    uint32_t miniFatStart = allocate(miniFatBytes);

    std::string dir((streams.size() + 1) * 128, '\0');
    auto entry = [&](size_t i, const std::u16string& name, uint8_t type, uint32_t right, uint32_t child,
                     uint32_t start, uint32_t size) {
        size_t at = i * 128;
        for (size_t k = 0; k < name.size() && k < 31; ++k) put16(dir, at + 2 * k, uint16_t(name[k]));
        put16(dir, at + 64, uint16_t((name.size() + 1) * 2));
        dir[at + 66] = char(type);
        dir[at + 67] = 1;
        put32(dir, at + 68, fre);
        put32(dir, at + 72, right);
        put32(dir, at + 76, child);
        put32(dir, at + 116, start);
        put32(dir, at + 120, size);
    };
    entry(0, u"Root Entry", 5, fre, streams.empty() ? fre : 1, rootStart, uint32_t(mini.size()));
    for (size_t i = 0; i < streams.size(); ++i)
        entry(i + 1, streams[i].name, 2, i + 1 < streams.size() ? uint32_t(i + 2) : fre, fre, starts[i],
              uint32_t(streams[i].bytes.size()));
    dir.resize((dir.size() + ss - 1) / ss * ss, '\0');
    uint32_t dirStart = allocate(dir);

    uint32_t fatSectors = 1;
    while (sectors.size() + fatSectors > fatSectors * (ss / 4)) ++fatSectors;
    uint32_t firstFat = uint32_t(sectors.size());
    for (uint32_t i = 0; i < fatSectors; ++i) fat.push_back(fatsect);
    fat.resize(fatSectors * (ss / 4), fre);
    std::string fatBytes(fat.size() * 4, '\0');
    for (size_t i = 0; i < fat.size(); ++i) put32(fatBytes, 4 * i, fat[i]);
    for (size_t at = 0; at < fatBytes.size(); at += ss) sectors.push_back(fatBytes.substr(at, ss));

    std::string header(ss, '\0');
    const unsigned char sig[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    for (int i = 0; i < 8; ++i) header[i] = char(sig[i]);
    put16(header, 24, 0x003E);
    put16(header, 26, sectorShift == 12 ? 4 : 3);
    put16(header, 28, 0xFFFE);
    put16(header, 30, uint16_t(sectorShift));
    put16(header, 32, 6);
    put32(header, 40, sectorShift == 12 ? uint32_t(dir.size() / ss) : 0);
    put32(header, 44, fatSectors);
    put32(header, 48, dirStart);
    put32(header, 56, 4096);
    put32(header, 60, miniFatStart);
    put32(header, 64, uint32_t(miniFatBytes.size() / ss));
    put32(header, 68, end);
    for (uint32_t i = 0; i < 109; ++i) put32(header, 76 + 4 * i, i < fatSectors ? firstFat + i : fre);

    std::string file = header;
    for (const auto& s : sectors) file += s;
    return file;
}

}  // namespace ledgerline::test
