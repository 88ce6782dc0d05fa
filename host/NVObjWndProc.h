// The component's one exported entry, through which Omnis sends every
// component message.
#pragma once

#include <cstdint>

#include "platform/omnis/OmnisInterface.h"

#define LEDGERLINE_EXPORT __attribute__((visibility("default")))

extern "C" LEDGERLINE_EXPORT omnis::MsgResult NVObjWndProc(omnis::WindowHandle window, std::uint32_t message,
                                                           omnis::WParam wParam, omnis::LParam lParam,
                                                           omnis::CallInfo* info);

namespace ledgerline::host {

// The engine version $tabulixVersion reports.
inline constexpr const char* TabulixVersion = "3.8.2.0";

// Copies the call's table pointers into the process-wide slots and, on the
// first call only, asks the host for its thousands separator.
void setupHostCall(omnis::CallInfo& info);

// Asks the host for item `item` of its number-format separators; true when it
// gave a non-empty answer, which is then in `out`.
bool querySeparator(omnis::CallInfo& info, int item, omnis::HostString& out);

// Makes the next call behave as the process's first again (separator query).
void resetFirstCallForTesting();

}  // namespace ledgerline::host
