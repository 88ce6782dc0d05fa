// Fuzz target: blips. The first byte chooses what the rest is: image bytes
// that a picture is made from (kind, size and the JPEG frame walk), or the
// data of an MSODRAWINGGROUP record read as a blip of the record type that
// the second byte selects. A blip that is made or read must write, read back
// and keep its bytes.
#include "engine/xls/officeart/OfficeArtBStoreContainer.h"
#include "engine/xlerror.h"
#include "fuzz/officeart/FuzzStream.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

using namespace tabulix;
using officeart_fuzz::Loaded;
using officeart_fuzz::written;

namespace {

constexpr uint16_t blipTypes[] = {0xF01A, 0xF01B, 0xF01C, 0xF01D, 0xF01E, 0xF01F, 0xF029, 0xF02A};

void checkRoundTrip(OfficeArtBlip& blip) {
    const std::string stream = written([&](Xls& x) {
        uint16_t length = uint16_t(std::min<uint32_t>(blip.size(), Xls::maxRecordData));
        x.writeRecordHeader(0x00EB, length);
        uint16_t room = length;
        blip.write(x, room);
        if (blip.size() > Xls::maxRecordData) x.endContinue(room);
    });
    Loaded in(Loaded::streamFile(stream.data(), stream.size()));
    uint16_t id = 0, size = 0;
    in.xls.readRaw16(id);
    in.xls.readRaw16(size);
    auto again = OfficeArtBlip::forRecordType(blip.header.recType());
    again->read(in.xls, size);
    if (again->data != blip.data || again->rgbUid1 != blip.rgbUid1 || again->size() != blip.size()) std::abort();
    if (again->width() != blip.width() || again->height() != blip.height()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // Exact-size copies, so that any read past the end shows.
    std::vector<uint8_t> rest(data + 1, data + size);
    try {
        if (data[0] & 1) {
            std::unique_ptr<OfficeArtBlip> blip;
            try {
                blip = OfficeArtBlip::fromImage(rest.data(), rest.size());
            } catch (const xlerror&) {
                return 0;
            }
            checkRoundTrip(*blip);
            OfficeArtBStoreContainer store;
            store.empty();
            if (store.addPicture(std::move(blip)) != 0 || store.pictureBlipIndex(1) != 1) std::abort();
        } else {
            std::vector<uint8_t> record(rest.begin() + 1, rest.end());
            if (record.empty()) return 0;
            Loaded in(Loaded::streamFile(record.data(), record.size()));
            uint16_t id = 0, length = 0;
            in.xls.readRaw16(id);
            in.xls.readRaw16(length);
            auto blip = OfficeArtBlip::forRecordType(blipTypes[rest[0] % std::size(blipTypes)]);
            try {
                blip->read(in.xls, length);
            } catch (const xlerror&) {
                return 0;
            }
            checkRoundTrip(*blip);
        }
    } catch (const xlerror&) {
        std::abort();  // what was made or read must write and read back
    }
    return 0;
}
