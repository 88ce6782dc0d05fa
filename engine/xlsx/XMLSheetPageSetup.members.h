// XMLSheetImplT: the sheet's print settings (orientation, paper, scaling,
// header and footer, margins, print options) and its manual page breaks, all
// kept in the bound worksheet. Getters never add an element.
#include "engine/xlsx/XMLSheetImplT.h"

#include "engine/ExcelLimits.h"
#include "engine/FiniteNumber.h"
#include "engine/StatusMessage.h"
#include "engine/XmlEscape.h"
#include "engine/xlerror.h"
#include "engine/xlsx/XMLBookImplT.h"

namespace tabulix {

namespace {

// The margins a new pageMargins element starts from, in inches.
template <class Margins>
void defaultMargins(Margins& margins) {
    // The same values the margin getters report when pageMargins is absent.
    margins.set_left(0.7);
    margins.set_right(0.7);
    margins.set_top(0.75);
    margins.set_bottom(0.75);
    margins.set_header(0.3);
    margins.set_footer(0.3);
}

template <class Root>
auto& marginsForWrite(Root& root) {
    // Presence is read before the non-const getter, which hands back an element to write into.
    // Only a newly made element gets the defaults, so existing margins are kept.
    bool had = root.has_pageMargins();
    auto& margins = root.get_pageMargins();
    if (!had) defaultMargins(margins);
    return margins;
}

// A print option set true creates printOptions; false only clears it.
template <class Root, class Set, class Unset>
void setPrintOption(Root& root, bool value, Set set, Unset unset) {
    // Turning an option off never creates printOptions.
    if (value) {
        set(root.get_printOptions());
    } else if (root.has_printOptions()) {
        unset(root.get_printOptions());
    }
}

template <class List>
void countBreaks(List& list) {
    // Both counts always equal the number of breaks, since every break written here is manual.
    list.set_count(unsigned(list.size_brk()));
    list.set_manualBreakCount(unsigned(list.size_brk()));
}

// The break with the id made or refreshed: its first twin, else a new one at
// the end, within the breaks a direction holds.
template <class List>
void addPageBreak(PageBreakIndex<List>& index, List& list, unsigned id, unsigned maximum) {
    // Only a new break is checked against the limit, so refreshing an existing id succeeds even
    // when the list is full.
    auto* brk = index.find(list, id);
    if (!brk) {
        checkNewPageBreak(list.size_brk());
        brk = &index.append(list, id);
    }
    brk->set_max(maximum);
    brk->set_man(true);
    countBreaks(list);
}

template <class List>
bool removePageBreak(PageBreakIndex<List>& index, List& list, unsigned id) {
    // False when no break has that id; the counts are left alone then.
    if (!index.remove(list, id)) return false;
    countBreaks(list);
    return true;
}

template <class List>
int breakAt(const List* list, int index, std::string& message) {
    // A missing list element is out of range for any index.
    if (!list || index < 0 || size_t(index) >= list->size_brk()) throw xlerror("index is out of range");
    const auto& brk = list->get_brk(size_t(index));
    // A break without an id gives -1 with a message instead of an exception.
    if (!brk.isset_id()) {
        recordMessage(message, "c_CT_Break without id");
        return -1;
    }
    return int(brk.get_id());
}

}  // namespace

// ---------------------------------------------------------------- page setup

template <class C, class F>
bool XMLSheetImplT<C, F>::landscape() {
    return guarded(message(), [&] {
        const auto* setup = std::as_const(this->_root).get_pageSetup();
        // Only the value landscape counts; an absent or other orientation reads as portrait.
        return setup && setup->isset_orientation() && setup->get_orientation() == u"landscape";
    });
}

template <class C, class F>
void XMLSheetImplT<C, F>::setLandscape(bool landscape) {
    // Writing always creates pageSetup, even for portrait.
    guarded(message(), [&] { this->_root.get_pageSetup().set_orientation(landscape ? u"landscape" : u"portrait"); });
}

template <class C, class F>
Paper XMLSheetImplT<C, F>::paper() {
    return guarded(message(), [&] {
        const auto* setup = std::as_const(this->_root).get_pageSetup();
        // Paper 0 when no paper size is stored.
        return setup && setup->isset_paperSize() ? Paper(setup->get_paperSize()) : Paper(0);
    });
}

template <class C, class F>
void XMLSheetImplT<C, F>::setPaper(Paper paper) {
    guarded(message(), [&] { this->_root.get_pageSetup().set_paperSize(unsigned(paper)); });
}

template <class C, class F>
int XMLSheetImplT<C, F>::printZoom() {
    return guarded(message(), [&] {
        const auto* setup = std::as_const(this->_root).get_pageSetup();
        // 100 when no scale is stored.
        return setup && setup->isset_scale() ? int(setup->get_scale()) : 100;
    });
}

template <class C, class F>
void XMLSheetImplT<C, F>::setPrintZoom(int zoom) {
    guarded(message(), [&] {
        // Scale is written only from 10 to 400, then fit-to-page is cleared so the sheet uses this
        // scale.
        if (zoom < 10 || zoom > 400) throw xlerror("print zoom must be in range 10-400");
        this->_root.get_pageSetup().set_scale(unsigned(zoom));
        setFitToPage(false);
    });
}

template <class C, class F>
bool XMLSheetImplT<C, F>::getPrintFit(int* wPages, int* hPages) {
    return guarded(message(), [&] {
        // Both counts are 1 when there is no pageSetup.
        if (wPages) *wPages = 1;
        if (hPages) *hPages = 1;
        const Root& root = this->_root;
        if (const auto* setup = root.get_pageSetup()) {
            if (wPages) *wPages = int(setup->get_fitToWidth());
            if (hPages) *hPages = int(setup->get_fitToHeight());
        }
        const auto* pr = root.get_sheetPr();
        const auto* setUp = pr ? pr->get_pageSetUpPr() : nullptr;
        // The return is whether fit-to-page is on, apart from the page counts.
        return setUp && setUp->get_fitToPage();
    });
}

template <class C, class F>
void XMLSheetImplT<C, F>::setPrintFit(int wPages, int hPages) {
    guarded(message(), [&] {
        // 0 pages: as many as the print needs in that direction.
        if (wPages < 0 || wPages > 0x7FFF || hPages < 0 || hPages > 0x7FFF)
            throw xlerror("number of pages must be in range 0-32767");
        // Fit-to-page is switched on before the page counts are written.
        setFitToPage(true);
        auto& setup = this->_root.get_pageSetup();
        setup.set_fitToWidth(unsigned(wPages));
        setup.set_fitToHeight(unsigned(hPages));
    });
}

template <class C, class F>
void XMLSheetImplT<C, F>::setFitToPage(bool fit) {
    Root& root = this->_root;
    // Turning fit off only changes an existing pageSetUpPr; it never creates sheetPr.
    if (root.has_sheetPr() && root.get_sheetPr().has_pageSetUpPr()) {
        root.get_sheetPr().get_pageSetUpPr().set_fitToPage(fit);
    } else if (fit) {
        root.get_sheetPr().get_pageSetUpPr().set_fitToPage(true);
    }
}

template <class C, class F>
const C* XMLSheetImplT<C, F>::header() {
    return guarded(message(), [&]() -> const C* {
        const auto* hf = std::as_const(this->_root).get_headerFooter();
        // Null when no odd header is stored.
        return hf && hf->isset_oddHeader() ? returnText(hf->get_oddHeader()) : nullptr;
    });
}

template <class C, class F>
const C* XMLSheetImplT<C, F>::footer() {
    return guarded(message(), [&]() -> const C* {
        const auto* hf = std::as_const(this->_root).get_headerFooter();
        return hf && hf->isset_oddFooter() ? returnText(hf->get_oddFooter()) : nullptr;
    });
}

template <class C, class F>
bool XMLSheetImplT<C, F>::setHeader(const C* header, double margin) {
    return guarded(message(), [&] {
        // Only a non-null header is checked as XML text; checkHeaderFooter and checkMargin run
        // either way.
        if (header) checkXmlText(header);
        checkHeaderFooter(header);
        checkMargin(margin);
        // A null header stores an empty string rather than removing the attribute.
        this->_root.get_headerFooter().set_oddHeader(header ? std::u16string(header) : std::u16string());
        // The header margin goes into pageMargins. A new pageMargins gets the other defaults.
        marginsForWrite(this->_root).set_header(margin);
        return true;
    });
}

template <class C, class F>
bool XMLSheetImplT<C, F>::setFooter(const C* footer, double margin) {
    return guarded(message(), [&] {
        if (footer) checkXmlText(footer);
        checkHeaderFooter(footer);
        checkMargin(margin);
        this->_root.get_headerFooter().set_oddFooter(footer ? std::u16string(footer) : std::u16string());
        marginsForWrite(this->_root).set_footer(margin);
        return true;
    });
}

#define LEDGERLINE_MARGIN(Getter, field, fallback)                                                \
    template <class C, class F>                                                                    \
    double XMLSheetImplT<C, F>::Getter() {                                                         \
        return guarded(message(), [&] {                                                            \
            const auto* margins = std::as_const(this->_root).get_pageMargins();                    \
            return margins ? margins->get_##field() : fallback;                                    \
        });                                                                                        \
    }

// The fallbacks match defaultMargins, so an absent element reads as what a first write would
// create.
LEDGERLINE_MARGIN(headerMargin, header, 0.3)
LEDGERLINE_MARGIN(footerMargin, footer, 0.3)
LEDGERLINE_MARGIN(marginLeft, left, 0.7)
LEDGERLINE_MARGIN(marginRight, right, 0.7)
LEDGERLINE_MARGIN(marginTop, top, 0.75)
LEDGERLINE_MARGIN(marginBottom, bottom, 0.75)
#undef LEDGERLINE_MARGIN

template <class C, class F>
void XMLSheetImplT<C, F>::setMarginLeft(double margin) {
    // The margin is checked before pageMargins can be created.
    guarded(message(), [&] {
        checkMargin(margin);
        marginsForWrite(this->_root).set_left(margin);
    });
}

template <class C, class F>
void XMLSheetImplT<C, F>::setMarginRight(double margin) {
    // The margin is checked before pageMargins can be created.
    guarded(message(), [&] {
        checkMargin(margin);
        marginsForWrite(this->_root).set_right(margin);
    });
}

template <class C, class F>
void XMLSheetImplT<C, F>::setMarginTop(double margin) {
    // The margin is checked before pageMargins can be created.
    guarded(message(), [&] {
        checkMargin(margin);
        marginsForWrite(this->_root).set_top(margin);
    });
}

template <class C, class F>
void XMLSheetImplT<C, F>::setMarginBottom(double margin) {
    // The margin is checked before pageMargins can be created.
    guarded(message(), [&] {
        checkMargin(margin);
        marginsForWrite(this->_root).set_bottom(margin);
    });
}

#define LEDGERLINE_PRINT_OPTION(Getter, Setter, field)                                             \
    template <class C, class F>                                                                    \
    bool XMLSheetImplT<C, F>::Getter() {                                                           \
        return guarded(message(), [&] {                                                            \
            const auto* options = std::as_const(this->_root).get_printOptions();                   \
            return options && options->isset_##field() && options->get_##field();                  \
        });                                                                                        \
    }                                                                                              \
    template <class C, class F>                                                                    \
    void XMLSheetImplT<C, F>::Setter(bool value) {                                                 \
        guarded(message(), [&] {                                                                   \
            setPrintOption(                                                                        \
                this->_root, value, [](auto& o) { o.set_##field(true); }, [](auto& o) { o.unset_##field(); }); \
        });                                                                                        \
    }

// Each getter is true only when printOptions exists and its attribute is set and true. Each setter
// goes through setPrintOption.
LEDGERLINE_PRINT_OPTION(hCenter, setHCenter, horizontalCentered)
LEDGERLINE_PRINT_OPTION(vCenter, setVCenter, verticalCentered)
LEDGERLINE_PRINT_OPTION(printRowCol, setPrintRowCol, headings)
LEDGERLINE_PRINT_OPTION(printGridlines, setPrintGridlines, gridLines)
#undef LEDGERLINE_PRINT_OPTION

// ---------------------------------------------------------------- page breaks

template <class C, class F>
int XMLSheetImplT<C, F>::getHorzPageBreak(int index) {
    // -1 both when an exception is caught and when the break has no id.
    return guarded(message(), -1, [&] { return breakAt(std::as_const(this->_root).get_rowBreaks(), index, message()); });
}

template <class C, class F>
int XMLSheetImplT<C, F>::getVertPageBreak(int index) {
    return guarded(message(), -1, [&] { return breakAt(std::as_const(this->_root).get_colBreaks(), index, message()); });
}

template <class C, class F>
int XMLSheetImplT<C, F>::getHorzPageBreakSize() {
    return guarded(message(), [&] {
        const auto* list = std::as_const(this->_root).get_rowBreaks();
        return list ? int(list->size_brk()) : 0;
    });
}

template <class C, class F>
int XMLSheetImplT<C, F>::getVertPageBreakSize() {
    return guarded(message(), [&] {
        const auto* list = std::as_const(this->_root).get_colBreaks();
        return list ? int(list->size_brk()) : 0;
    });
}

template <class C, class F>
bool XMLSheetImplT<C, F>::setHorzPageBreak(int row, bool pageBreak) {
    return guarded(message(), [&] {
        // Validates the row with column 0.
        checkCell(row, 0);
        Root& root = this->_root;
        if (pageBreak) {
            // The break id is the row, and it spans up to maxCol.
            addPageBreak(_rowBreaks, root.get_rowBreaks(), unsigned(row), unsigned(maxCol));
        } else {
            // A break that is not there is not found, whether or not the sheet has others.
            if (!root.has_rowBreaks() || !removePageBreak(_rowBreaks, root.get_rowBreaks(), unsigned(row)))
                throw xlerror("pagebreak not found");
            // The element is removed once its last break goes, so no empty rowBreaks is left.
            if (root.get_rowBreaks().size_brk() == 0) root.unset_rowBreaks();
        }
        return true;
    });
}

template <class C, class F>
bool XMLSheetImplT<C, F>::setVertPageBreak(int col, bool pageBreak) {
    return guarded(message(), [&] {
        checkCell(0, col);
        Root& root = this->_root;
        if (pageBreak) {
            // The break id is the column, and it spans up to maxRow.
            addPageBreak(_colBreaks, root.get_colBreaks(), unsigned(col), unsigned(maxRow));
        } else {
            // A break that is not there is not found, whether or not the sheet has others.
            if (!root.has_colBreaks() || !removePageBreak(_colBreaks, root.get_colBreaks(), unsigned(col)))
                throw xlerror("pagebreak not found");
            // The element is removed once its last break goes, so no empty colBreaks is left.
            if (root.get_colBreaks().size_brk() == 0) root.unset_colBreaks();
        }
        return true;
    });
}

}  // namespace tabulix
