// The component's string table (names and help texts of classes, methods,
// properties and constants), compiled from host/resources/strings.txt at
// build time, and the loading of its texts as host characters.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/omnis/OmnisInterface.h"

namespace ledgerline::host {

struct StringTableEntry {
    std::uint16_t id;
    std::u16string_view text;
};

// Every entry, sorted by id (generated).
std::span<const StringTableEntry> stringTableEntries();

// What the string table is reached through. The platform has no load-time
// entry point, so the module is known from its first use on.
struct ResourceModule;
const ResourceModule* resourceModule();

// The UTF-16 text of an id; empty when the id has none.
std::u16string_view stringTableText(std::uint32_t id);

// Loads text `id` as code points into `buffer`: at most capacity - 1 UTF-16
// units are read (as the platform's string loader does), converted (a bad
// surrogate cuts the text), and handed to the host's adjustment service.
// Answers the length; 0 without a module or for an id without text.
std::size_t loadResourceText(const ResourceModule* module, std::uint32_t id, char32_t* buffer,
                             std::size_t capacity);

// Loads text `id` into a host text with the record's capacity; answers the length.
std::size_t loadResourceString(const ResourceModule* module, std::uint32_t id, omnis::HostString& text);

}  // namespace ledgerline::host
