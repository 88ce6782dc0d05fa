// NVObjFormat: the Omnis Format object, one engine cell format of a book:
// $setBorder, $setBorderColor, $self and 23 properties (protection, font,
// number format, alignment, wrapping, rotation, indent, borders, fill).
#pragma once

#include "host/HostValue.h"
#include "host/StyleObject.h"

namespace ledgerline::host {

class NVObjFormat final : public FormatObject {
public:
    using FormatObject::FormatObject;

    omnis::MsgResult callMethod(CallContext& context) override;
    omnis::MsgResult getProperty(CallContext& context) override;
    omnis::MsgResult setProperty(CallContext& context) override;
    omnis::MsgResult canAssign(CallContext& context, std::uint32_t propertyId) override;

private:
    int setBorder(CallContext& context);
    int setBorderColor(CallContext& context);
    void setNumFormat(const HostValue& value);
};

}  // namespace ledgerline::host
