// The host's callback tables as the current message handed them over. Every
// message replaces them (setupHostCall); all host operations of that message
// go through them.
#pragma once

#include "platform/omnis/OmnisInterface.h"

namespace ledgerline::host {

struct HostTables {
    const omnis::ServiceTable* services = nullptr;
    const omnis::WindowProcTable* windowProcs = nullptr;
    const omnis::ValueTable* values = nullptr;
    const omnis::ListTable* lists = nullptr;
};

// The process-wide slots.
HostTables& hostTables();

inline const omnis::ValueTable& valueOps() { return *hostTables().values; }
inline const omnis::ListTable& listOps() { return *hostTables().lists; }
inline const omnis::ServiceTable& serviceOps() { return *hostTables().services; }

}  // namespace ledgerline::host
