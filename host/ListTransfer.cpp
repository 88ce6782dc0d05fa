// $populateWithList and $extractList.
#include "host/ListTransfer.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/CellValues.h"
#include "host/ClassTables.h"
#include "host/ColumnLetters.h"
#include "host/NVObjWorkbook.h"
#include "host/Params.h"
#include "host/StyleObject.h"

namespace ledgerline::host {

namespace {

// Header styles of $populateWithList.
enum PopulateStyle : std::int16_t { NoHeader, DefinitionHeader, CustomHeader, CustomHeaderAndFormat };

// Styles of $extractList.
enum ExtractStyle : std::int16_t {
    // ExtractNoHeader and ExtractCustomDefine treat the first used row as data, and the others
    // skip it. Styles from ExtractCustomDefine up need a definition list in parameter 2.
    ExtractNoHeader,
    ExtractIgnoreHeader,
    ExtractDefineFromHeader,
    ExtractCustomDefine,
    ExtractCustomDefineIgnoreHeader,
    ExtractMapFromHeader,
};

// MaxListColumns caps both the extracted sheet columns and the definition columns used by
// ExtractMapFromHeader. CharacterColumnLength is the declared length of every Character column
// $extractList makes.
constexpr std::int32_t MaxListColumns = 255;
constexpr std::int32_t CharacterColumnLength = 10000000;

struct SheetLimits {
    std::int32_t rows;
    std::int32_t columns;
};

// Only FileTypeXlsx gets the larger grid of 1048576 rows by 16384 columns. Any other file type is
// held to 65536 rows by 256 columns.
SheetLimits limitsOf(std::uint16_t fileType) {
    return fileType == FileTypeXlsx ? SheetLimits{1048576, 16384} : SheetLimits{65536, 256};
}

// The first write the engine refused, for the report at the end.
struct WriteFailure {
    std::int32_t row = 0;
    std::int32_t column = 0;
    std::string message;
};

class ListWriter {
public:
    ListWriter(tabulix::IBook& book, NumFormatMgr& cache, tabulix::ISheet& sheet)
        : _book(book), _cache(cache), _sheet(sheet) {}

    // Writes one value at one-based (row, column); values of other types
    // leave the cell alone.
    void write(std::int32_t row, std::int32_t column, const HostValue& value, tabulix::IFormat* format) {
        // Callers pass one-based positions and the engine takes zero-based ones, so (1, 1) becomes
        // (0, 0).
        const int r = row - 1;
        const int c = column - 1;
        bool written = true;
        switch (typeOf(value)) {
        case omnis::TypeCharacter:
            written = _sheet.writeString(r, c, wideTextOf(value).c_str(), format, tabulix::TypeString);
            break;
        case omnis::TypeBoolean: written = _sheet.writeBool(r, c, value.readBool(), format, tabulix::TypeErrorNone); break;
        case omnis::TypeDate: written = writeDateValue(value, _sheet, _book, _cache, r, c, format); break;
        case omnis::TypeNumber: written = _sheet.writeNumber(r, c, value.readNumber(), format); break;
        case omnis::TypeInteger: written = _sheet.writeNumber(r, c, value.readInt(), format); break;
        // Lists, objects and other unlisted types leave `written` true, so they are neither
        // written nor counted as failures.
        default: break;
        }
        // Only the first failure is kept, with the engine's message read right after the failing
        // call. Later failures are dropped, but writing goes on.
        if (!written && !_failure) _failure = WriteFailure{row, column, _book.errorMessage()};
    }

    const std::optional<WriteFailure>& failure() const { return _failure; }

private:
    tabulix::IBook& _book;
    NumFormatMgr& _cache;
    tabulix::ISheet& _sheet;
    std::optional<WriteFailure> _failure;
};

std::string engineText(tabulix::IBook& book) { return book.errorMessage(); }

// The first `count` characters of UTF-8 text.
std::string firstChars(const std::string& text, std::size_t count) {
    // Counts lead bytes, those not of the form 10xxxxxx, and stops at the lead byte of character
    // count + 1. For "héllo" with count 2 the cut falls at byte 3 and gives "hé". Shorter text
    // comes back whole.
    std::size_t at = 0;
    for (std::size_t chars = 0; at < text.size(); ++at) {
        const bool lead = (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
        if (lead && chars++ == count) break;
    }
    return text.substr(0, at);
}

// The formats of the format row, checked whole before anything changes.
int readColumnFormats(CallContext& context, const HostList& formatRow, std::int32_t columns,
                      std::vector<tabulix::IFormat*>& formats) {
    // Every slot starts null, so a column whose format object is absent keeps no format.
    formats.assign(static_cast<std::size_t>(columns), nullptr);
    for (std::int32_t c = 1; c <= columns; ++c) {
        HostValue value;
        formatRow.readCell(1, c, value);
        const int type = typeOf(value);
        // Each cell of row 1, one per data column, must hold an object or object reference. Any
        // other type rejects the whole row before the book is touched.
        if (type != omnis::TypeObject && type != omnis::TypeObjectRef) {
            context.longErrorText = "Invalid definition in contents of 4th parameter, formatRow.  Expected kObject.";
            return ErrBadParams;
        }
        const NVObjBase* object = readObjectParam(context, value);
        if (!object) continue;  // no component object: the column goes without a format
        tabulix::IFormat* format = engineFormat(object);
        if (!format) {
            context.longErrorText = "Found object in 4th parameter, formatRow, but couldn't resolve object contents in "
                                    "column " +
                                    std::to_string(c) + ".";
            return ErrBadParams;
        }
        formats[static_cast<std::size_t>(c - 1)] = format;
    }
    return CodeSuccess;
}

// The header format: a new bold 11-point font in a new wrapped format with a
// medium bottom border.
tabulix::IFormat* makeHeaderFormat(tabulix::IBook& book) {
    tabulix::IFont* font = book.addFont(nullptr);
    // If the engine refuses either the font or the format, null comes back and the caller reports
    // the engine's message.
    if (!font) return nullptr;
    font->setBold(true);
    font->setSize(11);
    tabulix::IFormat* format = book.addFormat(nullptr);
    if (!format) return nullptr;
    format->setWrap(true);
    format->setFont(font);
    format->setBorderBottom(tabulix::BorderStyleMedium);
    return format;
}

// Leaves the book with one sheet "Sheet1", new and empty: it is added under a
// name no sheet has, the others go, and it takes its name.
tabulix::ISheet* replaceSheets(tabulix::IBook& book) {
    // The new sheet is added before the others are deleted. If "Sheet1" is refused, it tries
    // "Sheet1 (2)", "Sheet1 (3)" and so on up to "Sheet1 (999)".
    tabulix::ISheet* sheet = book.addSheet(u"Sheet1", nullptr);
    for (int n = 2; !sheet && n < 1000; ++n) {
        const std::string number = std::to_string(n);
        const std::u16string name = u"Sheet1 (" + std::u16string(number.begin(), number.end()) + u")";
        sheet = book.addSheet(name.c_str(), nullptr);
    }
    if (!sheet) return nullptr;
    // Deletes the sheet at index 0 until only one remains, stopping early if the engine refuses a
    // deletion.
    while (book.sheetCount() > 1 && book.delSheet(0)) {
    }
    // A sheet that cannot tell its name (null) is renamed too.
    const char16_t* name = sheet->name();
    // This renames the sheet when it came in under a numbered name.
    if (!name || std::u16string_view(name) != u"Sheet1") sheet->setName(u"Sheet1");
    return sheet;
}

}  // namespace

int populateWithList(NVObjWorkbook& workbook, CallContext& context) {
    std::unique_ptr<HostList> list;
    if (!readListParam(context, 1, list, false)) {
        context.longErrorText = "List in 1st parameter not recognized.";
        return ErrBadParams;
    }
    std::int16_t style = NoHeader;
    // An absent or unreadable style parameter means NoHeader.
    if (!readSmallIntParam(context, 2, style)) style = NoHeader;
    std::unique_ptr<HostList> headerRow;
    std::unique_ptr<HostList> formatRow;
    if (style == CustomHeader || style == CustomHeaderAndFormat) {
        if (!readListParam(context, 3, headerRow, true)) {
            context.longErrorText = "Missing header row in 3rd parameter.";
            return ErrBadParams;
        }
        if (style == CustomHeaderAndFormat && !readListParam(context, 4, formatRow, true)) {
            context.longErrorText = "Missing format row in 4th parameter.";
            return ErrBadParams;
        }
    }
    // Styles above CustomHeaderAndFormat read no header or format parameter before they are
    // refused here.
    if (style > CustomHeaderAndFormat) {
        context.longErrorText = "Style " + std::to_string(style) + " is not valid.";
        return ErrNotSupported;
    }

    const std::int32_t rows = list->rowCount();
    const std::int32_t columns = list->columnCount();
    const std::int32_t rowOffset = style == NoHeader ? 0 : 1;
    const SheetLimits limits = limitsOf(workbook.fileType());
    // The header takes one sheet row. For a non-xlsx file, a 65536-row list fits without a header
    // but fails with one (65536 + 1 > 65536). The sum is done in 64 bits.
    if (static_cast<std::int64_t>(rows) + rowOffset > limits.rows || columns > limits.columns) {
        context.longErrorText = "List does not fit in a worksheet.  At most " + std::to_string(limits.rows) +
                                " rows and " + std::to_string(limits.columns) + " columns.";
        return ErrBadParams;
    }
    std::vector<tabulix::IFormat*> formats(static_cast<std::size_t>(columns), nullptr);
    if (formatRow) {
        // Formats are resolved before the header format is made and before the sheets are
        // replaced, so a bad parameter fails with the book unchanged.
        if (const int code = readColumnFormats(context, *formatRow, columns, formats); code != CodeSuccess) return code;
    }

    tabulix::IBook& book = *workbook.book();
    tabulix::IFormat* headerFormat = nullptr;
    // Every style but NoHeader needs the header format. When the engine cannot make it, the
    // engine's own message is reported.
    if (style != NoHeader && !(headerFormat = makeHeaderFormat(book))) {
        context.longErrorText = engineText(book);
        return CodeFailed;
    }
    tabulix::ISheet* sheet = replaceSheets(book);
    if (!sheet) {
        context.longErrorText = "Unable to get worksheet for workbook.";
        return CodeFailed;
    }

    ListWriter writer(book, *workbook.cache(), *sheet);
    // DefinitionHeader labels each column with the list's column name, and the custom styles copy
    // row 1 of the header list.
    for (std::int32_t c = 1; c <= columns && style != NoHeader; ++c) {
        HostValue header;
        if (style == DefinitionHeader)
            header.setText(list->columnName(c));
        else
            headerRow->readCell(1, c, header);
        writer.write(1, c, header, headerFormat);
    }
    HostValue value;  // one value carries every cell in turn
    // Data is written column by column. Row r of the list lands on sheet row r + rowOffset, below
    // the header when there is one.
    for (std::int32_t c = 1; c <= columns; ++c) {
        for (std::int32_t r = 1; r <= rows; ++r) {
            // The shared value is reset to empty text before each read.
            value.setText("");
            list->readCell(r, c, value);
            writer.write(r + rowOffset, c, value, formats[static_cast<std::size_t>(c - 1)]);
        }
    }
    // Write failures don't stop the loops. After all cells are tried, the first failure is
    // reported with its one-based row and column.
    if (const auto& failure = writer.failure()) {
        context.longErrorText = "Unable to write row " + std::to_string(failure->row) + ", column " +
                                std::to_string(failure->column) + ".  Error: " + failure->message;
        return CodeFailed;
    }
    returnBool(context, true);
    return CodeSuccess;
}

int extractList(NVObjWorkbook& workbook, CallContext& context) {
    std::int16_t style = ExtractNoHeader;
    if (!readSmallIntParam(context, 1, style)) style = ExtractNoHeader;
    // An unknown style fails with no long text.
    if (style > ExtractMapFromHeader) return ErrBadParams;
    std::unique_ptr<HostList> definition;
    // Styles from ExtractCustomDefine up, ExtractMapFromHeader among them, need the definition
    // list in parameter 2.
    if (style >= ExtractCustomDefine && !readListParam(context, 2, definition, false)) {
        context.longErrorText = "List in 2nd parameter is not recognized.";
        return ErrBadParams;
    }
    tabulix::IBook& book = *workbook.book();
    const int sheets = book.sheetCount();
    if (sheets < 1) {
        context.longErrorText = "Invalid sheet count.  Expected greater then 0, got " + std::to_string(sheets) + ".";
        return ErrBadCalculation;
    }
    tabulix::ISheet* sheet = book.getSheet(0);
    if (!sheet) {
        context.longErrorText = engineText(book);
        return CodeFailed;
    }

    // Sheet columns are capped at MaxListColumns, so a span of 300 used columns yields 255. A
    // sheet whose lastCol is not past firstCol yields none.
    const int firstRow = sheet->firstRow();
    const int lastRow = sheet->lastRow();
    const int firstCol = sheet->firstCol();
    const int columns = std::min(std::max(sheet->lastCol() - firstCol, 0), static_cast<int>(MaxListColumns));
    // The first used row is a header for every style but ExtractNoHeader and ExtractCustomDefine.
    // In that case data starts one row lower.
    const bool headerRow = style != ExtractNoHeader && style != ExtractCustomDefine;
    const int firstDataRow = headerRow ? firstRow + 1 : firstRow;
    // dataRows is lastRow minus the first data row, never below 0.
    const int dataRows = std::max(lastRow - firstDataRow, 0);

    HostList output;
    std::map<std::string, std::int32_t> byName;
    // In map mode the output columns come from the definition, at most 255 of them, and byName
    // finds each name's column. emplace keeps the first of two equal names.
    if (style == ExtractMapFromHeader) {
        const std::int32_t defined = std::min(definition->columnCount(), MaxListColumns);
        for (std::int32_t d = 1; d <= defined; ++d) {
            const std::string name = definition->columnName(d);
            byName.emplace(name, d);
            output.addColumn(definition->columnDefinition(d), name);
        }
    }

    std::vector<std::int32_t> target(static_cast<std::size_t>(columns), 0);  // output column of each sheet column
    for (int c = 1; c <= columns; ++c) {
        const int col = firstCol + c - 1;
        HostValue header;
        header.setText("");
        std::string name;
        // Header text is read only for the styles that name columns from it. The custom styles
        // take names from the definition, position by position.
        if (style == ExtractDefineFromHeader || style == ExtractMapFromHeader)
            readCellValue(header, *sheet, book, firstRow, col);
        if ((style == ExtractCustomDefine || style == ExtractCustomDefineIgnoreHeader) && c <= definition->columnCount())
            name = definition->columnName(c);
        // A column left unnamed, with no definition name or an empty header cell, is named by the
        // letters of its one-based sheet column. Any name is cut to 255 characters.
        if (name.empty()) {
            if (header.isEmpty()) header.setText(columnLetters(col + 1));
            name = firstChars(textOf(header), 255);
        }
        // A sheet column whose name matches no definition column gets target 0 and is never read.
        if (style == ExtractMapFromHeader) {
            const auto found = byName.find(name);
            target[static_cast<std::size_t>(c - 1)] = found != byName.end() ? found->second : 0;
        } else {
            // Outside map mode, each sheet column becomes the output column at the same position,
            // typed from its value in the first data row.
            target[static_cast<std::size_t>(c - 1)] = c;
            HostValue sample;
            readCellValue(sample, *sheet, book, firstDataRow, col);
            int subtype = 0;
            const int type = typeOf(sample, &subtype);
            output.addColumn({type, subtype, type == omnis::TypeCharacter ? CharacterColumnLength : 0}, name);
        }
    }

    int code = CodeSuccess;
    for (int i = 1; i <= dataRows; ++i) {
        // A failed addRow ends the loop with CodeFailed, but the rows already filled are still
        // returned.
        if (output.addRow() == 0) {
            context.longErrorText = "Unable to add row " + std::to_string(i) + " to the list.";
            code = CodeFailed;
            break;
        }
        for (int c = 1; c <= columns; ++c) {
            const std::int32_t k = target[static_cast<std::size_t>(c - 1)];
            if (k == 0) continue;
            // Each value is read straight into the output cell, whose column type was set above.
            if (omnis::ValueHandle cell = output.cell(i, k, true)) {
                HostValue value(cell);
                readCellValue(value, *sheet, book, firstDataRow + i - 1, firstCol + c - 1);
            }
        }
    }
    HostValue result;
    result.setList(output);
    returnValue(context, result);
    return code;
}

}  // namespace ledgerline::host
