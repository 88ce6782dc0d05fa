// Helpers of the part binding tests: a document around some content, reading
// and writing a root, and a table of inputs with the code and item expected.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ledgerline::test {

inline const std::string kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline const std::string kStrictNs = "http://purl.oclc.org/ooxml/spreadsheetml/main";

// <root xmlns="main"[attributes]>inner</root>
inline std::string part(const std::string& root, const std::string& inner, const std::string& attributes = "",
                        const std::string& ns = kMainNs) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<" + root + " xmlns=\"" + ns + "\"" +
           attributes + ">" + inner + "</" + root + ">";
}

template <class Root>
int readPart(Root& root, const std::string& xml, lmx::c_error_report* report = nullptr) {
    return root.unmarshal(xml.data(), xml.size(), report);
}

template <class Root>
std::string writePart(const Root& root) {
    std::string out;
    EXPECT_EQ(root.marshal(out), 0);
    return out;
}

struct CodeCase {
    std::string xml;
    int code;
    std::string item;  // checked when not empty
};

// Reads each case into a fresh root and checks the code (and item).
template <class Root>
void expectCodes(const std::vector<CodeCase>& cases) {
    for (const CodeCase& c : cases) {
        Root root;
        lmx::c_error_report report;
        EXPECT_EQ(readPart(root, c.xml, &report), c.code) << c.xml;
        if (!c.item.empty()) {
            EXPECT_EQ(report.item, c.item) << c.xml;
        }
    }
}

// The written document without the XML declaration.
template <class Root>
std::string written(const Root& root) {
    std::string out = writePart(root);
    std::size_t start = out.find("?>");
    return start == std::string::npos ? out : out.substr(start + 2);
}

}  // namespace ledgerline::test
