// The data classes' common base and the member holders of the binding family:
// simple values with their flags, owning pointers and lists of children,
// choice entries, kept foreign markup and the root's namespace declarations.
// Children are owned through these holders only; copying a holder copies its
// children deeply (through their virtual clone), moving it hands them over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/ListStamp.h"
#include "engine/xlerror.h"
#include "platform/lmx/foreign.h"
#include "platform/lmx/kept_attributes.h"

namespace lmx {

// Base of every generated data class: two virtual slots, clone and the
// deleting destructor, nothing else.
class c_binding {
public:
    virtual c_binding* clone() const = 0;
    virtual ~c_binding() = default;

protected:
    c_binding() = default;
    c_binding(const c_binding&) = default;
    c_binding& operator=(const c_binding&) = default;
};

// The deleter every owning holder stores: nothing for null, else the object
// dies through its virtual destructor.
void deleteBindingObject(c_binding* object);
using binding_deleter = void (*)(c_binding*);

// Raised by the bounds-checked indexed getters.
[[noreturn]] void throw_index_out_of_range();

// Byte strings (hexBinary, base64Binary).
using c_binary = std::vector<unsigned char>;

// xs:dateTime, held as its checked lexical form.
struct c_datetime {
    std::string text;
    bool operator==(const c_datetime&) const = default;
};

// An element that carries no value.
struct c_empty {
    bool operator==(const c_empty&) const = default;
};

// An optional attribute or simple element: the value, then the present flag.
template <class T>
struct ct_simple_pod_optional {
    T value{};
    bool present = false;

    bool is_value_set() const { return present; }
    const T& get() const { return value; }
    void set(T v) { value = std::move(v); present = true; }
};

// A required attribute, required simple element or text content: written always.
template <class T>
struct ct_simple_pod_single {
    T value{};
    bool present = false;  // set once a value was read or stored

    bool is_value_set() const { return present; }
    const T& get() const { return value; }
    void set(T v) { value = std::move(v); present = true; }
};

// List-typed attributes: items joined by single spaces on output.
using c_item_list = std::vector<std::u16string>;
using ct_simple_pod_list_optional = ct_simple_pod_optional<c_item_list>;
using ct_simple_pod_list_single = ct_simple_pod_single<c_item_list>;

// A repeated simple element: one value per occurrence.
template <class T>
struct ct_simple_pod_multi {
    std::vector<T> items;
};

// Owns one child (or nothing). The untyped part is what the reading and
// writing interpreter works with.
class ptr_holder {
public:
    ptr_holder() = default;
    ptr_holder(const ptr_holder& other) : _ptr(other._ptr ? other._ptr->clone() : nullptr) {}
    ptr_holder(ptr_holder&& other) noexcept : _ptr(std::exchange(other._ptr, nullptr)) {}
    ptr_holder& operator=(ptr_holder other) noexcept { std::swap(_ptr, other._ptr); return *this; }
    ~ptr_holder() { _deleter(_ptr); }

    c_binding* raw() const { return _ptr; }
    bool is_value_set() const { return _ptr != nullptr; }
    void swap(ptr_holder& other) noexcept { std::swap(_ptr, other._ptr); }
    // Takes ownership of object, deleting the one held before.
    void reset(c_binding* object = nullptr) { _deleter(std::exchange(_ptr, object)); }

private:
    binding_deleter _deleter = deleteBindingObject;
    c_binding* _ptr = nullptr;
};

template <class T>
class ct_optional_ptr : public ptr_holder {
public:
    T* get() const { return static_cast<T*>(raw()); }
    // Get-or-create: a default object on first use.
    T& get_or_create() {
        if (!raw()) reset(new T());
        return *get();
    }
};

// Owns a list of children, in order. Taking the first child off or putting
// one before it costs no move of the others (the list keeps room at its
// front), so emptying a list from the top or filling it from the bottom
// stays linear.
class container_holder {
public:
    container_holder() = default;
    container_holder(const container_holder& other);
    container_holder(container_holder&& other) noexcept
        : _items(std::move(other._items)), _front(std::exchange(other._front, 0)) {
        other._stamp.touch();
    }
    container_holder& operator=(container_holder other) noexcept {
        swap(other);
        return *this;
    }
    ~container_holder() { clear(); }

    std::size_t size() const { return _items.size() - _front; }
    bool empty() const { return size() == 0; }
    void swap(container_holder& other) noexcept {
        _items.swap(other._items);
        std::swap(_front, other._front);
        _stamp.touch();
        other._stamp.touch();
    }
    // Changes with every insertion and removal (not with changes of the
    // children themselves): indexes over the list check it.
    const tabulix::ListStamp& stamp() const { return _stamp; }
    // A child was replaced in place.
    void touch() { _stamp.touch(); }
    c_binding* raw(std::size_t i) const { return _items[_front + i]; }
    // Takes ownership of object (deleted when the list cannot grow).
    void push_back(c_binding* object);
    void insert(std::size_t i, c_binding* object);
    // Takes ownership of the objects (their pointers are left empty), each
    // put before the child at its position in the list as it is (positions
    // ascending; objects of one position keep their order): the children
    // move once. When the list cannot grow, the objects stay with the caller.
    void insert(std::span<std::pair<std::size_t, std::unique_ptr<c_binding>>> objects);
    void erase(std::size_t i);
    // Deletes the children first to last (exclusive), closing the gap once.
    void erase(std::size_t first, std::size_t last);
    void clear();

private:
    binding_deleter _deleter = deleteBindingObject;
    // The children are _items[_front..]; the slots before them are free.
    std::vector<c_binding*> _items;
    std::size_t _front = 0;
    tabulix::ListStamp _stamp;
};

template <class T>
class ct_non_pod_container : public container_holder {
public:
    // Bounds-checked: an index past the end raises, the list does not grow.
    T& at(std::size_t i) const {
        if (i >= size()) throw_index_out_of_range();
        return *static_cast<T*>(raw(i));
    }
    T& operator[](std::size_t i) const { return *static_cast<T*>(raw(i)); }
    T& back() const { return at(size() - 1); }
    T& append() {
        T* object = new T();
        push_back(object);
        return *object;
    }
    // Appends default objects until index i exists (for callers that rely on
    // growth), never past cap entries: an index at or beyond cap raises.
    T& grow(std::size_t i, std::size_t cap) {
        if (i >= cap) throw_index_out_of_range();
        while (size() <= i) append();
        return *static_cast<T*>(raw(i));
    }
    // Takes ownership; a list already holding max entries (0: no maximum)
    // refuses, deletes the object and answers 26.
    int append(T* object, std::size_t max = 0) {
        if (max && size() >= max) {
            deleteBindingObject(object);
            return 26;
        }
        push_back(object);
        return 0;
    }
};

// The kind and owning holder of a choice: kinds number the alternatives from 0
// in schema order; the number of alternatives means none.
class ct_choice {
public:
    explicit ct_choice(uint32_t alternatives) : _kind(alternatives), _none(alternatives) {}
    // A copy of a choice whose kind is out of range holds no alternative.
    ct_choice(const ct_choice& other)
        : _kind(other._kind < other._none ? other._kind : other._none),
          _none(other._none),
          _object(other._kind < other._none ? other._object : ptr_holder()) {}
    ct_choice(ct_choice&&) noexcept = default;
    ct_choice& operator=(ct_choice other) noexcept {
        swap(other);
        return *this;
    }

    uint32_t kind() const { return _kind; }
    uint32_t none() const { return _none; }
    void swap(ct_choice& other) noexcept {
        std::swap(_kind, other._kind);
        _object.swap(other._object);
    }
    bool is_none() const { return _kind == _none; }
    c_binding* raw() const { return _object.raw(); }

    // Makes alternative k current, deleting another current one; the new
    // alternative starts without an object.
    void select(uint32_t k) {
        if (_kind == k) return;
        _object.reset();
        _kind = k;
    }
    void clear() {
        _object.reset();
        _kind = _none;
    }
    // Detaches the alternative and makes the choice none before the object
    // is deleted, so nothing can reach a half-deleted alternative.
    void drop() {
        ptr_holder old;
        old.swap(_object);
        _kind = _none;
    }
    // Takes ownership of object as alternative k.
    void assign(uint32_t k, c_binding* object) {
        _object.reset(object);
        _kind = k;
    }
    template <class T>
    T& get(uint32_t k) {
        select(k);
        if (!_object.raw()) _object.reset(new T());
        return *static_cast<T*>(_object.raw());
    }
    template <class T>
    T* get_if(uint32_t k) const {
        return _kind == k ? static_cast<T*>(_object.raw()) : nullptr;
    }

private:
    uint32_t _kind;
    uint32_t _none;
    ptr_holder _object;
};

// A kept foreign element held where a choice or a list holds data objects.
class c_foreign_element : public c_binding {
public:
    c_foreign_element* clone() const override { return new c_foreign_element(*this); }
    c_foreign_xml xml;
};

// An empty-element alternative (lmx::c_empty) held as a data object.
class c_empty_element : public c_binding {
public:
    c_empty_element* clone() const override { return new c_empty_element(*this); }
};

// The word of a packed class: presence bits and small values (booleans,
// 8-bit numbers, pairs of 16-bit numbers) at the places its generator chose.
struct ct_packed {
    uint64_t bits = 0;

    bool test(unsigned bit) const { return (bits >> bit) & 1; }
    void mark(unsigned bit, bool on) {
        bits = on ? bits | (uint64_t(1) << bit) : bits & ~(uint64_t(1) << bit);
    }
    uint64_t field(unsigned shift, unsigned width) const { return (bits >> shift) & mask(width); }
    void set_field(unsigned shift, unsigned width, uint64_t value) {
        bits = (bits & ~(mask(width) << shift)) | ((value & mask(width)) << shift);
    }

private:
    static uint64_t mask(unsigned width) { return width >= 64 ? ~uint64_t(0) : (uint64_t(1) << width) - 1; }
};

// The members a packed class seldom uses (kept attributes, optional children,
// list values of an uncommon form), held apart in one block made on first
// use: a pointer while they are absent. Copies are deep.
template <class T>
class ct_apart {
public:
    ct_apart() = default;
    ct_apart(const ct_apart& other) : _block(other._block ? std::make_unique<T>(*other._block) : nullptr) {}
    ct_apart(ct_apart&&) noexcept = default;
    ct_apart& operator=(ct_apart other) noexcept {
        _block.swap(other._block);
        return *this;
    }

    T* get() const { return _block.get(); }
    T& make() {
        if (!_block) _block = std::make_unique<T>();
        return *_block;
    }

private:
    std::unique_ptr<T> _block;
};

// Kept foreign elements, in document order.
using ct_foreign_list = std::vector<c_foreign_xml>;

// One kept foreign element (present when its name is not empty).
using ct_foreign_one = c_foreign_xml;

// The namespace declarations of a document root. Unless the unit says its
// copies carry them, a copy starts with none; moving (and so swapping) hands
// them over.
class ct_ns_decls {
public:
    explicit ct_ns_decls(bool copies_carry = false) : _copies_carry(copies_carry) {}
    ct_ns_decls(const ct_ns_decls& other)
        : items(other._copies_carry ? other.items : std::vector<ns_pair>{}), _copies_carry(other._copies_carry) {}
    ct_ns_decls(ct_ns_decls&&) noexcept = default;
    ct_ns_decls& operator=(const ct_ns_decls& other) {
        if (_copies_carry) items = other.items;
        else items.clear();
        return *this;
    }
    ct_ns_decls& operator=(ct_ns_decls&&) noexcept = default;

    std::vector<ns_pair> items;

private:
    bool _copies_carry;
};

}  // namespace lmx
