// Parsing integers that arrive as host text, and the host's thousands
// separator that the parser skips.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/omnis/OmnisInterface.h"

namespace ledgerline::host {

// The thousands separator: "," until the host's answer replaces it.
char32_t thousandsSeparator();
void setThousandsSeparator(char32_t separator);

// Reads a whole signed 32-bit number written with digits, at most one "-"
// (anywhere), "+" signs, spaces or control characters and thousands
// separators, which are skipped. An empty text gives 0. -2147483648 and
// eleven-digit texts fail. On failure `out` is 0 (after a second "-" it keeps
// the magnitude read so far); use it only after success.
bool parseHostInteger(std::u32string_view text, char32_t separator, std::int32_t& out);
bool parseHostInteger(const omnis::HostString& text, std::int32_t& out);

}  // namespace ledgerline::host
