// The relationship types and content types the Open XML engine names.
#pragma once

namespace tabulix {

namespace relType {
// Transitional (ECMA-376) relationship types.
inline constexpr char16_t officeDocument[] =
    u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
// Every type here is a char16_t array, so it compares directly with a std::u16string, as in
// Relationships::add's test of the hyperlink types.
inline constexpr char16_t styles[] = u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
inline constexpr char16_t sharedStrings[] =
    u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings";
inline constexpr char16_t worksheet[] =
    u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
inline constexpr char16_t calcChain[] =
    u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain";
// Relationships::add gives a relationship of this type, or of its strict twin, TargetMode
// "External" even when its external flag is false.
inline constexpr char16_t hyperlink[] =
    u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink";
inline constexpr char16_t comments[] =
    u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/comments";
// RelTypes has no vmlDrawing field, so this type is reachable only by its own name and not through
// transitionalRelTypes or relTypeEditions.
inline constexpr char16_t vmlDrawing[] =
    u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/vmlDrawing";
inline constexpr char16_t drawing[] = u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing";
inline constexpr char16_t image[] = u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
inline constexpr char16_t chartUserShapes[] =
    u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/chartUserShapes";

// Strict (ISO/IEC 29500 strict) relationship types.
namespace strict {
// Each strict type is the transitional one's last segment under another base, which is the form
// strictType in Relationships.cpp builds: the transitional styles type becomes exactly
// strict::styles. A name added to both lists should keep that shape.
inline constexpr char16_t officeDocument[] = u"http://purl.oclc.org/ooxml/officeDocument/relationships/officeDocument";
inline constexpr char16_t styles[] = u"http://purl.oclc.org/ooxml/officeDocument/relationships/styles";
inline constexpr char16_t sharedStrings[] = u"http://purl.oclc.org/ooxml/officeDocument/relationships/sharedStrings";
inline constexpr char16_t worksheet[] = u"http://purl.oclc.org/ooxml/officeDocument/relationships/worksheet";
inline constexpr char16_t calcChain[] = u"http://purl.oclc.org/ooxml/officeDocument/relationships/calcChain";
// Also checked by Relationships::add for TargetMode "External".
inline constexpr char16_t hyperlink[] = u"http://purl.oclc.org/ooxml/officeDocument/relationships/hyperlink";
inline constexpr char16_t comments[] = u"http://purl.oclc.org/ooxml/officeDocument/relationships/comments";
// Like its transitional twin, it has no place in RelTypes.
inline constexpr char16_t vmlDrawing[] = u"http://purl.oclc.org/ooxml/officeDocument/relationships/vmlDrawing";
inline constexpr char16_t drawing[] = u"http://purl.oclc.org/ooxml/officeDocument/relationships/drawing";
inline constexpr char16_t image[] = u"http://purl.oclc.org/ooxml/officeDocument/relationships/image";
inline constexpr char16_t chartUserShapes[] =
    u"http://purl.oclc.org/ooxml/officeDocument/relationships/chartUserShapes";
}  // namespace strict
}  // namespace relType

// The relationship types one edition writes, by what they name.
struct RelTypes {
    // The two editions' tables below fill these fields by position, so their order is part of the
    // meaning: every field has the same type, and a reordering here that is not repeated there
    // would silently swap types without any compiler error.
    const char16_t* officeDocument;
    const char16_t* styles;
    const char16_t* sharedStrings;
    const char16_t* worksheet;
    const char16_t* calcChain;
    const char16_t* hyperlink;
    const char16_t* comments;
    // Between comments and drawing there is no vmlDrawing field.
    const char16_t* drawing;
    const char16_t* image;
    const char16_t* chartUserShapes;
};

// Positional initialisers in field order, from officeDocument to chartUserShapes, ten in all.
inline constexpr RelTypes transitionalRelTypes{relType::officeDocument, relType::styles,    relType::sharedStrings,
                                               relType::worksheet,      relType::calcChain, relType::hyperlink,
                                               relType::comments,       relType::drawing,   relType::image,
                                               relType::chartUserShapes};
// The same ten positions as transitionalRelTypes, each taken from relType::strict.
inline constexpr RelTypes strictRelTypes{relType::strict::officeDocument, relType::strict::styles,
                                         relType::strict::sharedStrings,  relType::strict::worksheet,
                                         relType::strict::calcChain,      relType::strict::hyperlink,
                                         relType::strict::comments,       relType::strict::drawing,
                                         relType::strict::image,          relType::strict::chartUserShapes};

// What a read accepts: either edition's type, the transitional one first.
inline constexpr const RelTypes* relTypeEditions[] = {&transitionalRelTypes, &strictRelTypes};

namespace contentType {
inline constexpr char16_t relationships[] = u"application/vnd.openxmlformats-package.relationships+xml";
// The generic XML content type, without a spreadsheet-specific name.
inline constexpr char16_t xml[] = u"application/xml";
// The first of four workbook main-part types: plain, macro-enabled, template, and macro-enabled
// template.
inline constexpr char16_t workbook[] = u"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
// The macro-enabled types sit under the ms-excel vendor tree, not under
// openxmlformats-officedocument.
inline constexpr char16_t workbookMacro[] = u"application/vnd.ms-excel.sheet.macroEnabled.main+xml";
inline constexpr char16_t workbookTemplate[] =
    u"application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml";
inline constexpr char16_t workbookTemplateMacro[] = u"application/vnd.ms-excel.template.macroEnabled.main+xml";
// A chartsheet, below, has its own type and is not a worksheet under this one.
inline constexpr char16_t worksheet[] = u"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
inline constexpr char16_t chartsheet[] =
    u"application/vnd.openxmlformats-officedocument.spreadsheetml.chartsheet+xml";
inline constexpr char16_t styles[] = u"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml";
inline constexpr char16_t sharedStrings[] =
    u"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml";
inline constexpr char16_t calcChain[] = u"application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml";
inline constexpr char16_t comments[] = u"application/vnd.openxmlformats-officedocument.spreadsheetml.comments+xml";
// Unlike its neighbours, this type has no "+xml" suffix, so it matches only when compared whole.
inline constexpr char16_t vmlDrawing[] = u"application/vnd.openxmlformats-officedocument.vmlDrawing";
inline constexpr char16_t drawing[] = u"application/vnd.openxmlformats-officedocument.drawing+xml";
// A table part's type.
inline constexpr char16_t table[] = u"application/vnd.openxmlformats-officedocument.spreadsheetml.table+xml";
}  // namespace contentType

}  // namespace tabulix
