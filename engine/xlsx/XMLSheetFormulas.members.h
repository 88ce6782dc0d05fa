// XMLSheetImplT formulas: formula texts kept in the cells' f elements, shared
// groups (a master holding the text, members pointing to it by si), the
// shift of relative references, the list separator and the R1C1 style, and
// the references of a renamed or removed sheet in every formula of the sheet.
#include "engine/xlsx/XMLSheetImplT.h"

#include "engine/CellRef.h"
#include "engine/ExcelLimits.h"
#include "engine/FiniteNumber.h"
#include "engine/NumberText.h"
#include "engine/SheetReferences.h"
#include "engine/StatusMessage.h"
#include "engine/WordCharacter.h"
#include "engine/XmlEscape.h"
#include "engine/formula/DecimalComma.h"
#include "engine/formula/FormulaSyntax.h"
#include "engine/formula/FunctionCatalogue.h"
#include "engine/formula/FunctionPrefix.h"
#include "engine/formula/ReferenceStyle.h"
#include "engine/formula/TrimRanges.h"
#include "engine/xlerror.h"
#include "engine/xlsx/Table.h"
#include "engine/xlsx/XMLBookImplT.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace tabulix {

namespace {

// True only when the f element's t attribute is set and reads "shared"; an f with no t counts as
// not shared.
bool isShared(const auto& f) {
    return f.isset_t() && f.get_t() == u"shared";
}

// The units of the character of a word of formula text at text[i]:
// references, names, functions, numbers and sheet names written without
// quotes; 0 when none stands there.
size_t nameCharacterSize(std::u16string_view text, size_t i) {
    // "$" joins a word because it marks the fixed parts of a reference; an index at or past the
    // end reads as 0, which matches none of the three marks.
    const char16_t ch = i < text.size() ? text[i] : 0;
    return ch == u'$' || ch == u'\\' || ch == u'?' ? 1 : wordCharacterSize(text, i);
}

// A whole word that is one cell of the sheet in A1 form: an optional "$",
// one to three capital letters, an optional "$" and a row number. Whole
// rows and columns ($A, $1) keep their meaning as they are.
bool isCellReference(std::u16string_view word) {
    // The shape is checked first so that parseCellRef only ever sees a word of cell form, e.g.
    // "$B$12": one letter, "$", two digits.
    size_t i = 0;
    if (i < word.size() && word[i] == u'$') ++i;
    size_t letters = i;
    while (i < word.size() && word[i] >= u'A' && word[i] <= u'Z') ++i;
    // The letters are counted from after the optional "$", so "$AB3" counts two.
    letters = i - letters;
    if (i < word.size() && word[i] == u'$') ++i;
    size_t digits = i;
    while (i < word.size() && word[i] >= u'0' && word[i] <= u'9') ++i;
    digits = i - digits;
    // Four letters, more than seven digits or a leading zero rule the word out: "ABCD1", "A01" and
    // "A0" stay as they are.
    if (i != word.size() || letters == 0 || letters > 3 || digits == 0 || digits > 7 || word[i - digits] == u'0')
        return false;
    int row, col;
    parseCellRef(word, &row, &col);
    // A word of the right shape past the grid's last row or column is left untouched as a name.
    return openXmlGrid.holds(row, col);
}

}  // namespace

// Quote marks toggle their state, and an apostrophe inside a double-quoted string (or the reverse)
// is plain text; braces mark an array constant, whose separators keep their own meaning. With from
// ',' and to ';', SUM(A1,"a,b",{1,2}) becomes SUM(A1;"a,b";{1,2}).
template <class C, class F>
void XMLSheetImplT<C, F>::replaceOutsideQuotes(std::u16string& text, char16_t from, char16_t to) {
    bool inDouble = false, inApostrophe = false, inBraces = false;
    for (char16_t& ch : text) {
        if (ch == u'"' && !inApostrophe)
            inDouble = !inDouble;
        else if (ch == u'\'' && !inDouble)
            inApostrophe = !inApostrophe;
        else if (ch == u'{' && !inDouble && !inApostrophe)
            inBraces = true;
        else if (ch == u'}' && !inDouble && !inApostrophe)
            inBraces = false;
        else if (ch == from && !inDouble && !inApostrophe && !inBraces)
            ch = to;
    }
}

// Copies the text piece by piece, moving the relative parts of each A1 cell reference by dRow rows
// and dCol columns and leaving "$" parts fixed. With dRow 1 and dCol 2, "A1+$B$2*C$3" becomes
// "C2+$B$2*E$3".
template <class C, class F>
std::u16string XMLSheetImplT<C, F>::shiftFormula(const std::u16string& text, int dRow, int dCol) {
    std::u16string out;
    out.reserve(text.size());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const char16_t ch = text[i];
        if (ch == u'"' || ch == u'\'') {
            // A string constant or a quoted sheet name, copied whole; a
            // doubled quote inside it closes and reopens it.
            size_t close = text.find(ch, i + 1);
            // An unclosed quote copies the rest of the text unchanged.
            size_t end = close == std::u16string::npos ? n : close + 1;
            out.append(text, i, end - i);
            i = end;
        } else if (ch == u'[') {
            // A structured reference or an external book's index, copied
            // whole; inside it an apostrophe escapes the next character.
            size_t j = i;
            // The depth counter keeps nested brackets such as [[#Headers],[Col]] in one piece; an
            // apostrophe escapes only inside brackets.
            for (int depth = 0; j < n; ++j) {
                if (text[j] == u'\'' && depth > 0) {
                    ++j;
                } else if (text[j] == u'[') {
                    ++depth;
                } else if (text[j] == u']' && --depth == 0) {
                    ++j;
                    break;
                }
            }
            // An apostrophe as the last character pushes j one past the end, so j is clamped to n.
            j = std::min(j, n);
            out.append(text, i, j - i);
            i = j;
        } else if (nameCharacterSize(text, i)) {
            size_t j = i;
            while (size_t size = nameCharacterSize(text, j)) j += size;
            std::u16string_view word(text.data() + i, j - i);
            // A word before "(" names a function, before "!" a sheet.
            const bool named = j < n && (text[j] == u'(' || text[j] == u'!');
            if (!named && isCellReference(word)) {
                int row, col;
                bool rowRelative, colRelative;
                parseCellRef(word, &row, &col, &rowRelative, &colRelative);
                if (rowRelative) row += dRow;
                if (colRelative) col += dCol;
                // A part moved off the sheet has no reference to stand for.
                if (row < 0) throw xlerror(openXmlGrid.rowMessage);
                if (col < 0) throw xlerror(openXmlGrid.colMessage);
                out += makeCellRef(row, col, rowRelative, colRelative);
            } else {
                out += word;
            }
            i = j;
        } else {
            out += ch;
            ++i;
        }
    }
    return out;
}

// The master is the group's cell that holds the text: a shared f with this si and a non-empty
// value. A null cell or one without a formula never is.
template <class C, class F>
bool XMLSheetImplT<C, F>::isMasterOf(const Cell* cell, unsigned si) const {
    if (!cell || !cell->has_f()) return false;
    const auto& f = *cell->formula();
    return isShared(f) && f.isset_si() && f.get_si() == si && !f.get_value().empty();
}

// The index of si to positions is rebuilt from every row only when current reports it out of step
// with _groupPlaces; follow then marks it in step. Each cell whose f has an si is listed, whatever
// its t.
template <class C, class F>
SharedFormulaIndex& XMLSheetImplT<C, F>::sharedGroups() {
    if (_sharedGroups.current(_groupPlaces)) return _sharedGroups;
    _sharedGroups.start();
    if (const auto* data = std::as_const(this->_root).get_sheetData())
        for (size_t i = 0; i < data->size_row(); ++i) {
            const Row& r = data->get_row(i);
            for (const Cell& cell : r.m_c)
                if (cell.has_f() && cell.formula()->isset_si())
                    _sharedGroups.add(cell.formula()->get_si(), int(r.get_r()) - 1, cell.column);
        }
    _sharedGroups.follow(_groupPlaces);
    return _sharedGroups;
}

template <class C, class F>
std::map<unsigned, std::pair<int, int>>& XMLSheetImplT<C, F>::sharedFormulaMasters() {
    if (!_sharedFormulaMastersAt.current(_groupPlaces)) {
        _sharedFormulaMasters.clear();
        _sharedFormulaMastersAt.follow(_groupPlaces);
    }
    return _sharedFormulaMasters;
}

template <class C, class F>
template <class Take>
typename XMLSheetImplT<C, F>::Cell* XMLSheetImplT<C, F>::findGroupMember(unsigned si, Take take) {
    SharedFormulaIndex::Members* members = sharedGroups().members(si);
    if (!members) return nullptr;
    for (auto it = members->begin(); it != members->end();) {
        Cell* cell = findCell(SharedFormulaIndex::row(*it), SharedFormulaIndex::col(*it));
        if (!cell || !cell->has_f() || !cell->formula()->isset_si() || cell->formula()->get_si() != si) {
            it = members->erase(it);
            continue;
        }
        if (take(*cell)) return cell;
        ++it;
    }
    return nullptr;
}

template <class C, class F>
std::vector<typename XMLSheetImplT<C, F>::Cell*> XMLSheetImplT<C, F>::groupMembers(unsigned si) {
    std::vector<Cell*> cells;
    // take always answers false, so every valid member is collected and stale positions are pruned
    // along the way.
    findGroupMember(si, [&](Cell& cell) {
        cells.push_back(&cell);
        return false;
    });
    return cells;
}

template <class C, class F>
std::u16string XMLSheetImplT<C, F>::sharedFormulaText(int row, int col, unsigned si) {
    const Cell* master = nullptr;
    auto& masters = sharedFormulaMasters();
    // A cached noMaster answers at once with empty text; a cached position is trusted only after
    // isMasterOf confirms that the cell there still holds the master.
    if (auto it = masters.find(si); it != masters.end()) {
        if (it->second == noMaster) return {};
        const Cell* known = findCell(it->second.first, it->second.second);
        if (isMasterOf(known, si)) master = known;
    }
    if (!master) {
        master = findGroupMember(si, [&](const Cell& cell) { return cell.formula()->isset_t() && isMasterOf(&cell, si); });
        if (!master) {
            // A failed search is cached too, so later members of a masterless group don't search
            // again.
            masters[si] = noMaster;
            return {};
        }
        masters[si] = {int(master->row()), int(master->column)};
    }
    // The master's text is shifted by this cell's offset from it. A master at row 2, column 0
    // holding "A1*2" gives a member at row 4, column 1 the text "B3*2".
    return shiftFormula(master->formula()->get_value(), row - int(master->row()), col - int(master->column));
}

template <class C, class F>
const C* XMLSheetImplT<C, F>::readFormula(int row, int col, IFormatT<C>** format) {
    // The format is cleared first so that every failed read leaves it null.
    if (format) *format = nullptr;
    return guarded(message(), [&]() -> const C* {
        Cell* cell = cellToRead(row, col);
        if (!cell) return nullptr;
        if (!cell->has_f()) {
            recordMessage(message(), "this cell doesn't contain a formula");
            return nullptr;
        }
        setFormatOut(format, *cell);
        const auto& f = *cell->formula();
        // A shared member stores no text of its own and gets it from its master; the master and
        // ordinary cells give their own text.
        std::u16string text = f.isset_t() && f.get_value().empty() && isShared(f)
                                  ? sharedFormulaText(row, col, f.get_si())
                                  : f.get_value();
        text = spellTrimCallsAsRanges(dropFunctionPrefixes(
            text, FunctionCatalogue(), [this](std::u16string_view name) { return isDefinedName(name); }));
        // Function prefixes are dropped first; the text then goes to R1C1 form relative to this
        // cell and to the book's list separator.
        if (_book->refR1C1()) formulaA1ToR1C1(text, row, col);
        if (_book->separator() == u';') replaceOutsideQuotes(text, u',', u';');
        return returnText(text);
    });
}

template <class C, class F>
void XMLSheetImplT<C, F>::moveSharedFormula(int row, int col) {
    // Called before a master is overwritten: the first other member takes a copy of the master's
    // f, text shifted to its own place, so the group keeps a source of text.
    Cell* master = findCell(row, col);
    if (!master || !master->has_f() || !master->formula()->isset_si()) return;
    const auto& mf = *master->formula();
    unsigned si = mf.get_si();
    Cell* next = findGroupMember(si, [&](const Cell& cell) { return &cell != master; });
    if (!next) return;
    auto copy = mf;
    copy.set_value(shiftFormula(mf.get_value(), int(next->row()) - row, int(next->column) - col));
    next->get_f() = std::move(copy);
    sharedFormulaMasters()[si] = {int(next->row()), int(next->column)};
}

template <class C, class F>
void XMLSheetImplT<C, F>::handOverSharedFormula(Cell& cell, int row, int col) {
    if (!cell.has_f()) return;
    const auto& cf = *cell.formula();
    if (!cf.isset_ref() || !isShared(cf) || !cf.isset_si()) return;
    const CellArea area = CellArea::read(cf.get_ref());
    if (!area.inside(openXmlGrid)) return;
    unsigned si = cf.get_si();
    // The group's first other member inside its area takes over, found
    // through the group's own cells, never cell by cell over an area a file
    // may make huge.
    Cell* next = findGroupMember(si, [&](const Cell& other) {
        int orow = int(other.row()), ocol = other.column;
        // findGroupMember has already dropped cells without a formula, so other.formula() is not
        // null here.
        return &other != &cell && other.has_r() && area.holds(orow, ocol) && isShared(*other.formula());
    });
    if (!next) return;
    // The heir keeps its own f and gets only the area and the shifted text.
    auto& f = next->get_f();
    f.set_ref(cf.get_ref());
    f.set_value(shiftFormula(cf.get_value(), int(next->row()) - row, int(next->column) - col));
    sharedFormulaMasters()[si] = {int(next->row()), int(next->column)};
}

template <class C, class F>
std::u16string XMLSheetImplT<C, F>::formulaFromCaller(std::u16string_view expr, bool r1c1) const {
    // One leading "=" is optional. Semicolons become commas whatever the book's separator, so a
    // caller may use either; decimal commas are read only when the separator is ';'.
    if (expr.starts_with(u'=')) expr.remove_prefix(1);
    std::u16string text = _book->separator() == u';' ? readDecimalCommas(expr) : std::u16string(expr);
    replaceOutsideQuotes(text, u';', u',');
    checkFormulaSyntax(text, [this](std::u16string_view name) { return _book->sheetNameTaken(std::u16string(name), -1); });
    // orderSheetSpans and the later spelling steps run only after checkFormulaSyntax returns on
    // the text.
    orderSheetSpans(text, [this](std::u16string_view name) { return _book->sheetNamed(name); });
    return addFunctionPrefixes(spellTrimRangesAsCalls(text, r1c1), FunctionCatalogue(),
                               [this](std::u16string_view name) { return isDefinedName(name); }, r1c1);
}

template <class C, class F>
bool XMLSheetImplT<C, F>::isDefinedName(std::u16string_view name) const {
    // Without a book, no name counts as defined.
    return _book && !_book->definedNameIndex().named(name).empty();
}

template <class C, class F>
typename XMLSheetImplT<C, F>::Cell& XMLSheetImplT<C, F>::writeFormulaCell(int row, int col, const C* expr,
                                                                          IFormatT<C>* format) {
    return writeCell(row, col, CellContent::Formula, [&]() -> Cell& {
        int xf = formatIndex(format);
        // Text that is no formula is refused before the cell changes, as the
        // binary book refuses it.
        std::u16string text = formulaFromCaller(expr ? expr : u"", _book->refR1C1());
        checkXmlText(text);
        // R1C1 text is turned to A1 relative to the target cell before it is stored.
        if (_book->refR1C1()) formulaR1C1ToA1(text, row, col, false);
        if (Cell* existing = findCell(row, col); existing && existing->has_f()) {
            const auto& f = *existing->formula();
            // Overwriting a master with text would leave its members without a source, so the
            // group is handed to another member first.
            if (f.isset_t() && !f.get_value().empty() && isShared(f)) moveSharedFormula(row, col);
        }
        Cell& cell = cellForWrite(row, col, xf, true);
        // The new f carries no t, si or ref, so the cell leaves any shared group it was in.
        typename Cell::formula_type formula;
        formulaEntered(text);
        formula.set_value(text);
        cell.get_f() = std::move(formula);
        return cell;
    });
}

template <class C, class F>
bool XMLSheetImplT<C, F>::writeFormula(int row, int col, const C* expr, IFormatT<C>* format) {
    return guarded(message(), [&] {
        writeFormulaCell(row, col, expr, format);
        return true;
    });
}

template <class C, class F>
bool XMLSheetImplT<C, F>::writeFormulaNumber(int row, int col, const C* expr, double value, IFormatT<C>* format) {
    return guarded(message(), [&] {
        // A value that isn't finite is refused before the cell changes.
        checkFinite(value);
        Cell& cell = writeFormulaCell(row, col, expr, format);
        // With t cleared the cached value v reads as a number.
        cell.clear_t();
        cell.set_v(doubleToWstr(value));
        return true;
    });
}

template <class C, class F>
bool XMLSheetImplT<C, F>::writeFormulaString(int row, int col, const C* expr, const C* value, IFormatT<C>* format) {
    return guarded(message(), [&] {
        std::u16string text = value ? value : u"";
        // Checked before the cell changes; a cell holds no longer text.
        if (text.size() > limits::cellTextLength) throw xlerror("string is too long");
        escapeXString(text);
        Cell& cell = writeFormulaCell(row, col, expr, format);
        cell.set_t(u"str");
        cell.set_v(text);
        return true;
    });
}

template <class C, class F>
bool XMLSheetImplT<C, F>::writeFormulaBool(int row, int col, const C* expr, bool value, IFormatT<C>* format) {
    return guarded(message(), [&] {
        Cell& cell = writeFormulaCell(row, col, expr, format);
        // A formula's boolean result is stored as "1" or "0" with t "b".
        cell.set_t(u"b");
        cell.set_v(value ? u"1" : u"0");
        return true;
    });
}

// Runs edit over every formula the sheet holds, in cells, validation rules, conditional formats
// and tables; the result, also kept in _namesSheets, tells whether any formula that was looked at
// may still name a sheet or table after the edit.
template <class C, class F>
bool XMLSheetImplT<C, F>::editSheetReferences(const std::function<bool(std::u16string&)>& edit) {
    // Only a text with a "!" or a "[" can name a sheet or a table: the
    // others are passed by without a copy.
    bool named = false;
    auto renamed = [&](const std::u16string& formula, std::u16string& out) {
        if (!mayNameSheetOrTable(formula)) return false;
        out = formula;
        const bool changed = edit(out);
        // An unchanged formula is judged by its original text, a changed one by the edited text.
        named = named || mayNameSheetOrTable(changed ? out : formula);
        return changed;
    };
    std::u16string text;
    Root& root = this->_root;
    if (std::as_const(root).get_sheetData()) {
        auto& data = root.get_sheetData();
        for (size_t i = 0; i < data.size_row(); ++i)
            for (Cell& cell : data.get_row(i).m_c)
                if (cell.has_f() && renamed(cell.formula()->get_value(), text)) cell.get_f().set_value(text);
    }
    if (std::as_const(root).get_dataValidations()) {
        auto& rules = root.get_dataValidations();
        for (size_t i = 0; i < rules.size_dataValidation(); ++i) {
            auto& rule = rules.get_dataValidation(i);
            if (rule.isset_formula1() && renamed(rule.get_formula1(), text)) rule.set_formula1(text);
            if (rule.isset_formula2() && renamed(rule.get_formula2(), text)) rule.set_formula2(text);
        }
    }
    // A rule's value objects (colour scales, data bars, icon sets) may hold
    // formulas as well.
    auto values = [&](auto& scale) {
        for (size_t i = 0; i < scale.size_cfvo(); ++i) {
            auto& value = scale.get_cfvo(i);
            if (value.isset_val() && renamed(value.get_val(), text)) value.set_val(text);
        }
    };
    for (size_t i = 0; i < root.size_conditionalFormatting(); ++i) {
        auto& formats = root.get_conditionalFormatting(i);
        for (size_t r = 0; r < formats.size_cfRule(); ++r) {
            auto& rule = formats.get_cfRule(r);
            std::vector<std::u16string> formulas;
            bool changed = false;
            for (size_t f = 0; f < rule.size_formula(); ++f) {
                formulas.push_back(rule.get_formula(f));
                if (renamed(formulas.back(), text)) {
                    formulas.back() = text;
                    changed = true;
                }
            }
            // The rule's formulas are rebuilt in their old order only when one changed.
            if (changed) {
                rule.clear_formula();
                for (const auto& formula : formulas) rule.append_formula(formula);
            }
            if (rule.has_colorScale()) values(rule.get_colorScale());
            if (rule.has_dataBar()) values(rule.get_dataBar());
            if (rule.has_iconSet()) values(rule.get_iconSet());
        }
    }
    for (auto* table : tableParts())
        table->editFormulas([&](std::u16string& formula) { return renamed(std::u16string(formula), formula); });
    _namesSheets = named;
    return named;
}

}  // namespace tabulix
