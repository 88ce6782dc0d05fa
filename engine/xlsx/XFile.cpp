// Binding failures of package parts become the engine's exception.
#include "engine/xlsx/XFile.h"

namespace tabulix {

void throwBindingError(int code, const lmx::c_error_report& report) {
    std::string text = lmx::error_text(code);
    if (text.empty()) text = "xml error " + std::to_string(code);
    if (!report.item.empty()) text += " (" + report.item + ")";
    if (report.xml_line > 0) text += " at line " + std::to_string(report.xml_line);
    throw xlerror(text);
}

}  // namespace tabulix
