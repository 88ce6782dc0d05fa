// NVObjWorksheet: the Omnis Worksheet object, one sheet of an engine book:
// Cell objects by row and column, column widths and row heights, merges,
// page breaks, the split, groups, clearing, inserting and removing rows and
// columns, print titles and area, named ranges, and the sheet's page, view
// and protection settings as properties.
#pragma once

#include "host/BookShare.h"
#include "host/HostValue.h"
#include "host/TabledObject.h"
#include "host/NumFormatMgr.h"

namespace ledgerline::host {

// A one-based column from an Integer value or from letters ("A" to "ZZ", and
// three letters up to lastColumn); -1 for a value of any other type, 0 for
// text that names no column.
std::int32_t parseColumnParam(const HostValue& value, std::int32_t lastColumn);

class NVObjWorksheet final : public TabledObject<ClassWorksheet> {
public:
    using TabledObject::TabledObject;
    ~NVObjWorksheet() override;

    omnis::MsgResult callMethod(CallContext& context) override;
    omnis::MsgResult getProperty(CallContext& context) override;
    omnis::MsgResult setProperty(CallContext& context) override;
    omnis::MsgResult canAssign(CallContext& context, std::uint32_t propertyId) override;
    void copyFrom(const NVObjBase& other) override;

    void setupWorksheet(NumFormatShare cache, BookShare book, tabulix::ISheet* sheet);
    tabulix::ISheet* engineSheet() const { return _sheet; }
    bool hasDependencies() const { return _cache && _book && _sheet; }

private:
    // The one-based number of the book's last column.
    std::int32_t lastColumn() const;
    int runMethod(CallContext& context, std::uint32_t id);
    int cell(CallContext& context);
    int getMerge(CallContext& context);
    int clear(CallContext& context);

    NumFormatShare _cache;
    BookShare _book;
    tabulix::ISheet* _sheet = nullptr;
};

}  // namespace ledgerline::host
