// Method parameters (the call's nodes numbered 1, 2, ...), their typed
// readers, object parameters, and result objects made through the host.
// Every reader answers false for a missing parameter or a value of a type it
// does not take, and leaves its output unchanged.
#pragma once

#include <cstdint>
#include <memory>

#include "host/CallContext.h"
#include "host/HostValue.h"

namespace ledgerline::host {

class NVObjBase;

// The node numbered `number`, or null.
omnis::ParamNode* findParamNode(const omnis::CallInfo* info, std::uint8_t number);

// The method or property id a call carries: the id of its first node (0
// when there is none).
std::uint32_t callId(const CallContext& context);

// Makes `value` the call's return value; the others make one of theirs.
void returnValue(CallContext& context, HostValue& value);
void returnBool(CallContext& context, bool value);
void returnInt(CallContext& context, std::int32_t value);
void returnNumber(CallContext& context, double value);
// The object's instance as an object (or an object reference).
void returnObject(CallContext& context, const NVObjBase* object, bool asReference = false);

// A one-based row, column or index as the engine counts: value - 1, and
// the lowest integer stays as it is (still negative, so the engine refuses it).
inline std::int32_t zeroBased(std::int32_t value) { return value == INT32_MIN ? value : value - 1; }

// Number of consecutive parameter nodes numbered from 1.
int paramCount(const omnis::CallInfo* info);

// Attaches the parameter's value (not owned, writable).
bool getParam(const CallContext& context, std::uint8_t number, HostValue& out);

// Records that the parameter (passed by reference) was written back.
void markParamWritten(omnis::CallInfo* info, std::uint8_t number);

// Integer, boolean or constant parameter whose integer reading is 0 or 1.
bool readBoolParam(const CallContext& context, std::uint8_t number, bool& out);
// Character text that is a whole number, or an integer, boolean, constant or number.
bool readIntParam(const CallContext& context, std::uint8_t number, std::int32_t& out);
// readIntParam, and the value taken as unsigned is at most 255.
bool readSmallIntParam(const CallContext& context, std::uint8_t number, std::int16_t& out);

// Whether the value holds a list (or, when allowed, a row).
bool isListValue(const HostValue& value, bool rowAllowed);
// A list (or allowed row) parameter; `out` is made to wrap the list it holds.
bool readListParam(const CallContext& context, std::uint8_t number, std::unique_ptr<HostList>& out, bool rowAllowed);

// The component object behind an object or object-reference value, or null.
NVObjBase* readObjectParam(const CallContext& context, const HostValue& value);
// The component object registered under the call's owner for an instance, or null.
NVObjBase* findComponentObject(const CallContext& context, omnis::ObjectHandle object);

// Asks the host for a new instance of a component class; the host constructs
// it (re-entering the component) before it answers. Null when it made none.
NVObjBase* newResultObject(std::uint32_t classId, CallContext& context);
NVObjBase* newWorksheetResult(CallContext& context);
NVObjBase* newCellResult(CallContext& context);
NVObjBase* newFontResult(CallContext& context);
NVObjBase* newFormatResult(CallContext& context);

}  // namespace ledgerline::host
