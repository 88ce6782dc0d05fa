// XFile: a part of an Open XML package as the book's registry holds it, and
// XmlFile<Root>: a part read into the object model of a generated binding and
// written back from it.
#pragma once

#include "engine/xlerror.h"
#include "platform/lmx/error.h"

#include <cstddef>
#include <string>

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
};

// The text of a binding's result code as the engine reports it.
[[noreturn]] void throwBindingError(int code, const lmx::c_error_report& report);

template <class Root>
class XmlFile : public XFile {
public:
    void save(std::string& dest) override {
        lmx::c_error_report report;
        lmx::elmx_error code = dest.empty() ? _root.marshal(dest, &report) : _root.marshal(dest.c_str(), &report);
        if (code != lmx::ELMX_OK) throwBindingError(code, report);
    }

    // Reads the root from a package entry's bytes: "data is empty" for none.
    void load(const void* data, size_t size) {
        if (data == nullptr || size == 0) throw xlerror("data is empty");
        lmx::c_error_report report;
        lmx::elmx_error code = _root.unmarshal(data, size, &report);
        if (code != lmx::ELMX_OK) throwBindingError(code, report);
    }

    // Reads the root from a file (an entry extracted to a temporary file).
    void loadFile(const std::u16string& path) {
        lmx::c_error_report report;
        lmx::elmx_error code = _root.unmarshal(path, &report);
        if (code != lmx::ELMX_OK) throwBindingError(code, report);
    }

    Root& root() { return _root; }
    const Root& root() const { return _root; }

protected:
    Root _root;
};

}  // namespace tabulix
