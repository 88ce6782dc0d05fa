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
    if (size == 0) return 0;
    Loaded in(Loaded::streamFile(data, size));
    Xls& xls = in.xls;
    while (!xls.eof()) {
        xls.markPosition(0);
        uint16_t id = 0, length = 0;
        if (xls.readRaw16(id) != 2 || xls.readRaw16(length) != 2 || id == 0) break;
        uint16_t remaining = length;
        try {
            switch (id) {
            case 0x00EC: {
                OfficeArtDgContainer drawing;
                drawing.read(xls, remaining);
                checkStable(0x00EC, drawing);
                break;
            }
            case MsoDrawingGroup::id: {
                MsoDrawingGroup group;
                group.read(xls, length);
                checkStableGroup(group);
                break;
            }
            case 0x00ED: {
                OfficeArtFDGSL selection;
                selection.read(xls, remaining);
                checkStable(0x00ED, selection);
                break;
            }
            default: break;
            }
        } catch (const xlerror&) {
        }
        // Go on after this record's own data, whatever the reader consumed.
        xls.rewindToMark();
        std::string skip(4 + size_t(length), '\0');
        xls.readRaw(skip.data(), skip.size());
    }
    return 0;
}
