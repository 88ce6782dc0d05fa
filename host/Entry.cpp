// NVObjWndProc: the per-call preamble and the dispatch of component messages
// to the object registry, the component objects, the list builders and the
// static methods; construct, destruct and copy of component objects.
#include <exception>
#include <memory>
#include <new>

#include "host/ClassTables.h"
#include "host/ComponentObjects.h"
#include "host/HostCalls.h"
#include "host/HostString.h"
#include "host/HostTables.h"
#include "host/HostValue.h"
#include "host/IntegerParse.h"
#include "host/ListBuilders.h"
#include "host/NVObjWndProc.h"
#include "host/ObjectRegistry.h"
#include "host/Params.h"
#include "host/StringTable.h"

namespace ledgerline::host {

namespace {

// The item number sent in the separator query, which runs only on the first call.
constexpr int kThousandsSeparatorItem = 4;
// Set by the first setupHostCall so the separator query runs once per process;
// resetFirstCallForTesting clears it again.
bool gFirstCallDone = false;

omnis::HostKey keyOf(omnis::LParam lParam) { return static_cast<omnis::HostKey>(lParam); }

// Objects are keyed by the call's owner key together with the host key carried in lParam; null
// when no object is registered under that pair.
NVObjBase* objectFor(const omnis::CallInfo& info, omnis::LParam lParam) {
    return objectRegistry().findObject(info.ownerKey, keyOf(lParam));
}

// Loads a string-table text into a fresh value and makes it the call's return value. It answers 0
// whatever the load gave.
omnis::MsgResult returnResourceText(CallContext& context, std::uint32_t textId, std::uint8_t capacity) {
    omnis::HostString text = makeHostString(capacity);
    loadResourceString(resourceModule(), textId, text);
    HostValue value;
    valueOps().valueSetText(value.handle(), &text, 255);
    setReturnValue(*context.info, value);
    return 0;
}

// The temporary object uses key 0 and is never registered; it exists only to list its tables and
// is freed on return. Non-component ids list nothing and answer 0.
omnis::MsgResult listClassTable(CallContext& context, bool methods) {
    const std::uint32_t classId = context.info->classId;
    if (!isComponentClass(classId)) return 0;
    std::unique_ptr<NVObjBase> temporary = createComponentObject(classId, 0, context);
    return methods ? temporary->listMethods(context) : temporary->listProperties(context);
}

void returnTabulixVersion(CallContext& context) {
    HostValue value;
    value.setText(TabulixVersion);
    setReturnValue(*context.info, value);
}

omnis::MsgResult dispatchStaticMethod(CallContext& context) {
    const omnis::ParamNode* first = context.info->params;
    // The method id sits in the low 16 bits of the first parameter node's id. A call without
    // parameters gives 0, which matches no static method. Unknown ids return 0 with no result set.
    const std::uint32_t id = first ? (first->id & 0xFFFF) : 0;
    if (id == MethodTabulixVersion) returnTabulixVersion(context);
    return 0;
}

omnis::MsgResult construct(CallContext& context, omnis::LParam lParam) {
    const omnis::CallInfo& info = *context.info;
    // A key already registered for this owner keeps its object; the message still answers 1.
    if (objectFor(info, lParam)) return 1;
    std::unique_ptr<NVObjBase> object = createComponentObject(info.classId, keyOf(lParam), context);
    if (!object) return 0;
    // The registry owns the object only when insertion succeeds. Otherwise the unique_ptr frees it
    // on return, and the answer is still 1.
    if (objectRegistry().insertObject(info.ownerKey, keyOf(lParam), object.get())) object.release();
    return 1;
}

// An object unregistered while one of its calls runs is deleted when the
// last of them ends.
omnis::MsgResult destruct(const omnis::CallInfo& info, omnis::WParam flag, omnis::LParam lParam) {
    // Only flag 1 removes the object; any other flag answers 1 and leaves it registered.
    if (flag != 1) return 1;
    NVObjBase* object = objectRegistry().removeObject(info.ownerKey, keyOf(lParam));
    // An object still inside a call is not deleted here; onObject's guard deletes it when that
    // call's leaveCall returns true.
    if (object && object->releaseWhenIdle()) delete object;
    return 1;
}

// Runs one message on an object, keeping the object alive until it ends.
template <class Run>
omnis::MsgResult onObject(NVObjBase* object, Run run) {
    if (!object) return 0;
    // enterCall and leaveCall bracket the run, so a destruct arriving mid-call cannot free the
    // object under it. The destructor also runs when run throws.
    struct Running {
        NVObjBase* object;
        explicit Running(NVObjBase* o) : object(o) { object->enterCall(); }
        ~Running() {
            if (object->leaveCall()) delete object;
        }
    } running(object);
    return run(*object);
}

// lParam points at two object values: the object to copy, then the target.
// A target without a component object gets a new one, registered under the
// key the host knows the target instance by, so that it is found (and
// deleted) later like any other; it becomes a copy of the first object.
omnis::MsgResult copyComponentObject(CallContext& context, omnis::LParam lParam) {
    const omnis::CallInfo& info = *context.info;
    const auto* objects = reinterpret_cast<const omnis::ObjectHandle*>(lParam);
    // Every path answers 1, including a non-component class, a null handle array or a missing
    // source.
    if (!isComponentClass(info.classId) || !objects) return 1;
    NVObjBase* source = findComponentObject(context, objects[0]);
    if (!source) return 1;
    // An existing target is overwritten in place and needs no registration.
    if (NVObjBase* target = findComponentObject(context, objects[1])) {
        target->copyFrom(*source);
        return 1;
    }
    // A null target handle or a host key of 0 leaves nothing to register under, so no copy is
    // made.
    const omnis::HostKey targetKey = objects[1] ? serviceOps().hostInstanceKey(objects[1]) : 0;
    if (targetKey == 0) return 1;
    std::unique_ptr<NVObjBase> target = createComponentObject(info.classId, targetKey, context);
    if (!target) return 1;
    target->copyFrom(*source);
    if (objectRegistry().insertObject(info.ownerKey, targetKey, target.get())) target.release();
    return 1;
}

omnis::MsgResult sendResourceTexts(omnis::WParam wParam, omnis::LParam lParam) {
    const ResourceModule* module = resourceModule();
    if (!module) return 0;
    // Tries every id from 1 to 32767; an id whose load returns 0 is skipped. Each loaded text goes
    // to the host with wParam and lParam passed through unchanged.
    for (std::uint32_t id = 1; id <= 32767; ++id) {
        omnis::HostString text = makeHostString(255);
        if (loadResourceString(module, id, text) == 0) continue;
        serviceOps().hostReceiveResourceText(wParam, &text, lParam);
    }
    return 0;
}

omnis::MsgResult defaultMessageHandler(omnis::WindowHandle window, std::uint32_t message, omnis::WParam wParam,
                                       omnis::LParam lParam, omnis::CallInfo& info) {
    // Values below 0x10000 are window messages for the host's default window procedure, if it gave
    // one. Above that, only value release and resource texts are handled here.
    if (message < 0x10000) {
        const auto* procs = hostTables().windowProcs;
        if (!procs || !procs->hostDefaultWindowProc) return 0;
        return procs->hostDefaultWindowProc(window, message, wParam, lParam, &info);
    }
    switch (message) {
    case omnis::MsgReleaseValues: releaseComponentNodes(info); return 1;
    case omnis::MsgResourceTexts: return sendResourceTexts(wParam, lParam);
    default: return 0;
    }
}

omnis::MsgResult dispatch(omnis::WindowHandle window, std::uint32_t message, omnis::WParam wParam,
                          omnis::LParam lParam, omnis::CallInfo& info) {
    // The context wraps this call's info for every handler and lives only for this message.
    CallContext context(&info);
    switch (message) {
    case omnis::MsgLibraryName: return returnResourceText(context, 1000, 255);
    case omnis::MsgConstantPrefix:
        // Unlike the library name, which answers 0, the prefix message answers 1.
        returnResourceText(context, 23000, 80);
        return 1;
    case omnis::MsgPropertyList: return listClassTable(context, false);
    case omnis::MsgMethodList: return listClassTable(context, true);
    case omnis::MsgConstantList: return listConstants(context, 23001, 24999);
    case omnis::MsgPropertySet:
        return onObject(objectFor(info, lParam), [&](NVObjBase& object) { return object.setProperty(context); });
    case omnis::MsgPropertyGet:
        return onObject(objectFor(info, lParam), [&](NVObjBase& object) { return object.getProperty(context); });
    case omnis::MsgCanAssign: {
        NVObjBase* object = objectFor(info, lParam);
        // canAssign is asked without onObject's guard, with the first parameter node's id, or 0
        // when there are no parameters.
        return object ? object->canAssign(context, info.params ? info.params->id : 0) : 0;
    }
    case omnis::MsgMethodCall: {
        NVObjBase* object = objectFor(info, lParam);
        // A method call with no object registered under the key is treated as a static method
        // call.
        if (!object) return dispatchStaticMethod(context);
        return onObject(object, [&](NVObjBase& target) -> omnis::MsgResult {
            try {
                return target.callMethod(context);
            } catch (const std::exception& e) {
                // A failure no handler caught still reaches $error instead of
                // ending the call without a word.
                context.longErrorText = dynamic_cast<const std::bad_alloc*>(&e) ? "bad allocation" : e.what();
                // The error is reported with the text set above, and the message answers 0.
                target.reportError(context, CodeFailed);
                return 0;
            }
        });
    }
    // Fixed answers to these four host queries, returned as they stand.
    case omnis::MsgFixed90000: return 525;
    case omnis::MsgFixedA0000: return 1;
    case omnis::MsgFixed2E0000: return 0x30055;
    case omnis::MsgFixed310000: return 1;
    case omnis::MsgConstruct: return construct(context, lParam);
    case omnis::MsgDestruct: return destruct(info, wParam, lParam);
    case omnis::MsgObjectList: return listObjects(context, objectClassRows());
    case omnis::MsgStaticMethodList: return listMethodRows(context, staticMethodRows());
    case omnis::MsgObjectCopy: return copyComponentObject(context, lParam);
    // Everything else goes to the default handler, which also covers window messages.
    default: return defaultMessageHandler(window, message, wParam, lParam, info);
    }
}

}  // namespace

// One table set for the process, refreshed from each call's info by setupHostCall.
HostTables& hostTables() {
    static HostTables tables;
    return tables;
}

bool querySeparator(omnis::CallInfo& info, int item, omnis::HostString& out) {
    // A three-byte request: 0x2D, then the item number high byte first. Item 4 gives 0x2D, 0x00,
    // 0x04.
    const std::uint8_t request[3] = {0x2D, static_cast<std::uint8_t>((item >> 8) & 0xFF),
                                     static_cast<std::uint8_t>(item & 0xFF)};
    HostValue query;
    valueOps().valueSetBytes(query.handle(), omnis::TypeItemRef, request, sizeof request, 255);
    // The request is stored as an item reference and evaluated in the call's context. A null
    // handle means the evaluation gave nothing, so out is left untouched.
    HostValue answer(valueOps().valueEvaluate(query.handle(), info.evalContext, 0, 0));
    if (!answer.handle()) return false;
    answer.adopt();  // the evaluation made a new value: it is ours to free
    // An empty answer or empty text returns false and leaves out unchanged, so the caller keeps
    // its current separator.
    if (answer.isEmpty()) return false;
    omnis::HostString text = makeHostString(255);
    valueOps().valueGetText(answer.handle(), &text, 0);
    if (view(text).empty()) return false;
    assign(out, text);
    return true;
}

void setupHostCall(omnis::CallInfo& info) {
    HostTables& tables = hostTables();
    // The tables are copied on every call because each call brings its own. The separator is
    // queried only on the first call, and only if that call carries value operations; otherwise
    // the separator is never queried.
    tables.services = info.services;
    tables.windowProcs = info.windowProcs;
    tables.values = info.values;
    tables.lists = info.lists;
    if (!gFirstCallDone) {
        gFirstCallDone = true;
        omnis::HostString separator = makeHostString(255);
        if (tables.values && querySeparator(info, kThousandsSeparatorItem, separator))
            setThousandsSeparator(view(separator).front());
    }
}

void resetFirstCallForTesting() {
    // Clears the first-call flag and sets the separator to a comma, so the next setupHostCall
    // queries the host again.
    gFirstCallDone = false;
    setThousandsSeparator(U',');
}

}  // namespace ledgerline::host

extern "C" omnis::MsgResult NVObjWndProc(omnis::WindowHandle window, std::uint32_t message, omnis::WParam wParam,
                                         omnis::LParam lParam, omnis::CallInfo* info) {
    using namespace ledgerline::host;
    // Without call info there is nothing to set up, so the message answers 0.
    if (!info) return 0;
    // Nothing is thrown into the host: a failure (such as exhausted memory)
    // answers 0, which the host takes as "not done".
    try {
        // Setup runs before the table check, so the fallback below finds this call's window
        // procedures in hostTables.
        setupHostCall(*info);
        if (!info->values || !info->lists || !info->services) {
            // A host that gives no tables can only be passed on to its window procedure.
            return message < 0x10000 ? defaultMessageHandler(window, message, wParam, lParam, *info) : 0;
        }
        return dispatch(window, message, wParam, lParam, *info);
    } catch (...) {
        return 0;
    }
}
