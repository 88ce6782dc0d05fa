// XFile: a part of an Open XML package as the book's registry holds it, and
// XmlFile<Root>: a part read into the object model of a generated binding and
// written back from it (through the root functions, which serve any holder of
// a bound root).
#pragma once

#include "engine/xlerror.h"
#include "platform/lmx/error.h"

#include <cstddef>
#include <string>
#include <utility>

namespace tabulix {

class XFile {
public:
    XFile() = default;
    XFile(const XFile&) = default;
    XFile& operator=(const XFile&) = default;
    virtual ~XFile() = default;

    // dest not empty: the path (UTF-8) of a file that receives the part,
    // created or replaced. dest empty: the part's bytes go into dest.
    virtual void save(std::string& dest) = 0;

    // The name the book last registered the part under: a hint that lets the
    // book find the part's name without a walk, checked against its registry.
    const std::u16string& nameHint() const { return _nameHint; }
    void setNameHint(std::u16string name) { _nameHint = std::move(name); }

private:
    std::u16string _nameHint;
};

// The text of a binding's result code as the engine reports it.
[[noreturn]] void throwBindingError(int code, const lmx::c_error_report& report);

// A bound root written out: into the file dest names (UTF-8), or into dest
// itself when it is empty.
template <class Root>
void marshalRoot(Root& root, std::string& dest) {
    lmx::c_error_report report;
    lmx::elmx_error code = dest.empty() ? root.marshal(dest, &report) : root.marshal(dest.c_str(), &report);
    if (code != lmx::ELMX_OK) throwBindingError(code, report);
}

// A bound root read from a package entry's bytes: "data is empty" for none.
template <class Root>
void unmarshalRoot(Root& root, const void* data, size_t size) {
    if (data == nullptr || size == 0) throw xlerror("data is empty");
    lmx::c_error_report report;
    lmx::elmx_error code = root.unmarshal(data, size, &report);
    if (code != lmx::ELMX_OK) throwBindingError(code, report);
}

// A bound root read from a file (an entry extracted to a temporary file).
template <class Root>
void unmarshalRootFile(Root& root, const std::u16string& path) {
    lmx::c_error_report report;
    lmx::elmx_error code = root.unmarshal(path, &report);
    if (code != lmx::ELMX_OK) throwBindingError(code, report);
}

template <class Root>
class XmlFile : public XFile {
public:
    void save(std::string& dest) override { marshalRoot(_root, dest); }
    void load(const void* data, size_t size) { unmarshalRoot(_root, data, size); }
    void loadFile(const std::u16string& path) { unmarshalRootFile(_root, path); }

    Root& root() { return _root; }
    const Root& root() const { return _root; }

protected:
    Root _root;
};

}  // namespace tabulix
