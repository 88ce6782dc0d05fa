// Helpers for the host's fixed-capacity text record (omnis::HostString):
// making one of a given capacity, assigning, appending and viewing, all cut
// to the record's capacity.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/omnis/OmnisInterface.h"

namespace ledgerline::host {

using omnis::HostString;

// An empty text of the given capacity (at most 255).
HostString makeHostString(std::uint8_t capacity);

// The characters in use.
std::u32string_view view(const HostString& text);

// Replaces the text with `chars`, cut to the capacity.
void assign(HostString& text, std::u32string_view chars);
inline void assign(HostString& text, const HostString& other) { assign(text, view(other)); }

// Appends what fits; the rest is dropped.
void append(HostString& text, std::u32string_view chars);

// A text of capacity 31 from a NUL-terminated UTF-8 text of 1 to 31 bytes;
// an empty or longer text (or a null pointer) gives an empty record. Used for
// method names handed to the host.
HostString hostStringFromNarrow(const char* utf8);

}  // namespace ledgerline::host
