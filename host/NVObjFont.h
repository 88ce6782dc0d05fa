// NVObjFont: the Omnis Font object, one engine font of a book: $self and
// eight properties (size, italic, strike-out, colour, bold, script,
// underline, name).
#pragma once

#include "host/StyleObject.h"

namespace ledgerline::host {

class NVObjFont final : public FontObject {
public:
    using FontObject::FontObject;

    omnis::MsgResult callMethod(CallContext& context) override;
    omnis::MsgResult getProperty(CallContext& context) override;
    omnis::MsgResult setProperty(CallContext& context) override;
    omnis::MsgResult canAssign(CallContext& context, std::uint32_t propertyId) override;
};

}  // namespace ledgerline::host
