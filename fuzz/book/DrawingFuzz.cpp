// Fuzz target: a sheet drawing's OfficeArt records (DgContainer), read from
// one MSODRAWING record and CONTINUE records, then written again.
#include "fuzz/book/FuzzStream.h"

#include "engine/xls/OfficeArtContainers.h"
#include "engine/xlerror.h"

#include <algorithm>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string biff;
    // Splits the input into records of at most 8224 bytes, the first with id 0x00EC and each later
    // one 0x003C, each led by its id and length in little-endian order; 10000 bytes give records
    // of 8224 and 1776 bytes, and empty input still gives one empty record.
    for (size_t at = 0; at < size || at == 0; at += 8224) {
        size_t n = std::min<size_t>(8224, size - at);
        uint16_t id = at == 0 ? 0x00EC : 0x003C;
        biff += char(id & 0xFF);
        biff += char(id >> 8);
        biff += char(n & 0xFF);
        biff += char(n >> 8);
        biff.append(reinterpret_cast<const char*>(data) + at, n);
        if (size == 0)
            break;
    }
    // A record 0x000A of no data ends the stream.
    biff.append("\x0A\x00\x00\x00", 4);
    try {
        std::string file =
            ledgerline::fuzz::compoundFileWith(reinterpret_cast<const uint8_t*>(biff.data()), biff.size());
        tabulix::InputSource source = tabulix::InputSource::fromMemory(file.data(), file.size());
        tabulix::Xls xls;
        xls.attach(source);
        xls.getFileSize();
        uint64_t count = 0;
        // After the header, the first record's id and length are read, and that length bounds what
        // the drawing reads.
        xls.readHeader(count);
        uint16_t id = 0, remaining = 0;
        xls.readRaw16(id);
        xls.readRaw16(remaining);
        tabulix::OfficeArtDgContainer drawing;
        drawing.read(xls, remaining);
        // The clone, not the drawing read, is written.
        auto copy = drawing.clone();

        tabulix::Xls out;
        tabulix::MemorySink sink;
        out.reset(true);
        out.attach(sink);
        out.writeEmptySector();
        out.writeRecordHeader(0x00EC, tabulix::Xls::maxRecordData);
        // room starts at the length the header just declared.
        uint16_t room = tabulix::Xls::maxRecordData;
        copy->write(out, room);
        out.writeRecordHeader(0x000A, 0);
        out.close();
    } catch (const tabulix::xlerror&) {
    } catch (const std::length_error&) {
    }
    // Exceptions of other kinds leave the function.
    return 0;
}
