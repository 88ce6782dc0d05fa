// Reading and writing of the test vocabulary's hand-written class.
#include "tests/ooxml/hand_written.h"

#include "platform/lmx/reader.h"
#include "platform/lmx/writer.h"

namespace features {
namespace {

// Factory for the class info's create slot: returns a new, default-constructed c_CT_Hand on the
// heap.
lmx::c_binding* create() { return new c_CT_Hand(); }
// The class exposes no members by index, so every lookup yields an empty reference, whatever the
// index.
lmx::member_ref no_member(lmx::c_binding&, unsigned) { return {nullptr, nullptr}; }

// Takes the element's text with whitespace preserved. An error from read_text returns before text
// or reads change.
lmx::elmx_error read(lmx::c_xml_reader& reader, lmx::c_binding& object, std::string_view) {
    auto& hand = static_cast<c_CT_Hand&>(object);
    std::string_view text;
    if (lmx::elmx_error e = reader.read_text(text, lmx::WS_PRESERVE)) return e;
    hand.text.assign(text);
    ++hand.reads;
    return lmx::ELMX_OK;
}

// end_element runs even when write_text fails, so the element is always closed. The text's error
// is the one returned.
lmx::elmx_error write(lmx::c_xml_writer& writer, const lmx::c_binding& object, std::string_view qname) {
    writer.start_element(qname);
    lmx::elmx_error e = writer.write_text(static_cast<const c_CT_Hand&>(object).text);
    writer.end_element();
    return e;
}

}  // namespace

const lmx::c_class_info c_CT_Hand::info{"CT_Hand", create, no_member, nullptr, 0, lmx::content_kind::simple,
                                        true, false, read, write};

}  // namespace features
