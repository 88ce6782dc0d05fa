// The component classes' base and error reporting.
#include "host/NVObjBase.h"

#include "host/ClassTables.h"
#include "host/HostCalls.h"
#include "host/HostValue.h"
#include "host/Params.h"

namespace ledgerline::host {

// These are fallback descriptions for reportError when errorText gives nothing. Codes not listed
// here give empty text.
const char* defaultErrorText(int code) {
    switch (code) {
    case ErrBadMethod: return "Invalid method called. Internal method index error.";
    case ErrBadParams: return "Invalid parameters";
    case ErrMemory: return "Out of memory.";
    case ErrNotSupported: return "The feature is not supported";
    case ErrBadCalculation: return "Calculation is invalid";
    case CodeFailed: return "Method failed.";
    case ErrNotImplemented: return "Feature not implemented.";
    default: return "";
    }
}

NVObjBase::NVObjBase(omnis::HostKey objectKey, CallContext&) : _objectKey(objectKey) {}

// Copies only the error owner; the object key stays the one this object was built with.
void NVObjBase::copyBase(const NVObjBase& other) { _errorOwner = other._errorOwner; }

// The base answers 1 to each host call and does nothing. canAssign answers 0, so no property is
// assignable unless a class overrides it.
omnis::MsgResult NVObjBase::listMethods(CallContext&) { return 1; }
omnis::MsgResult NVObjBase::callMethod(CallContext&) { return 1; }
omnis::MsgResult NVObjBase::listProperties(CallContext&) { return 1; }
omnis::MsgResult NVObjBase::getProperty(CallContext&) { return 1; }
omnis::MsgResult NVObjBase::setProperty(CallContext&) { return 1; }
omnis::MsgResult NVObjBase::canAssign(CallContext&, std::uint32_t) { return 0; }
std::string NVObjBase::errorText(int) const { return {}; }

void NVObjBase::reportError(CallContext& context, int code) {
    // Codes 0, -1, 1 and 2 are not reported; CodeNothing and CodeSuccess are among them.
    if (code == 0 || code == -1 || code == 1 || code == 2) return;
    // Omnis code tests the result of a method that promises a Boolean.
    if (methodResultType(classId(), callId(context) & 0xFFFF) == omnis::TypeBoolean) returnBool(context, false);
    std::string description = errorText(code);
    if (description.empty()) description = defaultErrorText(code);

    HostValue codeValue;
    codeValue.setInt(code);
    HostValue descriptionValue;
    descriptionValue.setText(description);
    HostValue longTextValue;
    // An empty long text or method name leaves that argument an empty value.
    if (!context.longErrorText.empty()) longTextValue.setText(context.longErrorText);
    HostValue methodValue;
    if (!context.methodName.empty()) methodValue.setText(context.methodName);

    // Reports go to the error owner when one was set, and otherwise to this object's own instance.
    // $error gets the code, description, long text and method name, in that order.
    const omnis::HostKey target = _errorOwner != 0 ? _errorOwner : _objectKey;
    HostValue* values[] = {&codeValue, &descriptionValue, &longTextValue, &methodValue};
    callInstanceMethod(target, "$error", values);
}

}  // namespace ledgerline::host
