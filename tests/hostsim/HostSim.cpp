// The Omnis host simulator: callback tables over simulated values, lists and
// instances, and the message traffic towards NVObjWndProc.
#include "tests/hostsim/HostSim.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "host/NVObjWndProc.h"

namespace ledgerline::hostsim {

using namespace omnis;

namespace {

// The simulator that every callback in the tables below reaches through sim(). The constructor
// makes the new simulator current and the destructor restores the one it replaced, so simulators
// nest like a stack.
HostSim* gCurrent = nullptr;

// Throws std::logic_error when no simulator is alive. A callback that fires after the last
// simulator is destroyed fails loudly instead of touching freed state.
HostSim& sim() { return HostSim::current(); }

// std::to_string uses fixed notation with six decimals, so 2.5 becomes "2.500000". Callers see
// that text, not a shortest form.
std::u32string numberText(double value) {
    std::string s = std::to_string(value);
    return toU32(s);
}

// The character form of a value, as the host gives it for any type.
std::u32string charsOf(const ValueRec* v) {
    // Integers and constants print in decimal, and an empty one prints as "". Any boolCode other
    // than BoolTrue prints as kFalse. Dates, binaries, lists and objects have no character form
    // and give "".
    switch (v->type) {
    case TypeCharacter: return v->chars;
    case TypeInteger:
    case TypeConstant: return v->empty ? U"" : toU32(std::to_string(v->integer));
    case TypeNumber: return v->empty ? U"" : numberText(v->number);
    case TypeBoolean: return v->boolCode == BoolTrue ? U"kTrue" : U"kFalse";
    default: return U"";
    }
}

// Every type collapses to an int32, and a value that cannot be read gives 0 rather than an error.
std::int32_t integerOf(const ValueRec* v) {
    switch (v->type) {
    case TypeInteger:
    case TypeConstant: return v->integer;
    case TypeNumber: {
        // The negated comparison also catches NaN, so NaN gives 0, as does any magnitude of 2^31
        // or more.
        if (!(std::fabs(v->number) < 2147483648.0)) return 0;
        // std::lround rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
        return static_cast<std::int32_t>(std::lround(v->number));
    }
    case TypeBoolean: return v->boolCode == BoolTrue ? 1 : 0;
    case TypeCharacter: {
        try {
            // std::stoi reads a leading integer, so "12abc" gives 12. Text with no digits, or a
            // number outside the int range, throws and is caught below as 0.
            return std::stoi(toUtf8(v->chars));
        } catch (const std::exception&) {
            return 0;
        }
    }
    default: return 0;
    }
}

// Clears every field, including the list, object, bytes, characters and any text view, but keeps
// the alive and madeByComponent flags. This keeps the value's lifetime and leak accounting
// unchanged. The value is left non-empty, and setters that can store nothing set empty again
// afterwards.
void reset(ValueRec* v, int type) {
    const bool alive = v->alive;
    const bool byComponent = v->madeByComponent;
    *v = ValueRec{};
    v->alive = alive;
    v->madeByComponent = byComponent;
    v->type = type;
    v->empty = false;
}

// ---- Services ----

ObjectHandle svcNewInstance(std::uintptr_t, CallInfo* info, std::uintptr_t) { return sim().hostNewInstance(info); }

// The trailing flag argument is ignored; the call is recorded and answered by
// HostSim::hostCallMethod.
std::int32_t svcCallMethod(HostKey instance, const HostString* name, CallInfo* info, std::int32_t) {
    return sim().hostCallMethod(instance, name, info);
}

// A null or dead instance yields key 0.
HostKey svcInstanceKey(ObjectHandle object) { return object && object->alive ? object->key : 0; }

// Without an adjustResourceText hook the text is left as is and its length is returned unchanged.
std::int32_t svcAdjust(char32_t* buffer, std::int32_t capacity, std::int32_t length) {
    auto& s = sim();
    return s.adjustResourceText ? s.adjustResourceText(buffer, capacity, length) : length;
}

void svcReceive(WParam wParam, const HostString* text, LParam lParam) { sim().receive(wParam, text, lParam); }

MsgResult winDefault(WindowHandle, std::uint32_t, WParam, LParam, CallInfo*) { return sim().defaultWindowProc(); }

// ---- Values ----

ValueHandle vNew() { return sim().newValue(true); }

// Only marks the record dead; HostSim still owns it. Later use is reported by check() instead of
// touching freed memory, and liveComponentValues() stops counting it.
void vDelete(ValueHandle v) {
    if (!sim().check(v, "valueDelete")) return;
    v->alive = false;
}

// A null or deleted value reads as empty.
bool vIsEmpty(ValueHandle v) { return sim().check(v, "valueIsEmpty") ? v->empty : true; }

// Copies at most out->capacity characters and writes no terminator, so the caller must use
// out->length.
void vGetText(ValueHandle v, HostString* out, std::int32_t) {
    if (!sim().check(v, "valueGetText") || !out) return;
    const std::u32string chars = charsOf(v);
    const std::size_t n = std::min<std::size_t>(chars.size(), out->capacity);
    std::copy_n(chars.data(), n, out->chars);
    out->length = static_cast<std::uint32_t>(n);
}

// The buffer must have room for capacity characters; longer text is cut off at that count.
void vGetChars(ValueHandle v, std::uint32_t capacity, char32_t* buffer, std::uint32_t* length, std::int32_t) {
    if (!sim().check(v, "valueGetChars")) return;
    const std::u32string chars = charsOf(v);
    const std::size_t n = std::min<std::size_t>(chars.size(), capacity);
    std::copy_n(chars.data(), n, buffer);
    if (length) *length = static_cast<std::uint32_t>(n);
}

void vSetText(ValueHandle v, const HostString* text, std::int32_t) {
    if (!sim().check(v, "valueSetText")) return;
    reset(v, TypeCharacter);
    // The length is clamped to the capacity, so a length larger than the buffer cannot read past
    // its end.
    v->chars.assign(text->chars, std::min<std::size_t>(text->length, text->capacity));
    v->empty = v->chars.empty();
}

void vSetChars(ValueHandle v, const char32_t* chars, std::uint32_t count) {
    if (!sim().check(v, "valueSetChars")) return;
    reset(v, TypeCharacter);
    // With count 0 nothing is read, so chars may be null for an empty write.
    if (count) v->chars.assign(chars, count);
    v->empty = count == 0;
}

void vGetNumber(ValueHandle v, double* out, std::int32_t* status, std::int32_t) {
    if (!sim().check(v, "valueGetNumber")) return;
    *out = v->type == TypeNumber ? v->number : integerOf(v);
    if (status) *status = 0;
}

void vSetNumber(ValueHandle v, const HostNumber* number, std::int32_t) {
    if (!sim().check(v, "valueSetNumber")) return;
    reset(v, TypeNumber);
    v->number = number->value;
    // The decimal places travel in subtype, where vType reports them.
    v->subtype = number->dp;
}

std::int32_t vGetInteger(ValueHandle v) { return sim().check(v, "valueGetInteger") ? integerOf(v) : 0; }

void vSetInteger(ValueHandle v, std::int32_t value) {
    if (!sim().check(v, "valueSetInteger")) return;
    reset(v, TypeInteger);
    v->integer = value;
}

void vGetDate(ValueHandle v, HostDate* out, std::int32_t, std::int32_t) {
    // Returns whatever date is stored regardless of type. A value of another type holds the
    // default date that reset leaves.
    if (sim().check(v, "valueGetDate")) *out = v->date;
}

void vSetDate(ValueHandle v, const HostDate* date, std::int32_t subtype) {
    if (!sim().check(v, "valueSetDate")) return;
    reset(v, TypeDate);
    v->date = *date;
    v->subtype = subtype;
}

std::int32_t vGetBoolean(ValueHandle v, std::int32_t) {
    if (!sim().check(v, "valueGetBoolean")) return BoolFalse;
    if (v->type == TypeBoolean) return v->boolCode;
    // Other types test their integer view, so the text "0" or "abc" is false and 5 is true.
    return integerOf(v) != 0 ? BoolTrue : BoolFalse;
}

void vSetBoolean(ValueHandle v, std::int32_t code, std::int32_t) {
    if (!sim().check(v, "valueSetBoolean")) return;
    reset(v, TypeBoolean);
    v->boolCode = code;
}

ListHandle vGetList(ValueHandle v, std::int32_t, std::int32_t, std::int32_t) {
    // Hands back the stored list pointer whatever the type. Any setter other than vSetList has
    // cleared it through reset, so those values give null.
    return sim().check(v, "valueGetList") ? v->list : nullptr;
}

void vSetList(ValueHandle v, ListHandle list, std::int32_t, std::int32_t) {
    if (!sim().check(v, "valueSetList")) return;
    // A null list is reported but still stored, leaving a TypeList value with no data.
    if (!list) sim().note("valueSetList with no list");
    reset(v, TypeList);
    v->list = list;
}

void vGetBytes(ValueHandle v, std::uint32_t capacity, std::uint8_t* buffer, std::uint32_t* length) {
    if (!sim().check(v, "valueGetBytes")) return;
    const std::size_t n = std::min<std::size_t>(v->bytes.size(), capacity);
    std::copy_n(v->bytes.data(), n, buffer);
    if (length) *length = static_cast<std::uint32_t>(n);
}

std::uint32_t vLength(ValueHandle v) {
    if (!sim().check(v, "valueLength")) return 0;
    // Binary values count bytes; every other type counts the characters of its text form, so the
    // integer 1234 has length 4.
    return static_cast<std::uint32_t>(v->type == TypeBinary ? v->bytes.size() : charsOf(v).size());
}

void vSetBytes(ValueHandle v, std::int32_t type, const std::uint8_t* bytes, std::uint32_t length, std::int32_t) {
    if (!sim().check(v, "valueSetBytes")) return;
    // The type is whatever the caller passes. Because reset leaves the value non-empty, even a
    // zero-length write reads as not empty.
    reset(v, type);
    v->bytes.assign(bytes, bytes + length);
}

void vType(ValueHandle v, std::int32_t* type, std::int32_t* subtype) {
    if (!sim().check(v, "valueType")) return;
    if (type) *type = v->type;
    if (subtype) *subtype = v->subtype;
}

const HostString* vTextView(ValueHandle v, std::int32_t) {
    if (!sim().check(v, "valueTextView")) return nullptr;
    const std::u32string chars = charsOf(v);
    // Each call replaces the previous view. A pointer returned earlier is valid only until the
    // next view of this value, a reset, or the end of the simulator.
    v->textView = std::make_shared<HostString>();
    // The text is cut to HostString::MaxCapacity characters.
    v->textView->length = static_cast<std::uint32_t>(std::min<std::size_t>(chars.size(), HostString::MaxCapacity));
    std::copy_n(chars.data(), v->textView->length, v->textView->chars);
    return v->textView.get();
}

ObjectHandle vGetObject(ValueHandle v, std::int32_t) {
    // Only TypeObject answers; an object reference gives null here and is read through
    // vGetObjectRef.
    return sim().check(v, "valueGetObject") && v->type == TypeObject ? v->object : nullptr;
}

void vSetObject(ValueHandle v, HostKey key, std::int32_t) {
    if (!sim().check(v, "valueSetObject")) return;
    reset(v, TypeObject);
    // An unknown or destructed key stores a null object while the type still says TypeObject.
    v->object = sim().instanceByKey(key);
}

ValueHandle vEvaluate(ValueHandle v, EvalContext, std::int32_t, std::int32_t) {
    // HostSim::evaluate answers only the one query it recognises and returns null for anything
    // else.
    return sim().check(v, "valueEvaluate") ? sim().evaluate(v) : nullptr;
}

void vClear(ValueHandle v, std::int32_t type, std::int32_t) {
    if (!sim().check(v, "valueClear")) return;
    // Sets the type first, then marks the value empty, so a cleared value still reports its type.
    reset(v, type);
    v->empty = true;
}

ObjectHandle vGetObjectRef(ValueHandle v) {
    return sim().check(v, "valueGetObjectRef") && v->type == TypeObjectRef ? v->object : nullptr;
}

void vSetObjectRef(ValueHandle v, HostKey key) {
    if (!sim().check(v, "valueSetObjectRef")) return;
    reset(v, TypeObjectRef);
    v->object = sim().instanceByKey(key);
}

void vSetConstant(ValueHandle v, const HostString* name) {
    if (!sim().check(v, "valueSetConstant")) return;
    reset(v, TypeConstant);
    // Only the name is stored; the integer stays 0 from reset.
    v->constantName.assign(name->chars, std::min<std::size_t>(name->length, name->capacity));
}

// ---- Lists ----

bool checkList(ListObject list, const char* operation) {
    // Both the list object and the data behind it must exist, and the object must not be deleted.
    if (!list || !list->alive || !list->data) {
        sim().note(std::string(operation) + " on a dead or missing list");
        return false;
    }
    return true;
}

ListObject lNew(ListHandle existing) {
    // Passing existing data wraps it, so several list objects can share one set of rows and
    // columns.
    return sim().newListObject(existing ? existing : sim().newListData());
}

void lDelete(ListObject list) {
    // Only the wrapper dies; the row data stays owned by HostSim and any other wrapper keeps
    // working.
    if (!list || !list->alive) return sim().note("listDelete twice or of nothing");
    list->alive = false;
}

ListHandle lHandle(ListObject list) { return checkList(list, "listHandle") ? list->data : nullptr; }

void lSetKind(ListObject list, std::int32_t kind) {
    if (checkList(list, "listSetKind")) list->kind = kind;
}

// The out pointer is cleared first, so every failure path hands back null.
void lCellValue(ListObject list, std::int32_t row, std::int32_t column, ValueHandle* out, std::int32_t write) {
    *out = nullptr;
    if (!checkList(list, "listCellValue")) return;
    auto& rows = list->data->rows;
    // Rows and columns are 1-based. A row past the current count is never created here; rows come
    // only from lAddRow.
    if (row < 1 || static_cast<std::size_t>(row) > rows.size() || column < 1 || column > 32767) {
        sim().note("listCellValue out of range");
        return;
    }
    auto& cells = rows[row - 1];
    if (cells.size() < static_cast<std::size_t>(column)) {
        // A read of a missing cell gives null. A write pads the row with host-made values up to
        // the column, so writing column 3 of an empty row creates three cells.
        if (!write) return;
        while (cells.size() < static_cast<std::size_t>(column)) cells.push_back(sim().newValue(false));
    }
    *out = cells[column - 1];
}

// Reads never create cells, so a missing cell leaves into unchanged.
void lReadCell(ListObject list, std::int32_t row, std::int32_t column, std::int32_t, std::int32_t, ValueHandle into) {
    ValueHandle cellValue = nullptr;
    lCellValue(list, row, column, &cellValue, 0);
    if (cellValue && sim().check(into, "listReadCell")) {
        const bool byComponent = into->madeByComponent;
        *into = *cellValue;
        // into keeps its own origin flag, so the leak count still follows whoever made into.
        into->madeByComponent = byComponent;
    }
}

void lColumnName(ListObject list, std::int32_t column, std::int32_t, HostString* out) {
    // The length is cleared first so an undefined column reads as an empty name.
    out->length = 0;
    if (!checkList(list, "listColumnName")) return;
    const auto& columns = list->data->columns;
    if (column < 1 || static_cast<std::size_t>(column) > columns.size()) return;
    const std::u32string& name = columns[column - 1].name;
    const std::size_t n = std::min<std::size_t>(name.size(), out->capacity);
    std::copy_n(name.data(), n, out->chars);
    out->length = static_cast<std::uint32_t>(n);
}

void lAddColumn(ListObject list, std::int32_t, std::int32_t type, std::int32_t subtype, std::int32_t length,
                std::int32_t, const HostString* name) {
    if (!checkList(list, "listAddColumn")) return;
    ListColumn column{type, subtype, length, {}};
    // A null name gives an unnamed column. A given name is cut to its buffer's capacity.
    if (name) {
        const std::size_t n = std::min<std::size_t>(name->length, name->capacity);
        column.name = std::u32string(name->chars, name->chars + n);
    }
    list->data->columns.push_back(std::move(column));
}

std::int32_t lColumnCount(ListObject list) {
    if (!checkList(list, "listColumnCount")) return 0;
    std::size_t columns = list->data->columns.size();
    // Cells written past the defined columns widen the count. For example, 2 defined columns and
    // one row holding 4 cells gives 4.
    for (const auto& r : list->data->rows) columns = std::max(columns, r.size());
    return static_cast<std::int32_t>(columns);
}

void lColumnDefinition(ListObject list, std::int32_t column, std::int32_t* type, std::int32_t* subtype,
                       std::int32_t* length) {
    if (!checkList(list, "listColumnDefinition")) return;
    const auto& columns = list->data->columns;
    if (column < 1 || column > lColumnCount(list)) {
        sim().note("listColumnDefinition of an undefined column");
        return;
    }
    // Cells beyond the defined columns (a test's shortcut) count as Character columns.
    const ListColumn c = static_cast<std::size_t>(column) <= columns.size() ? columns[column - 1] : ListColumn{};
    if (type) *type = c.type;
    if (subtype) *subtype = c.subtype;
    if (length) *length = c.length;
}

std::int32_t lAddRow(ListObject list, std::int32_t, std::int32_t, std::int32_t) {
    // refuseRows lets a test simulate a host that cannot add rows; 0 means no row.
    if (!checkList(list, "listAddRow") || sim().refuseRows) return 0;
    list->data->rows.emplace_back();
    // The new row starts with no cells, and its 1-based index equals the new row count.
    return static_cast<std::int32_t>(list->data->rows.size());
}

std::int32_t lRowCount(ListObject list) {
    return checkList(list, "listRowCount") ? static_cast<std::int32_t>(list->data->rows.size()) : 0;
}

// Built once. makeInfo points every CallInfo at these tables, so every component call reaches this
// file's functions.
const ServiceTable kServices = [] {
    ServiceTable t;
    t.hostNewInstance = svcNewInstance;
    t.hostCallMethod = svcCallMethod;
    t.hostInstanceKey = svcInstanceKey;
    t.hostAdjustResourceText = svcAdjust;
    t.hostReceiveResourceText = svcReceive;
    return t;
}();

const WindowProcTable kWindowProcs = [] {
    WindowProcTable t;
    t.hostDefaultWindowProc = winDefault;
    return t;
}();

const ValueTable kValues = [] {
    ValueTable t;
    t.valueNew = vNew;
    t.valueDelete = vDelete;
    t.valueIsEmpty = vIsEmpty;
    t.valueGetText = vGetText;
    t.valueGetChars = vGetChars;
    t.valueSetText = vSetText;
    t.valueSetChars = vSetChars;
    t.valueGetNumber = vGetNumber;
    t.valueSetNumber = vSetNumber;
    t.valueGetInteger = vGetInteger;
    t.valueSetInteger = vSetInteger;
    t.valueGetDate = vGetDate;
    t.valueSetDate = vSetDate;
    t.valueGetBoolean = vGetBoolean;
    t.valueSetBoolean = vSetBoolean;
    t.valueGetList = vGetList;
    t.valueSetList = vSetList;
    t.valueGetBytes = vGetBytes;
    t.valueLength = vLength;
    t.valueSetBytes = vSetBytes;
    t.valueType = vType;
    t.valueTextView = vTextView;
    t.valueGetObject = vGetObject;
    t.valueSetObject = vSetObject;
    t.valueEvaluate = vEvaluate;
    t.valueClear = vClear;
    t.valueGetObjectRef = vGetObjectRef;
    t.valueSetObjectRef = vSetObjectRef;
    t.valueSetConstant = vSetConstant;
    return t;
}();

const ListTable kLists = [] {
    ListTable t;
    t.listNew = lNew;
    t.listDelete = lDelete;
    t.listHandle = lHandle;
    t.listSetKind = lSetKind;
    t.listReadCell = lReadCell;
    t.listCellValue = lCellValue;
    t.listColumnName = lColumnName;
    t.listAddRow = lAddRow;
    t.listColumnCount = lColumnCount;
    t.listRowCount = lRowCount;
    t.listAddColumn = lAddColumn;
    t.listColumnDefinition = lColumnDefinition;
    return t;
}();

}  // namespace

// ---- Text ----

std::u32string toU32(const std::string& utf8) {
    std::u32string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        // The lead byte alone decides the sequence length: below 0x80 one byte, below 0xE0 two,
        // below 0xF0 three, otherwise four. Continuation bytes are not checked.
        const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        // A sequence cut off by the end of the text throws instead of reading past it.
        if (i + n > utf8.size()) throw std::invalid_argument("bad UTF-8 in a test text");
        char32_t cp = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
        // For example, the bytes 0xC3 0xA9 give (0x03 << 6) | 0x29 = 0xE9.
        for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}

// The inverse of toU32. For example, 0xE9 encodes as 0xC3 (0xC0 | 0xE9 >> 6) then 0xA9 (0x80 |
// 0x29).
std::string toUtf8(const std::u32string& chars) {
    std::string out;
    for (char32_t cp : chars) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

// ---- HostSim ----

HostSim::HostSim() : _previous(gCurrent) { gCurrent = this; }

// Each instance still alive gets MsgDestruct with flag 1 while this simulator is still current, so
// the component can clean up through the callbacks. Only then is the previous simulator restored.
HostSim::~HostSim() {
    for (auto& instance : _instances)
        if (instance->alive) destruct(instance.get(), 1);
    gCurrent = _previous;
}

// Simulators must end in the reverse order of their creation, or gCurrent would point at a
// destroyed one.
HostSim& HostSim::current() {
    if (!gCurrent) throw std::logic_error("no host simulator is running");
    return *gCurrent;
}

// Every value is owned by _values until the simulator ends, so handles stay valid after deletion.
// byComponent separates values the component asked for from values the host side made.
ValueRec* HostSim::newValue(bool byComponent) {
    _values.push_back(std::make_unique<ValueRec>());
    _values.back()->madeByComponent = byComponent;
    return _values.back().get();
}

ListDataRec* HostSim::newListData() {
    _lists.push_back(std::make_unique<ListDataRec>());
    return _lists.back().get();
}

ListRec* HostSim::newListObject(ListDataRec* data) {
    _listObjects.push_back(std::make_unique<ListRec>());
    _listObjects.back()->data = data;
    return _listObjects.back().get();
}

// Each failure is recorded through note() with the operation name rather than thrown. Callers then
// return a neutral result.
bool HostSim::check(ValueHandle value, const char* operation) {
    if (!value) {
        note(std::string(operation) + " with a null value");
        return false;
    }
    if (!value->alive) {
        note(std::string(operation) + " on a deleted value");
        return false;
    }
    return true;
}

// The copy is host-made and alive whatever the source was. Results survive MsgReleaseValues, which
// may delete the component's originals.
ValueRec* HostSim::copyValue(const ValueRec* value) {
    ValueRec* copy = newValue(false);
    *copy = *value;
    copy->madeByComponent = false;
    copy->alive = true;
    return copy;
}

// Counts values the component created through valueNew or received from evaluate and has not
// deleted, which lets a test detect leaks.
std::size_t HostSim::liveComponentValues() const {
    return std::count_if(_values.begin(), _values.end(),
                         [](const auto& v) { return v->madeByComponent && v->alive; });
}

std::size_t HostSim::liveListObjects() const {
    return std::count_if(_listObjects.begin(), _listObjects.end(), [](const auto& l) { return l->alive; });
}

// No reset here, so the value keeps ValueRec's default type and emptiness.
ValueHandle HostSim::makeEmpty() { return newValue(false); }

ValueHandle HostSim::makeInt(std::int32_t value) {
    ValueRec* v = newValue(false);
    reset(v, TypeInteger);
    v->integer = value;
    return v;
}

ValueHandle HostSim::makeNumber(double value) {
    ValueRec* v = newValue(false);
    reset(v, TypeNumber);
    v->number = value;
    return v;
}

ValueHandle HostSim::makeBool(bool value) {
    ValueRec* v = newValue(false);
    reset(v, TypeBoolean);
    v->boolCode = value ? BoolTrue : BoolFalse;
    return v;
}

ValueHandle HostSim::makeText(const std::string& utf8) { return makeChars(toU32(utf8)); }

ValueHandle HostSim::makeChars(const std::u32string& chars) {
    ValueRec* v = newValue(false);
    reset(v, TypeCharacter);
    v->chars = chars;
    v->empty = chars.empty();
    return v;
}

ValueHandle HostSim::makeConstant(std::int32_t value) {
    ValueRec* v = newValue(false);
    reset(v, TypeConstant);
    v->integer = value;
    return v;
}

ValueHandle HostSim::makeBinary(const std::vector<std::uint8_t>& bytes) {
    ValueRec* v = newValue(false);
    reset(v, TypeBinary);
    v->bytes = bytes;
    v->empty = bytes.empty();
    return v;
}

ValueHandle HostSim::makeDate(const HostDate& date, int subtype) {
    ValueRec* v = newValue(false);
    reset(v, TypeDate);
    v->date = date;
    v->subtype = subtype;
    return v;
}

ValueHandle HostSim::makeList(bool asRow) {
    ValueRec* v = newValue(false);
    reset(v, asRow ? TypeRow : TypeList);
    // Each list or row value gets its own fresh data with no columns or rows.
    v->list = newListData();
    return v;
}

ValueHandle HostSim::makeObject(InstanceRec* instance, bool asReference) {
    ValueRec* v = newValue(false);
    reset(v, asReference ? TypeObjectRef : TypeObject);
    v->object = instance;
    return v;
}

// A null handle gives an empty string rather than failing.
std::string HostSim::text(ValueHandle value) { return value ? toUtf8(charsOf(value)) : std::string(); }

std::int32_t HostSim::integer(ValueHandle value) { return value ? integerOf(value) : 0; }

std::string HostSim::constantName(ValueHandle value) { return value ? toUtf8(value->constantName) : std::string(); }

std::size_t HostSim::rowCount(ValueHandle list) {
    return list && list->list ? list->list->rows.size() : 0;
}

// Row and column are 1-based, and any position outside the data gives null.
ValueHandle HostSim::cell(ValueHandle list, std::size_t row, std::size_t column) {
    if (!list || !list->list || row < 1 || row > list->list->rows.size()) return nullptr;
    const auto& cells = list->list->rows[row - 1];
    return column >= 1 && column <= cells.size() ? cells[column - 1] : nullptr;
}

// evalContext points into this simulator, so a CallInfo must not be used after the simulator ends.
CallInfo HostSim::makeInfo(std::uint32_t classId, HostKey owner) {
    CallInfo info;
    info.classId = classId;
    info.ownerKey = owner;
    info.services = &kServices;
    info.windowProcs = &kWindowProcs;
    info.values = &kValues;
    info.lists = &kLists;
    info.evalContext = &_eval;
    return info;
}

// Nodes are chained in the order added, and the first one becomes info.params. They sit behind
// unique_ptr, so the links stay valid when the vector grows. Returning the frame allows
// add(...).add(...) chains.
CallFrame& CallFrame::add(std::uint8_t number, ValueHandle value) {
    nodes.push_back(std::make_unique<ParamNode>());
    nodes.back()->number = number;
    nodes.back()->value = value;
    if (nodes.size() > 1)
        nodes[nodes.size() - 2]->next = nodes.back().get();
    else
        info.params = nodes.back().get();
    return *this;
}

CallFrame HostSim::frame(std::uint32_t classId, HostKey owner) {
    CallFrame frame;
    frame.info = makeInfo(classId, owner);
    // The prepared info goes through host::setupHostCall before the frame is returned.
    host::setupHostCall(frame.info);
    return frame;
}

// Keys come from _nextKey in increasing order, and no message is sent, so the component has not
// yet seen the instance.
InstanceRec* HostSim::newBareInstance(std::uint32_t classId, HostKey owner) {
    _instances.push_back(std::make_unique<InstanceRec>());
    InstanceRec* instance = _instances.back().get();
    instance->classId = classId;
    instance->owner = owner;
    instance->key = _nextKey++;
    return instance;
}

InstanceRec* HostSim::newInstance(std::uint32_t classId, HostKey owner, omnis::MsgResult* answer) {
    InstanceRec* instance = newBareInstance(classId, owner);
    const omnis::MsgResult constructed = construct(instance);
    // The instance is returned even when construction fails; only the answer tells the caller.
    if (answer) *answer = constructed;
    return instance;
}

omnis::MsgResult HostSim::construct(InstanceRec* instance) {
    // The instance key travels in lParam.
    return send(MsgConstruct, instance->classId, instance->owner, 0, static_cast<LParam>(instance->key)).answer;
}

omnis::MsgResult HostSim::destruct(InstanceRec* instance, WParam flag) {
    const omnis::MsgResult answer =
        send(MsgDestruct, instance->classId, instance->owner, flag, static_cast<LParam>(instance->key)).answer;
    // Only flag 1 ends the instance. Other flags leave it alive and findable.
    if (flag == 1) instance->alive = false;
    return answer;
}

// Searches linearly and skips dead instances, so the key of a destructed instance resolves to
// null.
InstanceRec* HostSim::instanceByKey(HostKey key) {
    for (auto& instance : _instances)
        if (instance->key == key && instance->alive) return instance.get();
    return nullptr;
}

CallResult HostSim::send(std::uint32_t message, std::uint32_t classId, HostKey owner, WParam wParam, LParam lParam,
                         const std::vector<ValueHandle>& params, std::optional<std::uint32_t> firstId,
                         ValueHandle presetResult) {
    CallInfo info = makeInfo(classId, owner);
    std::vector<std::unique_ptr<ParamNode>> nodes;
    // Parameter nodes are chained in order, and each remains owned by this call's vector.
    auto add = [&](std::uint8_t number, ValueHandle value) {
        nodes.push_back(std::make_unique<ParamNode>());
        nodes.back()->number = number;
        nodes.back()->value = value;
        if (nodes.size() > 1) nodes[nodes.size() - 2]->next = nodes.back().get();
    };
    // A preset result goes first as node number 0, so the component can fill a value the host
    // supplies.
    if (presetResult) add(0, presetResult);
    // Parameters are numbered from 1 in the given order. The number is an 8-bit field.
    for (std::size_t i = 0; i < params.size(); ++i) add(static_cast<std::uint8_t>(i + 1), params[i]);
    // When an id must be passed but there are no nodes, an empty number-0 node is added to carry
    // it.
    if (firstId && nodes.empty()) add(0, makeEmpty());
    // The id sits on the front node. For example, callMethod with one parameter puts the method id
    // on parameter 1.
    if (firstId) nodes.front()->id = *firstId;
    info.params = nodes.empty() ? nullptr : nodes.front().get();

    CallResult result;
    result.answer = NVObjWndProc(nullptr, message, wParam, lParam, &info);
    auto isOurs = [&](const ParamNode* node) {
        return std::any_of(nodes.begin(), nodes.end(), [&](const auto& n) { return n.get() == node; });
    };
    result.result = presetResult;
    for (ParamNode* node = info.params; node; node = node->next) {
        // Only number-0 nodes the component added count as a return value. The first one replaces
        // the preset, and later ones are ignored because result.result is then the copy.
        if (node->number == 0 && !isOurs(node) && (!result.result || result.result == presetResult))
            result.result = check(node->value, "reading the return value") ? copyValue(node->value) : nullptr;
        if (node->number > 0) {
            // Parameters are stored by number as the handles themselves, not copies. A later node
            // with the same number overwrites an earlier one.
            result.paramFlags[node->number] = node->flags;
            result.params[node->number] = node->value;
        }
    }
    // The host reads the results, then lets the component free what it made.
    if (message != MsgReleaseValues) NVObjWndProc(nullptr, MsgReleaseValues, 0, 0, &info);
    for (ParamNode* node = info.params; node; node = node->next)
        if (!isOurs(node)) note("a component node survived the release message");
    return result;
}

CallResult HostSim::callMethod(InstanceRec* instance, std::uint32_t methodId, const std::vector<ValueHandle>& params) {
    return send(MsgMethodCall, instance->classId, instance->owner, 0, static_cast<LParam>(instance->key), params,
                methodId);
}

// lParam 0 means no instance. The method id rides on an empty number-0 node because there are no
// parameters.
CallResult HostSim::callStatic(std::uint32_t methodId, std::uint32_t classId, HostKey owner) {
    return send(MsgMethodCall, classId, owner, 0, 0, {}, methodId);
}

CallResult HostSim::getProperty(InstanceRec* instance, std::uint32_t propertyId) {
    // The property id rides on an empty node, and the value comes back through a number-0 node the
    // component adds.
    return send(MsgPropertyGet, instance->classId, instance->owner, 0, static_cast<LParam>(instance->key), {},
                propertyId);
}

CallResult HostSim::setProperty(InstanceRec* instance, std::uint32_t propertyId, ValueHandle value) {
    // The id is carried on the node of parameter 1, which holds the new value.
    return send(MsgPropertySet, instance->classId, instance->owner, 0, static_cast<LParam>(instance->key), {value},
                propertyId);
}

omnis::MsgResult HostSim::canAssign(InstanceRec* instance, std::uint32_t propertyId) {
    return send(MsgCanAssign, instance->classId, instance->owner, 0, static_cast<LParam>(instance->key), {},
                propertyId)
        .answer;
}

CallResult HostSim::listFor(std::uint32_t message, std::uint32_t classId, ValueHandle presetResult) {
    // The owner is fixed at 1 and no id is sent. presetResult lets the component fill a list the
    // host has already made.
    return send(message, classId, 1, 0, 0, {}, std::nullopt, presetResult);
}

omnis::MsgResult HostSim::copyObject(std::uint32_t classId, HostKey owner, InstanceRec* from, InstanceRec* onto) {
    // The two handles live on this stack frame and their address goes through lParam, so they are
    // valid only during the send.
    ObjectHandle pair[2] = {from, onto};
    return send(MsgObjectCopy, classId, owner, 0, reinterpret_cast<LParam>(pair)).answer;
}

void HostSim::onMethod(HostKey instance, const std::string& name, MethodScript script) {
    // Scripts are keyed by instance key and method name; a second script for the same pair
    // replaces the first.
    _scripts[{instance, name}] = std::move(script);
}

ObjectHandle HostSim::hostNewInstance(CallInfo* info) {
    // refuseNewInstance lets a test simulate a host that cannot create instances.
    if (refuseNewInstance || !info) return nullptr;
    InstanceRec* instance = newBareInstance(info->classId, info->ownerKey);
    // Construction must answer exactly 1. Otherwise the record stays owned but is marked dead, so
    // instanceByKey cannot find it and the destructor sends it no MsgDestruct.
    if (construct(instance) != 1) {
        instance->alive = false;
        return nullptr;
    }
    return instance;
}

std::int32_t HostSim::hostCallMethod(HostKey instance, const HostString* name, CallInfo* info) {
    MethodCallRecord record;
    record.instance = instance;
    record.name = toUtf8(std::u32string(name->chars, std::min<std::size_t>(name->length, name->capacity)));
    // Parameters are collected by number from 1 upward and stop at the first missing number, so a
    // gap at 2 drops parameter 3. When numbers repeat, the last matching node wins.
    for (int number = 1;; ++number) {
        const ParamNode* found = nullptr;
        for (const ParamNode* node = info ? info->params : nullptr; node; node = node->next)
            if (node->number == number) found = node;
        if (!found) break;
        // Copies keep the recorded parameters readable after the component releases its values.
        record.params.push_back(check(found->value, "a method parameter") ? copyValue(found->value) : nullptr);
    }
    // The record is stored before any script runs. An unscripted method answers 0.
    _methodCalls.push_back(record);
    const auto script = _scripts.find({instance, record.name});
    return script != _scripts.end() ? script->second(record) : 0;
}

ValueHandle HostSim::evaluate(ValueHandle value) {
    // Every evaluation is counted, including ones that are not answered.
    ++_separatorQueries;
    const bool isQuery = value->type == TypeItemRef && value->bytes.size() == 3 && value->bytes[0] == 0x2D;
    // Only a three-byte item reference of this exact form is answered, and only when a test has
    // supplied _separatorAnswer; anything else gives null.
    if (!isQuery || !_separatorAnswer) return nullptr;
    // Marked as component-made, so it counts as a live component value until the component deletes
    // it.
    ValueRec* answer = newValue(true);
    reset(answer, TypeCharacter);
    answer->chars = toU32(*_separatorAnswer);
    answer->empty = answer->chars.empty();
    return answer;
}

void HostSim::receive(WParam wParam, const HostString* text, LParam lParam) {
    // Each received text is stored with both message parameters. The length is clamped to the
    // buffer's capacity.
    _received.push_back(
        {wParam, toUtf8(std::u32string(text->chars, std::min<std::size_t>(text->length, text->capacity))), lParam});
}

}  // namespace ledgerline::hostsim
