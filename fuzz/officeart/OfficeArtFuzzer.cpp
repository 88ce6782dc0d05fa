// Fuzz target: the OfficeArt record tree. The input is a workbook stream
// whose records are walked: MSODRAWING records are read as drawings,
// MSODRAWINGGROUP records as the book's drawing group, MSODRAWINGSELECTION
// records as shape selections. A tree that reads must write, and what it
// writes must read back and write the same bytes again.
#include "engine/xls/officeart/MsoDrawingGroup.h"
#include "engine/xls/officeart/OfficeArtContainers.h"
#include "engine/xlerror.h"
#include "fuzz/officeart/FuzzStream.h"

#include <algorithm>
#include <cstdlib>
#include <type_traits>

using namespace tabulix;
using officeart_fuzz::Loaded;
using officeart_fuzz::written;

namespace {

// Writes a record tree as one BIFF record of `id` under the room discipline.
template <class T>
std::string writeRecord(uint16_t id, T& tree) {
    return written([&](Xls& x) {
        uint16_t length = uint16_t(std::min<uint32_t>(tree.size(), Xls::maxRecordData));
        x.writeRecordHeader(id, length);
        uint16_t room = length;
        tree.write(x, room);
        if (tree.size() > Xls::maxRecordData && !std::is_same_v<T, OfficeArtDgContainer>) x.endContinue(room);
    });
}

template <class T>
void readBack(uint16_t id, const std::string& stream, T& tree) {
    Loaded in(Loaded::streamFile(stream.data(), stream.size()));
    uint16_t recordId = 0, size = 0;
    in.xls.readRaw16(recordId);
    in.xls.readRaw16(size);
    if (recordId != id) std::abort();
    uint16_t remaining = size;
    tree.read(in.xls, remaining);
}

// Written once, read back and written again: the same bytes.
// What was read must write without failing.
template <class T>
void checkStable(uint16_t id, T& tree) {
    if (tree.size() == 0) return;
    try {
        const std::string first = writeRecord(id, tree);
        T again;
        readBack(id, first, again);
        if (writeRecord(id, again) != first) std::abort();
    } catch (const xlerror&) {
        std::abort();
    }
}

void checkStableGroup(MsoDrawingGroup& group) {
    try {
        const std::string first = written([&](Xls& x) { group.write(x); });
        if (first.empty()) return;
        MsoDrawingGroup again;
        Loaded in(Loaded::streamFile(first.data(), first.size()));
        uint16_t id = 0, size = 0;
        in.xls.readRaw16(id);
        in.xls.readRaw16(size);
        again.read(in.xls, size);
        if (written([&](Xls& x) { again.write(x); }) != first) std::abort();
    } catch (const xlerror&) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Each record is read from a stream starting at its header (the readers
    // mark and rewind on their own, so the walk keeps its place in the input).
    for (size_t at = 0; at + 4 <= size;) {
        const uint16_t id = uint16_t(data[at] | data[at + 1] << 8);
        const uint16_t length = uint16_t(data[at + 2] | data[at + 3] << 8);
        if (id == 0) break;
        if (id == 0x00EB || id == 0x00EC || id == 0x00ED) {
            Loaded in(Loaded::streamFile(data + at, size - at));
            uint16_t header = 0, remaining = 0;
            in.xls.readRaw16(header);
            in.xls.readRaw16(remaining);
            try {
                if (id == 0x00EC) {
                    OfficeArtDgContainer drawing;
                    drawing.read(in.xls, remaining);
                    checkStable(id, drawing);
                } else if (id == MsoDrawingGroup::id) {
                    MsoDrawingGroup group;
                    group.read(in.xls, remaining);
                    checkStableGroup(group);
                } else {
                    OfficeArtFDGSL selection;
                    selection.read(in.xls, remaining);
                    checkStable(id, selection);
                }
            } catch (const xlerror&) {
            }
        }
        at += 4 + size_t(length);
    }
    return 0;
}
