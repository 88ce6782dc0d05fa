// Worksheet parts as text for the binding's tests: a body read inside the
// worksheet root, and the body a worksheet writes.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "ooxml/sml-sheet3.h"

namespace sheet_text {

inline const std::string k_open =
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">";
inline const std::string k_written_open = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + k_open;

struct Read {
    int code;
    lmx::c_error_report report;
};

inline Read readSheet(sheet::c_worksheet& sheet, const std::string& body, int first = -1, int last = -1) {
    std::string xml = k_open + body + "</worksheet>";
    Read result{};
    result.code = sheet.unmarshal(xml.data(), xml.size(), first, last, &result.report);
    return result;
}

// The content written between the root's start and end tags.
inline std::string writtenBody(const sheet::c_worksheet& sheet) {
    std::string out;
    EXPECT_EQ(sheet.marshal(out), 0);
    EXPECT_EQ(out.compare(0, k_written_open.size(), k_written_open), 0) << out;
    if (out.size() < k_written_open.size() + 12) return out;
    return out.substr(k_written_open.size(), out.size() - k_written_open.size() - 12);
}

}  // namespace sheet_text
