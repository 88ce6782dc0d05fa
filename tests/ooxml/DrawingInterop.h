// Helpers of the drawing interop tests: running interop.py, and the round trip
// of a drawing part through a binding checked against its input.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace ledgerline::test {

inline CommandResult interopHelper(const std::vector<std::string>& args) {
    std::vector<std::string> argv{systemPython(), (sourceDir() / "tests/ooxml/interop.py").string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return run(argv);
}

// Reads the part in, writes it to out and checks the result: well-formed,
// equal to the input under canonical XML (interop.py's compare command),
// written the same once more. Answers what was written.
template <class Root>
std::string checkDrawingRoundTrip(const std::filesystem::path& in, const std::filesystem::path& out,
                                  const std::string& compareCommand) {
    std::string bytes = readFile(in);
    Root root;
    lmx::c_error_report report;
    EXPECT_EQ(root.unmarshal(bytes.data(), bytes.size(), &report), 0)
        << lmx::error_text(report.code) << " at " << report.item << " line " << report.xml_line;
    EXPECT_EQ(root.marshal(out.string().c_str(), &report), 0) << report.item;
    CommandResult lint = run({"xmllint", "--noout", out.string()});
    EXPECT_EQ(lint.status, 0) << lint.output;
    CommandResult same = interopHelper({compareCommand, in.string(), out.string()});
    EXPECT_EQ(same.status, 0) << same.output;
    std::string first = readFile(out), second;
    Root again;
    EXPECT_EQ(again.unmarshal(first.data(), first.size()), 0);
    EXPECT_EQ(again.marshal(second), 0);
    EXPECT_EQ(second, first);
    return first;
}

// Moves a transitional drawing part into the strict namespaces (interop.py),
// writing into dir, and checks the strict binding's round trip of it
// (strict_drawing_interop_test.cpp).
void checkStrictEdition(const std::filesystem::path& transitionalPart, const std::filesystem::path& dir);

}  // namespace ledgerline::test
