// Fuzz target: worksheet bytes read into a sheet of a new book, every reader
// of its print settings, breaks, view, protection and hyperlinks, a few
// changes of each (some of them refused), then the part's save.
#include "engine/xlerror.h"
#include "fuzz/support/SheetFromBytes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

using namespace tabulix;

// Answers 0 on every path; an input that sheetFromBytes cannot turn into a sheet ends the run at
// once.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    XMLBook book;
    auto sheet = ledgerline::fuzz::sheetFromBytes(data, size, book);
    if (!sheet) return 0;
    // Scratch outputs shared by every reader below; their values are overwritten and never looked
    // at.
    int a = 0, b = 0, c = 0, d = 0;
    sheet->landscape();
    sheet->paper();
    sheet->printZoom();
    sheet->getPrintFit(&a, &b);
    sheet->header();
    sheet->footer();
    sheet->headerMargin();
    sheet->footerMargin();
    sheet->marginLeft();
    sheet->marginRight();
    sheet->marginTop();
    sheet->marginBottom();
    sheet->hCenter();
    sheet->vCenter();
    sheet->printGridlines();
    sheet->printRowCol();
    // Both break lists, and the hyperlinks below, are read for at most 64 entries each.
    for (int i = 0; i < std::min(sheet->getHorzPageBreakSize(), 64); ++i) sheet->getHorzPageBreak(i);
    for (int i = 0; i < std::min(sheet->getVertPageBreakSize(), 64); ++i) sheet->getVertPageBreak(i);
    sheet->displayGridlines();
    sheet->zoom();
    sheet->rightToLeft();
    sheet->getTopLeftView(&a, &b);
    sheet->splitInfo(&a, &b);
    sheet->protect();
    for (int i = 0; i < std::min(sheet->hyperlinkSize(), 64); ++i) sheet->hyperlink(i, &a, &b, &c, &d);
    sheet->printArea(&a, &b, &c, &d);
    sheet->printRepeatRows(&a, &b);

    // Set and then cleared at the same row, so the clearing call meets a break that is present.
    sheet->setHorzPageBreak(3, true);
    sheet->setHorzPageBreak(3, false);
    // -1 is below every row index, so this asks for a break outside the sheet.
    sheet->setVertPageBreak(-1, true);
    sheet->setPrintFit(1, 2);
    sheet->setPrintZoom(80);
    sheet->setMarginTop(1);
    sheet->setHeader(u"&CTitle", 0.4);
    sheet->setPrintGridlines(false);
    sheet->split(2, 1);
    sheet->setDisplayGridlines(true);
    sheet->setTabColor(1, 2, 3);
    // Protection is switched on with a password and then off again, so both paths run.
    sheet->setProtect(true, u"pw", EnhancedProtection(0x1234));
    sheet->setProtect(false, nullptr, EnhancedProtectionDefault);
    sheet->addHyperlink(u"#A1", 0, 1, 0, 1);
    // Guarded, since the add above may have been refused.
    if (sheet->hyperlinkSize() > 0) sheet->delHyperlink(0);
    sheet->addIgnoredError(0, 0, 2, 2, IgnoredErrorNumberAsText);
    // The second area lies inside the first, so overlapping ignored-error areas are added.
    sheet->addIgnoredError(1, 1, 1, 1, IgnoredErrorNumberAsText);
    sheet->addDataValidation(ValidationTypeWhole, ValidationOpBetween, 0, 3, 0, 0, u"1", u"9", true, false, false, false,
                             nullptr, nullptr, nullptr, nullptr, ValidationErrStop);
    // Follows the add, so the removal meets at least the validation just made unless the add was
    // refused.
    sheet->removeDataValidations();
    std::string out;
    try {
        // An xlerror from the save is swallowed, and the run still answers 0.
        sheet->save(out);
    } catch (const xlerror&) {
    }
    return 0;
}
