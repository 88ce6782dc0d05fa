// What a generated unit's source includes: the runtime, and the definitions
// every generated class shares, written once here as a macro so that a unit
// holds only its tables, member lookups and accessors.
#pragma once

#include "ooxml/runtime/binding.h"
#include "ooxml/runtime/descriptor.h"
#include "ooxml/runtime/document.h"
#include "ooxml/runtime/interpreter.h"

// The member operations of class Q (qualified name) whose own name is S.
#define LMX_DEFINE_MEMBER_OPERATIONS(Q, S)                                                               \
    Q::S() { lmx::construct_object(*this, info); }                                                      \
    Q::~S() = default;                                                                                  \
    Q& Q::operator=(const Q& other) {                                                                   \
        Q copy(other);                                                                                  \
        swap(copy);                                                                                     \
        return *this;                                                                                   \
    }                                                                                                   \
    Q* Q::clone() const { return new Q(*this); }                                                        \
    void Q::swap(Q& other) noexcept {                                                                   \
        Q held(std::move(other));                                                                       \
        other = std::move(*this);                                                                       \
        *this = std::move(held);                                                                        \
    }                                                                                                   \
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
