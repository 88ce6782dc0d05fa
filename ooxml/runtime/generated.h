// What a generated unit's source includes: the runtime, and the definitions
// every generated class shares, written once here as a macro so that a unit
// holds only its tables, member lookups and accessors.
#pragma once

#include "ooxml/runtime/binding.h"
#include "ooxml/runtime/descriptor.h"
#include "ooxml/runtime/document.h"
#include "ooxml/runtime/interpreter.h"

// The member operations of class Q (qualified name) whose own name is S.
// swap is defined apart: LMX_DEFINE_SWAP for described members only, or
// LMX_DEFINE_SWAP_BY_MOVES for classes with hand-written members.
#define LMX_DEFINE_MEMBER_OPERATIONS(Q, S)                                                               \
    Q::S() { lmx::construct_object(*this, info); }                                                      \
    Q::~S() = default;                                                                                  \
    Q& Q::operator=(const Q& other) {                                                                   \
        Q copy(other);                                                                                  \
        swap(copy);                                                                                     \
        return *this;                                                                                   \
    }                                                                                                   \
    Q* Q::clone() const { return new Q(*this); }                                                        \
    void Q::init() { lmx::init_defaults(*this, info); }                                                 \
    void Q::reset() {                                                                                   \
        Q fresh;                                                                                        \
        swap(fresh);                                                                                    \
    }                                                                                                   \
    lmx::elmx_error Q::marshal(lmx::c_xml_writer& writer, const char* name) const {                     \
        return lmx::marshal_object(writer, *this, info, name);                                          \
    }                                                                                                   \
    lmx::elmx_error Q::unmarshal(lmx::c_xml_reader& reader, const char* name) {                         \
        return lmx::unmarshal_object(reader, *this, info, name);                                        \
    }                                                                                                   \
    lmx::elmx_error Q::marshal_attributes(lmx::c_xml_writer& writer) const {                            \
        return lmx::marshal_attributes(writer, *this, info);                                            \
    }                                                                                                   \
    lmx::elmx_error Q::marshal_child_elements(lmx::c_xml_writer& writer) const {                        \
        return lmx::marshal_child_elements(writer, *this, info);                                        \
    }

// The copy constructor through the descriptor, for classes without a base
// or hand-written members.
#define LMX_DEFINE_COPY(Q, S) \
    Q::S(const Q& other) : lmx::c_binding(other) { lmx::copy_object(*this, other, info); }

// The member-wise copy constructor.
#define LMX_DEFINE_COPY_BY_MEMBERS(Q, S) Q::S(const Q&) = default;

// swap through the descriptor: one call, no per-member code.
#define LMX_DEFINE_SWAP(Q) \
    void Q::swap(Q& other) noexcept { lmx::swap_object(*this, other, info); }

// swap through the move operations, which also move hand-written members.
#define LMX_DEFINE_SWAP_BY_MOVES(Q)          \
    void Q::swap(Q& other) noexcept {        \
        Q held(std::move(other));            \
        other = std::move(*this);            \
        *this = std::move(held);             \
    }
