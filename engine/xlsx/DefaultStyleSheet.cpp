// The default style sheet's markup.
#include "engine/xlsx/DefaultStyleSheet.h"

#include <string_view>

namespace tabulix {

std::vector<char> defaultStyleSheet() {
    // The counts in the markup match the elements each list holds, and both the cell format and
    // the Normal style point with xfId 0 at the only cell style format.
    static constexpr std::string_view text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
        "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
        "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
        "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
        "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
        "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
        "</styleSheet>";
    // Each call returns a fresh vector the caller owns and may change; the string_view of the
    // literal stops before its terminating NUL, so the bytes hold no NUL.
    return std::vector<char>(text.begin(), text.end());
}

}  // namespace tabulix
