// Binding failures of package parts become the engine's exception.
#include "engine/xlsx/XFile.h"

#include "platform/files/FileError.h"

namespace tabulix {

void throwBindingError(int code, const lmx::c_error_report& report) {
    // The reader refuses every document type declaration under this code,
    // internal entities and all, and never resolves an entity of any kind.
    std::string text = code == lmx::ELMX_EXTERNAL_ENTITY ? "DOCTYPE is not allowed" : lmx::error_text(code);
    if (text.empty()) text = "xml error " + std::to_string(code);
    // A file the system would not open, read or write: its reason, where it has one.
    if (code == lmx::ELMX_NO_FILE) text = files::failureText(text, report.system_error);
    if (!report.item.empty()) text += " (" + report.item + ")";
    if (report.xml_line > 0) text += " at line " + std::to_string(report.xml_line);
    throw xlerror(text);
}

}  // namespace tabulix
