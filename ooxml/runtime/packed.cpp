// Reading, writing and storing the optional attributes of packed classes.
#include "ooxml/runtime/packed.h"

#include <charconv>

namespace lmx {
namespace {

constexpr unsigned pair_width = 32;

bool is_pair_list(const c_member_info& m) { return m.spec->type() == value_type::list; }

// A value kept in the word (a boolean or an 8-bit number) as its bits, and back.
uint64_t small_bits(value_type type, const void* value) {
    switch (type) {
    case value_type::boolean: return *static_cast<const bool*>(value) ? 1 : 0;
    case value_type::i8: return static_cast<unsigned char>(*static_cast<const signed char*>(value));
    default: return *static_cast<const unsigned char*>(value);
    }
}

void store_small(value_type type, void* value, uint64_t bits) {
    switch (type) {
    case value_type::boolean: *static_cast<bool*>(value) = bits != 0; break;
    case value_type::i8: *static_cast<signed char*>(value) = static_cast<signed char>(bits); break;
    default: *static_cast<unsigned char*>(value) = static_cast<unsigned char>(bits); break;
    }
}

// Room for a small value while it is converted (its c_value_spec reads and
// writes it through a pointer to its type).
union small_value {
    bool boolean;
    signed char i8;
    unsigned char u8;
};

// A number 1 to 65,535 written without leading zeros.
template <class Char>
unsigned pair_number(const Char* first, const Char* last) {
    if (first == last || last - first > 5 || *first == '0') return 0;
    unsigned n = 0;
    for (; first != last; ++first) {
        if (*first < '0' || *first > '9') return 0;
        n = n * 10 + unsigned(*first - '0');
    }
    return n <= 0xFFFF ? n : 0;
}

// The bits of text when it is one pair "a:b" written as the pair form writes
// it back (a in the low half, b in the high one); 0 for any other text.
template <class Char>
uint32_t pair_bits(std::basic_string_view<Char> text) {
    std::size_t colon = text.find(Char(':'));
    if (colon == text.npos) return 0;
    unsigned a = pair_number(text.data(), text.data() + colon);
    unsigned b = pair_number(text.data() + colon + 1, text.data() + text.size());
    return a && b ? a | (uint32_t(b) << 16) : 0;
}

void append_pair(std::string& out, uint64_t bits) {
    char buffer[12];
    char* end = std::to_chars(buffer, buffer + sizeof buffer, unsigned(bits & 0xFFFF)).ptr;
    *end++ = ':';
    end = std::to_chars(end, buffer + sizeof buffer, unsigned(bits >> 16)).ptr;
    out.append(buffer, end);
}

// Keeps a pair (or no items: 0) in the word; the items apart are dropped.
void store_pair(const c_member_info& m, member_ref ref, uint32_t bits) {
    ref.word->set_field(m.packed.shift, pair_width, bits);
    ref.word->mark(m.packed.apart, false);
    if (ref.p) c_item_list().swap(*static_cast<c_item_list*>(ref.p));
}

}  // namespace

bool is_present(const c_member_info& m, member_ref ref) {
    return ref.word ? ref.word->test(m.packed.present) : *ref.flag;
}

void set_present(const c_member_info& m, member_ref ref, bool present) {
    if (ref.word) ref.word->mark(m.packed.present, present);
    else if (ref.flag) *ref.flag = present;
}

elmx_error read_packed(c_binding& object, const c_class_info& info, unsigned index, std::string_view text) {
    const c_member_info& m = info.members[index];
    member_ref ref = info.member(object, index);
    ref.word->mark(m.packed.present, true);
    if (is_pair_list(m)) {
        // Pair lists take no length facet, so a pair needs no value check.
        if (uint32_t pair = pair_bits(text)) {
            store_pair(m, ref, pair);
            return ELMX_OK;
        }
        ref = info.fill(object, index);
        ref.word->set_field(m.packed.shift, pair_width, 0);
        ref.word->mark(m.packed.apart, true);
        m.spec->read(ref.p, text);
        return m.spec->value_check(ref.p);
    }
    if (m.packed.width) {
        small_value value{};
        m.spec->read(&value, text);
        ref.word->set_field(m.packed.shift, m.packed.width, small_bits(m.spec->type(), &value));
        return m.spec->value_check(&value);
    }
    m.spec->read(ref.p, text);
    return m.spec->value_check(ref.p);
}

elmx_error write_value(std::string& out, const c_member_info& m, member_ref ref) {
    if (ref.word && is_pair_list(m) && !ref.word->test(m.packed.apart)) {
        if (uint64_t pair = ref.word->field(m.packed.shift, pair_width)) append_pair(out, pair);
        return ELMX_OK;
    }
    if (ref.word && m.packed.width) {
        small_value value{};
        store_small(m.spec->type(), &value, ref.word->field(m.packed.shift, m.packed.width));
        return m.spec->write(out, &value);
    }
    return m.spec->write(out, ref.p);
}

void store_default(const c_member_info& m, member_ref ref) {
    if (ref.word && is_pair_list(m)) {
        store_pair(m, ref, 0);
    } else if (ref.word && m.packed.width) {
        small_value value{};
        m.spec->set_default(&value);
        ref.word->set_field(m.packed.shift, m.packed.width, small_bits(m.spec->type(), &value));
    } else {
        m.spec->set_default(ref.p);
    }
}

c_item_list packed_list(const c_binding& object, const c_class_info& info, unsigned index) {
    const c_member_info& m = info.members[index];
    member_ref ref = info.member(const_cast<c_binding&>(object), index);
    if (ref.word->test(m.packed.apart)) return *static_cast<const c_item_list*>(ref.p);
    uint64_t pair = ref.word->field(m.packed.shift, pair_width);
    if (!pair) return {};
    std::string text;
    append_pair(text, pair);
    return {std::u16string(text.begin(), text.end())};
}

void set_packed_list(c_binding& object, const c_class_info& info, unsigned index, const c_item_list& items) {
    const c_member_info& m = info.members[index];
    member_ref ref = info.member(object, index);
    ref.word->mark(m.packed.present, true);
    uint32_t pair = items.size() == 1 ? pair_bits(std::u16string_view(items[0])) : 0;
    if (pair || items.empty()) {
        store_pair(m, ref, pair);
        return;
    }
    ref = info.fill(object, index);
    ref.word->set_field(m.packed.shift, pair_width, 0);
    ref.word->mark(m.packed.apart, true);
    *static_cast<c_item_list*>(ref.p) = items;
}

}  // namespace lmx
