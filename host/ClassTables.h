// Row layouts of the tables Omnis asks for (object classes, methods with
// their parameters, properties, static methods) and the tables themselves.
#pragma once

#include <cstdint>
#include <span>

#include "platform/omnis/OmnisInterface.h"

namespace ledgerline::host {

// Component class ids.
inline constexpr std::uint32_t ClassWorkbook = 1002;
inline constexpr std::uint32_t ClassWorksheet = 1003;
inline constexpr std::uint32_t ClassCell = 1004;
inline constexpr std::uint32_t ClassFont = 1005;
inline constexpr std::uint32_t ClassFormat = 1006;

inline bool isComponentClass(std::uint32_t classId) { return classId >= ClassWorkbook && classId <= ClassFormat; }

// Id of the static method $tabulixVersion.
inline constexpr std::uint32_t MethodTabulixVersion = 1901;

struct ObjectClassRow {
    std::uint32_t classId;
    std::uint32_t nameTextId;
    std::uint32_t flags;
    std::uint32_t groupTextId;
};

struct ParamRow {
    std::uint32_t nameTextId;
    std::int32_t type;
    std::uint32_t flags;
    std::uint32_t extraFlags;
};

struct MethodRow {
    std::uint32_t id;
    std::uint32_t nameTextId;
    std::int32_t resultType;
    std::uint32_t paramCount;
    const ParamRow* params;  // null when paramCount is 0
    std::uint32_t flags;
    std::uint32_t extraFlags;
};

struct PropertyRow {
    std::uint32_t id;
    std::uint32_t nameTextId;
    std::int32_t type;
    std::uint32_t flags;
    std::uint32_t extraFlags;
    std::uint32_t firstConstantTextId;  // 0 and 0 when the property takes no constants
    std::uint32_t lastConstantTextId;
};

std::span<const ObjectClassRow> objectClassRows();
std::span<const MethodRow> staticMethodRows();
// The tables of a component class; empty for any other id.
std::span<const MethodRow> methodRows(std::uint32_t classId);
std::span<const PropertyRow> propertyRows(std::uint32_t classId);
// The result type a class's method table declares for a method, or
// TypeNotDeclared for a method it does not list.
std::int32_t methodResultType(std::uint32_t classId, std::uint32_t methodId);

}  // namespace ledgerline::host
