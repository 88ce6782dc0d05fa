// Fuzz target: one package part read by its class and written back, chosen by
// the first byte (content types, relationships, style sheet and shared strings
// of either flavour, kept bytes); the rest of the input also goes through the
// picture header walks of every picture type.
#include "engine/xlerror.h"
#include "engine/xlsx/BinaryFile.h"
#include "engine/xlsx/ContentTypes.h"
#include "engine/xlsx/Relationships.h"
#include "engine/xlsx/SharedStrings.h"
#include "engine/xlsx/Styles.h"
#include "engine/xlsx/XMLPicture.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>

using namespace tabulix;

namespace {

// A shared-strings part that has also added its first item again.
template <class Flavour>
std::unique_ptr<XFile> sharedStrings(const char* body, size_t n) {
    auto sst = std::make_unique<SharedStrings<Flavour>>(body, n);
    if (sst->root().size_si() > 0) sst->addSharedString(sst->sharedString(0));
    return sst;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const char* body = reinterpret_cast<const char*>(data) + 1;
    size_t n = size - 1;
    try {
        std::unique_ptr<XFile> part;
        switch (data[0] % 7) {
            case 0: part = std::make_unique<ContentTypes>(body, n); break;
            case 1: part = std::make_unique<Relationships>(body, n); break;
            case 2: part = std::make_unique<Styles<excelNormal_tag>>(body, n, false); break;
            case 3: part = sharedStrings<excelNormal_tag>(body, n); break;
            case 5: part = std::make_unique<Styles<excelStrict_tag>>(body, n, false); break;
            case 6: part = sharedStrings<excelStrict_tag>(body, n); break;
            default: part = std::make_unique<BinaryFile>(body, n); break;
        }
        std::string out;
        part->save(out);
    } catch (const xlerror&) {
    }
    std::vector<char> bytes(body, body + n);
    for (const char16_t* ext : {u"png", u"jpg", u"gif", u"bmp", u"emf", u"wmf"})
        XMLPicture(&bytes, ext, u"/p", u"", true);
    return 0;
}
