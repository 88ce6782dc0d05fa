// Calls from the component into the host that carry parameter lists of the
// component's own: the call block it builds, result values it appends to a
// call, and calling a method of a host instance.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "platform/omnis/OmnisInterface.h"

namespace ledgerline::host {

class HostValue;

// Appends a node numbered `number` carrying `value` at the end of the call's
// parameter list, flagged as the component's (freed by MsgReleaseValues or
// by the component itself).
omnis::ParamNode* appendComponentNode(omnis::CallInfo& info, std::uint8_t number, omnis::ValueHandle value);

// Makes `value` the call's return value: it is handed over to a new node
// numbered 0 at the end of the list.
void setReturnValue(omnis::CallInfo& info, HostValue& value);

// Unlinks and frees every node that carries the component's flag, together
// with its host value.
void releaseComponentNodes(omnis::CallInfo& info);

// Calls method `name` of host instance `instance` with `values` as parameters
// 1, 2, ... (handed over to the call and freed after it) and, when given,
// `result` as the return value (kept by the caller). Answers the low 16 bits
// of the host's answer.
std::int32_t callInstanceMethod(omnis::HostKey instance, const char* name, std::span<HostValue* const> values,
                                HostValue* result = nullptr);

}  // namespace ledgerline::host
