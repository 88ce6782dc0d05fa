// Helpers of the part interop tests: the test scripts, a round trip of one
// part file through a root, and the list of parts a script extracted.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/lmx/error.h"
#include "tests/support/TestSupport.h"

namespace ledgerline::test {

// Runs a script of tests/ooxml with Debian's python3.
inline CommandResult ooxmlScript(const std::string& script, const std::vector<std::string>& args) {
    std::vector<std::string> argv{systemPython(), (sourceDir() / "tests/ooxml" / script).string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return run(argv);
}

// Reads a part file into a root and writes it to out; the message names a failure.
template <class Root>
int roundTrip(const std::filesystem::path& in, const std::filesystem::path& out, std::string& message) {
    std::string bytes = readFile(in);
    Root root;
    lmx::c_error_report report;
    int code = root.unmarshal(bytes.data(), bytes.size(), &report);
    if (code == 0) code = root.marshal(out.string().c_str(), &report);
    if (code) message = std::string(lmx::error_text(code)) + " at " + report.item;
    return code;
}

struct Part {
    std::string kind, entry, file;
};

// The parts.txt of a folder: kind, entry and file, tab-separated.
inline std::vector<Part> listParts(const std::filesystem::path& dir) {
    std::vector<Part> parts;
    std::ifstream listing(dir / "parts.txt");
    for (std::string line; std::getline(listing, line);) {
        std::istringstream fields(line);
        Part p;
        std::getline(fields, p.kind, '\t');
        std::getline(fields, p.entry, '\t');
        std::getline(fields, p.file, '\t');
        parts.push_back(p);
    }
    return parts;
}

// Extracts the bound parts of a package into dir through script's "parts",
// reads and writes each with roundTripPart(kind, in, out, message), and checks
// that the output passes xmllint and compares with its input through the
// script's "compare-part"; the written parts are <n>.out.xml beside the inputs.
template <class RoundTripPart>
void checkParts(const std::string& script, RoundTripPart roundTripPart, const std::filesystem::path& package,
                const std::filesystem::path& dir, std::size_t atLeast = 1) {
    std::filesystem::create_directories(dir);
    CommandResult listed = ooxmlScript(script, {"parts", package.string(), dir.string()});
    ASSERT_EQ(listed.status, 0) << listed.output;
    std::vector<Part> list = listParts(dir);
    EXPECT_GE(list.size(), atLeast);
    for (const Part& p : list) {
        SCOPED_TRACE(p.entry);
        std::filesystem::path in = dir / p.file;
        std::filesystem::path out = dir / (std::filesystem::path(p.file).stem().string() + ".out.xml");
        std::string message;
        ASSERT_EQ(roundTripPart(p.kind, in, out, message), 0) << message;
        CommandResult lint = run({"xmllint", "--noout", out.string()});
        EXPECT_EQ(lint.status, 0) << lint.output;
        CommandResult same = ooxmlScript(script, {"compare-part", p.kind, in.string(), out.string()});
        EXPECT_EQ(same.status, 0) << same.output;
    }
}

}  // namespace ledgerline::test
