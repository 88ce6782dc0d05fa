// Walks the entries of a saved Open XML package: its entries as bytes, and
// what in it is not of the strict edition.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace ledgerline::test {

// Entry name to bytes of a ZIP package, in archive order; empty when the
// bytes hold no archive.
std::vector<std::pair<std::string, std::string>> zipEntries(const std::string& package);

// What keeps a package from being all strict: an XML part declaring a
// namespace of the transitional edition, a relationship of a transitional
// type, a part without a content type or an override naming no part, a
// workbook part without conformance="strict". One line per finding, naming
// the entry; empty for a strict package (and "no package" for bytes that
// hold none).
std::vector<std::string> strictEditionProblems(const std::string& package);

}  // namespace ledgerline::test
