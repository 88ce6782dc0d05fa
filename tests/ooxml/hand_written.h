// A hand-written class of the test vocabulary (as the compact cell is for the
// worksheet): it reads and writes itself, here keeping its element's text.
#pragma once

#include <string>

#include "ooxml/runtime/descriptor.h"

namespace features {

class c_CT_Hand : public lmx::c_binding {
public:
    static const lmx::c_class_info info;
    c_CT_Hand* clone() const override { return new c_CT_Hand(*this); }

    std::string text;
    int reads = 0;
};

}  // namespace features
