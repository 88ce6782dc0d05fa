// The optional attributes of packed classes: presence bits and small values
// in the class's word, other numbers in plain fields, and pair lists (one
// "a:b" item in the word, any other items in the block held apart). The
// interpreter reads, writes and resets them through these, and the generated
// accessors of pair lists get and set their items.
#pragma once

#include <string>
#include <string_view>

#include "ooxml/runtime/descriptor.h"

namespace lmx {

// Whether simple member m holds a value: its flag, or its presence bit.
bool is_present(const c_member_info& m, member_ref ref);
void set_present(const c_member_info& m, member_ref ref, bool present);
// Appends the value of simple member m, packed or not, as text (0, or 23 for
// text XML cannot carry).
elmx_error write_value(std::string& out, const c_member_info& m, member_ref ref);
// Stores the default of simple member m, packed or not (no items for a list
// without one); its presence stays.
void store_default(const c_member_info& m, member_ref ref);

// Converts checked text into packed attribute index of object and marks it
// present; answers the value check (0, 19, 20 or 38).
elmx_error read_packed(c_binding& object, const c_class_info& info, unsigned index, std::string_view text);

// The items of pair list index of object.
c_item_list packed_list(const c_binding& object, const c_class_info& info, unsigned index);
// Stores items into pair list index of object and marks it present.
void set_packed_list(c_binding& object, const c_class_info& info, unsigned index, const c_item_list& items);

}  // namespace lmx
