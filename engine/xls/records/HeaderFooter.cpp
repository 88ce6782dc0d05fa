// Reading and writing of the HEADER and FOOTER records.
#include "engine/xls/records/HeaderFooter.h"

#include "engine/ExcelLimits.h"
#include "engine/xls/Xls.h"
#include "engine/xls/records/RecordIo.h"

namespace tabulix {

uint64_t HeaderFooter::read(Xls& xls, uint16_t size) {
    _text = XLUnicodeString();
    if (size == 0) return 0;
    uint16_t remaining = size;
    uint64_t n = _text.read(xls, _biff5, _biff5, *_pool, remaining);
    return n + skipRaw(xls, remaining);
}

uint64_t HeaderFooter::write(Xls& xls) const {
    if (!_text.characters) return xls.writeRecordHeader(_id, 0);
    // The file we write is BIFF8 whatever was read.
    const XLUnicodeString biff8 = biff8Form(_text);
    return xls.writeRecordHeader(_id, recordSize(biff8.size(), "HeaderFooter")) + biff8.write(xls);
}

void HeaderFooter::setText(const char16_t* text) {
    if (!text) {
        _text = XLUnicodeString();
        return;
    }
    checkHeaderFooter(text);
    XLUnicodeString s;
    s.assign(text, *_pool);
    _text = s;
}

}  // namespace tabulix
