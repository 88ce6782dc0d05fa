// The five component classes as Omnis sees them: Workbook, Worksheet, Cell,
// Format and Font, with their method and property tables, which properties
// may be assigned, and the factory that makes them by class id.
#pragma once

#include <cstdint>
#include <memory>

#include "host/NVObjBase.h"

namespace ledgerline::host {

// A new object of a component class, or null for any other class id.
std::unique_ptr<NVObjBase> createComponentObject(std::uint32_t classId, omnis::HostKey objectKey,
                                                 CallContext& context);

}  // namespace ledgerline::host
