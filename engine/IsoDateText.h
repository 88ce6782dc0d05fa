// ISO 8601 date and time texts, as cells of type "d" hold them
// ("2026-12-13T10:30:00", "2026-12-13", "10:30:00.250"), read as date serials.
#pragma once

#include "engine/DateSerial.h"

#include <optional>
#include <string_view>

namespace tabulix {

// The serial of a date, a date and time, or a time alone (its fraction of a
// day); nothing for any other text or for a field out of its range. Seconds
// may carry a fraction; a zone ("Z", "+02:00", "-0500") is accepted and the
// time read as it is written.
std::optional<double> isoDateSerial(DateSystem system, std::string_view text);

}  // namespace tabulix
