// Helpers for tests: where the repository is, a scratch folder per test,
// running the external oracles (LibreOffice, Gnumeric, Debian's python3).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace ledgerline::test {

// The repository root (LEDGERLINE_SOURCE_DIR overrides the one the build knows).
std::filesystem::path sourceDir();

// A fresh, empty scratch folder named after the running test (in a suite's
// set-up, after the suite and the process), under the build tree's test-tmp
// (LEDGERLINE_TEST_TMP overrides it).
std::filesystem::path scratchDir();

struct CommandResult {
    int status = -1;     // exit status, or -1 when the command could not run
    std::string output;  // standard output and standard error together
};

// Runs argv[0] with the given arguments (no shell) and captures its output.
CommandResult run(const std::vector<std::string>& argv);

// True when the program exists on this machine (an absolute path or a name on PATH).
bool haveProgram(const std::string& program);

// Debian's python3, which has openpyxl, xlrd, olefile and PIL (the pyenv one does not).
inline const char* systemPython() { return "/usr/bin/python3"; }

// Runs a Python script with Debian's python3 and the given arguments.
CommandResult runPython(const std::string& script, const std::vector<std::string>& args = {});

// Converts a file with LibreOffice, headless, with a profile of its own in the
// scratch folder; returns the converted file's path or an empty path on failure.
std::filesystem::path sofficeConvert(const std::filesystem::path& input, const std::string& format,
                                     const std::filesystem::path& outDir);

// Converts several files in one LibreOffice start (outputs named after the
// inputs, so their names must differ); a missing output is an empty path.
std::vector<std::filesystem::path> sofficeConvertAll(const std::vector<std::filesystem::path>& inputs,
                                                     const std::string& format, const std::filesystem::path& outDir);

// Makes a locale such as "de_DE.UTF-8" available to this process: when the
// system lacks it, localedef builds it into the build tree's scratch folder and
// LOCPATH points there. False when it can't be had.
bool provideLocale(const std::string& name);

// Reads and writes whole files.
std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& bytes);

// The lines of a text that are not empty, without their line ends.
std::vector<std::string> nonEmptyLines(const std::string& text);

}  // namespace ledgerline::test
