// The relationship types and content types the Open XML engine names.
#pragma once

namespace tabulix {

namespace relType {
inline constexpr char16_t officeDocument[] =
    u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
inline constexpr char16_t styles[] = u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
inline constexpr char16_t stylesStrict[] = u"http://purl.oclc.org/ooxml/officeDocument/relationships/styles";
inline constexpr char16_t sharedStrings[] =
    u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings";
inline constexpr char16_t sharedStringsStrict[] =
    u"http://purl.oclc.org/ooxml/officeDocument/relationships/sharedStrings";
inline constexpr char16_t worksheet[] =
    u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
inline constexpr char16_t calcChain[] =
    u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain";
inline constexpr char16_t hyperlink[] =
    u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink";
inline constexpr char16_t comments[] =
    u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/comments";
inline constexpr char16_t drawing[] = u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing";
inline constexpr char16_t image[] = u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
inline constexpr char16_t commentsStrict[] = u"http://purl.oclc.org/ooxml/officeDocument/relationships/comments";
}  // namespace relType

namespace contentType {
inline constexpr char16_t relationships[] = u"application/vnd.openxmlformats-package.relationships+xml";
inline constexpr char16_t xml[] = u"application/xml";
inline constexpr char16_t workbook[] = u"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
inline constexpr char16_t workbookMacro[] = u"application/vnd.ms-excel.sheet.macroEnabled.main+xml";
inline constexpr char16_t workbookTemplate[] =
    u"application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml";
inline constexpr char16_t workbookTemplateMacro[] = u"application/vnd.ms-excel.template.macroEnabled.main+xml";
inline constexpr char16_t worksheet[] = u"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
inline constexpr char16_t chartsheet[] =
    u"application/vnd.openxmlformats-officedocument.spreadsheetml.chartsheet+xml";
inline constexpr char16_t styles[] = u"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml";
inline constexpr char16_t sharedStrings[] =
    u"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml";
inline constexpr char16_t calcChain[] = u"application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml";
inline constexpr char16_t comments[] = u"application/vnd.openxmlformats-officedocument.spreadsheetml.comments+xml";
inline constexpr char16_t drawing[] = u"application/vnd.openxmlformats-officedocument.drawing+xml";
inline constexpr char16_t table[] = u"application/vnd.openxmlformats-officedocument.spreadsheetml.table+xml";
}  // namespace contentType

}  // namespace tabulix
