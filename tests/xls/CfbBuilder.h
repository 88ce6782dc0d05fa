// Test fixture: builds small compound files by hand, independently of the
// engine's writer, so readers can be tested on files with mini streams,
// 4096-byte sectors and deliberately broken fields.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ledgerline::test {

// One stream to place in the file: its UTF-16 name, its bytes, and the storage directly under the
// root that holds it. An empty storage puts the stream straight under the root.
struct CfbStream {
    CfbStream(std::u16string name, std::string bytes, std::u16string storage = {})
        : name(std::move(name)), bytes(std::move(bytes)), storage(std::move(storage)) {}
    std::u16string name;
    std::string bytes;
    std::u16string storage;  // the storage below the root that holds it, or none
};

// Writes v little-endian at byte offset at, which must already lie inside s; 0x1234 becomes 0x34,
// then 0x12.
inline void put16(std::string& s, size_t at, uint16_t v) {
    s[at] = char(v & 0xFF);
    s[at + 1] = char(v >> 8);
}
inline void put32(std::string& s, size_t at, uint32_t v) {
    put16(s, at, uint16_t(v));
    put16(s, at + 2, uint16_t(v >> 16));
}
// Each char goes through uint8_t first, so bytes of 0x80 and up are not sign-extended into the
// upper bits.
inline uint32_t get32(const std::string& s, size_t at) {
    auto b = [&](size_t i) { return uint32_t(uint8_t(s[at + i])); };
    return b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24);
}

// Streams of 4096 bytes or more get regular sectors, smaller ones live in the
// root's mini stream. One sector for each table unless more are needed
// (at most 109 FAT sectors). Sector n starts at (n + 1) << sectorShift.
inline std::string buildCfb(const std::vector<CfbStream>& streams, unsigned sectorShift = 9) {
    // 512 bytes for shift 9, 4096 for shift 12; a FAT sector holds ss / 4 entries.
    const uint32_t ss = 1u << sectorShift;
    // The compound-file chain markers: end of chain, free sector, and a sector that holds the FAT
    // itself.
    const uint32_t end = 0xFFFFFFFE, fre = 0xFFFFFFFF, fatsect = 0xFFFFFFFD;
    std::vector<std::string> sectors;
    std::vector<uint32_t> fat;
    // Appends the bytes as consecutive whole sectors, zero-padding the last, and points each FAT
    // entry at the next sector. For example, 1300 bytes at 512 starting at sector 4 take sectors
    // 4, 5 and 6, with entries 5, 6, END. Empty input takes no sector and returns END, so
    // fat.back() is only reached after a push.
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
            // Mini sectors of 64 bytes are chained the way allocate chains sectors. For example,
            // 70 bytes at an empty mini stream start at mini sector 0, get mini FAT entries 1, END
            // and take 128 padded bytes.
            starts[i] = uint32_t(mini.size() / 64);
            for (size_t at = 0; at < b.size(); at += 64) miniFat.push_back(uint32_t(mini.size() / 64 + at / 64 + 1));
            miniFat.back() = end;
            std::string padded = b;
            padded.resize((b.size() + 63) / 64 * 64, '\0');
            mini += padded;
        }
    }
    // The mini stream itself is the root entry's stream in regular sectors. With no small streams
    // it is empty and the root starts at END.
    uint32_t rootStart = allocate(mini);
    std::string miniFatBytes(miniFat.size() * 4, '\0');
    for (size_t i = 0; i < miniFat.size(); ++i) put32(miniFatBytes, 4 * i, miniFat[i]);
    // The mini FAT fills whole sectors, its unused entries all ones, the free marker.
    if (!miniFatBytes.empty()) miniFatBytes.resize((miniFatBytes.size() + ss - 1) / ss * ss, char(0xFF));
    uint32_t miniFatStart = allocate(miniFatBytes);

    // Entry 0 is the root, 1.. the streams, then the storages; each
    // storage's members are chained through their right siblings.
    std::vector<std::u16string> storages;
    for (const auto& s : streams)
        if (!s.storage.empty() && std::find(storages.begin(), storages.end(), s.storage) == storages.end())
            storages.push_back(s.storage);
    const size_t entries = 1 + streams.size() + storages.size();
    std::string dir(entries * 128, '\0');
    // Writes one 128-byte entry: a name of at most 31 units, the name length in bytes with the
    // NUL, the type (5 root, 1 storage, 2 stream), colour 1 (black), no left sibling, then right
    // sibling, child, first sector and size.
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
    // The members of a storage ("" for the root), as entry indexes.
    auto membersOf = [&](const std::u16string& storage) {
        std::vector<uint32_t> members;
        for (size_t i = 0; i < streams.size(); ++i)
            if (streams[i].storage == storage) members.push_back(uint32_t(i + 1));
        if (storage.empty())
            for (size_t k = 0; k < storages.size(); ++k) members.push_back(uint32_t(1 + streams.size() + k));
        return members;
    };
    // Siblings form a chain through right links only, the last one pointing at free.
    auto rightOf = [&](const std::vector<uint32_t>& members, size_t k) {
        return k + 1 < members.size() ? members[k + 1] : fre;
    };
    const std::vector<uint32_t> top = membersOf(u"");
    entry(0, u"Root Entry", 5, fre, top.empty() ? fre : top[0], rootStart, uint32_t(mini.size()));
    for (size_t k = 0; k < top.size(); ++k) {
        const uint32_t i = top[k];
        // Indexes up to streams.size() are streams, larger ones storages. A storage is listed only
        // when some stream names it, so inside[0] exists. Its members are written here, since the
        // loop over top never reaches them.
        if (i <= streams.size()) {
            entry(i, streams[i - 1].name, 2, rightOf(top, k), fre, starts[i - 1], uint32_t(streams[i - 1].bytes.size()));
        } else {
            const std::vector<uint32_t> inside = membersOf(storages[i - 1 - streams.size()]);
            entry(i, storages[i - 1 - streams.size()], 1, rightOf(top, k), inside[0], 0, 0);
            for (size_t m = 0; m < inside.size(); ++m)
                entry(inside[m], streams[inside[m] - 1].name, 2, rightOf(inside, m), fre, starts[inside[m] - 1],
                      uint32_t(streams[inside[m] - 1].bytes.size()));
        }
    }
    // Unused entry slots in the last directory sector stay zero.
    dir.resize((dir.size() + ss - 1) / ss * ss, '\0');
    uint32_t dirStart = allocate(dir);

    // The FAT grows until it has an entry for every sector, its own included. At 512 bytes, 400
    // sectors need 4 FAT sectors: 403 entries don't fit in 384, but 404 fit in 512.
    uint32_t fatSectors = 1;
    while (sectors.size() + fatSectors > fatSectors * (ss / 4)) ++fatSectors;
    // FAT sectors come last, after the directory; they are marked FATSECT and their spare entries
    // are free.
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
    // Major version 4 for 4096-byte sectors, 3 otherwise; 0xFFFE at 28 is the byte-order mark.
    put16(header, 26, sectorShift == 12 ? 4 : 3);
    put16(header, 28, 0xFFFE);
    put16(header, 30, uint16_t(sectorShift));
    // Mini sector shift 6 gives 64-byte mini sectors. Only version 4 counts directory sectors, at
    // offset 40.
    put16(header, 32, 6);
    put32(header, 40, sectorShift == 12 ? uint32_t(dir.size() / ss) : 0);
    put32(header, 44, fatSectors);
    put32(header, 48, dirStart);
    // 4096 is the mini-stream cutoff, the same split the streams were sorted by above.
    put32(header, 56, 4096);
    put32(header, 60, miniFatStart);
    put32(header, 64, uint32_t(miniFatBytes.size() / ss));
    put32(header, 68, end);
    // The header's 109 DIFAT slots list the FAT sectors and no DIFAT sector is written, hence the
    // limit of 109.
    for (uint32_t i = 0; i < 109; ++i) put32(header, 76 + 4 * i, i < fatSectors ? firstFat + i : fre);

    // The header fills a whole sector, 4096 bytes at shift 12 with zeros after the first 512, so
    // sector n begins at (n + 1) << sectorShift.
    std::string file = header;
    for (const auto& s : sectors) file += s;
    return file;
}

}  // namespace ledgerline::test
