// The one reading and writing interpreter of the binding family: it walks a
// class's descriptor (descriptor.h) and the object's members to read an
// element from a c_xml_reader, write it to a c_xml_writer, store defaults and
// put single members back to their defaults.
#pragma once

#include <string_view>

#include "ooxml/runtime/descriptor.h"
#include "platform/lmx/reader.h"
#include "platform/lmx/writer.h"

namespace lmx {

// Reads the reader's current element (just opened) into object, up to and
// including its end tag.
elmx_error unmarshal_object(c_xml_reader& reader, c_binding& object, const c_class_info& info,
                            std::string_view name);

// Reads the attributes of the reader's current element into object (kept
// foreign ones included) and checks the required ones: for classes that read
// their own content.
elmx_error unmarshal_attributes(c_xml_reader& reader, c_binding& object, const c_class_info& info);

// Writes object as element qname. A document's root also gets the unit's
// namespace declarations and the root's kept ones.
elmx_error marshal_object(c_xml_writer& writer, const c_binding& object, const c_class_info& info,
                          std::string_view qname, bool root = false);
// The declarations on a document's root start tag: the unit's table, the
// root's kept ones, then those its kept attributes need.
elmx_error marshal_root_declarations(c_xml_writer& writer, const c_binding& object, const c_class_info& info);
// The attributes (kept foreign ones last) of object on the writer's pending start tag.
elmx_error marshal_attributes(c_xml_writer& writer, const c_binding& object, const c_class_info& info);
// The child elements of object in schema order, stopping at the first failure.
elmx_error marshal_child_elements(c_xml_writer& writer, const c_binding& object, const c_class_info& info);

// Default construction: every required complex child is created, then init.
void construct_object(c_binding& object, const c_class_info& info);
// Deep copy of every member of from into a default-initialised to (the copy
// constructor); the root's namespace declarations are not copied. Packed
// classes copy and swap member-wise instead of through these two.
void copy_object(c_binding& to, const c_binding& from, const c_class_info& info);
// Exchanges every member of two objects of class info (swap).
void swap_object(c_binding& a, c_binding& b, const c_class_info& info) noexcept;
// Stores every schema default and clears every present flag (init).
void init_defaults(c_binding& object, const c_class_info& info);
// Puts the default back into one simple member and clears its flag (unset_).
void unset_member(c_binding& object, const c_class_info& info, unsigned index);

// The class of the empty-element alternative (c_empty_element).
extern const c_class_info empty_element_info;
// The class of a kept foreign element held as an alternative (c_foreign_element).
extern const c_class_info foreign_element_info;

}  // namespace lmx
