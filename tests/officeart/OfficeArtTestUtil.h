// Helpers of the OfficeArt tests: OfficeArt and BIFF record bytes, reading a
// record tree from a workbook stream and the stream bytes a writer produces.
#pragma once

#include "engine/xls/Xls.h"
#include "tests/xls/XlsTestUtil.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ledgerline::test::officeart {

inline std::string u16(uint16_t v) { return {char(v & 0xFF), char(v >> 8)}; }
inline std::string u32(uint32_t v) { return u16(uint16_t(v)) + u16(uint16_t(v >> 16)); }

// An OfficeArt record: header (version, instance, type, length of data) and data.
inline std::string oa(uint16_t ver, uint16_t inst, uint16_t type, const std::string& data) {
    return u16(uint16_t(ver | (inst << 4))) + u16(type) + u32(uint32_t(data.size())) + data;
}

// A BIFF record.
inline std::string biff(uint16_t id, const std::string& data) { return u16(id) + u16(uint16_t(data.size())) + data; }

// Cuts data into a record of `id` and CONTINUE records at the given sizes
// (the last piece takes the rest).
inline std::string split(uint16_t id, const std::string& data, std::initializer_list<size_t> sizes) {
    std::string out;
    size_t at = 0;
    uint16_t next = id;
    for (size_t n : sizes) {
        out += biff(next, data.substr(at, n));
        at += n;
        next = tabulix::Xls::CONTINUE;
    }
    return out + biff(next, data.substr(at));
}

// The BIFF records of a stream: (id, data).
inline std::vector<std::pair<uint16_t, std::string>> recordsOf(const std::string& stream) {
    std::vector<std::pair<uint16_t, std::string>> out;
    for (size_t at = 0; at + 4 <= stream.size();) {
        const uint16_t id = uint16_t(uint8_t(stream[at]) | uint8_t(stream[at + 1]) << 8);
        const uint16_t size = uint16_t(uint8_t(stream[at + 2]) | uint8_t(stream[at + 3]) << 8);
        out.emplace_back(id, stream.substr(at + 4, size));
        at += 4 + size;
    }
    return out;
}

// A workbook stream loaded for reading, positioned after the header of its
// first record.
struct RecordReader : LoadedXls {
    explicit RecordReader(const std::string& stream) : LoadedXls(saveNew(stream)) {
        load();
        uint16_t id = 0;
        xls.readRaw16(id);
        xls.readRaw16(remaining);
    }
    uint16_t remaining = 0;
};

// The workbook-stream bytes that `body` writes.
inline std::string written(const std::function<void(tabulix::Xls&)>& body) {
    uint64_t end = 0;
    std::string file = saveNew("", [&](tabulix::Xls& x) {
        body(x);
        end = x.tell();
    });
    if (end == 0) return "";
    LoadedXls loaded(file);
    loaded.load();
    return loaded.readAll().substr(0, end);
}

// The bytes `body` writes as one record of `id` under the room discipline
// (header with min(size, 8224), closed with its true length when continued).
inline std::string writtenRecord(uint16_t id, uint32_t size, const std::function<void(tabulix::Xls&, uint16_t&)>& body) {
    return written([&](tabulix::Xls& x) {
        uint16_t length = uint16_t(std::min<uint32_t>(size, tabulix::Xls::maxRecordData));
        x.writeRecordHeader(id, length);
        uint16_t room = length;
        body(x, room);
        if (size > tabulix::Xls::maxRecordData) x.endContinue(room);
    });
}

}  // namespace ledgerline::test::officeart
