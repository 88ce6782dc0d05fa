// NVObjWorkbook: the Omnis Workbook object. It owns a share of an engine
// book of its file type (.xls, or .xlsx once that engine is linked in) with
// the book's number-format cache, loads and saves books from files and
// memory, and adds and fetches sheets, formats, fonts, custom number formats
// and pictures.
#pragma once

#include <cstdint>

#include "host/BookShare.h"
#include "host/TabledObject.h"
#include "host/NumFormatMgr.h"

namespace ledgerline::host {

// File types: the published kXLxls and kXLxlsx.
inline constexpr std::uint16_t FileTypeXls = 10;
inline constexpr std::uint16_t FileTypeXlsx = 11;

class NVObjWorkbook final : public TabledObject<ClassWorkbook> {
public:
    NVObjWorkbook(omnis::HostKey objectKey, CallContext& context);
    ~NVObjWorkbook() override;

    omnis::MsgResult callMethod(CallContext& context) override;
    omnis::MsgResult getProperty(CallContext& context) override;
    omnis::MsgResult setProperty(CallContext& context) override;
    omnis::MsgResult canAssign(CallContext& context, std::uint32_t propertyId) override;
    void copyFrom(const NVObjBase& other) override;

    // A new empty book of the recorded file type with a fresh cache; an
    // empty share when the engine built none.
    void createBook();

    const BookShare& book() const { return _book; }
    const NumFormatShare& cache() const { return _cache; }
    std::uint16_t fileType() const { return _fileType; }

private:
    int runMethod(CallContext& context, std::uint32_t id);
    int initialize(CallContext& context);
    int load(CallContext& context);
    int save(CallContext& context);
    int loadRaw(CallContext& context);
    int saveRaw(CallContext& context);
    int addSheet(CallContext& context);
    int getSheet(CallContext& context);
    int delSheet(CallContext& context);
    // $addFormat and $addFont, $format and $font.
    template <class Engine>
    struct StyleKind;
    template <class Engine>
    int addStyle(CallContext& context);
    template <class Engine>
    int styleAt(CallContext& context);
    template <class Engine>
    int returnStyle(CallContext& context, Engine* engine);
    int addCustomNumFormat(CallContext& context);
    int customNumFormat(CallContext& context);
    int addPicture(CallContext& context);
    int addPictureRaw(CallContext& context);
    int returnSheet(CallContext& context, tabulix::ISheet* sheet);
    bool readSheetIndex(CallContext& context, std::int32_t& index);

    NumFormatShare _cache;
    BookShare _book;
    std::uint16_t _fileType = FileTypeXls;
};

}  // namespace ledgerline::host
