// CallContext: what one message that reaches an object or a static method
// carries besides the host's call block: the Omnis name of the method being
// called and the long error text, both read by reportError.
#pragma once

#include <string>

#include "platform/omnis/OmnisInterface.h"

namespace ledgerline::host {

struct CallContext {
    explicit CallContext(omnis::CallInfo* call) : info(call) {}

    omnis::CallInfo* info;
    std::string methodName;     // UTF-8, empty until a handler sets it
    std::string longErrorText;  // UTF-8, empty unless a handler has details
};

}  // namespace ledgerline::host
