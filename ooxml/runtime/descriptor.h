// Descriptors of the generated classes: per class a table of its members in
// schema order, which the one shared interpreter (interpreter.h) walks to
// read, write, initialise and copy objects. Generated units hold these tables
// as constants; the classes themselves carry only their members and accessors.
#pragma once

#include <cstdint>
#include <string_view>

#include "ooxml/runtime/binding.h"
#include "ooxml/runtime/value_spec.h"
#include "platform/lmx/names.h"

namespace lmx {

class c_xml_reader;
class c_xml_writer;
struct c_class_info;

enum class member_kind : uint8_t {
    attribute,      // simple attribute: ct_simple_pod_optional/single (list types too)
    simple_element, // element of simple type, at most once: ct_simple_pod_optional/single
    simple_multi,   // repeated element of simple type: ct_simple_pod_multi
    child,          // complex child: ct_optional_ptr (required ones exist from construction)
    child_list,     // repeated complex child: ct_non_pod_container
    group,          // a c_EG_ group object held through ct_optional_ptr; no element of its own
    group_list,     // repeated group objects: ct_non_pod_container
    choice,         // a choice held inline: ct_choice
    choice_list,    // a repeated choice: ct_non_pod_container of entry objects (cls)
    choice_apart,   // a choice held apart: ct_optional_ptr of one entry object (cls)
    foreign_list,   // element wildcard: ct_foreign_list, up to one of `until`
    foreign_one,    // one kept element: ct_foreign_one
    foreign_attributes, // unknown attributes: kept_attributes
    ns_decls,       // the root's namespace declarations: ct_ns_decls
    text,           // text content of a simple-content class: ct_simple_pod_single
};

enum member_flags : uint16_t {
    MF_REQUIRED = 1 << 0,       // attribute: 25 when missing; element: 21
    MF_WRITE_NONEMPTY = 1 << 1, // text content or simple element written only when not empty
    MF_FULL_IGNORE = 1 << 3,    // max not counted on reading (else elements past it are skipped)
    MF_NONE_ERROR = 1 << 4,     // choice of required alternatives: kind none fails writing (7)
    MF_NO_WRITE = 1 << 5,       // kept on reading, never written (foreign attributes, ns decls)
    MF_EMPTY_AS_NOTHING = 1 << 6, // choice: an empty holder writes nothing (else a default object)
    MF_FIRST_REQUIRED = 1 << 7, // repeated choice: content whose first element is no alternative fails (21)
    MF_OTHER_ERROR = 1 << 8,    // choice: an element at its position that is no alternative fails (31)
    MF_WRITE_MIN = 1 << 9,      // list: writing fewer items than its minimum fails (21), as reading would
    MF_KEEP_REPEATS = 1 << 10,  // wildcard: also keeps a known element whose single member already holds one
};

// One alternative of a choice.
struct c_alt_info {
    uint32_t ns_id;
    const char* name;            // local name
    const char* qname;           // name as written
    const c_class_info* cls;     // the alternative's class (c_empty_element, c_foreign_element too)
    bool foreign;                // a kept unknown element matches any name
};

// Where an optional attribute of a packed class keeps its state in the
// class's word (member_ref::word). Its presence bit always; a boolean or 8-bit
// value lies in the word too (width bits at shift); other numbers keep theirs
// in a plain field (member_ref::p). A list ("pair list") holds one item
// "a:b" of numbers 1 to 65,535 as two 16-bit values at shift (both zero: no
// items), any other items apart (bit apart set; member_ref::p is that list,
// null while the class's block apart is not made).
struct c_packed_bits {
    uint8_t present;
    uint8_t shift;
    uint8_t width;
    uint8_t apart;
};

struct c_member_info {
    member_kind kind;
    uint16_t flags;
    uint32_t ns_id;              // element or attribute namespace id (NS_ID_NONE: unqualified)
    const char* name;            // local name
    const char* qname;           // name as written
    const c_value_spec* spec;    // simple members
    const c_class_info* cls;     // complex members, groups, choice entries
    uint32_t min;
    uint32_t max;                // 0: unbounded
    const c_alt_info* alts;      // choice members (for choice_list/apart: those of the entry class)
    uint32_t alt_count;
    const char* const* until;    // foreign_list: local names (element namespace) that end it; a choice's
                                 // kept-element alternative takes none of them; nullptr-ended
    const char* none_item;       // item reported for a choice of kind none (7)
    int line;                    // line of this row in the generated source (program line of reports)
    c_packed_bits packed{};      // an attribute of a packed class: its places in the word
};

// A reference to a member's storage: the value and its flag for simple
// members, the holder for all others (flag null). A packed attribute has the
// class's word instead of a flag, and a value apart from it or none (p). A
// member held apart (in a packed class's block) is null while the block is
// not made.
struct member_ref {
    void* p;
    bool* flag;
    ct_packed* word = nullptr;
};

template <class T>
member_ref ref(ct_simple_pod_optional<T>& h) { return {&h.value, &h.present}; }
template <class T>
member_ref ref(ct_simple_pod_single<T>& h) { return {&h.value, &h.present}; }
template <class T>
member_ref ref(T& h) { return {&h, nullptr}; }

enum class content_kind : uint8_t { attributes_only, elements, simple };

struct c_class_info {
    const char* type_name;       // schema type (the item of 25)
    c_binding* (*create)();
    member_ref (*member)(c_binding&, unsigned index);
    const c_member_info* members;
    uint32_t member_count;
    content_kind content;
    bool empty_acceptable;       // a self-closed element is accepted
    bool strict_end;             // content left after a body that read something fails with 10 (else skipped)
    // A hand-written class (such as the compact cell) reads and writes itself;
    // the interpreter hands its elements to these when they are set.
    elmx_error (*read)(c_xml_reader& reader, c_binding& object, std::string_view name) = nullptr;
    elmx_error (*write)(c_xml_writer& writer, const c_binding& object, std::string_view qname) = nullptr;
    // The generated source holding this class's tables, named by error reports
    // raised while one of its objects is read or written (nullptr: the unit's).
    const char* program_file = nullptr;
    // Only a self-closed element counts as empty (32); an element with an end
    // tag and no children is read on, so its first missing child is named (21).
    bool empty_only_self_closed = false;
    // A packed class whose seldom used members are held apart: the storage
    // of a member about to take a value, the block made when absent (the
    // member function answers null for such members then).
    member_ref (*fill)(c_binding&, unsigned index) = nullptr;
};

// A generated unit: its namespace table and root.
struct c_unit_info {
    const char* program_file;    // the generated source, as error reports name it
    const c_ns_row* ns_table;    // writing (and reading, unless read_ns_table is set)
    const c_ns_row* read_ns_table;
    uint32_t root_ns_id;
    const char* root_name;       // local name
    const char* root_qname;      // name as written
    const c_class_info* root;
    // A unit whose documents may also stand in a second namespace of one row
    // (the same vocabulary under another edition's name): the table with that
    // namespace, and where a root records that it was read in it, so that it
    // is written back in it.
    const c_ns_row* also_ns_table = nullptr;
    bool* (*also_flag)(c_binding& root) = nullptr;
};

}  // namespace lmx
