// HostValue and HostList: the component's wrappers of one host value and one
// host list, with the reads and writes of values (booleans, numbers,
// integers, texts, objects) that the component classes use.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/omnis/OmnisInterface.h"

namespace ledgerline::host {

class NVObjBase;
class HostList;

class HostValue {
public:
    // A new host value, owned: deleted with the wrapper.
    HostValue();
    // Wraps an existing value without owning it.
    explicit HostValue(omnis::ValueHandle handle);
    ~HostValue();
    HostValue(const HostValue&) = delete;
    HostValue& operator=(const HostValue&) = delete;

    // Wraps another existing value (not owned); an owned old value is deleted first.
    void attach(omnis::ValueHandle handle);
    // Takes ownership of the wrapped value (one the host made for the component).
    void adopt() { _owned = _handle != nullptr; }
    // Hands the value over (to a parameter node): the wrapper stops owning it.
    omnis::ValueHandle release();
    omnis::ValueHandle handle() const { return _handle; }

    // While read-only, every write is skipped.
    void setReadOnly(bool readOnly) { _readOnly = readOnly; }
    bool readOnly() const { return _readOnly; }

    // Reading (see also typeOf, textOf and wideTextOf below).
    bool isEmpty() const;
    bool readBool() const;  // true only for the host code for true
    double readNumber() const;
    std::int32_t readInt() const;
    // The date record of a date value (the host converts other types); the
    // value's subtype goes to `subtype` when given.
    omnis::HostDate readDate(int* subtype = nullptr) const;
    // The character or byte length the host reports.
    std::uint32_t length() const;
    // A copy of a binary value's bytes, owned by the caller.
    std::vector<std::uint8_t> readBytes() const;

    // Writing.
    void setBool(bool value);
    void setNumber(double value);
    void setInt(std::int32_t value);
    void setDate(const omnis::HostDate& date, int subtype);
    // Makes the value Binary with a copy of the bytes.
    void setBytes(std::span<const std::uint8_t> bytes);
    void setText(std::string_view utf8);
    void setText(const char* utf8);  // null counts as empty
    void setText(std::u16string_view utf16);
    void setText(const char16_t* utf16);  // null counts as empty
    void setCodePoints(std::u32string_view chars);
    void setList(const HostList& list);
    // Makes the value an object (or object reference) for the component
    // object's instance; nothing for no object.
    void setObjectResult(const NVObjBase* object, bool asReference);

private:
    omnis::ValueHandle _handle = nullptr;
    bool _owned = false;
    bool _readOnly = false;
};

// The host data type code of a value (and its subtype).
int typeOf(const HostValue& value, int* subtype = nullptr);
// The value as text: UTF-8, or UTF-16 for the engine.
std::string textOf(const HostValue& value);
std::u16string wideTextOf(const HostValue& value);

class HostList {
public:
    // A new host list of the component's list kind.
    HostList();
    // Wraps the list a value holds.
    explicit HostList(omnis::ListHandle handle);
    ~HostList();
    HostList(const HostList&) = delete;
    HostList& operator=(const HostList&) = delete;

    omnis::ListObject object() const { return _list; }
    omnis::ListHandle handle() const;

    // Appends a row; answers its number (from 1), or 0 when the host refused it.
    std::int32_t addRow();
    std::int32_t rowCount() const;
    std::int32_t columnCount() const;
    // A column's name, at most 255 characters, as UTF-8.
    std::string columnName(std::int32_t column) const;
    struct ColumnDefinition {
        std::int32_t type = omnis::TypeCharacter;
        std::int32_t subtype = 0;
        std::int32_t length = 0;
    };
    ColumnDefinition columnDefinition(std::int32_t column) const;
    // Appends a column definition; the name is cut to 255 characters.
    void addColumn(const ColumnDefinition& definition, std::string_view name);
    // Copies a cell's value into `into`; nothing for a row the list lacks.
    void readCell(std::int32_t row, std::int32_t column, HostValue& into) const;
    // The value of a cell (not owned), for reading or for writing.
    omnis::ValueHandle cell(std::int32_t row, std::int32_t column, bool forWriting) const;

private:
    omnis::ListObject _list = nullptr;
};

}  // namespace ledgerline::host
