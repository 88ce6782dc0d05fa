// NVObjCell: the Omnis Cell object, one cell (zero-based row and column) of
// an engine sheet: its value by type (dates included), formulas, comments,
// pictures anchored at it, clearing, and its type, error, format and font.
#pragma once

#include <optional>

#include "host/BookShare.h"
#include "host/HostValue.h"
#include "host/TabledObject.h"
#include "host/NumFormatMgr.h"

namespace ledgerline::host {

class NVObjCell final : public TabledObject<ClassCell> {
public:
    using TabledObject::TabledObject;
    ~NVObjCell() override;

    omnis::MsgResult callMethod(CallContext& context) override;
    omnis::MsgResult getProperty(CallContext& context) override;
    omnis::MsgResult setProperty(CallContext& context) override;
    omnis::MsgResult canAssign(CallContext& context, std::uint32_t propertyId) override;
    void copyFrom(const NVObjBase& other) override;

    void setupCell(NumFormatShare cache, BookShare book, tabulix::ISheet* sheet, std::int32_t row, std::int32_t col);
    // The cache, book and sheet are set and row and column are 0 or more.
    bool hasDependencies() const;

    void readCellValue(HostValue& result);
    // `type` is a host cell-type constant (TypeEmpty 1 to TypeError 7); when
    // absent it follows the value's own type. Answers whether the engine
    // wrote the value (false for errors and unknown types, which write
    // nothing), or nothing for a number that is not finite (not written).
    std::optional<bool> writeCellValue(const HostValue& value, std::optional<std::int32_t> type,
                                       tabulix::IFormat* format);

private:
    int runMethod(CallContext& context, std::uint32_t id);
    int setPicture(CallContext& context);
    int setValue(CallContext& context);
    int setComment(CallContext& context);
    int readFormula(CallContext& context);
    int writeFormula(CallContext& context);
    void setFont(tabulix::IFont* font);

    std::int32_t _row = 0;
    std::int32_t _col = 0;
    NumFormatShare _cache;
    BookShare _book;
    tabulix::ISheet* _sheet = nullptr;
};

}  // namespace ledgerline::host
