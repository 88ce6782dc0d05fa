// The compact cell of the worksheet bindings: one "c" element held in 40 bytes
// by value in its row. One template serves the transitional and the strict
// edition; each edition names its formula and rich-text classes in a traits type.
//
// Layout: a packed word (row in bits 0-20, plain inline string 21, ph value
// 23, presence of ph, vm, cm, s and r in 24-28, type code in 29-31), the 16-bit
// column, the style index, the value text (UTF-8, up to 20 bytes inline,
// longer on the heap), and one pointer to the rare members (cm, vm, formula,
// inline string), allocated only for cells that have one of them.
//
// An inline string that is one plain "t" and nothing else (as most writers
// give it) is held as its text in the value slot, with bit 21 set and no value
// present; its rich-text object is built only when asked for.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/lmx/error.h"
#include "platform/memory/Arena.h"

namespace lmx {
class c_xml_reader;
class c_xml_writer;
}  // namespace lmx

namespace ooxml_cells {

// Type codes of bits 29-31 and their texts.
enum : uint32_t { T_NONE = 0, T_B = 1, T_N = 2, T_E = 3, T_S = 4, T_STR = 5, T_INLINESTR = 6, T_D = 7 };
// The text of a type code (codes 0 and 2 both answer "n").
const std::u16string& type_text(uint32_t code);
// The code of a type text; T_NONE for a text outside the seven.
uint32_t type_code(std::u16string_view text);
uint32_t type_code(std::string_view utf8);

// Zero-based position from an A1 reference ("$" allowed before either part,
// letters of either case): 0, 35 when the text is no reference, 36 when it
// lies outside A1:XFD1048576.
lmx::elmx_error parse_position(std::string_view ref, uint32_t& row, uint32_t& col);
// Appends the relative A1 reference of a position (row <= 1048575, col <= 16383).
void append_position(std::string& out, uint32_t row, uint32_t col);

// The cells of a row: from the heap, or from the arena of the sheet they were read into.
template <class Cell>
using cell_list = std::vector<Cell, memory::ArenaAllocator<Cell>>;

inline constexpr uint32_t MAX_ROW = 1048575;
inline constexpr uint32_t MAX_COL = 16383;

template <class Traits>
class basic_cell {
public:
    using formula_type = typename Traits::formula;
    using rich_type = typename Traits::rich;

    static constexpr uint32_t ROW_MASK = 0x001FFFFF;
    static constexpr uint32_t PLAIN_IS = 0x00200000;
    static constexpr uint32_t PH_VALUE = 0x00800000;
    static constexpr uint32_t PH_PRESENT = 0x01000000;
    static constexpr uint32_t VM_PRESENT = 0x02000000;
    static constexpr uint32_t CM_PRESENT = 0x04000000;
    static constexpr uint32_t S_PRESENT = 0x08000000;
    static constexpr uint32_t R_PRESENT = 0x10000000;
    static constexpr uint32_t TYPE_MASK = 0xE0000000;
    static constexpr unsigned TYPE_SHIFT = 29;
    static constexpr std::size_t INLINE_VALUE = 20;

    uint32_t packed = 0;
    uint16_t column = 0;

private:
    uint8_t _vlen = 0;    // inline length; HEAP_VALUE when the text is on the heap
    uint8_t _vset = 0;    // the value is present

public:
    uint32_t s = 0;

    basic_cell() noexcept { std::memset(_v, 0, sizeof _v); }
    basic_cell(const basic_cell& other);
    basic_cell(basic_cell&& other) noexcept;
    basic_cell& operator=(const basic_cell& other) {
        basic_cell copy(other);
        swap(copy);
        return *this;
    }
    basic_cell& operator=(basic_cell&& other) noexcept {
        basic_cell held(std::move(other));
        swap(held);
        return *this;
    }
    // Most cells own nothing: their destruction is two tests.
    ~basic_cell() {
        if (_vlen == HEAP_VALUE || _rare) release();
    }

    void swap(basic_cell& other) noexcept;
    basic_cell* clone() const { return new basic_cell(*this); }
    void reset() {
        basic_cell fresh;
        swap(fresh);
    }

    // --- position ---------------------------------------------------------
    bool has_r() const { return packed & R_PRESENT; }
    uint32_t row() const { return packed & ROW_MASK; }
    // Sets the row bits, the r bit and the column together.
    void set_position(uint32_t row, uint16_t col) {
        packed = (packed & ~ROW_MASK) | (row & ROW_MASK) | R_PRESENT;
        column = col;
    }
    void clear_position() {
        packed &= ~(ROW_MASK | R_PRESENT);
        column = 0;
    }

    // --- type ---------------------------------------------------------------
    bool has_type() const { return packed >= (1u << TYPE_SHIFT); }
    uint32_t type_code() const { return packed >> TYPE_SHIFT; }
    void set_type_code(uint32_t code) { packed = (packed & ~TYPE_MASK) | (code << TYPE_SHIFT); }
    const std::u16string& get_t() const { return type_text(type_code()); }
    // Clears the type, then stores the code of a known text (any other text leaves none).
    int set_t(std::u16string_view text) {
        set_type_code(ooxml_cells::type_code(text));
        return 0;
    }
    void clear_t() { set_type_code(T_NONE); }
    // The worker's enumeration values: "b" 20 ... "inlineStr" 25, "d" 26; 0 without a type.
    int get_t_enum() const { return type_code() ? static_cast<int>(type_code()) + 19 : 0; }
    bool set_t_enum(int value) {
        if (value < 20 || value > 26) return false;
        set_type_code(static_cast<uint32_t>(value - 19));
        return true;
    }
    int getenum_t() const { return get_t_enum(); }
    bool setenum_t(int value) { return set_t_enum(value); }

    // --- style and metadata ---------------------------------------------------
    bool isset_s() const { return packed & S_PRESENT; }
    uint32_t get_s() const { return s; }
    int set_s(uint32_t index) {
        s = index;
        packed |= S_PRESENT;
        return 0;
    }
    void clear_s() {
        s = 0;
        packed &= ~S_PRESENT;
    }
    void unset_s() { clear_s(); }
    bool isset_cm() const { return packed & CM_PRESENT; }
    uint32_t get_cm() const { return _rare ? _rare->cm : 0; }
    int set_cm(uint32_t v) {
        rare().cm = v;
        packed |= CM_PRESENT;
        return 0;
    }
    void unset_cm() {
        if (_rare) _rare->cm = 0;
        packed &= ~CM_PRESENT;
    }
    bool isset_vm() const { return packed & VM_PRESENT; }
    uint32_t get_vm() const { return _rare ? _rare->vm : 0; }
    int set_vm(uint32_t v) {
        rare().vm = v;
        packed |= VM_PRESENT;
        return 0;
    }
    void unset_vm() {
        if (_rare) _rare->vm = 0;
        packed &= ~VM_PRESENT;
    }
    bool isset_ph() const { return packed & PH_PRESENT; }
    bool get_ph() const { return packed & PH_VALUE; }
    int set_ph(bool v) {
        packed = (packed & ~PH_VALUE) | (v ? PH_VALUE : 0) | PH_PRESENT;
        return 0;
    }
    void unset_ph() { packed &= ~(PH_VALUE | PH_PRESENT); }

    // --- value text -------------------------------------------------------------
    bool isset_v() const { return _vset; }
    // The value as UTF-8 (valid until the value changes).
    std::string_view get_v_utf8() const;
    std::u16string get_v() const;
    int set_v(std::u16string_view text);
    int set_v_utf8(std::string_view text);
    void unset_v();

    // --- formula and inline string (created empty on first use) -----------------
    bool has_f() const { return _rare && _rare->f; }
    const formula_type* formula() const { return _rare ? _rare->f : nullptr; }
    formula_type& get_f();
    int set_f(const typename Traits::formula_base& value);
    void unset_f();
    bool has_is() const { return (packed & PLAIN_IS) || (_rare && _rare->is); }
    // The inline string; a plain one gets its rich-text object on this first look.
    const rich_type* inline_string() const;
    // The text of an inline string held plainly (UTF-8, as written in its "t");
    // false when there is none or it is held as a rich-text object.
    bool plain_inline_text(std::string_view& text) const {
        if (!(packed & PLAIN_IS)) return false;
        text = stored_text();
        return true;
    }
    rich_type& get_is();
    int set_is(const rich_type& value);
    void unset_is();

    // One "c" element from the reader's current element (just opened), and back.
    lmx::elmx_error unmarshal(lmx::c_xml_reader& reader, std::string_view name);
    lmx::elmx_error marshal(lmx::c_xml_writer& writer, std::string_view name) const;
    // The fast form of marshal for a cell without formula or inline string:
    // appends the whole "c" element to out. 1 when the cell needs marshal,
    // else 0 or the error marshal would give.
    lmx::elmx_error append_plain(std::string& out, lmx::c_error_reporter& reporter) const;

private:
    static constexpr uint8_t HEAP_VALUE = 0xFF;
    struct rare_members {
        uint32_t cm = 0;
        uint32_t vm = 0;
        formula_type* f = nullptr;
        rich_type* is = nullptr;
    };
    rare_members& rare() {
        if (!_rare) _rare = new rare_members();
        return *_rare;
    }
    void free_value() noexcept;
    void store_text(std::string_view text);
    std::string_view stored_text() const;
    // Turns a plain inline string into its rich-text object.
    void expand_plain_is();
    void plain_is_into(rich_type& rich) const;
    static bool read_plain_is(basic_cell& cell, lmx::c_xml_reader& reader);
    void free_rare() noexcept;
    void release() noexcept;
    bool pristine() const { return !packed && !column && !_vlen && !_vset && !s && !_rare; }
    static lmx::elmx_error read_into(basic_cell& cell, lmx::c_xml_reader& reader);

    // Inline text, or (when _vlen is HEAP_VALUE) a char pointer and a 32-bit length.
    unsigned char _v[INLINE_VALUE];
    rare_members* _rare = nullptr;
};

}  // namespace ooxml_cells
