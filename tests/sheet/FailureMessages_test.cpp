// Every operation of a book, its sheets, formats, fonts and auto filter that
// answers with a failure value (false, null, -1, an error type) says why in
// the book's message: never "ok". Each is driven with arguments off the grid,
// indexes out of range, things that are not there and texts it refuses, in
// both engines.
#include "engine/tabulix.h"
#include "tests/support/BookEngines.h"
#include "tests/support/BookPtr.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace tabulix;

namespace {

// A book with one sheet holding a number, a text and a formula, a format and
// a font of its own, and a second book whose format and font are foreign.
struct Side {
    // Both books come from the same engine. Column 0 holds a number in row 0, a text in row 1 and
    // a formula in row 2; rows 4 and 5 stay empty for calls that write or read nothing. The
    // foreign format and font are added to other, so handing them to book tests refusing what
    // belongs to another book.
    explicit Side(const ledgerline::test::BookEngine& engine) : book(engine.make()), other(engine.make()) {
        sheet = book->addSheet(u"Sheet1", nullptr);
        sheet->writeNumber(0, 0, 1, nullptr);
        sheet->writeString(1, 0, u"text", nullptr, TypeString);
        sheet->writeFormula(2, 0, u"A1+1", nullptr);
        format = book->addFormat(nullptr);
        font = book->addFont(nullptr);
        foreignFormat = other->addFormat(nullptr);
        foreignFont = other->addFont(nullptr);
    }
    // The message is always read from book, never from other, so a message a call sets on other is
    // not what is checked.
    std::string message() const { return book->errorMessage(); }

    // other is a member, so the book the foreign format, font and sheets came from lives as long
    // as the Side.
    ledgerline::test::BookPtr book, other;
    // Taken from the addSheet in the constructor; every sheet call in the lists reaches the sheet
    // through this pointer.
    ISheet* sheet = nullptr;
    // A format of book's own, used where only another argument should make the call fail.
    IFormat* format = nullptr;
    // A font of book's own, the one the font name cases rename.
    IFont* font = nullptr;
    IFormat* foreignFormat = nullptr;
    IFont* foreignFont = nullptr;
};

// A call and whether what it answered is a failure value.
struct Call {
    // The name printed when this call fails while the message reads "ok".
    const char* what;
    // True when the call answered its failure value. A call that did not fail is not looked at, so
    // a case that succeeds in one engine is passed over rather than reported.
    std::function<bool(Side&)> failed;
};

// Each lambda turns the call's answer into a failure test: "!" for a pointer or bool, a comparison
// for a number or a type. Missing files lie under a root folder that does not exist, and "Sheet1"
// is already taken by the Side's sheet. Index 9 is past the end of a book with one sheet. The
// sheets to copy are added to the other book.
const Call bookCalls[] = {
    {"load of a missing file", [](Side& s) { return !s.book->load(u"/nonexistent/missing.file", nullptr); }},
    {"loadSheet of a missing file", [](Side& s) { return !s.book->loadSheet(u"/nonexistent/missing.file", 0, nullptr); }},
    {"loadPartially of a missing file",
     [](Side& s) { return !s.book->loadPartially(u"/nonexistent/missing.file", 0, 0, 5, nullptr); }},
    {"loadWithoutEmptyCells of a missing file",
     [](Side& s) { return !s.book->loadWithoutEmptyCells(u"/nonexistent/missing.file"); }},
    {"loadInfo of a missing file", [](Side& s) { return !s.book->loadInfo(u"/nonexistent/missing.file"); }},
    {"load of a null name", [](Side& s) { return !s.book->load(nullptr, nullptr); }},
    {"save to a missing folder", [](Side& s) { return !s.book->save(u"/nonexistent/dir/out.file", false); }},
    {"save to a null name", [](Side& s) { return !s.book->save(nullptr, false); }},
    {"loadRaw of nothing", [](Side& s) { return !s.book->loadRaw(nullptr, 0, -1, -1, -1); }},
    {"loadRaw of garbage", [](Side& s) { return !s.book->loadRaw("garbage!", 8, -1, -1, -1); }},
    {"saveRaw to null places", [](Side& s) { return !s.book->saveRaw(nullptr, nullptr); }},
    {"addSheet with a taken name", [](Side& s) { return !s.book->addSheet(u"Sheet1", nullptr); }},
    {"addSheet with an empty name", [](Side& s) { return !s.book->addSheet(u"", nullptr); }},
    {"addSheet with a null name", [](Side& s) { return !s.book->addSheet(nullptr, nullptr); }},
    {"addSheet with a bad character", [](Side& s) { return !s.book->addSheet(u"a/b", nullptr); }},
    {"insertSheet past the end", [](Side& s) { return !s.book->insertSheet(9, u"New", nullptr); }},
    {"insertSheet before the first", [](Side& s) { return !s.book->insertSheet(-2, u"New", nullptr); }},
    {"getSheet past the end", [](Side& s) { return !s.book->getSheet(9); }},
    {"getSheet before the first", [](Side& s) { return !s.book->getSheet(-1); }},
    {"getSheetName past the end", [](Side& s) { return !s.book->getSheetName(9); }},
    {"getSheetName before the first", [](Side& s) { return !s.book->getSheetName(-1); }},
    {"sheetType past the end", [](Side& s) { return s.book->sheetType(9) == SheetTypeUnknown; }},
    {"addSheet copying a foreign sheet",
     [](Side& s) { return !s.book->addSheet(u"Copy", s.other->addSheet(u"Theirs", nullptr)); }},
    {"insertSheet copying a foreign sheet",
     [](Side& s) { return !s.book->insertSheet(0, u"Copy", s.other->addSheet(u"Theirs", nullptr)); }},
    {"moveSheet past the end", [](Side& s) { return !s.book->moveSheet(0, 9); }},
    {"moveSheet from nowhere", [](Side& s) { return !s.book->moveSheet(-1, 0); }},
    {"delSheet past the end", [](Side& s) { return !s.book->delSheet(9); }},
    {"addFormat of a foreign format", [](Side& s) { return !s.book->addFormat(s.foreignFormat); }},
    {"addFont of a foreign font", [](Side& s) { return !s.book->addFont(s.foreignFont); }},
    {"addCustomNumFormat of null", [](Side& s) { return s.book->addCustomNumFormat(nullptr) <= 0; }},
    {"addCustomNumFormat of nothing", [](Side& s) { return s.book->addCustomNumFormat(u"") <= 0; }},
    {"customNumFormat of an unknown id", [](Side& s) { return !s.book->customNumFormat(999); }},
    {"customNumFormat of -1", [](Side& s) { return !s.book->customNumFormat(-1); }},
    {"format past the end", [](Side& s) { return !s.book->format(9999); }},
    {"format before the first", [](Side& s) { return !s.book->format(-1); }},
    {"font past the end", [](Side& s) { return !s.book->font(9999); }},
    {"font before the first", [](Side& s) { return !s.book->font(-1); }},
    {"datePack of month 13", [](Side& s) { return s.book->datePack(2020, 13, 40, 0, 0, 0, 0) == 0; }},
    {"datePack of year 20000", [](Side& s) { return s.book->datePack(20000, 1, 1, 0, 0, 0, 0) == 0; }},
    {"dateUnpack of -1",
     [](Side& s) { return !s.book->dateUnpack(-1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); }},
    {"dateUnpack of a huge serial",
     [](Side& s) { return !s.book->dateUnpack(1e12, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); }},
    {"getPicture past the end",
     [](Side& s) {
         // The out-parameters point at locals, so only the index can be at fault.
         const char* data = nullptr;
         unsigned size = 0;
         return s.book->getPicture(9, &data, &size) == PictureTypeError;
     }},
    {"addPicture of a missing file", [](Side& s) { return s.book->addPicture(u"/nonexistent/pic.png") < 0; }},
    {"addPicture of a null name", [](Side& s) { return s.book->addPicture(nullptr) < 0; }},
    {"addPictureRaw of nothing", [](Side& s) { return s.book->addPictureRaw(nullptr, 0) < 0; }},
    {"addPictureRaw of garbage", [](Side& s) { return s.book->addPictureRaw("garbage!", 8) < 0; }},
    {"addPictureAsLink of a null name", [](Side& s) { return s.book->addPictureAsLink(nullptr, false) < 0; }},
    {"addPictureAsLink of a missing file",
     [](Side& s) { return s.book->addPictureAsLink(u"/nonexistent/pic.png", true) < 0; }},
    {"setLocale of null", [](Side& s) { return !s.book->setLocale(nullptr); }},
    {"setLocale of an unknown locale", [](Side& s) { return !s.book->setLocale("xx_NOWHERE.bogus"); }},
};

// Each case picks the cell that makes its call fail: the number at 0,0, the text at 1,0, the
// formula at 2,0, the empty cell 5,5 or the free row 4. Wrong-way-round cases put the first row or
// column past the last, e.g. rows 3 to 2. Header and footer texts are 300 characters long. Indexes
// 9 and -1 address the sheet's lists past their end or before their start.
const Call sheetCalls[] = {
    {"cellType off the grid", [](Side& s) { return s.sheet->cellType(-1, 0) == TypeEmpty; }},
    {"isFormula off the grid", [](Side& s) { return !s.sheet->isFormula(0, -1); }},
    {"isDate off the grid", [](Side& s) { return !s.sheet->isDate(-1, 0); }},
    {"readNumber off the grid", [](Side& s) { return s.sheet->readNumber(-1, 0, nullptr) == 0; }},
    {"readNumber of a text", [](Side& s) { return s.sheet->readNumber(1, 0, nullptr) == 0; }},
    {"readNumber of an empty cell", [](Side& s) { return s.sheet->readNumber(5, 5, nullptr) == 0; }},
    {"readBool off the grid", [](Side& s) { return !s.sheet->readBool(-1, 0, nullptr); }},
    {"readBool of a text", [](Side& s) { return !s.sheet->readBool(1, 0, nullptr); }},
    {"readBlank off the grid", [](Side& s) { return !s.sheet->readBlank(-1, 0, nullptr); }},
    {"readBlank of a number", [](Side& s) { return !s.sheet->readBlank(0, 0, nullptr); }},
    {"readError of a number", [](Side& s) { return s.sheet->readError(0, 0) == TypeErrorNone; }},
    {"rowHidden off the grid", [](Side& s) { return !s.sheet->rowHidden(-1); }},
    {"colHidden off the grid", [](Side& s) { return !s.sheet->colHidden(-1); }},
    {"cellFormat off the grid", [](Side& s) { return !s.sheet->cellFormat(-1, 0); }},
    {"readString off the grid", [](Side& s) { return !s.sheet->readString(-1, 0, nullptr); }},
    {"readString of an empty cell", [](Side& s) { return !s.sheet->readString(5, 5, nullptr); }},
    {"readString of a number", [](Side& s) { return !s.sheet->readString(0, 0, nullptr); }},
    {"writeString off the grid", [](Side& s) { return !s.sheet->writeString(-1, 0, u"x", nullptr, TypeString); }},
    {"writeString with a foreign format",
     [](Side& s) { return !s.sheet->writeString(4, 0, u"x", s.foreignFormat, TypeString); }},
    {"writeNumber off the grid", [](Side& s) { return !s.sheet->writeNumber(0, -1, 1, nullptr); }},
    {"writeBool off the grid", [](Side& s) { return !s.sheet->writeBool(-1, 0, true, nullptr, TypeErrorNone); }},
    {"writeBlank off the grid", [](Side& s) { return !s.sheet->writeBlank(-1, 0, s.format); }},
    {"writeBlank without a format", [](Side& s) { return !s.sheet->writeBlank(4, 0, nullptr); }},
    {"readFormula off the grid", [](Side& s) { return !s.sheet->readFormula(-1, 0, nullptr); }},
    {"readFormula of a number", [](Side& s) { return !s.sheet->readFormula(0, 0, nullptr); }},
    {"readFormula of an empty cell", [](Side& s) { return !s.sheet->readFormula(5, 5, nullptr); }},
    {"writeFormula off the grid", [](Side& s) { return !s.sheet->writeFormula(-1, 0, u"1+1", nullptr); }},
    {"writeFormula of broken text", [](Side& s) { return !s.sheet->writeFormula(4, 0, u"1+", nullptr); }},
    {"writeFormula of null", [](Side& s) { return !s.sheet->writeFormula(4, 0, nullptr, nullptr); }},
    {"writeFormulaNumber of broken text",
     [](Side& s) { return !s.sheet->writeFormulaNumber(4, 0, u"SUM(", 1, nullptr); }},
    {"writeFormulaString of broken text",
     [](Side& s) { return !s.sheet->writeFormulaString(4, 0, u"SUM(", u"x", nullptr); }},
    {"writeFormulaBool of broken text",
     [](Side& s) { return !s.sheet->writeFormulaBool(4, 0, u"SUM(", true, nullptr); }},
    {"readComment off the grid", [](Side& s) { return !s.sheet->readComment(-1, 0); }},
    {"readComment of a cell without one", [](Side& s) { return !s.sheet->readComment(0, 0); }},
    {"readError off the grid", [](Side& s) { return s.sheet->readError(-1, 0) == TypeErrorNone; }},
    {"writeError off the grid", [](Side& s) { return !s.sheet->writeError(-1, 0, TypeErrorNA, nullptr); }},
    {"colWidth off the grid", [](Side& s) { return s.sheet->colWidth(-1) < 0; }},
    {"rowHeight off the grid", [](Side& s) { return s.sheet->rowHeight(-1) < 0; }},
    {"setRowHidden off the grid", [](Side& s) { return !s.sheet->setRowHidden(-1, true); }},
    {"setColHidden off the grid", [](Side& s) { return !s.sheet->setColHidden(-1, true); }},
    {"getMerge off the grid", [](Side& s) { return !s.sheet->getMerge(-1, 0, nullptr, nullptr, nullptr, nullptr); }},
    {"getMerge of an unmerged cell",
     [](Side& s) { return !s.sheet->getMerge(0, 0, nullptr, nullptr, nullptr, nullptr); }},
    {"setMerge off the grid", [](Side& s) { return !s.sheet->setMerge(-1, 2, 0, 1); }},
    {"setMerge the wrong way round", [](Side& s) { return !s.sheet->setMerge(3, 2, 0, 1); }},
    {"delMerge of an unmerged cell", [](Side& s) { return !s.sheet->delMerge(0, 0); }},
    {"merge past the end", [](Side& s) { return !s.sheet->merge(9, nullptr, nullptr, nullptr, nullptr); }},
    {"delMergeByIndex past the end", [](Side& s) { return !s.sheet->delMergeByIndex(9); }},
    {"merge before the first", [](Side& s) { return !s.sheet->merge(-1, nullptr, nullptr, nullptr, nullptr); }},
    {"delMergeByIndex before the first", [](Side& s) { return !s.sheet->delMergeByIndex(-1); }},
    {"getPicture past the end",
     [](Side& s) {
         // All nine out-pointers are null, so only the index past the end is at fault; a negative
         // answer counts as the failure.
         return s.sheet->getPicture(9, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    nullptr) < 0;
     }},
    {"getPicture before the first",
     [](Side& s) {
         // The same call with index -1, before the first picture.
         return s.sheet->getPicture(-1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    nullptr) < 0;
     }},
    {"getHorzPageBreak past the end", [](Side& s) { return s.sheet->getHorzPageBreak(9) < 0; }},
    {"getHorzPageBreak before the first", [](Side& s) { return s.sheet->getHorzPageBreak(-1) < 0; }},
    {"getVertPageBreak past the end", [](Side& s) { return s.sheet->getVertPageBreak(9) < 0; }},
    {"setHorzPageBreak off the grid", [](Side& s) { return !s.sheet->setHorzPageBreak(-1, true); }},
    {"setVertPageBreak off the grid", [](Side& s) { return !s.sheet->setVertPageBreak(-1, true); }},
    {"splitInfo without a split", [](Side& s) { return !s.sheet->splitInfo(nullptr, nullptr); }},
    {"groupRows off the grid", [](Side& s) { return !s.sheet->groupRows(-1, 2, false); }},
    {"groupRows the wrong way round", [](Side& s) { return !s.sheet->groupRows(5, 2, false); }},
    {"groupCols off the grid", [](Side& s) { return !s.sheet->groupCols(-1, 2, false); }},
    {"groupCols the wrong way round", [](Side& s) { return !s.sheet->groupCols(5, 2, false); }},
    {"clear the wrong way round", [](Side& s) { return !s.sheet->clear(3, 2, 0, 1); }},
    {"insertRow off the grid", [](Side& s) { return !s.sheet->insertRow(-1, 2, false); }},
    {"insertCol the wrong way round", [](Side& s) { return !s.sheet->insertCol(3, 2, false); }},
    {"removeRow the wrong way round", [](Side& s) { return !s.sheet->removeRow(3, 2, false); }},
    {"removeCol off the grid", [](Side& s) { return !s.sheet->removeCol(0, 70000, false); }},
    {"copyCell off the grid", [](Side& s) { return !s.sheet->copyCell(-1, 0, 3, 3); }},
    {"copyCell onto no cell", [](Side& s) { return !s.sheet->copyCell(0, 0, 3, -3); }},
    {"setHeader too long",
     [](Side& s) { return !s.sheet->setHeader(std::u16string(300, u'x').c_str(), 0.3); }},
    {"setFooter too long",
     [](Side& s) { return !s.sheet->setFooter(std::u16string(300, u'x').c_str(), 0.3); }},
    {"printRepeatRows without any", [](Side& s) { return !s.sheet->printRepeatRows(nullptr, nullptr); }},
    {"printRepeatCols without any", [](Side& s) { return !s.sheet->printRepeatCols(nullptr, nullptr); }},
    {"printArea without one", [](Side& s) { return !s.sheet->printArea(nullptr, nullptr, nullptr, nullptr); }},
    {"getNamedRange of a missing name",
     [](Side& s) { return !s.sheet->getNamedRange(u"Missing", nullptr, nullptr, nullptr, nullptr, -1, nullptr); }},
    {"getNamedRange of null",
     [](Side& s) { return !s.sheet->getNamedRange(nullptr, nullptr, nullptr, nullptr, nullptr, -1, nullptr); }},
    {"setNamedRange off the grid", [](Side& s) { return !s.sheet->setNamedRange(u"Name", -5, 2, 0, 0, -1, false); }},
    {"setNamedRange of a bad name", [](Side& s) { return !s.sheet->setNamedRange(u"A1", 0, 2, 0, 0, -1, false); }},
    {"setNamedRange of an unknown scope",
     [](Side& s) { return !s.sheet->setNamedRange(u"Name", 0, 2, 0, 0, 9, false); }},
    {"delNamedRange of a missing name", [](Side& s) { return !s.sheet->delNamedRange(u"Missing", -1); }},
    {"namedRange past the end",
     [](Side& s) { return !s.sheet->namedRange(9, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); }},
    {"table past the end",
     [](Side& s) { return !s.sheet->table(9, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); }},
    {"table before the first",
     [](Side& s) { return !s.sheet->table(-1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); }},
    {"namedRange before the first",
     [](Side& s) { return !s.sheet->namedRange(-1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); }},
    {"hyperlink past the end", [](Side& s) { return !s.sheet->hyperlink(9, nullptr, nullptr, nullptr, nullptr); }},
    {"hyperlink before the first", [](Side& s) { return !s.sheet->hyperlink(-1, nullptr, nullptr, nullptr, nullptr); }},
    {"delHyperlink before the first", [](Side& s) { return !s.sheet->delHyperlink(-1); }},
    {"delHyperlink past the end", [](Side& s) { return !s.sheet->delHyperlink(9); }},
    {"setHidden of an unknown state", [](Side& s) { return !s.sheet->setHidden(SheetState(7)); }},
    {"setHidden of the only visible sheet", [](Side& s) { return !s.sheet->setHidden(SheetStateHidden); }},
    {"addIgnoredError off the grid", [](Side& s) { return !s.sheet->addIgnoredError(-1, 0, 2, 2, IgnoredErrorEvalError); }},
    {"addIgnoredError the wrong way round",
     [](Side& s) { return !s.sheet->addIgnoredError(5, 0, 2, 2, IgnoredErrorEvalError); }},
    {"rowColToAddr off the grid", [](Side& s) { return !s.sheet->rowColToAddr(-1, 0, true, true); }},
    {"rowColToAddr past the last column", [](Side& s) { return !s.sheet->rowColToAddr(0, 99999, true, true); }},
};

// The format and font are book's own, and the message is still read from book. These setters must
// therefore leave their reason in the book that owns them. Rotations of 500 and -91, and font
// names that are null, empty or 300 characters long, are the refused inputs.
const Call formatAndFontCalls[] = {
    {"setFont of null", [](Side& s) { return !s.format->setFont(nullptr); }},
    {"setFont of a foreign font", [](Side& s) { return !s.format->setFont(s.foreignFont); }},
    {"setRotation of 500", [](Side& s) { return !s.format->setRotation(500); }},
    {"setRotation of -91", [](Side& s) { return !s.format->setRotation(-91); }},
    {"font setName of null", [](Side& s) { return !s.font->setName(nullptr); }},
    {"font setName of nothing", [](Side& s) { return !s.font->setName(u""); }},
    {"font setName too long", [](Side& s) { return !s.font->setName(std::u16string(300, u'x').c_str()); }},
};

// Most cases first give the filter rows 0-5 and columns 0-2 with setRef, so column 1 lies inside
// and column 7 past it. The message is read after the last call, so if the getter left the message
// alone, setRef's message would be the one checked.
const Call filterCalls[] = {
    {"getRef without a range", [](Side& s) { return !s.sheet->autoFilter()->getRef(nullptr, nullptr, nullptr, nullptr); }},
    {"column without a range", [](Side& s) { return !s.sheet->autoFilter()->column(0); }},
    {"columnByIndex past the end", [](Side& s) { return !s.sheet->autoFilter()->columnByIndex(9); }},
    {"getSortRange without a sort",
     [](Side& s) {
         // setRef's answer is not checked; the case rests on the getter below.
         s.sheet->autoFilter()->setRef(0, 5, 0, 2);
         return !s.sheet->autoFilter()->getSortRange(nullptr, nullptr, nullptr, nullptr);
     }},
    {"getSort without a sort",
     [](Side& s) {
         s.sheet->autoFilter()->setRef(0, 5, 0, 2);
         // These are filled only if a sort exists; the case looks at the answer alone.
         int index = 0;
         bool descending = false;
         return !s.sheet->autoFilter()->getSort(&index, &descending);
     }},
    {"setSort past the range",
     [](Side& s) {
         // Index 7 is past the three columns of the range.
         s.sheet->autoFilter()->setRef(0, 5, 0, 2);
         return !s.sheet->autoFilter()->setSort(7, false);
     }},
    {"column past the range",
     [](Side& s) {
         s.sheet->autoFilter()->setRef(0, 5, 0, 2);
         // Column 7 lies outside columns 0-2, and a null answer is the failure.
         return !s.sheet->autoFilter()->column(7);
     }},
    {"filter column: filter past the end",
     [](Side& s) {
         // The column has no filters yet, so index 3 is past the end.
         s.sheet->autoFilter()->setRef(0, 5, 0, 2);
         return !s.sheet->autoFilter()->column(1)->filter(3);
     }},
    {"filter column: filter before the first",
     [](Side& s) {
         // Index -1 is before the first filter of the same empty column.
         s.sheet->autoFilter()->setRef(0, 5, 0, 2);
         return !s.sheet->autoFilter()->column(1)->filter(-1);
     }},
    {"columnByIndex before the first", [](Side& s) { return !s.sheet->autoFilter()->columnByIndex(-1); }},
    {"filter column: getTop10 without one",
     [](Side& s) {
         // No top-N filter has been set on column 1, so every out-pointer can stay null.
         s.sheet->autoFilter()->setRef(0, 5, 0, 2);
         return !s.sheet->autoFilter()->column(1)->getTop10(nullptr, nullptr, nullptr);
     }},
    {"filter column: getCustomFilter without one",
     [](Side& s) {
         s.sheet->autoFilter()->setRef(0, 5, 0, 2);
         return !s.sheet->autoFilter()->column(1)->getCustomFilter(nullptr, nullptr, nullptr, nullptr, nullptr);
     }},
    {"filter column: getCustomFilter of a list without comparisons",
     [](Side& s) {
         s.sheet->autoFilter()->setRef(0, 5, 0, 2);
         // Column 1 lies within the range; the setter below is not checked, only the getter after
         // it.
         IFilterColumn* column = s.sheet->autoFilter()->column(1);
         // Both comparisons are given no value, so there is nothing for getCustomFilter to return.
         column->setCustomFilter(OperatorEqual, nullptr, OperatorEqual, nullptr, true);
         return !column->getCustomFilter(nullptr, nullptr, nullptr, nullptr, nullptr);
     }},
    {"filter column: filterSize of a top-N filter",
     [](Side& s) {
         s.sheet->autoFilter()->setRef(0, 5, 0, 2);
         IFilterColumn* column = s.sheet->autoFilter()->column(1);
         // With a top-N filter set, the case counts a negative filterSize as the failure.
         column->setTop10(5, true, false);
         return column->filterSize() < 0;
     }},
};

// Runs once for each engine in kBookEngines; GetParam() is the engine each Side is built from.
class FailureMessages : public ::testing::TestWithParam<ledgerline::test::BookEngine> {
public:
    // The calls that answered a failure with "ok", one a line.
    std::string failuresSaidOk(const Call* calls, size_t n) {
        // Each call that failed while the message read "ok" adds its name and a newline. An empty
        // result means every failing call gave its reason.
        std::string out;
        for (size_t i = 0; i < n; ++i) {
            // A fresh Side for each call, so no case sees another's sheets, names or filter range.
            // "addSheet with a taken name" relies on the constructor's "Sheet1".
            Side side(GetParam());
            // Each call starts from "ok", so a message the call leaves alone reads "ok".
            side.book->sheetCount();
            // A call that did not fail is skipped, so only a failure reading "ok" is reported. For
            // example, getSheet(9) answering null with the message still "ok" adds "getSheet past
            // the end".
            if (calls[i].failed(side) && side.message() == "ok")
                out += std::string(calls[i].what) + "\n";
        }
        return out;
    }
};

TEST_P(FailureMessages, BookCalls) {
    // On failure the mismatch lists each offending call, one a line, against the empty
    // expectation.
    EXPECT_EQ(failuresSaidOk(bookCalls, std::size(bookCalls)), "");
}

TEST_P(FailureMessages, SheetCalls) {
    EXPECT_EQ(failuresSaidOk(sheetCalls, std::size(sheetCalls)), "");
}

TEST_P(FailureMessages, FormatAndFontCalls) {
    EXPECT_EQ(failuresSaidOk(formatAndFontCalls, std::size(formatAndFontCalls)), "");
}

TEST_P(FailureMessages, FilterCalls) {
    // Only the Open XML engine runs the filter list; for the binary engine the whole test is
    // skipped.
    if (!GetParam().openXml)
        GTEST_SKIP() << "a binary sheet has no auto filter";
    EXPECT_EQ(failuresSaidOk(filterCalls, std::size(filterCalls)), "");
}

// The sheet's setters that succeed say "ok", whatever an earlier call left.
TEST_P(FailureMessages, SettersThatSucceedSayOk) {
    // Each of these answers true on success, so the loop checks that failed returned true. Rows
    // and columns 4-6 are empty and clear of the Side's cells.
    const Call setters[] = {
        {"setRowHidden", [](Side& s) { return s.sheet->setRowHidden(4, true); }},
        {"setColHidden", [](Side& s) { return s.sheet->setColHidden(4, true); }},
        {"setRow", [](Side& s) { return s.sheet->setRow(4, 20, nullptr, false); }},
        {"setCol", [](Side& s) { return s.sheet->setCol(4, 5, 12, nullptr, false); }},
        {"groupRows", [](Side& s) { return s.sheet->groupRows(4, 6, false); }},
        {"groupCols", [](Side& s) { return s.sheet->groupCols(4, 6, false); }},
        {"setMerge", [](Side& s) { return s.sheet->setMerge(4, 5, 4, 5); }},
    };
    std::string saidOtherwise;
    for (const Call& call : setters) {
        // A fresh Side for each setter, so the hidden rows, groups or merge one adds cannot
        // disturb the next.
        Side side(GetParam());
        // Writing to row -1 fails first and leaves a failure message behind. A setter that never
        // sets the message would then show that one.
        side.sheet->writeNumber(-1, 0, 1, nullptr);
        // A setter is reported if it answered false or left anything but "ok", with the message it
        // left after its name.
        if (!call.failed(side) || side.message() != "ok")
            saidOtherwise += std::string(call.what) + ": " + side.message() + "\n";
    }
    EXPECT_EQ(saidOtherwise, "");
}

// One instance per engine in kBookEngines. Each is named from the engine's name with its spaces
// removed, since test names may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Engines, FailureMessages, ::testing::ValuesIn(ledgerline::test::kBookEngines),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             std::erase(name, ' ');
                             return name;
                         });

}  // namespace
