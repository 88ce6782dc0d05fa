// Lookup and loading of string-table texts.
#include "host/StringTable.h"

#include <algorithm>

#include "host/HostString.h"
#include "host/HostTables.h"
#include "host/TextConvert.h"

namespace ledgerline::host {

// Only the span of entries is kept; resourceModule hands out the address of one static instance.
struct ResourceModule {
    std::span<const StringTableEntry> entries;
};

const ResourceModule* resourceModule() {
    // Built on the first call from the generated entries, which must stay sorted by id for the
    // binary search below.
    static const ResourceModule module{stringTableEntries()};
    return &module;
}

std::u16string_view stringTableText(std::uint32_t id) {
    const auto entries = resourceModule()->entries;
    // Entry ids are 16-bit, so a requested id above 65535 never matches and answers empty text.
    const auto it = std::lower_bound(entries.begin(), entries.end(), id,
                                     [](const StringTableEntry& e, std::uint32_t key) { return e.id < key; });
    return it != entries.end() && it->id == id ? it->text : std::u16string_view{};
}

std::size_t loadResourceText(const ResourceModule* module, std::uint32_t id, char32_t* buffer,
                             std::size_t capacity) {
    if (!module || capacity == 0) return 0;
    std::u16string_view text = stringTableText(id);
    // With capacity 10, a 25-unit text reads 9 units, leaving one slot as the platform loader
    // does. A lone surrogate among them stops conversion there.
    text = text.substr(0, std::min(text.size(), capacity - 1));
    std::size_t length = utf16ToCodePoints(text, buffer, capacity);
    const auto* services = hostTables().services;
    // Empty text skips the host's adjustment and loads as length 0.
    if (length > 0 && services && services->hostAdjustResourceText) {
        const std::int32_t adjusted = services->hostAdjustResourceText(buffer, static_cast<std::int32_t>(capacity),
                                                                   static_cast<std::int32_t>(length));
        // The host's answer never makes the text longer than the buffer holds.
        length = std::clamp<std::int64_t>(adjusted, 0, static_cast<std::int64_t>(capacity));
    }
    return length;
}

std::size_t loadResourceString(const ResourceModule* module, std::uint32_t id, omnis::HostString& text) {
    // The record's capacity is capped at the host's maximum before loading.
    const std::size_t capacity = std::min<std::size_t>(text.capacity, omnis::HostString::MaxCapacity);
    text.length = static_cast<std::uint32_t>(loadResourceText(module, id, text.chars, capacity));
    return text.length;
}

}  // namespace ledgerline::host
