// HostSim: a simulator of the Omnis side of the component interface. It owns
// typed host values and lists, keeps instances keyed by owner and object key,
// and drives NVObjWndProc as Omnis does: construct messages for new instances
// (also re-entrantly, while a method asks for a result object), method calls
// with numbered parameters, property get/set/can-assign, reading the return
// value and written-back parameters before the release message, scripted
// instance methods ($error handlers that may call back into the component),
// the separator query, and injectable faults.
//
// Host-side misuse by the component (a deleted value used, a value deleted
// twice, a null handle passed) is recorded in misuse() rather than crashing.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/omnis/OmnisInterface.h"

namespace omnis {

struct ValueRec {
    int type = TypeCharacter;
    int subtype = 0;
    bool empty = true;
    std::u32string chars;
    double number = 0;
    std::int32_t integer = 0;
    int boolCode = BoolFalse;
    std::vector<std::uint8_t> bytes;
    ListDataRec* list = nullptr;
    InstanceRec* object = nullptr;
    std::u32string constantName;
    HostDate date;
    std::shared_ptr<HostString> textView;  // what valueTextView hands out, made on first use
    bool alive = true;
    bool madeByComponent = false;
};

struct ListColumn {
    std::int32_t type = TypeCharacter;
    std::int32_t subtype = 0;
    std::int32_t length = 0;
    std::u32string name;
};

struct ListDataRec {
    std::vector<ListColumn> columns;           // defined columns, from column 1 at index 0
    std::vector<std::vector<ValueRec*>> rows;  // cells by column, from column 1 at index 0
};

struct ListRec {
    ListDataRec* data = nullptr;
    int kind = 0;
    bool alive = true;
};

struct InstanceRec {
    std::uint32_t classId = 0;
    HostKey key = 0;
    HostKey owner = 0;
    bool alive = true;
};

struct EvalRec {
    int unused = 0;
};

}  // namespace omnis

namespace ledgerline::hostsim {

using omnis::HostKey;
using omnis::InstanceRec;
using omnis::ListDataRec;
using omnis::ValueHandle;
using omnis::ValueRec;

// UTF-8 <-> UTF-32 of the simulator's own (strict; for test texts).
std::u32string toU32(const std::string& utf8);
std::string toUtf8(const std::u32string& chars);

// What a message answered, with a copy of its return value and the flags of
// its parameter nodes as they were before the release message.
struct CallResult {
    omnis::MsgResult answer = 0;
    ValueHandle result = nullptr;  // a copy owned by the simulator; null when none
    std::map<int, std::uint8_t> paramFlags;
    std::map<int, ValueHandle> params;  // the parameter values (owned by the simulator)
};

// A call the component made of an instance's method.
struct MethodCallRecord {
    HostKey instance = 0;
    std::string name;
    std::vector<ValueHandle> params;  // copies, numbered from 1 at index 0
};

struct ReceivedText {
    omnis::WParam wParam;
    std::string text;
    omnis::LParam lParam;
};

// A call block with parameter nodes, for tests that call the component's
// functions directly rather than through messages.
struct CallFrame {
    omnis::CallInfo info;
    std::vector<std::unique_ptr<omnis::ParamNode>> nodes;
    // Appends a node numbered `number` (parameters from 1; 0 for the return value).
    CallFrame& add(std::uint8_t number, ValueHandle value);
};

class HostSim {
public:
    HostSim();
    ~HostSim();
    HostSim(const HostSim&) = delete;
    HostSim& operator=(const HostSim&) = delete;

    // ---- Values owned by the simulator (for parameters) ----
    ValueHandle makeEmpty();
    ValueHandle makeInt(std::int32_t value);
    ValueHandle makeNumber(double value);
    ValueHandle makeBool(bool value);
    ValueHandle makeText(const std::string& utf8);
    ValueHandle makeChars(const std::u32string& chars);
    ValueHandle makeConstant(std::int32_t value);
    ValueHandle makeBinary(const std::vector<std::uint8_t>& bytes);
    ValueHandle makeDate(const omnis::HostDate& date, int subtype);
    ValueHandle makeList(bool asRow = false);
    ValueHandle makeObject(InstanceRec* instance, bool asReference = false);

    // ---- Reading values ----
    static int typeOf(ValueHandle value) { return value ? value->type : 0; }
    static std::string text(ValueHandle value);  // UTF-8 of the character form
    static std::int32_t integer(ValueHandle value);
    static std::string constantName(ValueHandle value);
    static ListDataRec* listOf(ValueHandle value) { return value ? value->list : nullptr; }
    static std::size_t rowCount(ValueHandle list);
    // A cell (row and column from 1), or null.
    static ValueHandle cell(ValueHandle list, std::size_t row, std::size_t column);

    // ---- Instances ----
    // A new instance of a component class at an owner; the component is
    // sent the construct message before this returns.
    InstanceRec* newInstance(std::uint32_t classId, HostKey owner, omnis::MsgResult* answer = nullptr);
    // An instance the host knows but the component was never told about.
    InstanceRec* newBareInstance(std::uint32_t classId, HostKey owner);
    // Sends the construct message for an existing instance again.
    omnis::MsgResult construct(InstanceRec* instance);
    omnis::MsgResult destruct(InstanceRec* instance, omnis::WParam flag = 1);
    InstanceRec* instanceByKey(HostKey key);

    // ---- Messages ----
    // Sends a message with parameters numbered 1, 2, ...; `firstId` is the
    // id of the first node (a node numbered 0 is made for it when there are
    // no parameters). `presetResult` is given to the component as node 0.
    CallResult send(std::uint32_t message, std::uint32_t classId, HostKey owner, omnis::WParam wParam,
                    omnis::LParam lParam, const std::vector<ValueHandle>& params = {},
                    std::optional<std::uint32_t> firstId = std::nullopt, ValueHandle presetResult = nullptr);
    CallResult callMethod(InstanceRec* instance, std::uint32_t methodId, const std::vector<ValueHandle>& params = {});
    CallResult callStatic(std::uint32_t methodId, std::uint32_t classId = 1002, HostKey owner = 1);
    CallResult getProperty(InstanceRec* instance, std::uint32_t propertyId);
    CallResult setProperty(InstanceRec* instance, std::uint32_t propertyId, ValueHandle value);
    omnis::MsgResult canAssign(InstanceRec* instance, std::uint32_t propertyId);
    CallResult listFor(std::uint32_t message, std::uint32_t classId, ValueHandle presetResult = nullptr);
    omnis::MsgResult copyObject(std::uint32_t classId, HostKey owner, InstanceRec* from, InstanceRec* onto);

    // A call block of this simulator's tables; its tables are also made the
    // component's current ones.
    CallFrame frame(std::uint32_t classId = 1002, HostKey owner = 1);

    // ---- Scripted instance methods ----
    using MethodScript = std::function<std::int32_t(const MethodCallRecord&)>;
    void onMethod(HostKey instance, const std::string& name, MethodScript script);
    const std::vector<MethodCallRecord>& methodCalls() const { return _methodCalls; }

    // ---- Separator query ----
    // The host's answer to the separator query; none: the evaluation fails.
    void setSeparatorAnswer(std::optional<std::string> answer) { _separatorAnswer = std::move(answer); }
    int separatorQueries() const { return _separatorQueries; }

    // ---- Faults ----
    bool refuseNewInstance = false;  // hostNewInstance makes nothing
    bool refuseRows = false;         // listAddRow adds no row
    std::function<std::int32_t(char32_t*, std::int32_t, std::int32_t)> adjustResourceText;

    // ---- What the component did ----
    const std::vector<std::string>& misuse() const { return _misuse; }
    // Values made by the component with valueNew and not deleted.
    std::size_t liveComponentValues() const;
    // List objects made with listNew and not deleted.
    std::size_t liveListObjects() const;
    const std::vector<ReceivedText>& receivedTexts() const { return _received; }
    int windowProcCalls() const { return _windowProcCalls; }

    // The simulator that the callback tables currently serve.
    static HostSim& current();

    // Internal: used by the callback tables.
    ValueRec* newValue(bool byComponent);
    ListDataRec* newListData();
    omnis::ListRec* newListObject(ListDataRec* data);
    bool check(ValueHandle value, const char* operation);
    void note(std::string what) { _misuse.push_back(std::move(what)); }
    ValueRec* copyValue(const ValueRec* value);
    omnis::ObjectHandle hostNewInstance(omnis::CallInfo* info);
    std::int32_t hostCallMethod(HostKey instance, const omnis::HostString* name, omnis::CallInfo* info);
    ValueHandle evaluate(ValueHandle value);
    void receive(omnis::WParam wParam, const omnis::HostString* text, omnis::LParam lParam);
    omnis::MsgResult defaultWindowProc() { return ++_windowProcCalls, 77; }

private:
    omnis::CallInfo makeInfo(std::uint32_t classId, HostKey owner);

    std::deque<std::unique_ptr<ValueRec>> _values;
    std::deque<std::unique_ptr<ListDataRec>> _lists;
    std::deque<std::unique_ptr<omnis::ListRec>> _listObjects;
    std::deque<std::unique_ptr<InstanceRec>> _instances;
    std::map<std::pair<HostKey, std::string>, MethodScript> _scripts;
    std::vector<MethodCallRecord> _methodCalls;
    std::vector<std::string> _misuse;
    std::vector<ReceivedText> _received;
    std::optional<std::string> _separatorAnswer;
    int _separatorQueries = 0;
    int _windowProcCalls = 0;
    HostKey _nextKey = 0x1000;
    omnis::EvalRec _eval;
    HostSim* _previous = nullptr;
};

}  // namespace ledgerline::hostsim
