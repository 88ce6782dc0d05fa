// The engine interfaces against their contract: each can be implemented in
// full (a stub overriding every operation compiles and is concrete), and
// each lays its operations out in the fixed slot order both engines share,
// read back from the member-function pointers (Itanium C++ ABI: a pointer to
// a virtual member holds 1 + its byte offset in the vtable).
#include "engine/tabulix.h"
#include "tests/support/EngineStubs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

using namespace tabulix;
using namespace ledgerline::test;

namespace {

// A stub is concrete only if it overrides every pure virtual of its interface. An operation added
// to an interface without a matching stub override therefore breaks this build.
static_assert(!std::is_abstract_v<StubBook> && !std::is_abstract_v<StubSheet> &&
              !std::is_abstract_v<StubFormat> && !std::is_abstract_v<StubFont> &&
              !std::is_abstract_v<StubFilterColumn> && !std::is_abstract_v<StubAutoFilter>);

// Every format and font the engine hands out is also its private extension.
static_assert(std::is_base_of_v<IFormat, IFormatPrivate> && std::is_base_of_v<IFont, IFontPrivate>);

// Books, sheets, formats and fonts are destroyed through the interface by
// their owner; filter objects belong to their sheet and cannot be deleted
// through the interface at all.
static_assert(std::has_virtual_destructor_v<IBook> && std::has_virtual_destructor_v<ISheet> &&
              std::has_virtual_destructor_v<IFormat> && std::has_virtual_destructor_v<IFont>);
// A delete through an IAutoFilter* or IFilterColumn* does not compile, because neither type can be
// destroyed from outside.
static_assert(!std::is_destructible_v<IAutoFilter> && !std::is_destructible_v<IFilterColumn>);

// The vtable index of a virtual member function.
template <class M>
std::ptrdiff_t slotOf(M member) {
    // Under the Itanium ABI, a pointer to a member function is two words: a function address or
    // vtable offset, then a this-adjustment. Any other layout stops the build here.
    static_assert(sizeof(M) == 2 * sizeof(std::uintptr_t));
    std::uintptr_t words[2];
    // memcpy reads the pointer's bytes without reinterpreting its type.
    std::memcpy(words, &member, sizeof words);
    // A virtual entry stores 1 plus an offset that is a multiple of the pointer size, so a
    // remainder of 1 marks it. Any other value returns -1, which matches no expected slot. With
    // 8-byte pointers, a first word of 313 gives (313 - 1) / 8 = 39.
    if (words[0] % sizeof(void*) != 1) return -1;  // not a virtual member
    return static_cast<std::ptrdiff_t>((words[0] - 1) / sizeof(void*));
}

// Carries the operation's name along with its measured slot, so each failing expectation names the
// operation that moved.
struct Slot {
    const char* name;
    std::ptrdiff_t slot;
};

// #op turns the member name into its label. &cls::op must name exactly one function, so an
// overloaded member needs an explicit cast instead, as setTabColor does below.
#define SLOT(cls, op) Slot{#op, slotOf(&cls::op)}

// Checks that the operations take consecutive slots from the first one on.
void expectConsecutive(const std::vector<Slot>& slots, std::ptrdiff_t first) {
    // Entry i must sit at first + i. A missing, extra or swapped operation shifts every later
    // entry, and each one shifted is reported by name.
    for (std::size_t i = 0; i < slots.size(); ++i)
        EXPECT_EQ(slots[i].slot, first + static_cast<std::ptrdiff_t>(i)) << slots[i].name;
}

// A virtual destructor takes two vtable entries (complete and deleting), so
// the first operation of a derived interface follows at last + 3.
constexpr std::ptrdiff_t kDestructorEntries = 2;

// The first virtual a class adds after the interface: its slot tells how
// many entries the interface has.
template <class I>
struct Probe : I {
    virtual void probe() {}
};

}  // namespace

TEST(EngineInterfaces, BookSlotOrder) {
    // Checks the 50 book operations, load through release, in slots 0 to 49.
    expectConsecutive({SLOT(IBook, load), SLOT(IBook, loadSheet), SLOT(IBook, loadPartially),
                       SLOT(IBook, loadWithoutEmptyCells), SLOT(IBook, loadInfo), SLOT(IBook, save),
                       SLOT(IBook, loadRaw), SLOT(IBook, saveRaw), SLOT(IBook, addSheet), SLOT(IBook, insertSheet),
                       SLOT(IBook, getSheet), SLOT(IBook, getSheetName), SLOT(IBook, sheetType),
                       SLOT(IBook, moveSheet), SLOT(IBook, delSheet), SLOT(IBook, sheetCount),
                       SLOT(IBook, addFormat), SLOT(IBook, addFont), SLOT(IBook, addCustomNumFormat),
                       SLOT(IBook, customNumFormat), SLOT(IBook, format), SLOT(IBook, formatSize),
                       SLOT(IBook, font), SLOT(IBook, fontSize), SLOT(IBook, datePack), SLOT(IBook, dateUnpack),
                       SLOT(IBook, colorPack), SLOT(IBook, colorUnpack), SLOT(IBook, activeSheet),
                       SLOT(IBook, setActiveSheet), SLOT(IBook, pictureSize), SLOT(IBook, getPicture),
                       SLOT(IBook, addPicture), SLOT(IBook, addPictureRaw), SLOT(IBook, addPictureAsLink),
                       SLOT(IBook, defaultFont), SLOT(IBook, setDefaultFont), SLOT(IBook, refR1C1),
                       SLOT(IBook, setRefR1C1), SLOT(IBook, rgbMode), SLOT(IBook, setRgbMode),
                       SLOT(IBook, version), SLOT(IBook, biffVersion), SLOT(IBook, isDate1904),
                       SLOT(IBook, setDate1904), SLOT(IBook, isTemplate), SLOT(IBook, setTemplate),
                       SLOT(IBook, setLocale), SLOT(IBook, errorMessage), SLOT(IBook, release)},
                      0);
    // rgbMode is the fortieth operation listed, so it sits at slot 39.
    EXPECT_EQ(slotOf(&IBook::rgbMode), 39);
    // 50 operations plus 2 destructor entries put the probe at 52. This catches a virtual added to
    // IBook but missing from the list, which expectConsecutive alone cannot see.
    EXPECT_EQ(slotOf(&Probe<IBook>::probe), 50 + kDestructorEntries);  // the destructor is slot 50, the last
}

TEST(EngineInterfaces, SheetSlotOrder) {
    using SetTabColorRgb = void (ISheet::*)(int, int, int);
    using SetTabColorIndex = void (ISheet::*)(Color);
    // Checks 140 sheet operations in slots 0 to 139. The two setTabColor overloads are picked by a
    // static_cast to each signature, so the red-green-blue form takes slot 134 and the Color form
    // slot 135.
    expectConsecutive(
        {SLOT(ISheet, cellType), SLOT(ISheet, isFormula), SLOT(ISheet, cellFormat), SLOT(ISheet, setCellFormat),
         SLOT(ISheet, readString), SLOT(ISheet, writeString), SLOT(ISheet, readNumber), SLOT(ISheet, writeNumber),
         SLOT(ISheet, readBool), SLOT(ISheet, writeBool), SLOT(ISheet, readBlank), SLOT(ISheet, writeBlank),
         SLOT(ISheet, readFormula), SLOT(ISheet, writeFormula), SLOT(ISheet, writeFormulaNumber),
         SLOT(ISheet, writeFormulaString), SLOT(ISheet, writeFormulaBool), SLOT(ISheet, readComment),
         SLOT(ISheet, writeComment), SLOT(ISheet, removeComment), SLOT(ISheet, isDate), SLOT(ISheet, readError),
         SLOT(ISheet, writeError), SLOT(ISheet, colWidth), SLOT(ISheet, rowHeight), SLOT(ISheet, setCol),
         SLOT(ISheet, setRow), SLOT(ISheet, rowHidden), SLOT(ISheet, setRowHidden), SLOT(ISheet, colHidden),
         SLOT(ISheet, setColHidden), SLOT(ISheet, getMerge), SLOT(ISheet, setMerge), SLOT(ISheet, delMerge),
         SLOT(ISheet, mergeSize), SLOT(ISheet, merge), SLOT(ISheet, delMergeByIndex), SLOT(ISheet, pictureSize),
         SLOT(ISheet, getPicture), SLOT(ISheet, setPicture), SLOT(ISheet, setPicture2),
         SLOT(ISheet, getHorzPageBreak), SLOT(ISheet, getHorzPageBreakSize), SLOT(ISheet, getVertPageBreak),
         SLOT(ISheet, getVertPageBreakSize), SLOT(ISheet, setHorzPageBreak), SLOT(ISheet, setVertPageBreak),
         SLOT(ISheet, split), SLOT(ISheet, splitInfo), SLOT(ISheet, groupRows), SLOT(ISheet, groupCols),
         SLOT(ISheet, groupSummaryBelow), SLOT(ISheet, setGroupSummaryBelow), SLOT(ISheet, groupSummaryRight),
         SLOT(ISheet, setGroupSummaryRight), SLOT(ISheet, clear), SLOT(ISheet, insertCol), SLOT(ISheet, insertRow),
         SLOT(ISheet, removeCol), SLOT(ISheet, removeRow), SLOT(ISheet, copyCell), SLOT(ISheet, firstRow),
         SLOT(ISheet, lastRow), SLOT(ISheet, firstCol), SLOT(ISheet, lastCol), SLOT(ISheet, displayGridlines),
         SLOT(ISheet, setDisplayGridlines), SLOT(ISheet, printGridlines), SLOT(ISheet, setPrintGridlines),
         SLOT(ISheet, zoom), SLOT(ISheet, setZoom), SLOT(ISheet, printZoom), SLOT(ISheet, setPrintZoom),
         SLOT(ISheet, getPrintFit), SLOT(ISheet, setPrintFit), SLOT(ISheet, landscape), SLOT(ISheet, setLandscape),
         SLOT(ISheet, paper), SLOT(ISheet, setPaper), SLOT(ISheet, header), SLOT(ISheet, setHeader),
         SLOT(ISheet, headerMargin), SLOT(ISheet, footer), SLOT(ISheet, setFooter), SLOT(ISheet, footerMargin),
         SLOT(ISheet, hCenter), SLOT(ISheet, setHCenter), SLOT(ISheet, vCenter), SLOT(ISheet, setVCenter),
         SLOT(ISheet, marginLeft), SLOT(ISheet, setMarginLeft), SLOT(ISheet, marginRight),
         SLOT(ISheet, setMarginRight), SLOT(ISheet, marginTop), SLOT(ISheet, setMarginTop),
         SLOT(ISheet, marginBottom), SLOT(ISheet, setMarginBottom), SLOT(ISheet, printRowCol),
         SLOT(ISheet, setPrintRowCol), SLOT(ISheet, printRepeatRows), SLOT(ISheet, setPrintRepeatRows),
         SLOT(ISheet, printRepeatCols), SLOT(ISheet, setPrintRepeatCols), SLOT(ISheet, printArea),
         SLOT(ISheet, setPrintArea), SLOT(ISheet, clearPrintRepeats), SLOT(ISheet, clearPrintArea),
         SLOT(ISheet, getNamedRange), SLOT(ISheet, setNamedRange), SLOT(ISheet, delNamedRange),
         SLOT(ISheet, namedRangeSize), SLOT(ISheet, namedRange), SLOT(ISheet, tableSize), SLOT(ISheet, table),
         SLOT(ISheet, hyperlinkSize), SLOT(ISheet, hyperlink), SLOT(ISheet, delHyperlink),
         SLOT(ISheet, addHyperlink), SLOT(ISheet, autoFilter), SLOT(ISheet, applyFilter),
         SLOT(ISheet, removeFilter), SLOT(ISheet, name), SLOT(ISheet, setName), SLOT(ISheet, protect),
         SLOT(ISheet, setProtect), SLOT(ISheet, hidden), SLOT(ISheet, setHidden), SLOT(ISheet, getTopLeftView),
         SLOT(ISheet, setTopLeftView), SLOT(ISheet, rightToLeft), SLOT(ISheet, setRightToLeft),
         SLOT(ISheet, setAutoFitArea), SLOT(ISheet, addrToRowCol), SLOT(ISheet, rowColToAddr),
         Slot{"setTabColor(red, green, blue)", slotOf(static_cast<SetTabColorRgb>(&ISheet::setTabColor))},
         Slot{"setTabColor(Color)", slotOf(static_cast<SetTabColorIndex>(&ISheet::setTabColor))},
         SLOT(ISheet, addIgnoredError), SLOT(ISheet, addDataValidation), SLOT(ISheet, addDataValidationDouble),
         SLOT(ISheet, removeDataValidations)},
        0);
    // Fixed points the Open XML sheet is written against.
    EXPECT_EQ(slotOf(&ISheet::autoFilter), 118);
    // setAutoFitArea is the 132nd operation listed, which is slot 131.
    EXPECT_EQ(slotOf(&ISheet::setAutoFitArea), 131);
    // 140 operations plus 2 destructor entries put the probe at 142.
    EXPECT_EQ(slotOf(&Probe<ISheet>::probe), 140 + kDestructorEntries);  // the destructor is slot 140
}

// IFormatPrivate extends IFormat, so its own operations continue IFormat's vtable after the
// destructor entries.
TEST(EngineInterfaces, FormatSlotOrder) {
    // The 50 format operations, font through setHidden, fill slots 0 to 49. The destructor takes
    // 50 and 51, so rgbMode, setRgbMode and customNumFormatText follow at 52, 53 and 54.
    expectConsecutive(
        {SLOT(IFormat, font), SLOT(IFormat, setFont), SLOT(IFormat, numFormat), SLOT(IFormat, setNumFormat),
         SLOT(IFormat, alignH), SLOT(IFormat, setAlignH), SLOT(IFormat, alignV), SLOT(IFormat, setAlignV),
         SLOT(IFormat, wrap), SLOT(IFormat, setWrap), SLOT(IFormat, rotation), SLOT(IFormat, setRotation),
         SLOT(IFormat, indent), SLOT(IFormat, setIndent), SLOT(IFormat, shrinkToFit), SLOT(IFormat, setShrinkToFit),
         SLOT(IFormat, setBorder), SLOT(IFormat, setBorderColor), SLOT(IFormat, borderLeft),
         SLOT(IFormat, setBorderLeft), SLOT(IFormat, borderRight), SLOT(IFormat, setBorderRight),
         SLOT(IFormat, borderTop), SLOT(IFormat, setBorderTop), SLOT(IFormat, borderBottom),
         SLOT(IFormat, setBorderBottom), SLOT(IFormat, borderLeftColor), SLOT(IFormat, setBorderLeftColor),
         SLOT(IFormat, borderRightColor), SLOT(IFormat, setBorderRightColor), SLOT(IFormat, borderTopColor),
         SLOT(IFormat, setBorderTopColor), SLOT(IFormat, borderBottomColor), SLOT(IFormat, setBorderBottomColor),
         SLOT(IFormat, borderDiagonal), SLOT(IFormat, setBorderDiagonal), SLOT(IFormat, borderDiagonalStyle),
         SLOT(IFormat, setBorderDiagonalStyle), SLOT(IFormat, borderDiagonalColor),
         SLOT(IFormat, setBorderDiagonalColor), SLOT(IFormat, fillPattern), SLOT(IFormat, setFillPattern),
         SLOT(IFormat, patternForegroundColor), SLOT(IFormat, setPatternForegroundColor),
         SLOT(IFormat, patternBackgroundColor), SLOT(IFormat, setPatternBackgroundColor), SLOT(IFormat, locked),
         SLOT(IFormat, setLocked), SLOT(IFormat, hidden), SLOT(IFormat, setHidden)},
        0);
    // The private operations follow the destructor (slot 50).
    expectConsecutive({SLOT(IFormatPrivate, rgbMode), SLOT(IFormatPrivate, setRgbMode),
                       SLOT(IFormatPrivate, customNumFormatText)},
                      50 + kDestructorEntries);
}

TEST(EngineInterfaces, FontSlotOrder) {
    // The 16 font operations fill slots 0 to 15 and the destructor takes 16 and 17. The ten has…
    // and rgb-mode operations of IFontPrivate therefore run from slot 18 to 27.
    expectConsecutive({SLOT(IFont, size), SLOT(IFont, setSize), SLOT(IFont, italic), SLOT(IFont, setItalic),
                       SLOT(IFont, strikeOut), SLOT(IFont, setStrikeOut), SLOT(IFont, color), SLOT(IFont, setColor),
                       SLOT(IFont, bold), SLOT(IFont, setBold), SLOT(IFont, script), SLOT(IFont, setScript),
                       SLOT(IFont, underline), SLOT(IFont, setUnderline), SLOT(IFont, name), SLOT(IFont, setName)},
                      0);
    // The private operations follow the destructor (slot 16).
    expectConsecutive({SLOT(IFontPrivate, hasSize), SLOT(IFontPrivate, hasItalic), SLOT(IFontPrivate, hasStrikeOut),
                       SLOT(IFontPrivate, hasColor), SLOT(IFontPrivate, hasBold), SLOT(IFontPrivate, hasScript),
                       SLOT(IFontPrivate, hasUnderline), SLOT(IFontPrivate, hasName), SLOT(IFontPrivate, rgbMode),
                       SLOT(IFontPrivate, setRgbMode)},
                      16 + kDestructorEntries);
}

TEST(EngineInterfaces, FilterSlotOrder) {
    // The autofilter's eight operations fill slots 0 to 7.
    expectConsecutive({SLOT(IAutoFilter, getRef), SLOT(IAutoFilter, setRef), SLOT(IAutoFilter, column),
                       SLOT(IAutoFilter, columnSize), SLOT(IAutoFilter, columnByIndex),
                       SLOT(IAutoFilter, getSortRange), SLOT(IAutoFilter, getSort), SLOT(IAutoFilter, setSort)},
                      0);
    // The probe sitting right after the last operation confirms that IAutoFilter adds no virtual
    // destructor entries.
    EXPECT_EQ(slotOf(&Probe<IAutoFilter>::probe), 8);  // no destructor entries
    // The ten filter-column operations fill slots 0 to 9.
    expectConsecutive({SLOT(IFilterColumn, index), SLOT(IFilterColumn, filterType), SLOT(IFilterColumn, filterSize),
                       SLOT(IFilterColumn, filter), SLOT(IFilterColumn, addFilter), SLOT(IFilterColumn, getTop10),
                       SLOT(IFilterColumn, setTop10), SLOT(IFilterColumn, getCustomFilter),
                       SLOT(IFilterColumn, setCustomFilter), SLOT(IFilterColumn, clear)},
                      0);
    // With no destructor entries, the probe follows the ten operations directly at slot 10.
    EXPECT_EQ(slotOf(&Probe<IFilterColumn>::probe), 10);
}
