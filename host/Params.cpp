// Reading method parameters and making result objects.
#include "host/Params.h"

#include <memory>

#include "host/ClassTables.h"
#include "host/HostCalls.h"
#include "host/HostTables.h"
#include "host/IntegerParse.h"
#include "host/ObjectRegistry.h"
#include "host/TextConvert.h"

namespace ledgerline::host {

// Walks the call's node list one node at a time; a null call info answers null.
omnis::ParamNode* findParamNode(const omnis::CallInfo* info, std::uint8_t number) {
    if (!info) return nullptr;
    for (omnis::ParamNode* node = info->params; node; node = node->next)
        if (node->number == number) return node;
    return nullptr;
}

// This is the id of the list's first node, whatever its number, not of the node numbered 1.
std::uint32_t callId(const CallContext& context) {
    return context.info && context.info->params ? context.info->params->id : 0;
}

// Without call info nothing is returned.
void returnValue(CallContext& context, HostValue& value) {
    if (context.info) setReturnValue(*context.info, value);
}

void returnBool(CallContext& context, bool value) {
    HostValue result;
    result.setBool(value);
    returnValue(context, result);
}

void returnInt(CallContext& context, std::int32_t value) {
    HostValue result;
    result.setInt(value);
    returnValue(context, result);
}

void returnNumber(CallContext& context, double value) {
    HostValue result;
    result.setNumber(value);
    returnValue(context, result);
}

void returnObject(CallContext& context, const NVObjBase* object, bool asReference) {
    HostValue result;
    result.setObjectResult(object, asReference);
    returnValue(context, result);
}

// Counting stops at the first missing number, so nodes 1, 2 and 4 count as 2. The cap of 255 keeps
// count + 1 within the uint8_t node numbers.
int paramCount(const omnis::CallInfo* info) {
    int count = 0;
    while (count < 255 && findParamNode(info, static_cast<std::uint8_t>(count + 1))) ++count;
    return count;
}

bool getParam(const CallContext& context, std::uint8_t number, HostValue& out) {
    const omnis::ParamNode* node = findParamNode(context.info, number);
    if (!node) return false;
    // The value is attached, not copied, so writing to `out` writes the caller's parameter; it is
    // made writable for that.
    out.attach(node->value);
    out.setReadOnly(false);
    return true;
}

void markParamWritten(omnis::CallInfo* info, std::uint8_t number) {
    // A missing node is passed over without a sign.
    if (omnis::ParamNode* node = findParamNode(info, number)) node->flags |= omnis::NodeWrittenBack;
}

bool readBoolParam(const CallContext& context, std::uint8_t number, bool& out) {
    HostValue value(nullptr);
    if (!getParam(context, number, value)) return false;
    const int type = typeOf(value);
    // Number and character values are refused even when they read as 0 or 1. Any other integer
    // reading, such as 2, is refused too.
    if (type != omnis::TypeInteger && type != omnis::TypeBoolean && type != omnis::TypeConstant) return false;
    const std::int32_t reading = value.readInt();
    if (reading != 0 && reading != 1) return false;
    out = reading == 1;
    return true;
}

bool readIntParam(const CallContext& context, std::uint8_t number, std::int32_t& out) {
    HostValue value(nullptr);
    if (!getParam(context, number, value)) return false;
    switch (typeOf(value)) {
    // Text is decoded from UTF-8 and parsed as a whole number with the host's thousands separator.
    // Text that does not parse leaves `out` unchanged.
    case omnis::TypeCharacter: {
        const std::string utf8 = textOf(value);
        CodePointBuffer chars;
        utf8ToCodePoints(utf8, chars);
        std::int32_t parsed;
        if (!parseHostInteger(chars.view(), thousandsSeparator(), parsed)) return false;
        out = parsed;
        return true;
    }
    case omnis::TypeInteger:
    case omnis::TypeBoolean:
    case omnis::TypeConstant:
    case omnis::TypeNumber:
        out = value.readInt();
        return true;
    default:
        return false;
    }
}

bool readSmallIntParam(const CallContext& context, std::uint8_t number, std::int16_t& out) {
    std::int32_t value;
    if (!readIntParam(context, number, value)) return false;
    // Taken as unsigned, a negative value becomes huge, so only 0 to 255 pass: -1 reads as
    // 4294967295 and is refused.
    if (static_cast<std::uint32_t>(value) > 255) return false;
    out = static_cast<std::int16_t>(value);
    return true;
}

bool isListValue(const HostValue& value, bool rowAllowed) {
    const int type = typeOf(value);
    return type == omnis::TypeList || (rowAllowed && type == omnis::TypeRow);
}

bool readListParam(const CallContext& context, std::uint8_t number, std::unique_ptr<HostList>& out,
                   bool rowAllowed) {
    HostValue value(nullptr);
    if (!getParam(context, number, value) || !isListValue(value, rowAllowed)) return false;
    // `out` is replaced only on success, so a failed read keeps whatever list it held.
    out = std::make_unique<HostList>(valueOps().valueGetList(value.handle(), 0, 0, 0));
    return true;
}

NVObjBase* findComponentObject(const CallContext& context, omnis::ObjectHandle object) {
    if (!object || !context.info) return nullptr;
    const omnis::HostKey key = serviceOps().hostInstanceKey(object);
    // A handle for which the host gives no instance key is not looked up. The lookup uses the
    // call's owner key, and an owner key of 0 searches every owner.
    if (key == 0) return nullptr;
    return objectRegistry().findObject(context.info->ownerKey, key);
}

NVObjBase* readObjectParam(const CallContext& context, const HostValue& value) {
    switch (typeOf(value)) {
    // Object and object-reference values reach their handle through different calls; any other
    // type answers null.
    case omnis::TypeObject: return findComponentObject(context, valueOps().valueGetObject(value.handle(), 0));
    case omnis::TypeObjectRef: return findComponentObject(context, valueOps().valueGetObjectRef(value.handle()));
    default: return nullptr;
    }
}

NVObjBase* newResultObject(std::uint32_t classId, CallContext& context) {
    omnis::CallInfo* info = context.info;
    if (!info) return nullptr;
    // The call's class id is swapped for the wanted one only while the host makes the instance. It
    // is put back so the rest of the call still carries its own class.
    const std::uint32_t saved = info->classId;
    info->classId = classId;
    const omnis::ObjectHandle made = serviceOps().hostNewInstance(0, info, 0);
    info->classId = saved;
    // The new instance is looked up in the registry under the call's owner key, so it is found
    // only if it was entered there. A host answer of no instance gives null.
    return findComponentObject(context, made);
}

// These four only name the class for newResultObject.
NVObjBase* newWorksheetResult(CallContext& context) { return newResultObject(ClassWorksheet, context); }
NVObjBase* newCellResult(CallContext& context) { return newResultObject(ClassCell, context); }
NVObjBase* newFontResult(CallContext& context) { return newResultObject(ClassFont, context); }
NVObjBase* newFormatResult(CallContext& context) { return newResultObject(ClassFormat, context); }

}  // namespace ledgerline::host
