// The Worksheet object: its methods (thin translations to the engine sheet,
// one-based numbers in, zero-based out) and its properties.
#include "host/NVObjWorksheet.h"

#include <optional>
#include <string>

#include "host/ClassTables.h"
#include "host/ColumnLetters.h"
#include "host/ConstantMaps.h"
#include "host/Constants.h"
#include "host/NVObjCell.h"
#include "host/Params.h"
#include "host/StyleObject.h"

namespace ledgerline::host {

namespace {

// Method ids start here, and each name in the array below sits at offset id minus this value. Its
// order must therefore match SheetMethod exactly, so that "$cell" is 3000 and "$delNamedRange" is
// 3024.
constexpr std::uint32_t FirstMethod = 3000;
constexpr const char* MethodNames[] = {
    "$cell",          "$colWidth",          "$rowHeight",          "$setCol",           "$setRow",
    "$getMerge",      "$setMerge",          "$delMerge",           "$setHorzPageBreak", "$setVertPageBreak",
    "$split",         "$groupRows",         "$groupCols",          "$clear",            "$insertRow",
    "$insertCol",     "$removeRow",         "$removeCol",          "$setPrintRepeatRows", "$setPrintRepeatCols",
    "$setPrintArea",  "$clearPrintRepeats", "$clearPrintArea",     "$setNamedRange",    "$delNamedRange",
};
// The count comes from the array, 25 entries, so callMethod accepts ids 3000 to 3024 and ignores
// every other id.
constexpr std::uint32_t MethodCount = sizeof MethodNames / sizeof MethodNames[0];

// These values must stay in the same order as MethodNames. runMethod switches on them, and
// callMethod looks up the name by offset from FirstMethod.
enum SheetMethod : std::uint32_t {
    MethodCell = 3000,
    MethodColWidth,
    MethodRowHeight,
    MethodSetCol,
    MethodSetRow,
    MethodGetMerge,
    MethodSetMerge,
    MethodDelMerge,
    MethodSetHorzPageBreak,
    MethodSetVertPageBreak,
    MethodSplit,
    MethodGroupRows,
    MethodGroupCols,
    MethodClear,
    MethodInsertRow,
    MethodInsertCol,
    MethodRemoveRow,
    MethodRemoveCol,
    MethodSetPrintRepeatRows,
    MethodSetPrintRepeatCols,
    MethodSetPrintArea,
    MethodClearPrintRepeats,
    MethodClearPrintArea,
    MethodSetNamedRange,
    MethodDelNamedRange,
};

// Property ids run from 3500 to 3523. The first four (rows and columns) are read-only, because
// canAssign accepts only PropGroupSummaryBelow through PropProtected.
enum SheetProperty : std::uint32_t {
    PropFirstRow = 3500,
    PropLastRow,
    PropFirstCol,
    PropLastCol,
    PropGroupSummaryBelow,
    PropGroupSummaryRight,
    PropPaper,
    PropDisplayGridlines,
    PropPrintGridlines,
    PropZoom,
    PropPrintZoom,
    PropLandscape,
    PropHeader,
    PropHeaderMargin,
    PropFooter,
    PropFooterMargin,
    PropHCenter,
    PropVCenter,
    PropMarginLeft,
    PropMarginRight,
    PropMarginTop,
    PropMarginBottom,
    PropPrintRowCol,
    PropProtected,
};

// Index 0 is empty so that a parameter number indexes its own word directly. Parameters 1 to 6 are
// covered, which is as far as getMerge's last output parameter reaches.
constexpr const char* Ordinals[] = {"", "First", "Second", "Third", "Fourth", "Fifth", "Sixth"};

// Shifts the first character by the distance from 'A' to 'a', so "Third" becomes "third". It is
// applied only to the capitalised Ordinals words; an empty text is returned unchanged.
std::string lowerFirst(std::string text) {
    if (!text.empty()) text[0] = static_cast<char>(text[0] - 'A' + 'a');
    return text;
}

// Reads a method's parameters in order; the first failure keeps its long text
// and every later read is skipped.
class ParamReader {
public:
    // The last column is captured once so that column letters are resolved against this book's
    // grid width for every parameter of the call.
    ParamReader(CallContext& context, std::int32_t lastColumn) : _context(context), _lastColumn(lastColumn) {}

    bool ok() const { return _ok; }

    // A row (or other integer), zero-based for the engine.
    std::int32_t row(std::uint8_t number, const char* name) {
        std::int32_t value = 0;
        // Once a read has failed, later reads return 0 without touching the context. A missing row
        // stores the required-parameter text and returns zeroBased(0).
        if (_ok && !readIntParam(_context, number, value)) fail(required(number, name));
        return zeroBased(value);
    }

    // A column as a number or letters, zero-based for the engine. `named`
    // says whether the "Unknown" text names the parameter.
    std::int32_t column(std::uint8_t number, const char* name, bool named = true) {
        // Missing parameters and unparsable values both fail the reader and return 0. Callers must
        // check ok() before they use the result.
        if (!_ok) return 0;
        HostValue value(nullptr);
        if (!getParam(_context, number, value)) {
            fail(required(number, name));
            return 0;
        }
        // A valid column is one or more. For example, the integer 3 or its letters give 3, and the
        // reader returns 2 for the engine. Zero, negatives and unknown types give the "Unknown"
        // text instead.
        const std::int32_t column = parseColumnParam(value, _lastColumn);
        if (column >= 1) return column - 1;
        fail(unknown(number, named ? name : nullptr));
        return 0;
    }

    double number(std::uint8_t number, const char* name) {
        HostValue value(nullptr);
        if (_ok && !getParam(_context, number, value)) fail(required(number, name));
        // The number is read only while the reader is still ok, so a failed earlier read yields 0
        // here.
        return _ok ? value.readNumber() : 0;
    }

    tabulix::IFormat* format(std::uint8_t number) {
        HostValue value(nullptr);
        // The format is optional: an absent parameter returns null without failing. A parameter
        // that is present must be a Format object, or the reader fails with "unrecognized".
        if (!_ok || !getParam(_context, number, value)) return nullptr;
        const NVObjBase* object = readObjectParam(_context, value);
        if (!object || object->classId() != ClassFormat)
            fail(std::string(Ordinals[number]) + " parameter, format, is unrecognized.");
        return engineFormat(object);
    }

    bool flag(std::uint8_t number, bool fallback) {
        bool value = fallback;
        // An absent or unreadable flag gives the caller's fallback rather than a failure. For
        // example, page breaks and grouping default to true, and hidden defaults to false.
        return _ok && readBoolParam(_context, number, value) ? value : fallback;
    }

    std::u16string name(std::uint8_t number) {
        HostValue value(nullptr);
        if (!_ok) return {};
        if (!getParam(_context, number, value)) {
            fail(required(number, "name"));
            return {};
        }
        // A blank name fails the call. The text says "First parameter" because name() is only ever
        // read from parameter 1.
        std::u16string text = wideTextOf(value);
        if (text.empty()) fail("Invalid First parameter. Name cannot be blank.");
        return text;
    }

    void fail(std::string text) {
        // Clearing _ok makes every later read a no-op, so the first failure's text is the one left
        // in longErrorText for reportError.
        _ok = false;
        _context.longErrorText = std::move(text);
    }

private:
    static std::string required(std::uint8_t number, const char* name) {
        // For example, number 2 with "rowLast" gives "Second parameter, rowLast, is required."
        return std::string(Ordinals[number]) + " parameter, " + name + ", is required.";
    }
    static std::string unknown(std::uint8_t number, const char* name) {
        // For example, number 3 with "colFirst" gives "Unknown third parameter, colFirst.
        // Acceptable types are Integer and Character." With a null name, the ", name" part is left
        // out.
        std::string text = "Unknown " + lowerFirst(Ordinals[number]) + " parameter";
        if (name) text += std::string(", ") + name;
        return text + ".  Acceptable types are Integer and Character.";
    }

    CallContext& _context;
    std::int32_t _lastColumn;
    bool _ok = true;
};

}  // namespace

// Returns a one-based column, or -1 for any type other than Integer or Character. Callers treat
// every result below 1 as an unknown column.
std::int32_t parseColumnParam(const HostValue& value, std::int32_t lastColumn) {
    switch (typeOf(value)) {
    case omnis::TypeInteger: return value.readInt();
    case omnis::TypeCharacter: return columnFromLetters(wideTextOf(value), lastColumn);
    default: return -1;
    }
}

// A sheet without a book gets the 256-column limit, as does a book with a nonzero BIFF version.
std::int32_t NVObjWorksheet::lastColumn() const {
    // Open XML books have no BIFF version; their grid is 16,384 columns wide.
    return _book && _book->biffVersion() == 0 ? 16384 : 256;
}

NVObjWorksheet::~NVObjWorksheet() {
    // Releases this object's share of the book before its share of the number-format cache.
    _book.reset();
    _cache.reset();
}

omnis::MsgResult NVObjWorksheet::canAssign(CallContext&, std::uint32_t propertyId) {
    // Returns 1 only for the assignable range. The four row and column extents fall outside it and
    // stay read-only.
    return propertyId >= PropGroupSummaryBelow && propertyId <= PropProtected ? 1 : 0;
}

void NVObjWorksheet::copyFrom(const NVObjBase& other) {
    // Sources that are not worksheets leave this object unchanged. A worksheet source makes this
    // object share its cache, its book and the same engine sheet pointer.
    const auto* sheet = dynamic_cast<const NVObjWorksheet*>(&other);
    if (!sheet) return;
    copyBase(other);
    setupWorksheet(sheet->_cache, sheet->_book, sheet->_sheet);
}

// The shares are taken by value and moved in, so the caller keeps its own handles.
void NVObjWorksheet::setupWorksheet(NumFormatShare cache, BookShare book, tabulix::ISheet* sheet) {
    _cache = std::move(cache);
    _book = std::move(book);
    _sheet = sheet;
}

omnis::MsgResult NVObjWorksheet::callMethod(CallContext& context) {
    // Only the low 16 bits of the call id select the method.
    const std::uint32_t id = callId(context) & 0xFFFF;
    int code = CodeNothing;
    if (!hasDependencies()) {
        // A failed dependency check reports failure before any method runs. This guards runMethod,
        // which dereferences _sheet.
        context.longErrorText = DependenciesText;
        code = CodeFailed;
    } else if (id >= FirstMethod && id < FirstMethod + MethodCount) {
        context.methodName = MethodNames[id - FirstMethod];
        code = runMethod(context, id);
    }
    // Every path reports through reportError, including unknown ids that leave CodeNothing. The
    // message result is always 0.
    reportError(context, code);
    return 0;
}

int NVObjWorksheet::runMethod(CallContext& context, std::uint32_t id) {
    // Each case reads its parameters through the same reader, so one failed read skips the rest
    // and the case returns ErrBadParams with the first error's text.
    ParamReader p(context, lastColumn());
    tabulix::ISheet& sheet = *_sheet;
    switch (id) {
    case MethodCell: return cell(context);
    case MethodColWidth: {
        // Passing false for named means an unparsable column gives "Unknown first parameter."
        // without the parameter name.
        const std::int32_t col = p.column(1, "col", false);
        if (!p.ok()) return ErrBadParams;
        returnNumber(context, sheet.colWidth(col));
        return CodeSuccess;
    }
    case MethodRowHeight: {
        const std::int32_t row = p.row(1, "row");
        if (!p.ok()) return ErrBadParams;
        returnNumber(context, sheet.rowHeight(row));
        return CodeSuccess;
    }
    case MethodSetCol: {
        const std::int32_t first = p.column(1, "colFirst", false);
        const std::int32_t last = p.column(2, "colLast", false);
        const double width = p.number(3, "width");
        tabulix::IFormat* format = p.format(4);
        const bool hidden = p.flag(5, false);
        if (!p.ok()) return ErrBadParams;
        returnBool(context, sheet.setCol(first, last, width, format, hidden));
        return CodeSuccess;
    }
    case MethodSetRow: {
        const std::int32_t row = p.row(1, "row");
        const double height = p.number(2, "height");
        tabulix::IFormat* format = p.format(3);
        const bool hidden = p.flag(4, false);
        if (!p.ok()) return ErrBadParams;
        returnBool(context, sheet.setRow(row, height, format, hidden));
        return CodeSuccess;
    }
    case MethodGetMerge: return getMerge(context);
    case MethodSetMerge:
    // Merging and print area share one parameter layout. Only $setMerge returns the engine's
    // result; $setPrintArea returns nothing.
    case MethodSetPrintArea: {
        const std::int32_t rowFirst = p.row(1, "rowFirst");
        const std::int32_t rowLast = p.row(2, "rowLast");
        const std::int32_t colFirst = p.column(3, "colFirst");
        const std::int32_t colLast = p.column(4, "colLast");
        if (!p.ok()) return ErrBadParams;
        if (id == MethodSetMerge)
            returnBool(context, sheet.setMerge(rowFirst, rowLast, colFirst, colLast));
        else
            sheet.setPrintArea(rowFirst, rowLast, colFirst, colLast);
        return CodeSuccess;
    }
    case MethodDelMerge:
    // Both methods take a row then a column. Only $delMerge returns a result.
    case MethodSplit: {
        const std::int32_t row = p.row(1, "row");
        const std::int32_t col = p.column(2, "col");
        if (!p.ok()) return ErrBadParams;
        if (id == MethodDelMerge)
            returnBool(context, sheet.delMerge(row, col));
        else
            sheet.split(row, col);
        return CodeSuccess;
    }
    case MethodSetHorzPageBreak: {
        const std::int32_t row = p.row(1, "row");
        const bool pageBreak = p.flag(2, true);
        if (!p.ok()) return ErrBadParams;
        returnBool(context, sheet.setHorzPageBreak(row, pageBreak));
        return CodeSuccess;
    }
    case MethodSetVertPageBreak: {
        const std::int32_t col = p.column(1, "col");
        const bool pageBreak = p.flag(2, true);
        if (!p.ok()) return ErrBadParams;
        returnBool(context, sheet.setVertPageBreak(col, pageBreak));
        return CodeSuccess;
    }
    case MethodGroupRows: {
        const std::int32_t first = p.row(1, "rowFirst");
        const std::int32_t last = p.row(2, "rowLast");
        const bool collapsed = p.flag(3, true);
        if (!p.ok()) return ErrBadParams;
        returnBool(context, sheet.groupRows(first, last, collapsed));
        return CodeSuccess;
    }
    case MethodGroupCols: {
        // Both column texts of this method say "second parameter".
        HostValue value(nullptr);
        // The first column is checked by hand, outside the reader, so that this method keeps its
        // own error texts. The reader is failed directly so the later reads are skipped.
        if (!getParam(context, 1, value)) p.fail("First parameter, firstCol, is required.");
        else if (parseColumnParam(value, lastColumn()) < 1)
            p.fail("Unknown second parameter, firstCol.  Acceptable types are Integer and Character.");
        // The column is parsed a second time to get its one-based value, and then it is made
        // zero-based.
        const std::int32_t first = p.ok() ? parseColumnParam(value, lastColumn()) - 1 : 0;
        const std::int32_t last = p.column(2, "lastCol");
        const bool collapsed = p.flag(3, true);
        if (!p.ok()) return ErrBadParams;
        returnBool(context, sheet.groupCols(first, last, collapsed));
        return CodeSuccess;
    }
    case MethodClear: return clear(context);
    case MethodInsertRow:
    case MethodRemoveRow:
    // The three methods share the row-range parameters. Insert and remove pass true as their third
    // engine argument, and the print-repeat variant returns nothing.
    case MethodSetPrintRepeatRows: {
        const std::int32_t first = p.row(1, "rowFirst");
        const std::int32_t last = p.row(2, "rowLast");
        if (!p.ok()) return ErrBadParams;
        if (id == MethodInsertRow)
            returnBool(context, sheet.insertRow(first, last, true));
        else if (id == MethodRemoveRow)
            returnBool(context, sheet.removeRow(first, last, true));
        else
            sheet.setPrintRepeatRows(first, last);
        return CodeSuccess;
    }
    case MethodInsertCol:
    case MethodRemoveCol:
    // Mirrors the row case for columns, with the same shared layout and the same true third
    // argument for insert and remove.
    case MethodSetPrintRepeatCols: {
        const std::int32_t first = p.column(1, "colFirst");
        const std::int32_t last = p.column(2, "colLast");
        if (!p.ok()) return ErrBadParams;
        if (id == MethodInsertCol)
            returnBool(context, sheet.insertCol(first, last, true));
        else if (id == MethodRemoveCol)
            returnBool(context, sheet.removeCol(first, last, true));
        else
            sheet.setPrintRepeatCols(first, last);
        return CodeSuccess;
    }
    case MethodClearPrintRepeats: sheet.clearPrintRepeats(); return CodeSuccess;
    case MethodClearPrintArea: sheet.clearPrintArea(); return CodeSuccess;
    // The name comes first, so the range parameters are numbered 2 to 5.
    case MethodSetNamedRange: {
        const std::u16string name = p.name(1);
        const std::int32_t rowFirst = p.row(2, "rowFirst");
        const std::int32_t rowLast = p.row(3, "rowLast");
        const std::int32_t colFirst = p.column(4, "colFirst");
        const std::int32_t colLast = p.column(5, "colLast");
        if (!p.ok()) return ErrBadParams;
        returnBool(context, sheet.setNamedRange(name.c_str(), rowFirst, rowLast, colFirst, colLast, -2, false));
        return CodeSuccess;
    }
    case MethodDelNamedRange: {
        const std::u16string name = p.name(1);
        if (!p.ok()) return ErrBadParams;
        returnBool(context, sheet.delNamedRange(name.c_str(), -2));
        return CodeSuccess;
    }
    default: return CodeNothing;
    }
}

// Builds a Cell result bound to one position of this sheet. It returns CodeFailed when the host
// does not hand back a Cell object.
int NVObjWorksheet::cell(CallContext& context) {
    ParamReader p(context, lastColumn());
    const std::int32_t row = p.row(1, "row");
    const std::int32_t col = p.column(2, "col", false);
    if (!p.ok()) return ErrBadParams;
    auto* made = dynamic_cast<NVObjCell*>(newCellResult(context));
    if (!made) {
        context.longErrorText = "Cell object returned empty.";
        return CodeFailed;
    }
    // The cell receives the same cache and book shares and the same sheet, plus the zero-based
    // position, so it stays usable on its own.
    made->setupCell(_cache, _book, _sheet, row, col);
    // Errors raised by the cell go to the same owner as this worksheet's errors.
    made->setErrorOwner(errorOwner());
    returnObject(context, made);
    return CodeSuccess;
}

int NVObjWorksheet::getMerge(CallContext& context) {
    ParamReader p(context, lastColumn());
    const std::int32_t row = p.row(1, "row");
    const std::int32_t col = p.column(2, "col", false);
    if (!p.ok()) return ErrBadParams;
    HostValue outputs[4] = {HostValue(nullptr), HostValue(nullptr), HostValue(nullptr), HostValue(nullptr)};
    // All four output parameters (3 to 6) must be present before the engine is asked, so a short
    // call changes nothing.
    for (std::uint8_t i = 0; i < 4; ++i) {
        if (!getParam(context, static_cast<std::uint8_t>(3 + i), outputs[i])) {
            context.longErrorText =
                "Insufficient parameters.  rowFirst, rowLast, colFirst and colLast must all be passed.";
            return ErrBadParams;
        }
    }
    int area[4] = {0, 0, 0, 0};
    // The engine fills the merged area zero-based, in the order first row, last row, first column,
    // last column.
    const bool merged = _sheet->getMerge(row, col, &area[0], &area[1], &area[2], &area[3]);
    // Outputs are written and marked only when the cell is merged. For example, an engine area of
    // rows 0 to 1 comes back as 1 and 2.
    if (merged) {
        for (std::uint8_t i = 0; i < 4; ++i) {
            outputs[i].setInt(area[i] + 1);
            markParamWritten(context.info, static_cast<std::uint8_t>(3 + i));
        }
    }
    returnBool(context, merged);
    return CodeSuccess;
}

int NVObjWorksheet::clear(CallContext& context) {
    // These are zero-based defaults for any parameter the caller leaves out: rows 0 to 65535 and
    // columns 0 to 255.
    std::int32_t area[4] = {0, 65535, 0, 255};
    for (std::uint8_t i = 0; i < 2; ++i) {
        // Rows that are missing or unreadable keep their default silently. Only a column that is
        // present but unparsable fails the call.
        if (std::int32_t row; readIntParam(context, static_cast<std::uint8_t>(1 + i), row)) area[i] = zeroBased(row);
    }
    for (std::uint8_t i = 2; i < 4; ++i) {
        HostValue value(nullptr);
        if (!getParam(context, static_cast<std::uint8_t>(1 + i), value)) continue;
        const std::int32_t col = parseColumnParam(value, lastColumn());
        if (col < 1) {
            context.longErrorText = i == 2 ? "Unknown third parameter, colFirst.  Acceptable types are Integer and Character."
                                           : "Unknown fourth parameter, colLast.  Acceptable types are Integer and Character.";
            return ErrBadParams;
        }
        area[i] = col - 1;
    }
    _sheet->clear(area[0], area[1], area[2], area[3]);
    return CodeSuccess;
}

omnis::MsgResult NVObjWorksheet::getProperty(CallContext& context) {
    HostValue value;
    // Without dependencies the empty value is returned and the sheet is not touched.
    if (hasDependencies()) {
        tabulix::ISheet& s = *_sheet;
        switch (callId(context)) {
        // Engine extents are zero-based and shown one-based; for example, an engine first row of 0
        // reads as 1.
        case PropFirstRow: value.setInt(s.firstRow() + 1); break;
        case PropLastRow: value.setInt(s.lastRow() + 1); break;
        case PropFirstCol: value.setInt(s.firstCol() + 1); break;
        case PropLastCol: value.setInt(s.lastCol() + 1); break;
        case PropGroupSummaryBelow: value.setBool(s.groupSummaryBelow()); break;
        case PropGroupSummaryRight: value.setBool(s.groupSummaryRight()); break;
        case PropPaper: {
            // A paper code of a loaded file that the constants do not know
            // reads as its number.
            const std::int32_t host = paperMap().toHost(s.paper());
            // toHost gives a value below 1 for paper codes that have no matching host constant.
            if (host >= 1)
                setConstant(value, PaperConstants.textIdOf(host));
            else
                value.setInt(s.paper());
            break;
        }
        case PropDisplayGridlines: value.setBool(s.displayGridlines()); break;
        case PropPrintGridlines: value.setBool(s.printGridlines()); break;
        case PropZoom: value.setInt(s.zoom()); break;
        case PropPrintZoom: value.setInt(s.printZoom()); break;
        case PropLandscape: value.setBool(s.landscape()); break;
        case PropHeader: value.setText(s.header()); break;
        case PropHeaderMargin: value.setNumber(s.headerMargin()); break;
        case PropFooter: value.setText(s.footer()); break;
        case PropFooterMargin: value.setNumber(s.footerMargin()); break;
        case PropHCenter: value.setBool(s.hCenter()); break;
        case PropVCenter: value.setBool(s.vCenter()); break;
        case PropMarginLeft: value.setNumber(s.marginLeft()); break;
        case PropMarginRight: value.setNumber(s.marginRight()); break;
        case PropMarginTop: value.setNumber(s.marginTop()); break;
        case PropMarginBottom: value.setNumber(s.marginBottom()); break;
        case PropPrintRowCol: value.setBool(s.printRowCol()); break;
        case PropProtected: value.setBool(s.protect()); break;
        // Unknown property ids return 1 without setting any result.
        default: return 1;
        }
    }
    returnValue(context, value);
    return 1;
}

omnis::MsgResult NVObjWorksheet::setProperty(CallContext& context) {
    HostValue value(nullptr);
    // Returns 0 when there are no dependencies or no value parameter. Every other path returns 1.
    if (!hasDependencies() || !getParam(context, 1, value)) return 0;
    tabulix::ISheet& s = *_sheet;
    // A setter is called only when the new value differs from the current one, so an unchanged
    // assignment leaves the sheet alone.
    auto flag = [&](bool current, auto set) {
        const bool wanted = value.readBool();
        if (wanted != current) set(wanted);
    };
    auto number = [&](double current, auto set) {
        const double wanted = value.readNumber();
        if (wanted != current) set(wanted);
    };
    // A null header or footer is compared as empty text, so assigning "" to a sheet without one
    // changes nothing.
    auto textOrEmpty = [](const char16_t* text) { return std::u16string(text ? text : u""); };
    switch (callId(context)) {
    case PropGroupSummaryBelow: flag(s.groupSummaryBelow(), [&](bool v) { s.setGroupSummaryBelow(v); }); break;
    case PropGroupSummaryRight: flag(s.groupSummaryRight(), [&](bool v) { s.setGroupSummaryRight(v); }); break;
    case PropPaper: {
        // A constant that cannot be read, or is not a known paper value, is ignored. So is one
        // equal to the current paper, which avoids a redundant engine call.
        const std::int32_t host = readConstant(value, PaperConstants);
        if (host != -1 && paperMap().isHostValue(host) && host != paperMap().toHost(s.paper()))
            s.setPaper(paperMap().toEngine(host));
        break;
    }
    case PropDisplayGridlines: flag(s.displayGridlines(), [&](bool v) { s.setDisplayGridlines(v); }); break;
    case PropPrintGridlines: flag(s.printGridlines(), [&](bool v) { s.setPrintGridlines(v); }); break;
    case PropZoom:
        if (const std::int32_t zoom = value.readInt(); zoom != s.zoom()) s.setZoom(zoom);
        break;
    case PropPrintZoom:
        if (const std::int32_t zoom = value.readInt(); zoom != s.printZoom()) s.setPrintZoom(zoom);
        break;
    case PropLandscape: flag(s.landscape(), [&](bool v) { s.setLandscape(v); }); break;
    case PropHeader:
        if (const std::u16string text = wideTextOf(value); text != textOrEmpty(s.header()))
            s.setHeader(text.c_str(), s.headerMargin());
        break;
    case PropHeaderMargin:
        // Changing only the margin passes the current header text back unchanged.
        number(s.headerMargin(), [&](double v) { s.setHeader(textOrEmpty(s.header()).c_str(), v); });
        break;
    case PropFooter:
        if (const std::u16string text = wideTextOf(value); text != textOrEmpty(s.footer()))
            s.setFooter(text.c_str(), s.footerMargin());
        break;
    case PropFooterMargin:
        number(s.footerMargin(), [&](double v) { s.setFooter(textOrEmpty(s.footer()).c_str(), v); });
        break;
    case PropHCenter: flag(s.hCenter(), [&](bool v) { s.setHCenter(v); }); break;
    case PropVCenter: flag(s.vCenter(), [&](bool v) { s.setVCenter(v); }); break;
    case PropMarginLeft: number(s.marginLeft(), [&](double v) { s.setMarginLeft(v); }); break;
    case PropMarginRight: number(s.marginRight(), [&](double v) { s.setMarginRight(v); }); break;
    case PropMarginTop: number(s.marginTop(), [&](double v) { s.setMarginTop(v); }); break;
    case PropMarginBottom: number(s.marginBottom(), [&](double v) { s.setMarginBottom(v); }); break;
    case PropPrintRowCol: flag(s.printRowCol(), [&](bool v) { s.setPrintRowCol(v); }); break;
    case PropProtected:
        // Only the protection flag changes through this property; the other two arguments are
        // fixed.
        flag(s.protect(), [&](bool v) { s.setProtect(v, nullptr, tabulix::EnhancedProtection(-1)); });
        break;
    default: break;
    }
    return 1;
}

}  // namespace ledgerline::host
