// Custom number formats read from files, as the column measuring sees them:
// the first 8 bytes are the value, the rest the format text in UTF-16 code
// units. Samples stay within 999 characters, sections are parts of the
// format, and the date sample never grows a text beyond what its codes allow.
#include "engine/TextMetrics.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    double value = 0.0;
    if (size >= sizeof value) {
        std::memcpy(&value, data, sizeof value);
        data += sizeof value;
        size -= sizeof value;
    }
    std::u16string format(size / 2, u'\0');
    if (!format.empty()) std::memcpy(format.data(), data, format.size() * 2);

    const std::u16string section = tabulix::TextMetrics::longestSection(format);
    if (section.size() > format.size() || format.find(section) == std::u16string::npos) __builtin_trap();
    // "September" from four letters is the largest growth.
    if (tabulix::TextMetrics::dateSample(section).size() > section.size() * 9 / 4 + 9) __builtin_trap();

    const std::u16string zeroTerminated(format.c_str());
    for (int numFormat : {0, 3, 11, 49, 164})
        if (tabulix::TextMetrics::numberText(value, numFormat, zeroTerminated.c_str()).size() > 999) __builtin_trap();
    return 0;
}
