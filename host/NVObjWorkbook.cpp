// The Workbook object: its book, methods and properties.
#include "host/NVObjWorkbook.h"

#include <span>
#include <string>
#include <vector>

#include "host/ClassTables.h"
#include "host/ListTransfer.h"
#include "host/NVObjWorksheet.h"
#include "host/Params.h"
#include "host/StyleObject.h"

namespace ledgerline::host {

namespace {

// Owns one engine book and the number-format cache built from it, and hands them to the Worksheet,
// Format and Font objects it creates. callMethod maps a method id to its name and handler.
// $initialize, $load and $loadraw call createBook, which replaces both book and cache before any
// loading. Sheet, format and font indices are 1-based for the host and are reduced by one for the
// engine. Properties report counts and defaults, and four of them can be written back.
constexpr std::uint32_t FirstMethod = 2000;
// The method names $error reports; two keep the spelling callers know.
constexpr const char* MethodNames[] = {
    "$initialize",  "$load",           "$save",   "$loadraw", "$saveraw",      "$addSheet",
    "$getSheet",    "$delSheet",       "$addFormat", "$addFont", "$addCustomNumFormat", "$customNumFormat",
    "$format",      "$font",           "$addPicture", "$addPictureRaw", "$populateFromList", "$extractList",
};

// The order must match MethodNames, because callMethod indexes it with id - 2000; for example,
// MethodSave 2002 gives "$save". MethodError 2018 has no name and is the exclusive upper bound
// there.
enum BookMethod : std::uint32_t {
    MethodInitialize = 2000,
    MethodLoad,
    MethodSave,
    MethodLoadRaw,
    MethodSaveRaw,
    MethodAddSheet,
    MethodGetSheet,
    MethodDelSheet,
    MethodAddFormat,
    MethodAddFont,
    MethodAddCustomNumFormat,
    MethodCustomNumFormat,
    MethodFormat,
    MethodFont,
    MethodAddPicture,
    MethodAddPictureRaw,
    MethodPopulateWithList,
    MethodExtractList,
    MethodError,
};

// canAssign accepts only 2504 to 2507, so the first four properties (error message and the three
// counts) are read-only.
enum BookProperty : std::uint32_t {
    PropErrorMessage = 2500,
    PropSheetCount,
    PropFormatSize,
    PropFontSize,
    PropActiveSheet,
    PropDefaultFont,
    PropDefaultFontSize,
    PropRgbMode,
};

// Any file type other than FileTypeXlsx gets an xls book.
tabulix::IBook* buildBook(std::uint16_t fileType) {
    return fileType == FileTypeXlsx ? tabulix::createXlsxBook() : tabulix::createXlsBook();
}

}  // namespace

// What $addFormat, $addFont, $format and $font need of formats and fonts.
template <>
struct NVObjWorkbook::StyleKind<tabulix::IFormat> {
    // addStyle requires this class id of its init parameter. The name builds texts such as
    // "Unrecognized first parameter, initFormat." and "size of Formats(n)".
    static constexpr std::uint32_t classId = ClassFormat;
    static constexpr const char* name = "Format";
    static tabulix::IFormat* engineOf(const NVObjBase* object) { return engineFormat(object); }
    static tabulix::IFormat* add(tabulix::IBook& book, tabulix::IFormat* init) { return book.addFormat(init); }
    static int size(tabulix::IBook& book) { return book.formatSize(); }
    static tabulix::IFormat* at(tabulix::IBook& book, int index) { return book.format(index); }
    static NVObjBase* newObject(CallContext& context, const BookShare& book, tabulix::IFormat* format,
                                omnis::HostKey owner) {
        return newFormatObject(context, book, format, owner);
    }
};

// The font counterpart has the same members, so addStyle, styleAt and returnStyle work unchanged
// for both kinds.
template <>
struct NVObjWorkbook::StyleKind<tabulix::IFont> {
    static constexpr std::uint32_t classId = ClassFont;
    static constexpr const char* name = "Font";
    static tabulix::IFont* engineOf(const NVObjBase* object) { return engineFont(object); }
    static tabulix::IFont* add(tabulix::IBook& book, tabulix::IFont* init) { return book.addFont(init); }
    static int size(tabulix::IBook& book) { return book.fontSize(); }
    static tabulix::IFont* at(tabulix::IBook& book, int index) { return book.font(index); }
    static NVObjBase* newObject(CallContext& context, const BookShare& book, tabulix::IFont* font,
                                omnis::HostKey owner) {
        return newFontObject(context, book, font, owner);
    }
};

namespace {

// A long text followed by the engine's message.
std::string withError(std::string text, tabulix::IBook& book) { return text.append(book.errorMessage()); }

}  // namespace

// A book of the current _fileType is built at once, so methods other than $initialize have a book
// to work on.
NVObjWorkbook::NVObjWorkbook(omnis::HostKey objectKey, CallContext& context) : TabledObject(objectKey, context) {
    createBook();
}

NVObjWorkbook::~NVObjWorkbook() {
    _book.reset();
    _cache.reset();
}

omnis::MsgResult NVObjWorkbook::canAssign(CallContext&, std::uint32_t propertyId) {
    return propertyId >= PropActiveSheet && propertyId <= PropRgbMode ? 1 : 0;
}

// The copy shares the source's book and cache rather than building its own. A source that is not a
// Workbook leaves this object unchanged.
void NVObjWorkbook::copyFrom(const NVObjBase& other) {
    const auto* book = dynamic_cast<const NVObjWorkbook*>(&other);
    if (!book) return;
    copyBase(other);
    _book = book->_book;
    _cache = book->_cache;
    _fileType = book->_fileType;
}

// The cache is built from the new book and both members are replaced together, so _cache always
// belongs to _book. Any previous book is released here.
void NVObjWorkbook::createBook() {
    BookShare book = makeBookShare(buildBook(_fileType));
    auto cache = std::make_shared<NumFormatMgr>(book);
    _book = std::move(book);
    _cache = std::move(cache);
}

omnis::MsgResult NVObjWorkbook::callMethod(CallContext& context) {
    // The book and cache stay alive for the whole call, whatever a handler
    // or an $error handler replaces them with meanwhile.
    const BookShare keepBook = _book;
    const NumFormatShare keepCache = _cache;
    const std::uint32_t id = callId(context) & 0xFFFF;
    int code;
    if (!_book && id != MethodInitialize) {
        // Without a book only $initialize can help: it builds one.
        context.longErrorText = DependenciesText;
        code = CodeFailed;
    } else if (id >= FirstMethod && id < MethodError) {
        context.methodName = MethodNames[id - FirstMethod];
        code = runMethod(context, id);
    } else {
        code = id == MethodError ? CodeSuccess : ErrBadMethod;
    }
    reportError(context, code);
    return 0;
}

int NVObjWorkbook::runMethod(CallContext& context, std::uint32_t id) {
    switch (id) {
    case MethodInitialize: return initialize(context);
    case MethodLoad: return load(context);
    case MethodSave: return save(context);
    case MethodLoadRaw: return loadRaw(context);
    case MethodSaveRaw: return saveRaw(context);
    case MethodAddSheet: return addSheet(context);
    case MethodGetSheet: return getSheet(context);
    case MethodDelSheet: return delSheet(context);
    case MethodAddFormat: return addStyle<tabulix::IFormat>(context);
    case MethodAddFont: return addStyle<tabulix::IFont>(context);
    case MethodAddCustomNumFormat: return addCustomNumFormat(context);
    case MethodCustomNumFormat: return customNumFormat(context);
    case MethodFormat: return styleAt<tabulix::IFormat>(context);
    case MethodFont: return styleAt<tabulix::IFont>(context);
    case MethodAddPicture: return addPicture(context);
    case MethodAddPictureRaw: return addPictureRaw(context);
    case MethodPopulateWithList: return populateWithList(*this, context);
    // Only MethodExtractList reaches the default, because callMethod passes only ids below
    // MethodError.
    default: return extractList(*this, context);
    }
}

int NVObjWorkbook::initialize(CallContext& context) {
    std::int32_t fileType = FileTypeXls;
    // A missing parameter leaves xls, and any value other than FileTypeXlsx also means xls. The
    // book is rebuilt even when the type is unchanged, which discards all sheets.
    readIntParam(context, 1, fileType);
    _fileType = fileType == FileTypeXlsx ? FileTypeXlsx : FileTypeXls;
    createBook();
    return CodeSuccess;
}

int NVObjWorkbook::load(CallContext& context) {
    HostValue path(nullptr);
    if (!getParam(context, 1, path)) return ErrBadParams;
    // The book is replaced before loading, so a failed load leaves a fresh empty book rather than
    // the previous one. The engine's result is returned, with CodeSuccess either way.
    createBook();
    if (!_book) {
        context.longErrorText = DependenciesText;
        return CodeFailed;
    }
    returnBool(context, _book->load(wideTextOf(path).c_str(), nullptr));
    return CodeSuccess;
}

int NVObjWorkbook::save(CallContext& context) {
    HostValue path(nullptr);
    if (!getParam(context, 1, path)) return ErrBadParams;
    // The engine's result is returned as a boolean; a failed save is not a method error.
    returnBool(context, _book->save(wideTextOf(path).c_str(), false));
    return CodeSuccess;
}

int NVObjWorkbook::loadRaw(CallContext& context) {
    HostValue data(nullptr);
    if (!getParam(context, 1, data)) return ErrBadParams;
    // The bytes live for this call only: the engine copies what it keeps.
    const std::vector<std::uint8_t> bytes = data.readBytes();
    if (bytes.empty()) {
        context.longErrorText = "No data in parameter";
        return ErrBadParams;
    }
    // The book is replaced only after the empty-data check, so an empty parameter keeps the
    // current book.
    createBook();
    if (!_book) {
        context.longErrorText = DependenciesText;
        return CodeFailed;
    }
    returnBool(context, _book->loadRaw(reinterpret_cast<const char*>(bytes.data()),
                                       static_cast<unsigned>(bytes.size()), -1, -1, -1));
    return CodeSuccess;
}

int NVObjWorkbook::saveRaw(CallContext& context) {
    HostValue data(nullptr);
    if (!getParam(context, 1, data)) return ErrBadParams;
    const char* buffer = nullptr;
    unsigned size = 0;
    // An engine failure returns false with CodeSuccess. Success with a null buffer is a method
    // failure. Otherwise the bytes replace parameter 1, and markParamWritten flags it as changed;
    // the parameter must be present, but its incoming content is not used.
    if (!_book->saveRaw(&buffer, &size)) {
        returnBool(context, false);
        return CodeSuccess;
    }
    if (!buffer) {
        context.longErrorText = "No data read from file";
        return CodeFailed;
    }
    data.setBytes(std::span(reinterpret_cast<const std::uint8_t*>(buffer), size));
    markParamWritten(context.info, 1);
    returnBool(context, true);
    return CodeSuccess;
}

// A null sheet appends the engine's error message. A made worksheet gets this book, cache and
// sheet, and this workbook as its error owner.
int NVObjWorkbook::returnSheet(CallContext& context, tabulix::ISheet* sheet) {
    if (!sheet) {
        context.longErrorText = withError("Worksheet object returned empty. Error: ", *_book);
        return CodeFailed;
    }
    auto* made = dynamic_cast<NVObjWorksheet*>(newWorksheetResult(context));
    if (!made) {
        context.longErrorText = "Worksheet object returned empty.";
        return CodeFailed;
    }
    made->setupWorksheet(_cache, _book, sheet);
    made->setErrorOwner(objectKey());
    returnObject(context, made);
    return CodeSuccess;
}

int NVObjWorkbook::addSheet(CallContext& context) {
    HostValue name(nullptr);
    if (!getParam(context, 1, name)) {
        context.longErrorText = "First parameter, sheetName, is required.";
        return ErrBadParams;
    }
    tabulix::ISheet* initSheet = nullptr;
    // The optional second parameter must resolve to a Worksheet. Its engine sheet is passed to
    // addSheet, and it stays nullptr when the parameter is absent.
    if (HostValue init(nullptr); getParam(context, 2, init)) {
        const auto* sheet = dynamic_cast<const NVObjWorksheet*>(readObjectParam(context, init));
        if (!sheet) {
            context.longErrorText = "Unrecognized second parameter, initWorksheet.";
            return ErrBadParams;
        }
        initSheet = sheet->engineSheet();
    }
    return returnSheet(context, _book->addSheet(wideTextOf(name).c_str(), initSheet));
}

bool NVObjWorkbook::readSheetIndex(CallContext& context, std::int32_t& index) {
    if (!readIntParam(context, 1, index)) {
        context.longErrorText = "First parameter, sheetIndex, is required.";
        return false;
    }
    const int count = _book->sheetCount();
    // For example, with 3 sheets, 0 and 4 are rejected and 2 reaches the engine as index 1.
    if (index < 1 || index > count) {
        context.longErrorText =
            "First parameter, sheetIndex, is out of range.  Must be between 1 and the number of Worksheets(" +
            std::to_string(count) + ")";
        return false;
    }
    return true;
}

int NVObjWorkbook::getSheet(CallContext& context) {
    std::int32_t index;
    if (!readSheetIndex(context, index)) return ErrBadParams;
    return returnSheet(context, _book->getSheet(index - 1));
}

int NVObjWorkbook::delSheet(CallContext& context) {
    std::int32_t index;
    if (!readSheetIndex(context, index)) return ErrBadParams;
    returnBool(context, _book->delSheet(index - 1));
    return CodeSuccess;
}

template <class Engine>
int NVObjWorkbook::addStyle(CallContext& context) {
    using Kind = StyleKind<Engine>;
    Engine* init = nullptr;
    if (HostValue value(nullptr); getParam(context, 1, value)) {
        const NVObjBase* object = readObjectParam(context, value);
        // An object that cannot be resolved gives CodeFailed; one of the wrong class gives
        // ErrBadParams.
        if (!object || object->classId() != Kind::classId) {
            context.longErrorText = std::string("Unrecognized first parameter, init") + Kind::name + ".";
            return object ? ErrBadParams : CodeFailed;
        }
        init = Kind::engineOf(object);
    }
    return returnStyle(context, Kind::add(*_book, init));
}

template <class Engine>
int NVObjWorkbook::styleAt(CallContext& context) {
    using Kind = StyleKind<Engine>;
    std::int32_t index;
    if (!readIntParam(context, 1, index)) {
        context.longErrorText = "First parameter, index, is required.";
        return ErrBadParams;
    }
    const int size = Kind::size(*_book);
    // For example, with 5 formats, index 6 reports "Must be between 1 and size of Formats(5)", and
    // index 5 reaches the engine as 4.
    if (index < 1 || index > size) {
        context.longErrorText = std::string("First parameter, index, is out of range.  Must be between 1 and size of ") +
                                Kind::name + "s(" + std::to_string(size) + ")";
        return ErrBadParams;
    }
    return returnStyle(context, Kind::at(*_book, index - 1));
}

template <class Engine>
int NVObjWorkbook::returnStyle(CallContext& context, Engine* engine) {
    using Kind = StyleKind<Engine>;
    if (!engine) {
        context.longErrorText = withError(std::string(Kind::name) + " object returned empty. Error: ", *_book);
        return CodeFailed;
    }
    // The new object takes this workbook's key as its error owner.
    const NVObjBase* object = Kind::newObject(context, _book, engine, objectKey());
    if (!object) {
        context.longErrorText = std::string(Kind::name) + " object returned empty.";
        return CodeFailed;
    }
    returnObject(context, object);
    return CodeSuccess;
}

int NVObjWorkbook::addCustomNumFormat(CallContext& context) {
    HostValue text(nullptr);
    if (!getParam(context, 1, text)) {
        context.longErrorText = "First parameter, customNumFormat, is required.";
        return ErrBadParams;
    }
    const int id = _book->addCustomNumFormat(wideTextOf(text).c_str());
    // An id of 0 is how the engine signals failure here; any other id is returned to the caller.
    if (id == 0) {
        context.longErrorText = withError("Unable to create custom number format.  Error: ", *_book);
        return CodeFailed;
    }
    returnInt(context, id);
    return CodeSuccess;
}

int NVObjWorkbook::customNumFormat(CallContext& context) {
    std::int32_t id;
    if (!readIntParam(context, 1, id)) {
        context.longErrorText = "First parameter, fmt, is required.";
        return ErrBadParams;
    }
    HostValue result;
    result.setText(_book->customNumFormat(id));
    returnValue(context, result);
    return CodeSuccess;
}

int NVObjWorkbook::addPicture(CallContext& context) {
    HostValue path(nullptr);
    if (!getParam(context, 1, path)) return ErrBadParams;
    const int id = _book->addPicture(wideTextOf(path).c_str());
    // The id is returned before the check, so the caller also sees -1 on failure.
    returnInt(context, id);
    if (id == -1) {
        context.longErrorText =
            "Unable to add picture: \"" + textOf(path) + "\".  Error: " + _book->errorMessage();
        return CodeFailed;
    }
    return CodeSuccess;
}

int NVObjWorkbook::addPictureRaw(CallContext& context) {
    HostValue data(nullptr);
    if (!getParam(context, 1, data)) return ErrBadParams;
    const std::vector<std::uint8_t> bytes = data.readBytes();
    if (bytes.empty()) {
        context.longErrorText = "No binary data in parameter";
        return ErrBadParams;
    }
    const int id =
        _book->addPictureRaw(reinterpret_cast<const char*>(bytes.data()), static_cast<unsigned>(bytes.size()));
    returnInt(context, id);
    if (id == -1) {
        context.longErrorText = withError("Unable to add picture from binary.  Error: ", *_book);
        return CodeFailed;
    }
    return CodeSuccess;
}

omnis::MsgResult NVObjWorkbook::getProperty(CallContext& context) {
    HostValue value;
    if (_book) {
        tabulix::IBook& book = *_book;
        switch (callId(context)) {
        case PropErrorMessage: value.setText(book.errorMessage()); break;
        case PropSheetCount: value.setInt(book.sheetCount()); break;
        case PropFormatSize: value.setInt(book.formatSize()); break;
        case PropFontSize: value.setInt(book.fontSize()); break;
        // The engine's 0-based index is shown 1-based, and 0 means the book has no sheets.
        case PropActiveSheet: value.setInt(book.sheetCount() > 0 ? book.activeSheet() + 1 : 0); break;
        case PropDefaultFont: {
            int size = 0;
            // The size is fetched by the same call and dropped here.
            value.setText(book.defaultFont(&size));
            break;
        }
        case PropDefaultFontSize: {
            int size = 0;
            book.defaultFont(&size);
            value.setInt(size);
            break;
        }
        case PropRgbMode: value.setBool(book.rgbMode()); break;
        default: return 1;
        }
    }
    returnValue(context, value);
    return 1;
}

omnis::MsgResult NVObjWorkbook::setProperty(CallContext& context) {
    HostValue value(nullptr);
    if (!_book || !getParam(context, 1, value)) return 0;
    // This local reference keeps the book alive while it is written, whatever replaces _book
    // meanwhile.
    const BookShare keep = _book;
    tabulix::IBook& book = *keep;
    switch (callId(context)) {
    case PropActiveSheet: {
        const std::int32_t index = zeroBased(value.readInt());
        // The index is set only when it differs from the current one and is below the sheet count.
        if (index != book.activeSheet() && index < book.sheetCount()) book.setActiveSheet(index);
        break;
    }
    case PropDefaultFont: {
        int size = 0;
        const char16_t* current = book.defaultFont(&size);
        const std::u16string name = wideTextOf(value);
        // The current size goes back with the new name, so renaming keeps the size.
        if (!current || name != current) book.setDefaultFont(name.c_str(), size);
        break;
    }
    case PropDefaultFontSize: {
        int size = 0;
        const char16_t* current = book.defaultFont(&size);
        const std::int32_t wanted = value.readInt();
        // The current name goes back with the new size, as an empty text when the engine has none.
        if (wanted != size) book.setDefaultFont(std::u16string(current ? current : u"").c_str(), wanted);
        break;
    }
    case PropRgbMode: {
        const bool wanted = value.readBool();
        // Switching RGB mode off is always allowed, but switching it on is refused for an xls
        // book.
        if (wanted != book.rgbMode() && (!wanted || _fileType != FileTypeXls)) book.setRgbMode(wanted);
        break;
    }
    default: break;
    }
    return 1;
}

}  // namespace ledgerline::host
