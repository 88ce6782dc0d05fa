// XMLBookImplT sheets: handing out the worksheets of the package and adding
// new ones at the end of the book.
#include "engine/xlsx/XMLBookImplT.h"

#include "engine/NoCase.h"
#include "engine/SheetName.h"
#include "engine/StatusMessage.h"
#include "engine/xlerror.h"
#include "engine/xlsx/BinaryFile.h"
#include "engine/xlsx/RelationshipTypes.h"
#include "engine/xlsx/XMLSheetImplT.h"

#include <algorithm>

namespace tabulix {

template <class C, class F>
ISheetT<C>* XMLBookImplT<C, F>::getSheet(int index) {
    // The part is told its book and the asked index on every hand-out, so the returned sheet
    // reports the index it was fetched by.
    return guarded(_message, [&]() -> ISheetT<C>* {
        // Without workbook relationships there are no sheet parts to find, so the call fails
        // before a path is looked up.
        if (!_workbookRels) throw xlerror("sheet not found");
        auto* sheet = findPart<XMLSheetImplT<C, F>>(sheetPath(index));
        if (!sheet) throw xlerror("sheet not found");
        sheet->setBook(this);
        sheet->setIndex(index);
        return sheet;
    });
}

template <class C, class F>
SheetType XMLBookImplT<C, F>::sheetType(int index) {
    // Any failure, an unknown index included, yields the fallback SheetTypeUnknown, as does a part
    // at that path that is neither a worksheet nor a chart sheet.
    return guarded(_message, SheetTypeUnknown, [&] {
        auto it = _parts.find(sheetPath(index));
        if (it == _parts.end()) throw xlerror("sheet not found");
        if (dynamic_cast<XMLSheetImplT<C, F>*>(it->second.get())) return SheetTypeSheet;
        if (dynamic_cast<XMLChartSheet*>(it->second.get())) return SheetTypeChart;
        return SheetTypeUnknown;
    });
}

template <class C, class F>
ISheetT<C>* XMLBookImplT<C, F>::addSheet(const C* name, ISheetT<C>* initSheet) {
    return guarded(_message, [&]() -> ISheetT<C>* {
        std::u16string text = name ? name : u"";
        checkSheetName(text);
        // The name is checked in full, then cut to its first 31 code units.
        if (text.size() > 31) text.resize(31);
        if (!_contentTypes || !_workbookRels) throw xlerror("workbook content types are not found");
        auto& sheets = this->_root.get_sheets();
        unsigned sheetId = 0;
        // One walk does two jobs: a case-insensitive name clash aborts before the book changes,
        // and the largest sheetId is found so the new entry gets one more, e.g. ids 1, 4 and 2
        // give 5.
        for (size_t i = 0; i < sheets.size_sheet(); ++i) {
            if (equalNoCase(sheets.get_sheet(i).get_name(), text)) throw xlerror("book already contains such sheet name");
            sheetId = std::max(sheetId, sheets.get_sheet(i).get_sheetId());
        }
        std::unique_ptr<XMLSheetImplT<C, F>> sheet;
        if (initSheet) {
            // A copy keeps the shared-string and style indexes of its source,
            // which mean something only in the source's own book.
            auto* other = dynamic_cast<XMLSheetImplT<C, F>*>(initSheet);
            // The source must be a worksheet of this same flavour and of this very book; its copy
            // constructor supplies the new sheet's content.
            if (!other) throw xlerror("init sheet is not a sheet of this kind of book");
            if (other->book() != this) throw xlerror("initial sheet belongs to another book");
            sheet = std::make_unique<XMLSheetImplT<C, F>>(*other);
        } else {
            sheet = std::make_unique<XMLSheetImplT<C, F>>();
        }
        XMLSheetImplT<C, F>* made = sheet.get();
        // The new part's name lies under _workbookDir, so dropping _workbookDir and the slash
        // after it leaves the target relative to the workbook folder, e.g.
        // "/xl/worksheets/sheet3.xml" with "/xl" gives "worksheets/sheet3.xml".
        std::u16string path = addPart(std::move(sheet), _workbookDir + u"/worksheets/sheet", u"xml");
        _contentTypes->setOverride(path, contentType::worksheet);
        std::u16string target = path.substr(_workbookDir.size() + 1);
        std::u16string id = _workbookRels->add(relType::worksheet, target, false);
        sheets.append_sheet();
        auto& entry = sheets.back_sheet();
        entry.set_name(text);
        entry.set_sheetId(sheetId + 1);
        entry.set_id(id);
        made->setBook(this);
        // The entry was appended, so the new sheet's index is the last one.
        made->setIndex(int(sheets.size_sheet()) - 1);
        made->setTabSelected(false);
        recordMessage(_message, "ok");
        return made;
    });
}

template <class C, class F>
ISheetT<C>* XMLBookImplT<C, F>::insertSheet(int, const C*, ISheetT<C>*) {
    // Every call fails with this message, whatever its arguments.
    return guarded(_message, [&]() -> ISheetT<C>* { throw xlerror("inserting sheets is not supported yet"); });
}

// Only the excelNormal_tag flavour is instantiated from these definitions.
template class XMLBookImplT<char16_t, excelNormal_tag>;

}  // namespace tabulix
