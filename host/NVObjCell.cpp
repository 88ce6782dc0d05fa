// The Cell object: value reading and writing, its methods and properties.
#include "host/NVObjCell.h"

#include <cmath>

#include "host/ClassTables.h"
#include "host/ColumnLetters.h"
#include "host/ConstantMaps.h"
#include "host/Constants.h"
#include "host/CellValues.h"
#include "host/Params.h"
#include "host/StyleObject.h"

namespace ledgerline::host {

namespace {

// Method ids run from 4000 in this order, and MethodNames holds their names at index id - 4000.
enum CellMethod : std::uint32_t {
    MethodSetPicture = 4000,
    MethodSetValue,
    MethodClear,
    MethodSetComment,
    MethodReadFormula,
    MethodWriteFormula,
};

constexpr const char* MethodNames[] = {"$setPicture",  "$setValue",   "$clear",
                                       "$setComment", "$readFormula", "$writeFormula"};

// Property ids run from 4100 in declaration order.
enum CellProperty : std::uint32_t {
    PropType = 4100,
    PropError,
    PropFormat,
    PropValue,
    PropFont,
    PropRow,
    PropCol,
    PropColLetter,
    PropComment,
    PropIsFormula,
    PropIsDate,
};

// The host's cell-type constants ("CellType" group).
enum HostCellType : std::int32_t {
    // Host cell types are numbered from 1, and getProperty turns them into constants through
    // CellTypeConstants.
    HostTypeEmpty = 1,
    HostTypeNumber,
    HostTypeString,
    HostTypeBoolean,
    HostTypeDate,
    HostTypeBlank,
    HostTypeError,
};

constexpr int DefaultCommentWidth = 75;
constexpr int DefaultCommentHeight = 129;

// No engine type maps to a date, so getProperty asks isDate before calling this. Engine types not
// listed here map to HostTypeEmpty.
HostCellType hostCellType(tabulix::CellType type) {
    switch (type) {
    case tabulix::TypeNumber: return HostTypeNumber;
    case tabulix::TypeString: return HostTypeString;
    case tabulix::TypeBoolean: return HostTypeBoolean;
    case tabulix::TypeBlank: return HostTypeBlank;
    case tabulix::TypeError: return HostTypeError;
    default: return HostTypeEmpty;
    }
}

// Picks the write used when $setValue gives no type. Integer and Number write numbers, and any
// type not listed, such as a list, writes a blank cell.
HostCellType typeOfValue(const HostValue& value) {
    switch (typeOf(value)) {
    case omnis::TypeCharacter: return HostTypeString;
    case omnis::TypeBoolean: return HostTypeBoolean;
    case omnis::TypeInteger:
    case omnis::TypeNumber: return HostTypeNumber;
    case omnis::TypeDate: return HostTypeDate;
    default: return HostTypeBlank;
    }
}

}  // namespace

NVObjCell::~NVObjCell() {
    _book.reset();
    _cache.reset();
}

// Only $format, $value and $font can be assigned, which are the three ids setProperty handles.
omnis::MsgResult NVObjCell::canAssign(CallContext&, std::uint32_t propertyId) {
    return propertyId == PropFormat || propertyId == PropValue || propertyId == PropFont ? 1 : 0;
}

// A source of another class leaves this object unchanged. Otherwise this object shares the
// source's cache, book and sheet and points at the same cell, keeping its own object key.
void NVObjCell::copyFrom(const NVObjBase& other) {
    const auto* cell = dynamic_cast<const NVObjCell*>(&other);
    if (!cell) return;
    copyBase(other);
    setupCell(cell->_cache, cell->_book, cell->_sheet, cell->_row, cell->_col);
}

void NVObjCell::setupCell(NumFormatShare cache, BookShare book, tabulix::ISheet* sheet, std::int32_t row,
                          std::int32_t col) {
    _cache = std::move(cache);
    _book = std::move(book);
    _sheet = sheet;
    _row = row;
    _col = col;
}

// Row and column are zero-based, so 0 is a valid position. Negative values, or a missing book,
// cache or sheet, mean the cell was never set up.
bool NVObjCell::hasDependencies() const { return _cache && _book && _sheet && _row >= 0 && _col >= 0; }

void NVObjCell::readCellValue(HostValue& result) { host::readCellValue(result, *_sheet, *_book, _row, _col); }

std::optional<bool> NVObjCell::writeCellValue(const HostValue& value, std::optional<std::int32_t> type,
                                              tabulix::IFormat* format) {
    // An explicit type wins over the value's own type, so a number written with HostTypeString
    // goes in as its text. HostTypeError and unknown numbers write nothing and answer false.
    switch (type.value_or(typeOfValue(value))) {
    case HostTypeEmpty:
    case HostTypeBlank: return _sheet->writeBlank(_row, _col, format);
    case HostTypeNumber: {
        const double number =
            typeOf(value) == omnis::TypeInteger ? static_cast<double>(value.readInt()) : value.readNumber();
        // nullopt is kept for non-finite numbers alone, so a NaN or infinity is a parameter error
        // rather than a failed write. An Integer 42 is written as 42.0.
        if (!std::isfinite(number)) return std::nullopt;
        return _sheet->writeNumber(_row, _col, number, format);
    }
    case HostTypeString: return _sheet->writeString(_row, _col, wideTextOf(value).c_str(), format, tabulix::TypeString);
    case HostTypeBoolean: return _sheet->writeBool(_row, _col, value.readBool(), format, tabulix::TypeErrorNone);
    case HostTypeDate: return writeDateValue(value, *_sheet, *_book, *_cache, _row, _col, format);
    default: return false;  // errors and unknown types write nothing
    }
}

omnis::MsgResult NVObjCell::callMethod(CallContext& context) {
    int code = CodeNothing;
    if (!hasDependencies()) {
        context.longErrorText = DependenciesText;
        code = CodeFailed;
    } else {
        // Only the low 16 bits of the call id are the method id. Ids outside 4000 to 4005 leave
        // the code at CodeNothing, which reportError ignores.
        const std::uint32_t id = callId(context) & 0xFFFF;
        if (id >= MethodSetPicture && id <= MethodWriteFormula) {
            // The method name is set before the method runs, so that reportError can pass it to
            // $error.
            context.methodName = MethodNames[id - MethodSetPicture];
            code = runMethod(context, id);
        }
    }
    reportError(context, code);
    // The outcome reaches Omnis through $error and the return value; the host call itself answers
    // 0.
    return 0;
}

int NVObjCell::runMethod(CallContext& context, std::uint32_t id) {
    switch (id) {
    case MethodSetPicture: return setPicture(context);
    case MethodSetValue: return setValue(context);
    case MethodClear: _sheet->clear(_row, _row, _col, _col); return CodeSuccess;
    case MethodSetComment: return setComment(context);
    case MethodReadFormula: return readFormula(context);
    // callMethod has already bounded the id, so the default case is $writeFormula.
    default: return writeFormula(context);
    }
}

int NVObjCell::setPicture(CallContext& context) {
    std::int32_t pictureId;
    if (!readIntParam(context, 1, pictureId)) {
        context.longErrorText = "First parameter, row, is required.";
        return ErrBadParams;
    }
    // The picture id counts as the first of 2 or 3 parameters. With 2, the second is a scale. With
    // 3, the second and third are height and width, passed to the engine in width, height order.
    switch (paramCount(context.info)) {
    case 2: {
        HostValue scale(nullptr);
        if (!getParam(context, 2, scale)) {
            context.longErrorText = "Second parameter, scale, is required.";
            return ErrBadParams;
        }
        _sheet->setPicture(_row, _col, pictureId, scale.readNumber(), 0, 0, tabulix::PicturePosition(0));
        return CodeSuccess;
    }
    case 3: {
        std::int32_t height, width;
        if (!readIntParam(context, 2, height)) {
            context.longErrorText = "Second parameter, height, is required.";
            return ErrBadParams;
        }
        if (!readIntParam(context, 3, width)) {
            context.longErrorText = "Third parameter, width, is required.";
            return ErrBadParams;
        }
        _sheet->setPicture2(_row, _col, pictureId, width, height, 0, 0, tabulix::PicturePosition(0));
        return CodeSuccess;
    }
    default: context.longErrorText = "Invalid number of parameters. Takes 2 or 3 parameters."; return ErrBadParams;
    }
}

int NVObjCell::setValue(CallContext& context) {
    HostValue value(nullptr);
    if (!getParam(context, 1, value)) {
        context.longErrorText = "First parameter, value, is required.";
        return ErrBadParams;
    }
    tabulix::IFormat* format = nullptr;
    HostValue formatValue(nullptr);
    // The format is optional, but when given it must resolve to a Format object (ClassFormat).
    if (getParam(context, 2, formatValue)) {
        const NVObjBase* object = readObjectParam(context, formatValue);
        if (!object || object->classId() != ClassFormat) {
            context.longErrorText = "Unrecognized second parameter, format.  Expected Format object.";
            return ErrBadParams;
        }
        format = engineFormat(object);
    }
    std::optional<std::int32_t> type;
    // A third parameter forces the host cell type of the write; without it the type follows the
    // value.
    if (std::int32_t given; readIntParam(context, 3, given)) type = given;
    const std::optional<bool> written = writeCellValue(value, type, format);
    if (!written) {
        context.longErrorText = "First parameter, value, is not a finite number.";
        return ErrBadParams;
    }
    // Returns kTrue or kFalse, as the engine reports the write.
    returnBool(context, *written);
    return CodeSuccess;
}

int NVObjCell::setComment(CallContext& context) {
    HostValue comment(nullptr);
    if (!getParam(context, 1, comment)) {
        context.longErrorText = "First parameter, comment, is required.";
        return ErrBadParams;
    }
    const std::u16string text = wideTextOf(comment);
    std::optional<std::u16string> author;
    if (HostValue authorValue(nullptr); getParam(context, 2, authorValue)) author = wideTextOf(authorValue);
    // The default size is set before the optional reads of width (parameter 3) and height
    // (parameter 4).
    std::int32_t width = DefaultCommentWidth;
    std::int32_t height = DefaultCommentHeight;
    readIntParam(context, 3, width);
    readIntParam(context, 4, height);
    // A missing author is passed as null.
    _sheet->writeComment(_row, _col, text.c_str(), author ? author->c_str() : nullptr, width, height);
    return CodeSuccess;
}

int NVObjCell::readFormula(CallContext& context) {
    // A cell without a formula fails with CodeFailed rather than returning empty text.
    if (!_sheet->isFormula(_row, _col)) {
        context.longErrorText = "Cannot return formula for the cell.  Cell does not contain a formula value.";
        return CodeFailed;
    }
    HostValue result;
    result.setText(_sheet->readFormula(_row, _col, nullptr));
    returnValue(context, result);
    return CodeSuccess;
}

int NVObjCell::writeFormula(CallContext& context) {
    HostValue formula(nullptr);
    if (!getParam(context, 1, formula)) {
        context.longErrorText = "Parameter 1 is unrecognized.  Expected Character containing formula.";
        return CodeFailed;
    }
    returnBool(context, _sheet->writeFormula(_row, _col, wideTextOf(formula).c_str(), nullptr));
    return CodeSuccess;
}

omnis::MsgResult NVObjCell::getProperty(CallContext& context) {
    HostValue value;
    if (hasDependencies()) {
        // getProperty switches on the whole call id. Without dependencies it skips the switch and
        // returns an empty value. An unknown id returns without setting any value.
        switch (callId(context)) {
        case PropType: {
            const HostCellType type =
                _sheet->isDate(_row, _col) ? HostTypeDate : hostCellType(_sheet->cellType(_row, _col));
            setConstant(value, CellTypeConstants.textIdOf(type));
            break;
        }
        case PropError:
            setConstant(value, CellErrorConstants.textIdOf(cellErrorMap().toHost(_sheet->readError(_row, _col))));
            break;
        case PropFormat: {
            // A new Format object is returned even when the cell has no format. It is set up, and
            // given this cell's error owner, only when the cell has one.
            NVObjBase* made = newFormatResult(context);
            if (!made) break;
            if (tabulix::IFormat* format = _sheet->cellFormat(_row, _col)) {
                setupFormatOrFont(made, _book, format);
                made->setErrorOwner(errorOwner());
            }
            value.setObjectResult(made, false);
            break;
        }
        case PropValue: readCellValue(value); break;
        case PropFont: {
            NVObjBase* made = newFontResult(context);
            if (!made) break;
            if (tabulix::IFormat* format = _sheet->cellFormat(_row, _col)) {
                // A format without a font breaks out with the return value still empty.
                tabulix::IFont* font = format->font();
                if (!font) break;
                setupFormatOrFont(made, _book, font);
                made->setErrorOwner(errorOwner());
            }
            value.setObjectResult(made, false);
            break;
        }
        // Row and column are reported one-based, so engine row 0 reads as 1.
        case PropRow: value.setInt(_row + 1); break;
        case PropCol: value.setInt(_col + 1); break;
        case PropColLetter: value.setText(columnLetters(_col + 1)); break;
        case PropComment: value.setText(_sheet->readComment(_row, _col)); break;
        case PropIsFormula: value.setBool(_sheet->isFormula(_row, _col)); break;
        case PropIsDate: value.setBool(_sheet->isDate(_row, _col)); break;
        default: return 1;
        }
    }
    returnValue(context, value);
    return 1;
}

void NVObjCell::setFont(tabulix::IFont* font) {
    // A cell with no format gets a new one from the book, and the font is then set on that format.
    tabulix::IFormat* format = _sheet->cellFormat(_row, _col);
    if (!format) {
        format = _book->addFormat(nullptr);
        if (!format) return;
        _sheet->setCellFormat(_row, _col, format);
    }
    format->setFont(font);
}

omnis::MsgResult NVObjCell::setProperty(CallContext& context) {
    HostValue value(nullptr);
    // Without dependencies or a parameter the call answers 0. Otherwise it answers 1, even when
    // the object does not resolve or the write fails.
    if (!hasDependencies() || !getParam(context, 1, value)) return 0;
    switch (callId(context)) {
    case PropFormat:
        if (tabulix::IFormat* format = engineFormat(readObjectParam(context, value)))
            _sheet->setCellFormat(_row, _col, format);
        break;
    case PropValue: writeCellValue(value, std::nullopt, nullptr); break;
    case PropFont:
        if (tabulix::IFont* font = engineFont(readObjectParam(context, value))) setFont(font);
        break;
    default: break;
    }
    return 1;
}

}  // namespace ledgerline::host
