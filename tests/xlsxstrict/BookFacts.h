// What the engine reads of a book, one fact a line in the form make_strict.py
// writes of what openpyxl reads (sorted): sheets, cells by kind, custom number
// formats, bold cells, hidden rows, merges, names, comments, tables,
// pictures, page setup.
#pragma once

#include "engine/tabulix.h"

#include <string>
#include <vector>

namespace ledgerline::test {

std::vector<std::string> bookFacts(tabulix::IBook& book);

// The facts only one side holds, "- " before the expected ones, "+ " before
// the actual ones; empty when both are the same.
std::string factsDiff(const std::vector<std::string>& actual, const std::vector<std::string>& expected);

}  // namespace ledgerline::test
