// Reading and writing of every generated class, driven by its descriptor.
#include "ooxml/runtime/interpreter.h"

#include <memory>
#include <string>

#include "ooxml/runtime/packed.h"

namespace lmx {
namespace {

// Factories for the two built-in descriptors below. Each returns a new object that the caller
// owns; read_alternative, for example, holds it in a unique_ptr until the choice takes it.
c_binding* create_empty_element() { return new c_empty_element(); }
c_binding* create_foreign_element() { return new c_foreign_element(); }
// The member lookup of the built-in descriptors. Their member count is 0, so the member loops here
// never call it for them; it yields a reference with both pointers null.
member_ref no_member(c_binding&, unsigned) { return {nullptr, nullptr}; }

// Where the body reading stands: on a child start tag, or past the end tag.
struct cursor {
    // The reader shared by a whole body reading, including the groups read inside it.
    c_xml_reader& r;
    // True while the reader stands on a child start tag. Any other event that advance stops at,
    // such as the end tag, makes it false and ends read_body's loop.
    bool at_element = false;
    // Counts advance calls. read_body compares it before and after a member to see whether that
    // member took the element, and against its start value for strict_end.
    unsigned steps = 0;
};

// Moves to the next event that is not text, so text between child elements is dropped in element
// content. A reader error is returned as it is, with at_element and steps left unchanged.
elmx_error advance(cursor& c) {
    reader_event event{};
    do {
        if (elmx_error e = c.r.next_content(event)) return e;
    } while (event == EV_TEXT);
    c.at_element = event == EV_ELEMENT;
    ++c.steps;
    return ELMX_OK;
}

// Name comparisons test the namespace and the first byte before the text.
bool same_name(std::string_view local, const char* name) {
    // An empty local name never matches. The first-byte test rejects most other names before the
    // full comparison runs.
    return !local.empty() && local[0] == name[0] && local == name;
}

// Namespace ids are compared before names, so the same local name in another namespace never
// matches.
bool is_name(const c_xml_reader& r, uint32_t ns_id, const char* name) {
    return r.ns_id() == ns_id && same_name(r.local_name(), name);
}

bool matches(const c_xml_reader& r, const c_member_info& m) { return is_name(r, m.ns_id, m.name); }

// The alternative the current element selects: a named one first, else a
// kept-element alternative; alt_count when none.
uint32_t match_alternative(const c_xml_reader& r, const c_member_info& m) {
    // alt_count stands for "no kept-element alternative yet". Only the first one found is
    // remembered.
    uint32_t foreign = m.alt_count;
    for (uint32_t k = 0; k < m.alt_count; ++k) {
        if (m.alts[k].foreign) {
            if (foreign == m.alt_count) foreign = k;
        } else if (is_name(r, m.alts[k].ns_id, m.alts[k].name)) {
            return k;
        }
    }
    return foreign;
}

// Kept-element alternatives are left out here, so a choice claims an element by name only through
// its named alternatives.
bool has_named_alternative(const c_xml_reader& r, const c_member_info& m) {
    for (uint32_t k = 0; k < m.alt_count; ++k)
        if (!m.alts[k].foreign && is_name(r, m.alts[k].ns_id, m.alts[k].name)) return true;
    return false;
}

bool has_foreign_alternative(const c_member_info& m) {
    for (uint32_t k = 0; k < m.alt_count; ++k)
        if (m.alts[k].foreign) return true;
    return false;
}

// m.until is a null-terminated list of names, looked up in m's own namespace, at which the
// wildcard stops taking elements. With no list the wildcard never stops.
bool ends_wildcard(const c_xml_reader& r, const c_member_info& m) {
    if (!m.until) return false;
    for (const char* const* name = m.until; *name; ++name)
        if (is_name(r, m.ns_id, *name)) return true;
    return false;
}

// True when a kept-element alternative of choice m takes the current element
// (none of the names that follow the choice).
bool takes_foreign(const c_xml_reader& r, const c_member_info& m) {
    // A choice without any kept-element alternative never takes an unnamed element.
    return has_foreign_alternative(m) && !ends_wildcard(r, m);
}

// True when group class info keeps an element no member names: through a
// wildcard or a kept-element alternative (its first members decide).
bool group_keeps(const c_xml_reader& r, const c_class_info& info, unsigned depth) {
    // Stops recursion through group descriptors that contain one another.
    if (depth > 16) return false;
    for (uint32_t i = 0; i < info.member_count; ++i) {
        const c_member_info& m = info.members[i];
        switch (m.kind) {
        case member_kind::foreign_list:
            if (!ends_wildcard(r, m)) return true;
            break;
        case member_kind::foreign_one:
            // A single kept element takes any element here; the group's own counts are not
            // consulted.
            return true;
        case member_kind::choice:
        case member_kind::choice_list:
        case member_kind::choice_apart:
            if (takes_foreign(r, m)) return true;
            break;
        case member_kind::group:
        case member_kind::group_list:
            if (group_keeps(r, *m.cls, depth + 1)) return true;
            break;
        default:
            break;
        }
    }
    return false;
}

// Reports raised while a class's object is read or written name the class's
// own generated source, when it has one.
class unit_scope {
public:
    // Saves the current program unit and switches to the class's source only when it has one, so a
    // class without one reports under its owner's unit. The destructor restores the saved unit on
    // every return path, early error returns included.
    unit_scope(c_error_reporter& who, const c_class_info& info) : _who(who), _saved(who.program_unit()) {
        if (info.program_file) who.set_program_unit(info.program_file);
    }
    ~unit_scope() { _who.set_program_unit(_saved); }
    unit_scope(const unit_scope&) = delete;
    unit_scope& operator=(const unit_scope&) = delete;

private:
    c_error_reporter& _who;
    const char* _saved;
};

// Members of these four kinds take no part in element content. read_body skips them both when
// placing elements and in its minimum check.
bool is_element_member(member_kind k) {
    return k != member_kind::attribute && k != member_kind::foreign_attributes && k != member_kind::ns_decls &&
           k != member_kind::text;
}

// Kinds that may take more than one element in a reading; has_room relies on this.
bool is_list(const c_member_info& m) {
    switch (m.kind) {
    case member_kind::simple_multi:
    case member_kind::child_list:
    case member_kind::group_list:
    case member_kind::choice_list:
    case member_kind::foreign_list:
        return true;
    default:
        return false;
    }
}

// names_element and group_names call each other for groups that hold groups.
bool names_element(const c_xml_reader& r, const c_member_info& m, unsigned depth);

// True when some member of group class info (or of a group inside it) names the current element.
bool group_names(const c_xml_reader& r, const c_class_info& info, unsigned depth) {
    // Each call to names_element adds one to depth. A group member passes its depth on unchanged,
    // so every nesting level counts once.
    if (depth > 16) return false;  // groups do not nest this deep; a cycle ends here
    for (uint32_t i = 0; i < info.member_count; ++i)
        if (names_element(r, info.members[i], depth + 1)) return true;
    return false;
}

// True when member m takes the current element by its name (wildcards and
// kept-element alternatives take no element by name).
bool names_element(const c_xml_reader& r, const c_member_info& m, unsigned depth) {
    // Only direct element members compare the name. Groups look through their own members, and
    // choices look through their named alternatives.
    switch (m.kind) {
    case member_kind::simple_element:
    case member_kind::simple_multi:
    case member_kind::child:
    case member_kind::child_list:
        return matches(r, m);
    case member_kind::group:
    case member_kind::group_list:
        return group_names(r, *m.cls, depth);
    case member_kind::choice:
    case member_kind::choice_list:
    case member_kind::choice_apart:
        return has_named_alternative(r, m);
    default:
        return false;
    }
}

// Points the report at the member's generated line before raising it, and returns the code the
// reporter returns.
elmx_error report(c_error_reporter& who, const c_member_info& m, elmx_error code, std::string_view item) {
    who.set_program_line(m.line);
    return who.report_error(code, item);
}

// Lexical check, conversion and value check of one text.
elmx_error read_value(c_xml_reader& r, const c_member_info& m, member_ref ref, std::string_view text) {
    // The lexical check runs first, so read never sees malformed text. The presence flag is set
    // before the value check, so text that passes the lexical check but fails the value check
    // still leaves the member marked present and holding the converted value.
    if (elmx_error e = m.spec->lexical_check(text)) return report(r, m, e, m.qname);
    if (ref.flag) *ref.flag = true;
    m.spec->read(ref.p, text);
    if (elmx_error e = m.spec->value_check(ref.p)) return report(r, m, e, m.qname);
    return ELMX_OK;
}

// The storage of member i about to take a value (made when it is held apart).
member_ref fill_member(c_binding& object, const c_class_info& info, unsigned i) {
    // Reading goes through info.fill when the class has one, so storage held apart is made before
    // it is written. Writing uses info.member directly and may therefore meet null storage.
    return info.fill ? info.fill(object, i) : info.member(object, i);
}

// The list that keeps the attributes a class does not know; null when it keeps none.
kept_attributes* foreign_attributes(c_binding& object, const c_class_info& info) {
    // Every foreign_attributes member is filled, and the last one found is the one returned.
    kept_attributes* kept = nullptr;
    for (uint32_t i = 0; i < info.member_count; ++i)
        if (info.members[i].kind == member_kind::foreign_attributes)
            kept = static_cast<kept_attributes*>(fill_member(object, info, i).p);
    return kept;
}

// Each attribute is matched against the attribute members by namespace id and name. Unmatched ones
// are kept or dropped, and the required check runs once all attributes have been seen.
elmx_error read_attributes(c_xml_reader& r, c_binding& object, const c_class_info& info) {
    kept_attributes* kept = nullptr;
    bool kept_known = false;
    while (r.next_attribute()) {
        uint32_t ns = r.attribute_ns_id();
        std::string_view local = r.attribute_local_name();
        bool claimed = false;
        for (uint32_t i = 0; i < info.member_count && !claimed; ++i) {
            const c_member_info& m = info.members[i];
            // Only attribute members claim attributes; the first one whose namespace and name
            // match takes it.
            if (m.kind != member_kind::attribute || m.ns_id != ns || !same_name(local, m.name)) continue;
            claimed = true;
            member_ref ref = info.member(object, i);
            // A second attribute of the same name for a member that is already present is an
            // error, not an overwrite.
            if (is_present(m, ref)) return report(r, m, ELMX_ATTRIBUTE_ALREADY_READ, m.qname);
            std::string_view text;
            r.set_program_line(m.line);
            // The value is fetched with the whitespace handling of the member's own type.
            if (elmx_error e = r.attribute_value(text, m.spec->whitespace())) return e;
            // A member with a packed word (ref.word set) is checked lexically and then stored
            // through read_packed. Any other member goes through read_value.
            if (!ref.word) {
                if (elmx_error e = read_value(r, m, ref, text)) return e;
            } else if (elmx_error e = m.spec->lexical_check(text)) {
                return report(r, m, e, m.qname);
            } else if ((e = read_packed(object, info, i, text))) {
                return report(r, m, e, m.qname);
            }
        }
        // Attributes in the xsi namespace are never kept.
        if (claimed || ns == NS_ID_XSI) continue;
        // The kept list is looked up, and its storage filled, only at the first unknown attribute,
        // so a class whose attributes are all known never makes it. begin_kept_attributes is
        // likewise called once.
        if (!kept_known) {
            kept = foreign_attributes(object, info);
            kept_known = true;
            r.begin_kept_attributes();
        }
        // A class with no kept list drops unknown attributes without error.
        if (!kept) continue;
        if (elmx_error e = r.keep_attribute()) return e;
    }
    // The kept attributes are moved in when the list is empty, and appended after the old ones
    // otherwise.
    if (kept) {
        kept_attributes read = r.take_kept_attributes();
        if (kept->empty())
            *kept = std::move(read);
        else
            for (const c_foreign_xml& item : read) kept->push_back(item);
    }
    // The required check comes after every attribute has been read, so order in the tag does not
    // matter. The report names the class, not the attribute.
    for (uint32_t i = 0; i < info.member_count; ++i) {
        const c_member_info& m = info.members[i];
        if (m.kind == member_kind::attribute && (m.flags & MF_REQUIRED) && !is_present(m, info.member(object, i)))
            return report(r, m, ELMX_REQUIRED_ATTRIBUTES_MISSING, info.type_name);
    }
    return ELMX_OK;
}

// Sets the current item to the element's name for error reports, reads its text, and on success
// moves the cursor past the element.
elmx_error read_simple_element(cursor& c, const c_member_info& m, member_ref ref) {
    c.r.set_current_item(c.r.name());
    std::string_view text;
    c.r.set_program_line(m.line);
    if (elmx_error e = c.r.read_text(text, m.spec->whitespace())) return e;
    if (elmx_error e = read_value(c.r, m, ref, text)) return e;
    return advance(c);
}

// Reads the current element as alternative k of choice.
elmx_error read_alternative(cursor& c, const c_member_info& m, ct_choice& choice, uint32_t k) {
    // The choice owns the new object before reading starts. An error therefore leaves a partly
    // read alternative stored in the choice rather than leaking it.
    const c_alt_info& alt = m.alts[k];
    std::unique_ptr<c_binding> object(alt.cls->create());
    c_binding* raw = object.get();
    choice.assign(k, object.release());
    elmx_error e;
    // A kept-element alternative's class is taken to create a c_foreign_element, and the whole
    // element is captured into it.
    if (alt.foreign)
        e = c.r.capture_element(static_cast<c_foreign_element*>(raw)->xml);
    else
        e = unmarshal_object(c.r, *raw, *alt.cls, c.r.name());
    return e ? e : advance(c);
}

// The entry classes of choice_list and choice_apart members hold their ct_choice as member 0.
ct_choice& entry_choice(c_binding& entry, const c_class_info& info) {
    return *static_cast<ct_choice*>(info.member(entry, 0).p);
}

elmx_error read_body(cursor& c, c_binding& object, const c_class_info& info, bool group, bool check_min);

// Reads the current element, which member i names, into it; count is how
// many elements the member took so far in this reading.
elmx_error read_member(cursor& c, c_binding& object, const c_class_info& info, uint32_t i, uint32_t& count) {
    c_xml_reader& r = c.r;
    const c_member_info& m = info.members[i];
    member_ref ref = fill_member(object, info, i);
    // A max of 0 means no limit. MF_FULL_IGNORE and wildcard lists are never full. For example,
    // with max 2 and count 2 a third element is full and is skipped.
    const bool full = m.max && count >= m.max && !(m.flags & MF_FULL_IGNORE) && m.kind != member_kind::foreign_list;
    if (full && is_list(m)) {
        // Past the list's maximum: the element is skipped, reading goes on.
        if (elmx_error e = r.skip_element()) return e;
        return advance(c);
    }
    switch (m.kind) {
    case member_kind::simple_element:
        ++count;
        return read_simple_element(c, m, ref);
    case member_kind::simple_multi: {
        // Repeated simple elements hold wide strings or narrow ones.
        member_ref item{};
        // Both strings are built, but only the one the type selects receives the value and is
        // moved into the list.
        std::u16string wide;
        std::string narrow;
        bool is_wide = m.spec->type() != value_type::string;
        item.p = is_wide ? static_cast<void*>(&wide) : static_cast<void*>(&narrow);
        std::string_view text;
        r.set_program_line(m.line);
        if (elmx_error e = r.read_text(text, m.spec->whitespace())) return e;
        if (elmx_error e = read_value(r, m, item, text)) return e;
        if (is_wide)
            static_cast<ct_simple_pod_multi<std::u16string>*>(ref.p)->items.push_back(std::move(wide));
        else
            static_cast<ct_simple_pod_multi<std::string>*>(ref.p)->items.push_back(std::move(narrow));
        ++count;
        return advance(c);
    }
    case member_kind::child: {
        // A fresh object each time, so that one read again never meets its own attributes.
        auto& holder = *static_cast<ptr_holder*>(ref.p);
        holder.reset(m.cls->create());
        ++count;
        if (elmx_error e = unmarshal_object(r, *holder.raw(), *m.cls, r.name())) return e;
        return advance(c);
    }
    case member_kind::child_list: {
        auto& list = *static_cast<container_holder*>(ref.p);
        c_binding* child = m.cls->create();
        list.push_back(child);
        ++count;
        if (elmx_error e = unmarshal_object(r, *child, *m.cls, r.name())) return e;
        return advance(c);
    }
    case member_kind::group: {
        auto& holder = *static_cast<ptr_holder*>(ref.p);
        // The group's minimum check runs only when its object is new or this is its first element
        // in this reading.
        bool fresh = !holder.raw() || count == 0;
        if (!holder.raw()) holder.reset(m.cls->create());
        ++count;
        // Reports raised inside the group name the group's own source.
        unit_scope scope(r, *m.cls);
        // The group reads from the shared cursor. It returns at the first element it cannot place
        // and leaves that element for this body to handle.
        return read_body(c, *holder.raw(), *m.cls, true, fresh);
    }
    case member_kind::group_list: {
        auto& list = *static_cast<container_holder*>(ref.p);
        c_binding* entry = m.cls->create();
        list.push_back(entry);
        ++count;
        unit_scope scope(r, *m.cls);
        // Each list entry is a new object, and each entry's minimums are checked on its own.
        return read_body(c, *entry, *m.cls, true, true);
    }
    case member_kind::choice:
        ++count;
        // assign replaces whatever alternative the choice held before.
        return read_alternative(c, m, *static_cast<ct_choice*>(ref.p), match_alternative(r, m));
    case member_kind::choice_list: {
        auto& list = *static_cast<container_holder*>(ref.p);
        c_binding* entry = m.cls->create();
        list.push_back(entry);
        ++count;
        return read_alternative(c, m, entry_choice(*entry, *m.cls), match_alternative(r, m));
    }
    case member_kind::choice_apart: {
        auto& holder = *static_cast<ptr_holder*>(ref.p);
        holder.reset(m.cls->create());
        ++count;
        return read_alternative(c, m, entry_choice(*holder.raw(), *m.cls), match_alternative(r, m));
    }
    // The whole element, with everything inside it, is captured into a new item at the end of the
    // list.
    case member_kind::foreign_list: {
        auto& list = *static_cast<ct_foreign_list*>(ref.p);
        list.emplace_back();
        ++count;
        if (elmx_error e = r.capture_element(list.back())) return e;
        return advance(c);
    }
    // A second capture overwrites the element kept before.
    case member_kind::foreign_one:
        ++count;
        if (elmx_error e = r.capture_element(*static_cast<ct_foreign_one*>(ref.p))) return e;
        return advance(c);
    // Kinds that take no element leave the cursor where it is; read_body then skips the element.
    default:
        return ELMX_OK;
    }
}

// True when member m can take one more element in this reading.
bool has_room(const c_member_info& m, uint32_t count) { return is_list(m) || count == 0; }

// The element content of object: each element goes to the member that names
// it, wherever it stands (members are written back in schema order); an
// element no member names is kept by the next wildcard at or after the
// reading position, or else skipped. A group (group: true) takes elements
// forward from its position only and leaves the rest to its owner.
elmx_error read_body(cursor& c, c_binding& object, const c_class_info& info, bool group, bool check_min) {
    // Elements outside the order the members are declared in are still placed; pos only decides
    // which member is tried first.
    c_xml_reader& r = c.r;
    const uint32_t n = info.member_count;
    // Per-member element counts for this reading, all starting at zero. They live in a stack array
    // for up to 32 members and in a zeroed heap array beyond that.
    uint32_t small[32] = {};
    std::unique_ptr<uint32_t[]> large;
    uint32_t* count = small;
    if (n > 32) {
        large.reset(new uint32_t[n]());
        count = large.get();
    }
    // steps at entry. strict_end errors apply only once the cursor has moved past it.
    const unsigned start = c.steps;
    // The member that the search starts from: the last one that still has room, or the one after
    // the last one filled.
    uint32_t pos = 0;
    while (c.at_element) {
        // A member that names the element: forward from the position first, then before it.
        uint32_t found = n;
        bool named = false;
        // The search wraps around. With n 5 and pos 3 it visits members 3, 4, 0, 1 and 2. named
        // records that some member names the element even when none can take it; a group never
        // goes back before pos.
        for (uint32_t k = 0; k < n && found == n; ++k) {
            uint32_t i = pos + k < n ? pos + k : pos + k - n;
            const c_member_info& m = info.members[i];
            if (!is_element_member(m.kind) || !names_element(r, m, 0)) continue;
            named = true;
            if (has_room(m, count[i]) && !(group && i < pos)) found = i;
        }
        // Only elements no member names reach this search, and it looks forward from pos only.
        if (found == n && !named) {
            // No member names it: a wildcard, a kept-element alternative or a
            // choice that refuses other content at or after the position decides.
            for (uint32_t i = pos; i < n && found == n; ++i) {
                const c_member_info& m = info.members[i];
                switch (m.kind) {
                case member_kind::foreign_list:
                    if (!ends_wildcard(r, m)) found = i;
                    break;
                case member_kind::foreign_one:
                    // A single kept element takes only the first unnamed element.
                    if (count[i] == 0) found = i;
                    break;
                case member_kind::group:
                case member_kind::group_list:
                    // A group takes the element only when one of its own wildcards or kept-element
                    // alternatives would.
                    if (has_room(m, count[i]) && group_keeps(r, *m.cls, 0)) found = i;
                    break;
                case member_kind::choice:
                case member_kind::choice_list:
                case member_kind::choice_apart:
                    if (!has_room(m, count[i])) break;
                    if (takes_foreign(r, m)) {
                        found = i;
                    } else if (m.flags & MF_OTHER_ERROR) {
                        // A choice flagged MF_OTHER_ERROR ends the reading with an error naming
                        // the unknown element instead of letting it be skipped.
                        return report(r, m, ELMX_UNKNOWN_ELEMENT_IN_COMPLEX_CONTENT, r.name());
                    } else if ((m.flags & MF_FIRST_REQUIRED) && count[i] == 0) {
                        // Named by the alternative it lacks first.
                        return report(r, m, ELMX_MANDATORY_ELEMENT_MISSING, m.alts[0].qname);
                    }
                    break;
                default:
                    break;
                }
            }
        }
        // A named element whose members are all full falls to a wildcard flagged MF_KEEP_REPEATS,
        // when one stands at or after pos and does not stop at this name.
        if (found == n && named) {
            // A known element its member has no room for: a wildcard that keeps repeats takes it.
            for (uint32_t i = pos; i < n && found == n; ++i) {
                const c_member_info& m = info.members[i];
                if (m.kind == member_kind::foreign_list && (m.flags & MF_KEEP_REPEATS) && !ends_wildcard(r, m)) found = i;
            }
        }
        if (found == n) {
            if (group) break;  // the owner places it
            // With strict_end, an element nobody takes is an error only after the cursor has moved
            // in this body. The very first element is skipped instead, and the advance past it
            // makes any later one an error.
            if (info.strict_end && c.steps != start) {
                r.set_current_item(r.name());
                return r.report_error(ELMX_BAD_END_OF_ELEMENT);
            }
            if (elmx_error e = r.skip_element()) return e;
            if (elmx_error e = advance(c)) return e;
            continue;
        }
        // A member that advanced the cursor took the element. A group whose body stopped at once
        // did not, and skipping the element here keeps the loop moving.
        unsigned before = c.steps;
        if (elmx_error e = read_member(c, object, info, found, count[found])) return e;
        if (c.steps == before) {
            // A group that took nothing: the element is skipped.
            if (elmx_error e = r.skip_element()) return e;
            if (elmx_error e = advance(c)) return e;
        }
        // A list stays the starting point for its following repeats, while a filled single member
        // moves the start past itself. For example, after single member 2 is filled, pos becomes
        // 3.
        pos = has_room(info.members[found], count[found]) ? found : found + 1;
    }
    // False for a group read again, which adds to the object it already filled.
    if (!check_min) return ELMX_OK;
    // The first element member, in declaration order, that took fewer elements than its minimum is
    // reported.
    for (uint32_t i = 0; i < n; ++i) {
        const c_member_info& m = info.members[i];
        if (is_element_member(m.kind) && count[i] < m.min)
            return report(r, m, ELMX_MANDATORY_ELEMENT_MISSING, m.qname);
    }
    return ELMX_OK;
}

// True when a list of object that needs at least one item is empty: such an
// optional wrapper is not written (a reader would refuse it).
bool lacks_required_list(c_binding& object, const c_class_info& info) {
    for (uint32_t i = 0; i < info.member_count; ++i) {
        const c_member_info& m = info.members[i];
        if (m.min == 0 || (m.flags & MF_WRITE_MIN)) continue;  // such a list refuses the write instead
        void* p = info.member(object, i).p;
        switch (m.kind) {
        case member_kind::child_list:
        case member_kind::group_list:
        case member_kind::choice_list:
            if (static_cast<container_holder*>(p)->empty()) return true;
            break;
        case member_kind::simple_multi:
            if (m.spec->type() == value_type::string ? static_cast<ct_simple_pod_multi<std::string>*>(p)->items.empty()
                                                     : static_cast<ct_simple_pod_multi<std::u16string>*>(p)->items.empty())
                return true;
            break;
        default:
            break;
        }
    }
    return false;
}

// The buffer is reused by the caller across members, so it is cleared before each value is written
// into it.
elmx_error write_text_member(c_xml_writer& w, const c_member_info& m, member_ref ref, std::string& buffer) {
    buffer.clear();
    if (elmx_error e = m.spec->write(buffer, ref.p)) return report(w, m, e, m.qname);
    // With MF_WRITE_NONEMPTY an empty value writes nothing, and the start tag is left open for
    // whatever follows.
    if (buffer.empty() && (m.flags & MF_WRITE_NONEMPTY)) return ELMX_OK;
    w.set_program_line(m.line);
    // An empty text still ends the start tag: <t></t>, not <t/>.
    if (buffer.empty()) {
        w.close_start_tag();
        return ELMX_OK;
    }
    return w.write_text(buffer);
}

elmx_error write_alternative(c_xml_writer& w, const c_member_info& m, const ct_choice& choice) {
    // An empty choice is an error only with MF_NONE_ERROR; otherwise nothing is written for it.
    if (choice.is_none()) {
        if (m.flags & MF_NONE_ERROR) return report(w, m, ELMX_BAD_CHOICE, m.none_item);
        return ELMX_OK;
    }
    // A kind stored past the alternatives (the holder is a public member) is no choice at all.
    if (choice.kind() >= m.alt_count) return report(w, m, ELMX_BAD_CHOICE, m.none_item);
    const c_alt_info& alt = m.alts[choice.kind()];
    const c_binding* object = choice.raw();
    std::unique_ptr<c_binding> made;
    // With no object stored, a named alternative is written from a default-made object unless
    // MF_EMPTY_AS_NOTHING is set. A kept-element alternative has nothing to write.
    if (!object) {
        if ((m.flags & MF_EMPTY_AS_NOTHING) || alt.foreign) return ELMX_OK;
        made.reset(alt.cls->create());
        object = made.get();
    }
    if (alt.foreign) return w.write_foreign_element(static_cast<const c_foreign_element*>(object)->xml);
    // An alternative of an optional choice is an optional wrapper too.
    if (!(m.flags & MF_NONE_ERROR) && lacks_required_list(const_cast<c_binding&>(*object), *alt.cls)) return ELMX_OK;
    return marshal_object(w, *object, *alt.cls, alt.qname);
}

}  // namespace

// Classes with content attributes_only. unmarshal_object compares a descriptor's address with
// empty_element_info to choose the error raised for text inside such an element.
const c_class_info empty_element_info{"c_empty", create_empty_element, no_member, nullptr, 0,
                                      content_kind::attributes_only, true, false};
const c_class_info foreign_element_info{"c_foreign_xml", create_foreign_element, no_member, nullptr, 0,
                                        content_kind::attributes_only, true, false};

// The reader is expected to stand on the start tag of name. On success it is left on the object's
// end tag, and the caller advances past it.
elmx_error unmarshal_object(c_xml_reader& r, c_binding& object, const c_class_info& info, std::string_view name) {
    unit_scope scope(r, info);
    r.set_current_item(name);
    // A class with its own reader takes over completely; attributes and content are both left to
    // it.
    if (info.read) return info.read(r, object, name);
    if (elmx_error e = read_attributes(r, object, info)) return e;
    cursor c{r};
    switch (info.content) {
    case content_kind::attributes_only:
        // Child elements the class has no member for are skipped like any
        // unknown element; text is not content of such an element.
        for (;;) {
            reader_event event{};
            if (elmx_error e = r.next_content(event)) return e;
            // Only the end tag ends the loop without error.
            if (event == EV_END_TAG) return ELMX_OK;
            if (event == EV_ELEMENT) {
                if (elmx_error e = r.skip_element()) return e;
                continue;
            }
            r.set_current_item(name);
            // An element that carries no value holds no text either.
            return r.report_error(&info == &empty_element_info && event == EV_TEXT ? ELMX_VALUE_FORMAT
                                                                                   : ELMX_BAD_END_OF_ELEMENT);
        }
    // The first text member takes the element's text. A simple class with no text member skips the
    // element's content.
    case content_kind::simple:
        for (uint32_t i = 0; i < info.member_count; ++i) {
            const c_member_info& m = info.members[i];
            if (m.kind != member_kind::text) continue;
            std::string_view text;
            r.set_program_line(m.line);
            if (elmx_error e = r.read_text(text, m.spec->whitespace())) return e;
            return read_value(r, m, info.member(object, i), text);
        }
        return r.skip_element();
    case content_kind::elements:
        break;
    }
    // Whether the tag was self-closed must be read before advance moves the reader.
    bool self_closed = r.is_empty_element();
    if (elmx_error e = advance(c)) return e;
    if (!c.at_element) {
        // With empty_acceptable, both <x/> and <x></x> are accepted with no children.
        if (info.empty_acceptable) return ELMX_OK;
        // <x></x> names the first child it lacks where only <x/> counts as empty.
        if (!self_closed && info.empty_only_self_closed) return read_body(c, object, info, false, true);
        r.set_current_item(name);
        return r.report_error(ELMX_UNEXPECTED_EMPTY_ELEMENT);
    }
    return read_body(c, object, info, false, true);
}

// Attributes only. Required attributes are checked as in a full read, and the reader is not moved
// to the content.
elmx_error unmarshal_attributes(c_xml_reader& r, c_binding& object, const c_class_info& info) {
    return read_attributes(r, object, info);
}

// Called only for the root from marshal_object. The writer's own namespace map is declared first.
elmx_error marshal_root_declarations(c_xml_writer& w, const c_binding& object, const c_class_info& info) {
    w.write_ns_map_declarations();
    auto& obj = const_cast<c_binding&>(object);
    for (uint32_t i = 0; i < info.member_count; ++i) {
        const c_member_info& m = info.members[i];
        // Declarations from the object skip the empty prefix and any prefix the writer already
        // knows, so none is declared twice.
        if (m.kind != member_kind::ns_decls || (m.flags & MF_NO_WRITE)) continue;
        // Prefixes the unit's table declares are written from the table.
        for (const ns_pair& decl : static_cast<ct_ns_decls*>(info.member(obj, i).p)->items)
            if (!decl.prefix.empty() && !w.lookup_ns(decl.prefix))
                if (elmx_error e = w.write_ns_declaration(decl.prefix, decl.ns)) return e;
    }
    // Those the kept attributes need beyond these (prefixes of their own, when
    // theirs name ours) come before any attribute, as the declarations read
    // back will be written.
    for (uint32_t i = 0; i < info.member_count; ++i) {
        const c_member_info& m = info.members[i];
        if (m.kind != member_kind::foreign_attributes || (m.flags & MF_NO_WRITE)) continue;
        if (const auto* list = static_cast<const kept_attributes*>(info.member(obj, i).p))
            for (const c_foreign_xml& kept : *list)
                if (elmx_error e = w.declare_foreign_attribute(kept)) return e;
    }
    return ELMX_OK;
}

// Members are written in declaration order, so kept attributes come out where their member stands
// among the known ones.
elmx_error marshal_attributes(c_xml_writer& w, const c_binding& object, const c_class_info& info) {
    auto& obj = const_cast<c_binding&>(object);
    std::string buffer;
    for (uint32_t i = 0; i < info.member_count; ++i) {
        const c_member_info& m = info.members[i];
        if (m.kind == member_kind::attribute) {
            member_ref ref = info.member(obj, i);
            // Optional attributes are written only when present. Required ones are always written,
            // from whatever the storage holds.
            if (!(m.flags & MF_REQUIRED) && !is_present(m, ref)) continue;
            buffer.clear();
            // write_value is given the whole member reference, so a packed value can be written as
            // well.
            if (elmx_error e = write_value(buffer, m, ref)) return report(w, m, e, m.qname);
            // A required value never set is written only when reading would take it back.
            if (!is_present(m, ref) && (m.spec->lexical_check(buffer) || m.spec->value_check(ref.p)))
                return report(w, m, ELMX_REQUIRED_ATTRIBUTES_MISSING, info.type_name);
            w.set_program_line(m.line);
            if (elmx_error e = w.write_attribute(m.qname, buffer)) return e;
        } else if (m.kind == member_kind::foreign_attributes && !(m.flags & MF_NO_WRITE)) {
            // Null: held apart, and the block is not made.
            if (const auto* list = static_cast<const kept_attributes*>(info.member(obj, i).p))
                for (const c_foreign_xml& kept : *list)
                    if (elmx_error e = w.write_foreign_attribute(kept)) return e;
        }
    }
    return ELMX_OK;
}

// Elements come out in member order whatever order they were read in, and the first error stops
// the writing.
elmx_error marshal_child_elements(c_xml_writer& w, const c_binding& object, const c_class_info& info) {
    auto& obj = const_cast<c_binding&>(object);
    std::string buffer;
    for (uint32_t i = 0; i < info.member_count; ++i) {
        const c_member_info& m = info.members[i];
        member_ref ref = info.member(obj, i);
        elmx_error e = ELMX_OK;
        switch (m.kind) {
        case member_kind::simple_element:
            // An optional simple element is written only when its presence flag is set.
            if (!(m.flags & MF_REQUIRED) && !*ref.flag) break;
            buffer.clear();
            if ((e = m.spec->write(buffer, ref.p))) return report(w, m, e, m.qname);
            // With MF_WRITE_NONEMPTY an empty value omits the element entirely; otherwise an empty
            // value gives an element with no text.
            if (buffer.empty() && (m.flags & MF_WRITE_NONEMPTY)) break;
            w.start_element(m.qname);
            if (!buffer.empty()) e = w.write_text(buffer);
            w.end_element();
            break;
        case member_kind::simple_multi: {
            bool is_wide = m.spec->type() != value_type::string;
            // Writes one item as its own element; a write error is reported against the member
            // before any tag is started.
            auto write_item = [&](const void* value) {
                buffer.clear();
                if (elmx_error r = m.spec->write(buffer, value)) return report(w, m, r, m.qname);
                w.start_element(m.qname);
                elmx_error r = buffer.empty() ? ELMX_OK : w.write_text(buffer);
                w.end_element();
                return r;
            };
            if (is_wide) {
                for (const auto& item : static_cast<ct_simple_pod_multi<std::u16string>*>(ref.p)->items)
                    if ((e = write_item(&item))) return e;
            } else {
                for (const auto& item : static_cast<ct_simple_pod_multi<std::string>*>(ref.p)->items)
                    if ((e = write_item(&item))) return e;
            }
            break;
        }
        case member_kind::child:
            // Null storage or an empty holder writes nothing. An optional child that lacks a
            // required list is left out, since reading would refuse it.
            if (c_binding* child = ref.p ? static_cast<ptr_holder*>(ref.p)->raw() : nullptr)
                if ((m.flags & MF_REQUIRED) || !lacks_required_list(*child, *m.cls))
                    e = marshal_object(w, *child, *m.cls, m.qname);
            break;
        case member_kind::child_list: {
            auto& list = *static_cast<container_holder*>(ref.p);
            // With MF_WRITE_MIN, a list shorter than its minimum refuses the whole write.
            if ((m.flags & MF_WRITE_MIN) && list.size() < m.min)
                return report(w, m, ELMX_MANDATORY_ELEMENT_MISSING, m.qname);
            for (std::size_t k = 0; k < list.size() && !e; ++k) e = marshal_object(w, *list.raw(k), *m.cls, m.qname);
            break;
        }
        case member_kind::group:
            // A group writes only its members' elements, with no wrapper element and no attributes
            // of its own.
            if (c_binding* group = static_cast<ptr_holder*>(ref.p)->raw()) {
                unit_scope scope(w, *m.cls);
                e = marshal_child_elements(w, *group, *m.cls);
            }
            break;
        case member_kind::group_list: {
            auto& list = *static_cast<container_holder*>(ref.p);
            if ((m.flags & MF_WRITE_MIN) && list.size() < m.min)
                return report(w, m, ELMX_MANDATORY_ELEMENT_MISSING, m.qname);
            unit_scope scope(w, *m.cls);
            for (std::size_t k = 0; k < list.size() && !e; ++k) e = marshal_child_elements(w, *list.raw(k), *m.cls);
            break;
        }
        case member_kind::choice:
            e = write_alternative(w, m, *static_cast<ct_choice*>(ref.p));
            break;
        case member_kind::choice_list: {
            auto& list = *static_cast<container_holder*>(ref.p);
            for (std::size_t k = 0; k < list.size() && !e; ++k)
                e = write_alternative(w, m, entry_choice(*list.raw(k), *m.cls));
            break;
        }
        case member_kind::choice_apart:
            if (c_binding* entry = static_cast<ptr_holder*>(ref.p)->raw()) e = write_alternative(w, m, entry_choice(*entry, *m.cls));
            break;
        case member_kind::foreign_list: {
            // The report names the element being written, not the member.
            const auto& kept = *static_cast<const ct_foreign_list*>(ref.p);
            if (kept.size() < m.min)  // reading would refuse the element without them
                return report(w, m, ELMX_MANDATORY_ELEMENT_MISSING, w.current_item());
            for (const c_foreign_xml& item : kept)
                if ((e = w.write_foreign_element(item))) break;
            break;
        }
        case member_kind::foreign_one: {
            const auto& kept = *static_cast<const ct_foreign_one*>(ref.p);
            // An empty name means nothing is kept.
            if (!kept.name.empty())
                e = w.write_foreign_element(kept);
            else if (m.flags & MF_REQUIRED)  // reading would refuse the element without it
                e = report(w, m, ELMX_MANDATORY_ELEMENT_MISSING, w.current_item());
            break;
        }
        case member_kind::text:
            e = write_text_member(w, m, ref, buffer);
            break;
        default:
            break;
        }
        if (e) return e;
    }
    return ELMX_OK;
}

// With root set, namespace declarations are written right after the start tag and before any
// attribute.
elmx_error marshal_object(c_xml_writer& w, const c_binding& object, const c_class_info& info, std::string_view qname,
                          bool root) {
    unit_scope scope(w, info);
    w.set_current_item(qname);
    // A class with its own writer writes the start tag and everything after it itself.
    if (info.write) return info.write(w, object, qname);
    w.start_element(qname);
    if (root)
        if (elmx_error e = marshal_root_declarations(w, object, info)) return e;
    if (elmx_error e = marshal_attributes(w, object, info)) return e;
    if (elmx_error e = marshal_child_elements(w, object, info)) return e;
    w.end_element();
    return ELMX_OK;
}

// The holders start zero, empty and absent: only required children and
// defaults other than zero or false need work.
void construct_object(c_binding& object, const c_class_info& info) {
    for (uint32_t i = 0; i < info.member_count; ++i) {
        const c_member_info& m = info.members[i];
        // Required children and groups get an object at once, so their holders are never empty
        // after construction.
        if ((m.kind == member_kind::child || m.kind == member_kind::group) && (m.flags & MF_REQUIRED))
            static_cast<ptr_holder*>(info.member(object, i).p)->reset(m.cls->create());
        else if ((m.kind == member_kind::attribute || m.kind == member_kind::simple_element) && !m.spec->default_is_fresh())
            store_default(m, info.member(object, i));
    }
}

// Every member, of every kind, is assigned through its own holder's copy assignment, and presence
// flags are copied together with their values.
void copy_object(c_binding& to, const c_binding& from, const c_class_info& info) {
    // info.member takes a non-const object; the source is only read.
    auto& source = const_cast<c_binding&>(from);
    for (uint32_t i = 0; i < info.member_count; ++i) {
        const c_member_info& m = info.members[i];
        member_ref x = info.member(to, i);
        member_ref y = info.member(source, i);
        switch (m.kind) {
        case member_kind::attribute:
        case member_kind::simple_element:
        case member_kind::text:
            m.spec->copy_value(x.p, y.p);
            *x.flag = *y.flag;
            break;
        case member_kind::simple_multi:
            if (m.spec->type() == value_type::string)
                *static_cast<ct_simple_pod_multi<std::string>*>(x.p) = *static_cast<ct_simple_pod_multi<std::string>*>(y.p);
            else
                *static_cast<ct_simple_pod_multi<std::u16string>*>(x.p) =
                    *static_cast<ct_simple_pod_multi<std::u16string>*>(y.p);
            break;
        case member_kind::child:
        case member_kind::group:
        case member_kind::choice_apart:
            *static_cast<ptr_holder*>(x.p) = *static_cast<ptr_holder*>(y.p);
            break;
        case member_kind::child_list:
        case member_kind::group_list:
        case member_kind::choice_list:
            *static_cast<container_holder*>(x.p) = *static_cast<container_holder*>(y.p);
            break;
        case member_kind::choice:
            *static_cast<ct_choice*>(x.p) = *static_cast<ct_choice*>(y.p);
            break;
        case member_kind::foreign_list:
            *static_cast<ct_foreign_list*>(x.p) = *static_cast<ct_foreign_list*>(y.p);
            break;
        case member_kind::foreign_attributes:
            *static_cast<kept_attributes*>(x.p) = *static_cast<kept_attributes*>(y.p);
            break;
        case member_kind::foreign_one:
            *static_cast<ct_foreign_one*>(x.p) = *static_cast<ct_foreign_one*>(y.p);
            break;
        case member_kind::ns_decls:
            *static_cast<ct_ns_decls*>(x.p) = *static_cast<ct_ns_decls*>(y.p);
            break;
        }
    }
}

// Each member is exchanged with its holder's own swap, and presence flags are exchanged with their
// values, so both objects keep their descriptor layout.
void swap_object(c_binding& a, c_binding& b, const c_class_info& info) noexcept {
    for (uint32_t i = 0; i < info.member_count; ++i) {
        const c_member_info& m = info.members[i];
        member_ref x = info.member(a, i);
        member_ref y = info.member(b, i);
        switch (m.kind) {
        case member_kind::attribute:
        case member_kind::simple_element:
        case member_kind::text:
            m.spec->swap_values(x.p, y.p);
            std::swap(*x.flag, *y.flag);
            break;
        case member_kind::simple_multi:
            if (m.spec->type() == value_type::string)
                static_cast<ct_simple_pod_multi<std::string>*>(x.p)->items.swap(
                    static_cast<ct_simple_pod_multi<std::string>*>(y.p)->items);
            else
                static_cast<ct_simple_pod_multi<std::u16string>*>(x.p)->items.swap(
                    static_cast<ct_simple_pod_multi<std::u16string>*>(y.p)->items);
            break;
        case member_kind::child:
        case member_kind::group:
        case member_kind::choice_apart:
            static_cast<ptr_holder*>(x.p)->swap(*static_cast<ptr_holder*>(y.p));
            break;
        case member_kind::child_list:
        case member_kind::group_list:
        case member_kind::choice_list:
            static_cast<container_holder*>(x.p)->swap(*static_cast<container_holder*>(y.p));
            break;
        case member_kind::choice:
            static_cast<ct_choice*>(x.p)->swap(*static_cast<ct_choice*>(y.p));
            break;
        case member_kind::foreign_list:
            static_cast<ct_foreign_list*>(x.p)->swap(*static_cast<ct_foreign_list*>(y.p));
            break;
        case member_kind::foreign_attributes:
            static_cast<kept_attributes*>(x.p)->swap(*static_cast<kept_attributes*>(y.p));
            break;
        case member_kind::foreign_one:
            std::swap(*static_cast<ct_foreign_one*>(x.p), *static_cast<ct_foreign_one*>(y.p));
            break;
        case member_kind::ns_decls:
            static_cast<ct_ns_decls*>(x.p)->items.swap(static_cast<ct_ns_decls*>(y.p)->items);
            break;
        }
    }
}

// Only attributes and simple elements are touched. Each gets its type's default when the type has
// one, and every one of them is marked absent, so none is written unless it is required.
void init_defaults(c_binding& object, const c_class_info& info) {
    for (uint32_t i = 0; i < info.member_count; ++i) {
        const c_member_info& m = info.members[i];
        if (m.kind != member_kind::attribute && m.kind != member_kind::simple_element) continue;
        member_ref ref = info.member(object, i);
        if (m.spec->has_default()) store_default(m, ref);
        set_present(m, ref, false);
    }
}

// index must be below info.member_count; it is not checked here. The stored default is left to
// store_default, and the member ends up absent.
void unset_member(c_binding& object, const c_class_info& info, unsigned index) {
    const c_member_info& m = info.members[index];
    member_ref ref = info.member(object, index);
    store_default(m, ref);
    set_present(m, ref, false);
}

}  // namespace lmx
