// The engine interfaces against their contract: each can be implemented in
// full (a stub overriding every operation compiles and is concrete), and
// each lays its operations out in the fixed slot order both engines share,
// read back from the member-function pointers (Itanium C++ ABI: a pointer to
// a virtual member holds 1 + its byte offset in the vtable).
#include "engine/tabulix.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

using namespace tabulix;

namespace {

class StubBook final : public IBook {
public:
    bool load(const char16_t*, const char16_t*) override { return {}; }
    bool loadSheet(const char16_t*, int, const char16_t*) override { return {}; }
    bool loadPartially(const char16_t*, int, int, int, const char16_t*) override { return {}; }
    bool loadWithoutEmptyCells(const char16_t*) override { return {}; }
    bool loadInfo(const char16_t*) override { return {}; }
    bool save(const char16_t*, bool) override { return {}; }
    bool loadRaw(const char*, unsigned, int, int, int) override { return {}; }
    bool saveRaw(const char**, unsigned*) override { return {}; }
    ISheet* addSheet(const char16_t*, ISheet*) override { return {}; }
    ISheet* insertSheet(int, const char16_t*, ISheet*) override { return {}; }
    ISheet* getSheet(int) override { return {}; }
    const char16_t* getSheetName(int) override { return {}; }
    SheetType sheetType(int) override { return {}; }
    bool moveSheet(int, int) override { return {}; }
    bool delSheet(int) override { return {}; }
    int sheetCount() override { return {}; }
    IFormat* addFormat(IFormat*) override { return {}; }
    IFont* addFont(IFont*) override { return {}; }
    int addCustomNumFormat(const char16_t*) override { return {}; }
    const char16_t* customNumFormat(int) override { return {}; }
    IFormat* format(int) override { return {}; }
    int formatSize() override { return {}; }
    IFont* font(int) override { return {}; }
    int fontSize() override { return {}; }
    double datePack(int, int, int, int, int, int, int) override { return {}; }
    bool dateUnpack(double, int*, int*, int*, int*, int*, int*, int*) override { return {}; }
    Color colorPack(int, int, int) override { return {}; }
    void colorUnpack(Color, int*, int*, int*) override {}
    int activeSheet() override { return {}; }
    void setActiveSheet(int) override {}
    int pictureSize() override { return {}; }
    PictureType getPicture(int, const char**, unsigned*) override { return {}; }
    int addPicture(const char16_t*) override { return {}; }
    int addPictureRaw(const char*, unsigned) override { return {}; }
    int addPictureAsLink(const char16_t*, bool) override { return {}; }
    const char16_t* defaultFont(int*) override { return {}; }
    void setDefaultFont(const char16_t*, int) override {}
    bool refR1C1() override { return {}; }
    void setRefR1C1(bool) override {}
    bool rgbMode() override { return {}; }
    void setRgbMode(bool) override {}
    int version() override { return {}; }
    int biffVersion() override { return {}; }
    bool isDate1904() override { return {}; }
    void setDate1904(bool) override {}
    bool isTemplate() override { return {}; }
    void setTemplate(bool) override {}
    bool setLocale(const char*) override { return {}; }
    const char* errorMessage() override { return {}; }
    void release() override {}
};

class StubSheet final : public ISheet {
public:
    CellType cellType(int, int) override { return {}; }
    bool isFormula(int, int) override { return {}; }
    IFormat* cellFormat(int, int) override { return {}; }
    void setCellFormat(int, int, IFormat*) override {}
    const char16_t* readString(int, int, IFormat**) override { return {}; }
    bool writeString(int, int, const char16_t*, IFormat*, CellType) override { return {}; }
    double readNumber(int, int, IFormat**) override { return {}; }
    bool writeNumber(int, int, double, IFormat*) override { return {}; }
    bool readBool(int, int, IFormat**) override { return {}; }
    bool writeBool(int, int, bool, IFormat*, CellError) override { return {}; }
    bool readBlank(int, int, IFormat**) override { return {}; }
    bool writeBlank(int, int, IFormat*) override { return {}; }
    const char16_t* readFormula(int, int, IFormat**) override { return {}; }
    bool writeFormula(int, int, const char16_t*, IFormat*) override { return {}; }
    bool writeFormulaNumber(int, int, const char16_t*, double, IFormat*) override { return {}; }
    bool writeFormulaString(int, int, const char16_t*, const char16_t*, IFormat*) override { return {}; }
    bool writeFormulaBool(int, int, const char16_t*, bool, IFormat*) override { return {}; }
    const char16_t* readComment(int, int) override { return {}; }
    void writeComment(int, int, const char16_t*, const char16_t*, int, int) override {}
    void removeComment(int, int) override {}
    bool isDate(int, int) override { return {}; }
    CellError readError(int, int) override { return {}; }
    bool writeError(int, int, CellError, IFormat*) override { return {}; }
    double colWidth(int) override { return {}; }
    double rowHeight(int) override { return {}; }
    bool setCol(int, int, double, IFormat*, bool) override { return {}; }
    bool setRow(int, double, IFormat*, bool) override { return {}; }
    bool rowHidden(int) override { return {}; }
    bool setRowHidden(int, bool) override { return {}; }
    bool colHidden(int) override { return {}; }
    bool setColHidden(int, bool) override { return {}; }
    bool getMerge(int, int, int*, int*, int*, int*) override { return {}; }
    bool setMerge(int, int, int, int) override { return {}; }
    bool delMerge(int, int) override { return {}; }
    int mergeSize() override { return {}; }
    bool merge(int, int*, int*, int*, int*) override { return {}; }
    bool delMergeByIndex(int) override { return {}; }
    int pictureSize() override { return {}; }
    int getPicture(int, int*, int*, int*, int*, int*, int*, int*, int*, PicturePosition*) override { return {}; }
    void setPicture(int, int, int, double, int, int, PicturePosition) override {}
    void setPicture2(int, int, int, int, int, int, int, PicturePosition) override {}
    int getHorzPageBreak(int) override { return {}; }
    int getHorzPageBreakSize() override { return {}; }
    int getVertPageBreak(int) override { return {}; }
    int getVertPageBreakSize() override { return {}; }
    bool setHorzPageBreak(int, bool) override { return {}; }
    bool setVertPageBreak(int, bool) override { return {}; }
    void split(int, int) override {}
    bool splitInfo(int*, int*) override { return {}; }
    bool groupRows(int, int, bool) override { return {}; }
    bool groupCols(int, int, bool) override { return {}; }
    bool groupSummaryBelow() override { return {}; }
    void setGroupSummaryBelow(bool) override {}
    bool groupSummaryRight() override { return {}; }
    void setGroupSummaryRight(bool) override {}
    bool clear(int, int, int, int) override { return {}; }
    bool insertCol(int, int, bool) override { return {}; }
    bool insertRow(int, int, bool) override { return {}; }
    bool removeCol(int, int, bool) override { return {}; }
    bool removeRow(int, int, bool) override { return {}; }
    bool copyCell(int, int, int, int) override { return {}; }
    int firstRow() override { return {}; }
    int lastRow() override { return {}; }
    int firstCol() override { return {}; }
    int lastCol() override { return {}; }
    bool displayGridlines() override { return {}; }
    void setDisplayGridlines(bool) override {}
    bool printGridlines() override { return {}; }
    void setPrintGridlines(bool) override {}
    int zoom() override { return {}; }
    void setZoom(int) override {}
    int printZoom() override { return {}; }
    void setPrintZoom(int) override {}
    bool getPrintFit(int*, int*) override { return {}; }
    void setPrintFit(int, int) override {}
    bool landscape() override { return {}; }
    void setLandscape(bool) override {}
    Paper paper() override { return {}; }
    void setPaper(Paper) override {}
    const char16_t* header() override { return {}; }
    bool setHeader(const char16_t*, double) override { return {}; }
    double headerMargin() override { return {}; }
    const char16_t* footer() override { return {}; }
    bool setFooter(const char16_t*, double) override { return {}; }
    double footerMargin() override { return {}; }
    bool hCenter() override { return {}; }
    void setHCenter(bool) override {}
    bool vCenter() override { return {}; }
    void setVCenter(bool) override {}
    double marginLeft() override { return {}; }
    void setMarginLeft(double) override {}
    double marginRight() override { return {}; }
    void setMarginRight(double) override {}
    double marginTop() override { return {}; }
    void setMarginTop(double) override {}
    double marginBottom() override { return {}; }
    void setMarginBottom(double) override {}
    bool printRowCol() override { return {}; }
    void setPrintRowCol(bool) override {}
    bool printRepeatRows(int*, int*) override { return {}; }
    void setPrintRepeatRows(int, int) override {}
    bool printRepeatCols(int*, int*) override { return {}; }
    void setPrintRepeatCols(int, int) override {}
    bool printArea(int*, int*, int*, int*) override { return {}; }
    void setPrintArea(int, int, int, int) override {}
    void clearPrintRepeats() override {}
    void clearPrintArea() override {}
    bool getNamedRange(const char16_t*, int*, int*, int*, int*, int, bool*) override { return {}; }
    bool setNamedRange(const char16_t*, int, int, int, int, int, bool) override { return {}; }
    bool delNamedRange(const char16_t*, int) override { return {}; }
    int namedRangeSize() override { return {}; }
    const char16_t* namedRange(int, int*, int*, int*, int*, int*, bool*) override { return {}; }
    int tableSize() override { return {}; }
    const char16_t* table(int, int*, int*, int*, int*, int*, int*) override { return {}; }
    int hyperlinkSize() override { return {}; }
    const char16_t* hyperlink(int, int*, int*, int*, int*) override { return {}; }
    bool delHyperlink(int) override { return {}; }
    void addHyperlink(const char16_t*, int, int, int, int) override {}
    IAutoFilter* autoFilter() override { return {}; }
    void applyFilter() override {}
    void removeFilter() override {}
    const char16_t* name() override { return {}; }
    void setName(const char16_t*) override {}
    bool protect() override { return {}; }
    void setProtect(bool, const char16_t*, EnhancedProtection) override {}
    SheetState hidden() override { return {}; }
    bool setHidden(SheetState) override { return {}; }
    void getTopLeftView(int*, int*) override {}
    void setTopLeftView(int, int) override {}
    bool rightToLeft() override { return {}; }
    void setRightToLeft(bool) override {}
    void setAutoFitArea(int, int, int, int) override {}
    void addrToRowCol(const char16_t*, int*, int*, bool*, bool*) override {}
    const char16_t* rowColToAddr(int, int, bool, bool) override { return {}; }
    void setTabColor(int, int, int) override {}
    void setTabColor(Color) override {}
    bool addIgnoredError(int, int, int, int, IgnoredError) override { return {}; }
    void addDataValidation(ValidationType, ValidationOperator, int, int, int, int, const char16_t*,
        const char16_t*, bool, bool, bool, bool, const char16_t*, const char16_t*, const char16_t*,
        const char16_t*, ValidationErrorStyle) override {}
    void addDataValidationDouble(ValidationType, ValidationOperator, int, int, int, int, double, double,
        bool, bool, bool, bool, const char16_t*, const char16_t*, const char16_t*, const char16_t*,
        ValidationErrorStyle) override {}
    void removeDataValidations() override {}
};

class StubFormat final : public IFormatPrivate {
public:
    IFont* font() override { return {}; }
    bool setFont(IFont*) override { return {}; }
    int numFormat() override { return {}; }
    void setNumFormat(int) override {}
    AlignH alignH() override { return {}; }
    void setAlignH(AlignH) override {}
    AlignV alignV() override { return {}; }
    void setAlignV(AlignV) override {}
    bool wrap() override { return {}; }
    void setWrap(bool) override {}
    int rotation() override { return {}; }
    bool setRotation(int) override { return {}; }
    int indent() override { return {}; }
    void setIndent(int) override {}
    bool shrinkToFit() override { return {}; }
    void setShrinkToFit(bool) override {}
    void setBorder(BorderStyle) override {}
    void setBorderColor(Color) override {}
    BorderStyle borderLeft() override { return {}; }
    void setBorderLeft(BorderStyle) override {}
    BorderStyle borderRight() override { return {}; }
    void setBorderRight(BorderStyle) override {}
    BorderStyle borderTop() override { return {}; }
    void setBorderTop(BorderStyle) override {}
    BorderStyle borderBottom() override { return {}; }
    void setBorderBottom(BorderStyle) override {}
    Color borderLeftColor() override { return {}; }
    void setBorderLeftColor(Color) override {}
    Color borderRightColor() override { return {}; }
    void setBorderRightColor(Color) override {}
    Color borderTopColor() override { return {}; }
    void setBorderTopColor(Color) override {}
    Color borderBottomColor() override { return {}; }
    void setBorderBottomColor(Color) override {}
    BorderDiagonal borderDiagonal() override { return {}; }
    void setBorderDiagonal(BorderDiagonal) override {}
    BorderStyle borderDiagonalStyle() override { return {}; }
    void setBorderDiagonalStyle(BorderStyle) override {}
    Color borderDiagonalColor() override { return {}; }
    void setBorderDiagonalColor(Color) override {}
    FillPattern fillPattern() override { return {}; }
    void setFillPattern(FillPattern) override {}
    Color patternForegroundColor() override { return {}; }
    void setPatternForegroundColor(Color) override {}
    Color patternBackgroundColor() override { return {}; }
    void setPatternBackgroundColor(Color) override {}
    bool locked() override { return {}; }
    void setLocked(bool) override {}
    bool hidden() override { return {}; }
    void setHidden(bool) override {}
    bool rgbMode() override { return {}; }
    void setRgbMode(bool) override {}
    const char16_t* customNumFormatText() override { return {}; }
};

class StubFont final : public IFontPrivate {
public:
    int size() override { return {}; }
    void setSize(int) override {}
    bool italic() override { return {}; }
    void setItalic(bool) override {}
    bool strikeOut() override { return {}; }
    void setStrikeOut(bool) override {}
    Color color() override { return {}; }
    void setColor(Color) override {}
    bool bold() override { return {}; }
    void setBold(bool) override {}
    Script script() override { return {}; }
    void setScript(Script) override {}
    Underline underline() override { return {}; }
    void setUnderline(Underline) override {}
    const char16_t* name() override { return {}; }
    bool setName(const char16_t*) override { return {}; }
    bool hasSize() override { return {}; }
    bool hasItalic() override { return {}; }
    bool hasStrikeOut() override { return {}; }
    bool hasColor() override { return {}; }
    bool hasBold() override { return {}; }
    bool hasScript() override { return {}; }
    bool hasUnderline() override { return {}; }
    bool hasName() override { return {}; }
    bool rgbMode() override { return {}; }
    void setRgbMode(bool) override {}
};

class StubFilterColumn final : public IFilterColumn {
public:
    int index() override { return {}; }
    FilterType filterType() override { return {}; }
    int filterSize() override { return {}; }
    const char16_t* filter(int) override { return {}; }
    void addFilter(const char16_t*) override {}
    bool getTop10(double*, bool*, bool*) override { return {}; }
    void setTop10(double, bool, bool) override {}
    bool getCustomFilter(Operator*, const char16_t**, Operator*, const char16_t**, bool*) override { return {}; }
    void setCustomFilter(Operator, const char16_t*, Operator, const char16_t*, bool) override {}
    void clear() override {}
};

class StubAutoFilter final : public IAutoFilter {
public:
    bool getRef(int*, int*, int*, int*) override { return {}; }
    void setRef(int, int, int, int) override {}
    IFilterColumn* column(int) override { return {}; }
    int columnSize() override { return {}; }
    IFilterColumn* columnByIndex(int) override { return {}; }
    bool getSortRange(int*, int*, int*, int*) override { return {}; }
    bool getSort(int*, bool*) override { return {}; }
    bool setSort(int, bool) override { return {}; }
};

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
static_assert(!std::is_destructible_v<IAutoFilter> && !std::is_destructible_v<IFilterColumn>);

// The vtable index of a virtual member function.
template <class M>
std::ptrdiff_t slotOf(M member) {
    static_assert(sizeof(M) == 2 * sizeof(std::uintptr_t));
    std::uintptr_t words[2];
    std::memcpy(words, &member, sizeof words);
    if (words[0] % sizeof(void*) != 1) return -1;  // not a virtual member
    return static_cast<std::ptrdiff_t>((words[0] - 1) / sizeof(void*));
}

struct Slot {
    const char* name;
    std::ptrdiff_t slot;
};

#define SLOT(cls, op) Slot{#op, slotOf(&cls::op)}

// Checks that the operations take consecutive slots from the first one on.
void expectConsecutive(const std::vector<Slot>& slots, std::ptrdiff_t first) {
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
    EXPECT_EQ(slotOf(&IBook::rgbMode), 39);
    EXPECT_EQ(slotOf(&Probe<IBook>::probe), 50 + kDestructorEntries);  // the destructor is slot 50, the last
}

TEST(EngineInterfaces, SheetSlotOrder) {
    using SetTabColorRgb = void (ISheet::*)(int, int, int);
    using SetTabColorIndex = void (ISheet::*)(Color);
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
    EXPECT_EQ(slotOf(&ISheet::setAutoFitArea), 131);
    EXPECT_EQ(slotOf(&Probe<ISheet>::probe), 140 + kDestructorEntries);  // the destructor is slot 140
}

TEST(EngineInterfaces, FormatSlotOrder) {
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
    expectConsecutive({SLOT(IAutoFilter, getRef), SLOT(IAutoFilter, setRef), SLOT(IAutoFilter, column),
                       SLOT(IAutoFilter, columnSize), SLOT(IAutoFilter, columnByIndex),
                       SLOT(IAutoFilter, getSortRange), SLOT(IAutoFilter, getSort), SLOT(IAutoFilter, setSort)},
                      0);
    EXPECT_EQ(slotOf(&Probe<IAutoFilter>::probe), 8);  // no destructor entries
    expectConsecutive({SLOT(IFilterColumn, index), SLOT(IFilterColumn, filterType), SLOT(IFilterColumn, filterSize),
                       SLOT(IFilterColumn, filter), SLOT(IFilterColumn, addFilter), SLOT(IFilterColumn, getTop10),
                       SLOT(IFilterColumn, setTop10), SLOT(IFilterColumn, getCustomFilter),
                       SLOT(IFilterColumn, setCustomFilter), SLOT(IFilterColumn, clear)},
                      0);
    EXPECT_EQ(slotOf(&Probe<IFilterColumn>::probe), 10);
}
