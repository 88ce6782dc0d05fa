// Host values and lists through the host's callback tables.
#include "host/HostValue.h"

#include <algorithm>

#include "host/HostString.h"
#include "host/HostTables.h"
#include "host/NVObjBase.h"
#include "host/TextConvert.h"

namespace ledgerline::host {

// Owned from the start: the destructor deletes the new value unless release or attach hands it off
// first.
HostValue::HostValue() : _handle(valueOps().valueNew()), _owned(true) {}

HostValue::HostValue(omnis::ValueHandle handle) : _handle(handle) {}

HostValue::~HostValue() {
    if (_owned && _handle) valueOps().valueDelete(_handle);
}

void HostValue::attach(omnis::ValueHandle handle) {
    // Deletes the old value only when owned and different, so attaching the same handle again does
    // not free it; afterwards nothing is owned.
    if (_owned && _handle && _handle != handle) valueOps().valueDelete(_handle);
    _handle = handle;
    _owned = false;
}

omnis::ValueHandle HostValue::release() {
    // The handle stays stored, so handle() keeps working after the hand-over; only the
    // destructor's deletion is dropped.
    _owned = false;
    return _handle;
}

int typeOf(const HostValue& value, int* subtype) {
    std::int32_t type = 0;
    std::int32_t sub = 0;
    valueOps().valueType(value.handle(), &type, &sub);
    if (subtype) *subtype = sub;
    return type;
}

bool HostValue::isEmpty() const { return valueOps().valueIsEmpty(_handle); }

bool HostValue::readBool() const { return valueOps().valueGetBoolean(_handle, 0) == omnis::BoolTrue; }

double HostValue::readNumber() const {
    double value = 0;
    std::int32_t status = 0;
    // The status is not checked; 0 comes back when the host writes no number.
    valueOps().valueGetNumber(_handle, &value, &status, 0);
    return value;
}

std::int32_t HostValue::readInt() const { return valueOps().valueGetInteger(_handle); }

omnis::HostDate HostValue::readDate(int* subtype) const {
    int sub = 0;
    // The value's own subtype is fetched first and passed to valueGetDate, so the record is read
    // in the subtype the value has.
    typeOf(*this, &sub);
    if (subtype) *subtype = sub;
    omnis::HostDate date;
    valueOps().valueGetDate(_handle, &date, sub, 0);
    return date;
}

std::uint32_t HostValue::length() const { return valueOps().valueLength(_handle); }

std::vector<std::uint8_t> HostValue::readBytes() const {
    // Sized by the reported length, then cut to the count the host says it wrote, never above the
    // buffer size.
    std::vector<std::uint8_t> bytes(length());
    std::uint32_t got = 0;
    if (!bytes.empty())
        valueOps().valueGetBytes(_handle, static_cast<std::uint32_t>(bytes.size()), bytes.data(), &got);
    bytes.resize(std::min<std::size_t>(got, bytes.size()));
    return bytes;
}

std::string textOf(const HostValue& value) {
    const std::size_t length = valueOps().valueLength(value.handle());
    CodePointBuffer chars;
    // One slot beyond the reported length; the conversion uses the count the host wrote, capped at
    // that size.
    chars.resize(length + 1);
    std::uint32_t got = 0;
    valueOps().valueGetChars(value.handle(), static_cast<std::uint32_t>(length + 1), chars.data(), &got, 0);
    Utf8Buffer utf8;
    codePointsToUtf8(chars.data(), std::min<std::size_t>(got, length + 1), utf8);
    return std::string(utf8.view());
}

std::u16string wideTextOf(const HostValue& value) { return utf8ToUtf16(textOf(value)); }

void HostValue::setBool(bool value) {
    // Like every setter below, a read-only value skips the write and keeps its old content.
    if (!_readOnly) valueOps().valueSetBoolean(_handle, value ? omnis::BoolTrue : omnis::BoolFalse, 255);
}

void HostValue::setNumber(double value) {
    if (_readOnly) return;
    const omnis::HostNumber number{value, omnis::NumberDpFloat};
    valueOps().valueSetNumber(_handle, &number, omnis::NumberDpFloat);
}

void HostValue::setInt(std::int32_t value) {
    if (!_readOnly) valueOps().valueSetInteger(_handle, value);
}

void HostValue::setDate(const omnis::HostDate& date, int subtype) {
    if (!_readOnly) valueOps().valueSetDate(_handle, &date, subtype);
}

void HostValue::setBytes(std::span<const std::uint8_t> bytes) {
    if (!_readOnly)
        valueOps().valueSetBytes(_handle, omnis::TypeBinary, bytes.data(), static_cast<std::uint32_t>(bytes.size()),
                                 0);
}

void HostValue::setCodePoints(std::u32string_view chars) {
    if (!_readOnly) valueOps().valueSetChars(_handle, chars.data(), static_cast<std::uint32_t>(chars.size()));
}

void HostValue::setText(std::string_view utf8) {
    CodePointBuffer chars;
    utf8ToCodePoints(utf8, chars);
    setCodePoints(chars.view());
}

void HostValue::setText(const char* utf8) { setText(utf8 ? std::string_view(utf8) : std::string_view()); }

// UTF-16 goes to UTF-8 and then to code points, so every text setter ends in setCodePoints.
void HostValue::setText(std::u16string_view utf16) {
    Utf8Buffer utf8;
    utf16ToUtf8(utf16, utf8);
    setText(utf8.view());
}

void HostValue::setText(const char16_t* utf16) {
    setText(utf16 ? std::u16string_view(utf16) : std::u16string_view());
}

void HostValue::setList(const HostList& list) {
    if (!_readOnly) valueOps().valueSetList(_handle, list.handle(), omnis::ListKindDefault, 0);
}

void HostValue::setObjectResult(const NVObjBase* object, bool asReference) {
    // Nothing is written for a null object; otherwise asReference picks an object reference rather
    // than an object for the object's key.
    if (_readOnly || !object) return;
    if (asReference)
        valueOps().valueSetObjectRef(_handle, object->objectKey());
    else
        valueOps().valueSetObject(_handle, object->objectKey(), 1);
}

// listNew with a null handle makes a new list, which then gets the component's list kind; if the
// host answers null, every member falls back to 0, empty or nothing.
HostList::HostList() : _list(listOps().listNew(nullptr)) {
    if (_list) listOps().listSetKind(_list, omnis::ListKindDefault);
}

HostList::HostList(omnis::ListHandle handle) : _list(listOps().listNew(handle)) {}

// Deletes the list object whichever constructor made it.
HostList::~HostList() {
    if (_list) listOps().listDelete(_list);
}

omnis::ListHandle HostList::handle() const { return _list ? listOps().listHandle(_list) : nullptr; }

std::int32_t HostList::addRow() {
    if (!_list) return 0;
    const std::int32_t row = listOps().listAddRow(_list, 0, 0, 0);
    // Non-positive answers from the host become 0, so callers test for 0 alone.
    return row > 0 ? row : 0;
}

std::int32_t HostList::rowCount() const { return _list ? listOps().listRowCount(_list) : 0; }

std::int32_t HostList::columnCount() const { return _list ? listOps().listColumnCount(_list) : 0; }

std::string HostList::columnName(std::int32_t column) const {
    // Capacity 255 bounds the name that view reads back.
    omnis::HostString name = makeHostString(255);
    if (_list) listOps().listColumnName(_list, column, 0, &name);
    Utf8Buffer utf8;
    const std::u32string_view chars = view(name);
    codePointsToUtf8(chars.data(), chars.size(), utf8);
    return std::string(utf8.view());
}

HostList::ColumnDefinition HostList::columnDefinition(std::int32_t column) const {
    ColumnDefinition definition;
    if (_list) listOps().listColumnDefinition(_list, column, &definition.type, &definition.subtype, &definition.length);
    return definition;
}

void HostList::addColumn(const ColumnDefinition& definition, std::string_view name) {
    if (!_list) return;
    CodePointBuffer chars;
    utf8ToCodePoints(name, chars);
    omnis::HostString text = makeHostString(255);
    // assign cuts the converted name to the record's 255-character capacity.
    assign(text, chars.view());
    listOps().listAddColumn(_list, 0, definition.type, definition.subtype, definition.length, 0, &text);
}

void HostList::readCell(std::int32_t row, std::int32_t column, HostValue& into) const {
    // Only rows 1 to rowCount() are read; for other rows into keeps its previous value.
    if (_list && row >= 1 && row <= rowCount()) listOps().listReadCell(_list, row, column, 127, 255, into.handle());
}

omnis::ValueHandle HostList::cell(std::int32_t row, std::int32_t column, bool forWriting) const {
    omnis::ValueHandle value = nullptr;
    // value stays null when there is no list or the host sets none.
    if (_list) listOps().listCellValue(_list, row, column, &value, forWriting ? 1 : 0);
    return value;
}

}  // namespace ledgerline::host
