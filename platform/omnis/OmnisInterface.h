// The Omnis Studio external-component interface as the Ledgerline host
// component sees it: the call block (CallInfo), parameter nodes, the host's
// text and date records, data type codes, flags, message numbers and the four
// callback tables (services, default window procedure, values, lists).
//
// This is our own description, shaped by what the component needs. Every
// field that holds a pointer or a host handle is pointer-sized; the 32-bit
// fields keep their order and role. Callback tables keep the host's entry
// numbers: an entry n sits in slot n of its table.
#pragma once

#include <cstddef>
#include <cstdint>

namespace omnis {

// Host keys of instances and instance locations (pointer-sized on this platform).
using HostKey = std::uintptr_t;
using WindowHandle = void*;
using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using MsgResult = std::intptr_t;

// Opaque host handles; the host defines what they point at.
struct ValueRec;
struct ListRec;
struct ListDataRec;
struct InstanceRec;
struct EvalRec;
using ValueHandle = ValueRec*;    // one host value
using ListObject = ListRec*;      // a list object made by listNew
using ListHandle = ListDataRec*;  // the list data a value holds
using ObjectHandle = InstanceRec*; // the instance an object value holds
using EvalContext = EvalRec*;     // evaluation context of the current call

// Host data type codes.
inline constexpr int TypeNotDeclared = 20;
inline constexpr int TypeCharacter = 21;
inline constexpr int TypeBoolean = 22;
inline constexpr int TypeDate = 23;
inline constexpr int TypeNumber = 25;
inline constexpr int TypeInteger = 26;
inline constexpr int TypeBinary = 28;
inline constexpr int TypeList = 29;
inline constexpr int TypeItemRef = 34;
inline constexpr int TypeConstant = 35;
inline constexpr int TypeRow = 36;
inline constexpr int TypeObject = 37;
inline constexpr int TypeObjectRef = 38;

// Host boolean codes.
inline constexpr int BoolFalse = 1;
inline constexpr int BoolTrue = 2;

// Decimal-places code given with numbers, and the list kind of lists the component makes.
inline constexpr int NumberDpFloat = 31;
inline constexpr int ListKindDefault = 1;

// Flags of method, parameter and property table rows.
inline constexpr std::uint32_t ParamOptional = 0x4000;
inline constexpr std::uint32_t ParamByReference = 0x200000;
inline constexpr std::uint32_t PropertyConstants = 0x40000;

// ParamNode flags.
inline constexpr std::uint8_t NodeComponentOwned = 0x40;  // node and value made and freed by the component
inline constexpr std::uint8_t NodeWrittenBack = 0x04;     // the component wrote the parameter's value back

// Component messages.
inline constexpr std::uint32_t MsgLibraryName = 0x10000;
inline constexpr std::uint32_t MsgConstantPrefix = 0x30000;
inline constexpr std::uint32_t MsgPropertyList = 0x40000;
inline constexpr std::uint32_t MsgConstantList = 0x60000;
inline constexpr std::uint32_t MsgMethodList = 0x70000;
inline constexpr std::uint32_t MsgPropertySet = 0x80000;
inline constexpr std::uint32_t MsgFixed90000 = 0x90000;
inline constexpr std::uint32_t MsgFixedA0000 = 0xA0000;
inline constexpr std::uint32_t MsgMethodCall = 0xC0000;
inline constexpr std::uint32_t MsgReleaseValues = 0xD0000;
inline constexpr std::uint32_t MsgConstruct = 0xE0000;
inline constexpr std::uint32_t MsgDestruct = 0xF0000;
inline constexpr std::uint32_t MsgCanAssign = 0x120000;
inline constexpr std::uint32_t MsgPropertyGet = 0x130000;
inline constexpr std::uint32_t MsgFixed2E0000 = 0x2E0000;
inline constexpr std::uint32_t MsgFixed310000 = 0x310000;
inline constexpr std::uint32_t MsgObjectList = 0x350000;
inline constexpr std::uint32_t MsgStaticMethodList = 0x360000;
inline constexpr std::uint32_t MsgObjectCopy = 0x390000;
inline constexpr std::uint32_t MsgResourceTexts = 0x540000;

// The host's fixed-capacity text: capacity (at most 255), kind (always 2),
// length, then one 32-bit code point per character. The storage always has
// room for 255 characters; `capacity` limits how many are used.
struct HostString {
    static constexpr std::uint8_t MaxCapacity = 255;
    std::uint8_t capacity = MaxCapacity;
    std::uint8_t kind = 2;
    std::uint32_t length = 0;
    char32_t chars[MaxCapacity] = {};
};

// The host's date record.
struct HostDate {
    std::int16_t year = 0;
    std::uint8_t month = 0;
    std::uint8_t day = 0;
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    std::uint8_t second = 0;
    std::uint8_t hundredths = 0;
    std::uint8_t dateValid = 0;
    std::uint8_t timeValid = 0;
    std::uint8_t secondsValid = 0;
    std::uint8_t hundredthsValid = 0;
};

// A number with its decimal-places code, as valueSetNumber takes it.
struct HostNumber {
    double value = 0;
    std::int32_t dp = NumberDpFloat;
};

struct ServiceTable;
struct WindowProcTable;
struct ValueTable;
struct ListTable;

// One node of a call's parameter list. `number` is 0 for the return value and
// 1, 2, ... for the parameters; parameters are found by number, not position.
struct ParamNode {
    std::uint32_t id = 0;  // method or property id in the first node of a call
    std::uint32_t reserved4 = 0;
    ValueHandle value = nullptr;
    std::uint32_t reserved12 = 0;
    std::uint8_t number = 0;
    std::uint8_t flags = 0;
    ParamNode* next = nullptr;
    std::uint8_t reserved[8] = {};
};

// The host's information block, passed with every message. A block the
// component makes for its own calls is all zero apart from its parameters.
struct CallInfo {
    std::uint32_t reserved0 = 0;
    std::uint32_t classId = 0;  // class the message concerns
    std::uint32_t reserved8 = 0;
    HostKey ownerKey = 0;       // instance location under which objects are registered
    ParamNode* params = nullptr;
    void* reserved20 = nullptr;
    const ServiceTable* services = nullptr;
    void* reserved28 = nullptr;
    const WindowProcTable* windowProcs = nullptr;
    const ValueTable* values = nullptr;
    const ListTable* lists = nullptr;
    void* reserved44[4] = {};
    EvalContext evalContext = nullptr;  // handed back to the host by the separator query
    void* reserved64[4] = {};
};

// ---- Callback tables ----------------------------------------------------

using NewInstanceFn = ObjectHandle (*)(std::uintptr_t reserved, CallInfo* info, std::uintptr_t reserved2);
using CallMethodFn = std::int32_t (*)(HostKey instance, const HostString* name, CallInfo* info, std::int32_t flag);
using InstanceKeyFn = HostKey (*)(ObjectHandle object);
using AdjustResourceTextFn = std::int32_t (*)(char32_t* buffer, std::int32_t capacity, std::int32_t length);
using ReceiveResourceTextFn = void (*)(WParam wParam, const HostString* text, LParam lParam);

struct ServiceTable {
    void* reserved0[15] = {};
    NewInstanceFn hostNewInstance = nullptr;                  // 15
    void* reserved16 = nullptr;
    CallMethodFn hostCallMethod = nullptr;                    // 17
    void* reserved18[13] = {};
    InstanceKeyFn hostInstanceKey = nullptr;                  // 31
    void* reserved32[10] = {};
    AdjustResourceTextFn hostAdjustResourceText = nullptr;    // 42
    ReceiveResourceTextFn hostReceiveResourceText = nullptr;  // 43
};

using DefaultWindowProcFn = MsgResult (*)(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam,
                                          CallInfo* info);

struct WindowProcTable {
    DefaultWindowProcFn hostDefaultWindowProc = nullptr;  // 0
};

struct ValueTable {
    ValueHandle (*valueNew)() = nullptr;                                                    // 0
    void (*valueDelete)(ValueHandle) = nullptr;                                             // 1
    bool (*valueIsEmpty)(ValueHandle) = nullptr;                                            // 2
    void* reserved3[2] = {};
    void (*valueGetText)(ValueHandle, HostString*, std::int32_t flag) = nullptr;           // 5
    void (*valueGetChars)(ValueHandle, std::uint32_t capacity, char32_t* buffer, std::uint32_t* length,
                          std::int32_t reserved) = nullptr;                                 // 6
    void (*valueSetText)(ValueHandle, const HostString*, std::int32_t reserved) = nullptr;  // 7
    void (*valueSetChars)(ValueHandle, const char32_t* chars, std::uint32_t count) = nullptr;  // 8
    void* reserved9 = nullptr;
    void (*valueGetNumber)(ValueHandle, double* out, std::int32_t* status, std::int32_t reserved) = nullptr;  // 10
    void (*valueSetNumber)(ValueHandle, const HostNumber*, std::int32_t dp) = nullptr;       // 11
    std::int32_t (*valueGetInteger)(ValueHandle) = nullptr;                                 // 12
    void (*valueSetInteger)(ValueHandle, std::int32_t) = nullptr;                           // 13
    void (*valueGetDate)(ValueHandle, HostDate*, std::int32_t subtype, std::int32_t reserved) = nullptr;  // 14
    void (*valueSetDate)(ValueHandle, const HostDate*, std::int32_t subtype) = nullptr;    // 15
    std::int32_t (*valueGetBoolean)(ValueHandle, std::int32_t reserved) = nullptr;          // 16
    void (*valueSetBoolean)(ValueHandle, std::int32_t code, std::int32_t reserved) = nullptr;  // 17
    ListHandle (*valueGetList)(ValueHandle, std::int32_t, std::int32_t, std::int32_t) = nullptr;  // 18
    void (*valueSetList)(ValueHandle, ListHandle, std::int32_t kind, std::int32_t reserved) = nullptr;  // 19
    void (*valueGetBytes)(ValueHandle, std::uint32_t capacity, std::uint8_t* buffer,
                          std::uint32_t* length) = nullptr;                                 // 20
    std::uint32_t (*valueLength)(ValueHandle) = nullptr;                                    // 21
    void (*valueSetBytes)(ValueHandle, std::int32_t type, const std::uint8_t* bytes, std::uint32_t length,
                          std::int32_t reserved) = nullptr;                                 // 22
    void* reserved23[15] = {};
    void (*valueType)(ValueHandle, std::int32_t* type, std::int32_t* subtype) = nullptr;   // 38
    void* reserved39[6] = {};
    const HostString* (*valueTextView)(ValueHandle, std::int32_t reserved) = nullptr;       // 45
    ObjectHandle (*valueGetObject)(ValueHandle, std::int32_t reserved) = nullptr;           // 46
    void (*valueSetObject)(ValueHandle, HostKey key, std::int32_t flag) = nullptr;          // 47
    void* reserved48[2] = {};
    ValueHandle (*valueEvaluate)(ValueHandle, EvalContext, std::int32_t, std::int32_t) = nullptr;  // 50
    void* reserved51[3] = {};
    void (*valueClear)(ValueHandle, std::int32_t type, std::int32_t reserved) = nullptr;    // 54
    void* reserved55[6] = {};
    ObjectHandle (*valueGetObjectRef)(ValueHandle) = nullptr;                               // 61
    void (*valueSetObjectRef)(ValueHandle, HostKey key) = nullptr;                          // 62
    void (*valueSetConstant)(ValueHandle, const HostString* fullName) = nullptr;            // 63
};

struct ListTable {
    ListObject (*listNew)(ListHandle existing) = nullptr;                                  // 0
    void (*listDelete)(ListObject) = nullptr;                                              // 1
    ListHandle (*listHandle)(ListObject) = nullptr;                                        // 2
    void (*listSetKind)(ListObject, std::int32_t kind) = nullptr;                          // 3
    void* reserved4[4] = {};
    void (*listReadCell)(ListObject, std::int32_t row, std::int32_t col, std::int32_t, std::int32_t,
                         ValueHandle into) = nullptr;                                      // 8
    void (*listCellValue)(ListObject, std::int32_t row, std::int32_t col, ValueHandle* out,
                          std::int32_t write) = nullptr;                                   // 9
    void* reserved10[2] = {};
    void (*listColumnName)(ListObject, std::int32_t col, std::int32_t, HostString* out) = nullptr;  // 12
    std::int32_t (*listAddRow)(ListObject, std::int32_t, std::int32_t, std::int32_t) = nullptr;   // 13
    void* reserved14[10] = {};
    std::int32_t (*listColumnCount)(ListObject) = nullptr;                                 // 24
    std::int32_t (*listRowCount)(ListObject) = nullptr;                                    // 25
    void* reserved26[9] = {};
    void (*listAddColumn)(ListObject, std::int32_t, std::int32_t type, std::int32_t subtype, std::int32_t length,
                          std::int32_t, const HostString* name) = nullptr;                 // 35
    void* reserved36 = nullptr;
    void (*listColumnDefinition)(ListObject, std::int32_t col, std::int32_t* type, std::int32_t* subtype,
                                 std::int32_t* length) = nullptr;                          // 37
};

}  // namespace omnis
