// NVObjBase: the base of the five component classes. It knows the key it was
// constructed with and the instance that receives its error reports, and
// turns a method's outcome code into a call of that instance's $error.
#pragma once

#include <cstdint>
#include <string>

#include "host/CallContext.h"
#include "platform/omnis/OmnisInterface.h"

namespace ledgerline::host {

// Outcome codes of component methods.
inline constexpr int CodeSuccess = 2;
inline constexpr int CodeNothing = 0;
inline constexpr int CodeFailed = -2;
inline constexpr int ErrBadMethod = -101;
inline constexpr int ErrBadParams = -102;
inline constexpr int ErrMemory = -103;
inline constexpr int ErrNotSupported = -104;
inline constexpr int ErrBadCalculation = -105;
inline constexpr int ErrNotImplemented = -999;

// The long text of a call on an object that holds no engine object.
inline constexpr const char* DependenciesText = "Internal Error.  Object dependencies are not setup.";

// The description reported for a code when the object has none of its own.
const char* defaultErrorText(int code);

class NVObjBase {
public:
    NVObjBase(omnis::HostKey objectKey, CallContext& context);
    virtual ~NVObjBase() = default;
    NVObjBase(const NVObjBase&) = delete;
    NVObjBase& operator=(const NVObjBase&) = delete;

    // The component class id (1002 to 1006).
    virtual std::uint32_t classId() const = 0;

    virtual void copyBase(const NVObjBase& other);
    virtual omnis::MsgResult listMethods(CallContext& context);
    virtual omnis::MsgResult callMethod(CallContext& context);
    virtual omnis::MsgResult listProperties(CallContext& context);
    virtual omnis::MsgResult getProperty(CallContext& context);
    virtual omnis::MsgResult setProperty(CallContext& context);
    virtual omnis::MsgResult canAssign(CallContext& context, std::uint32_t propertyId);
    virtual std::string errorText(int code) const;
    // Makes this object a copy of `other`; nothing when `other` is of another class.
    virtual void copyFrom(const NVObjBase& other) = 0;

    void setErrorOwner(omnis::HostKey owner) { _errorOwner = owner; }
    omnis::HostKey errorOwner() const { return _errorOwner; }
    omnis::HostKey objectKey() const { return _objectKey; }

    // Calls $error of the error owner (or of this object's own instance) for
    // every code but 0, -1, 1 and 2, with the code, its description, the
    // context's long text and method name. A method whose table declares a
    // Boolean result answers kFalse for such a code.
    void reportError(CallContext& context, int code);

    // Calls in progress on this object. A destruct that comes while one runs
    // (from an $error handler, say) only unregisters the object; the last
    // call to end deletes it.
    void enterCall() { ++_runningCalls; }
    // True when the object was unregistered and this was its last call: the
    // caller deletes it.
    bool leaveCall() { return --_runningCalls == 0 && _unregistered; }
    // True when the object may be deleted now; otherwise it is marked for
    // deletion when its last call ends.
    bool releaseWhenIdle() {
        _unregistered = true;
        return _runningCalls == 0;
    }

private:
    int _runningCalls = 0;
    bool _unregistered = false;
    omnis::HostKey _errorOwner = 0;
    omnis::HostKey _objectKey = 0;
};

}  // namespace ledgerline::host
