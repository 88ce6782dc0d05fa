// Every function of Excel's list (ExcelFunctions.tsv) called at its fewest
// and most arguments and one outside each end, in both engines: the counts
// Excel takes are taken, the others refused; what was taken reads back the
// same after a save and a load, and the Open XML part holds each newer
// function with its prefix.
#include "engine/formula/FunctionCatalogue.h"
#include "engine/tabulix.h"
#include "tests/support/BookEngines.h"
#include "tests/support/BookPtr.h"
#include "tests/support/PackageWalker.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace tabulix;
using ledgerline::test::BookPtr;
using ledgerline::test::BookEngine;
using ledgerline::test::kBookEngines;

namespace {

struct ListedFunction {
    std::string name;
    int fewest, most;
    std::string prefix;
    bool biff8;
};

std::vector<ListedFunction> listedFunctions() {
    std::istringstream lines(ledgerline::test::readFile(ledgerline::test::sourceDir() / "engine/formula/ExcelFunctions.tsv"));
    std::vector<ListedFunction> functions;
    std::string line;
    std::getline(lines, line);  // the header
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string field; std::getline(cells, field, '\t');) fields.push_back(field);
        fields.resize(6);
        functions.push_back({fields[0], std::stoi(fields[1]), std::stoi(fields[2]), fields[3], !fields[5].empty()});
    }
    return functions;
}

std::u16string wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// A call of count arguments A1, but where LET and LAMBDA declare names,
// which must be names (x_0, x_1, ...). Given the name's Open XML prefix, the
// call as an Open XML cell stores it.
std::u16string call(const std::string& name, int count, const std::string& prefix = "") {
    std::u16string text = wide(prefix + name) + u"(";
    for (int i = 0; i < count; ++i) {
        if (i) text += u',';
        const bool declared = i + 1 < count && (name == "LAMBDA" || (name == "LET" && i % 2 == 0));
        text += declared ? wide((prefix.empty() ? "" : "_xlpm.") + std::string("x_") + std::to_string(i)) : u"A1";
    }
    return text + u")";
}

constexpr const char* kCount = "incorrect number of function parameters";

}  // namespace

TEST(WholeCatalogue, EveryFunctionAtEachEndOfItsCounts) {
    const std::vector<ListedFunction> functions = listedFunctions();
    ASSERT_EQ(functions.size(), 518u);
    FunctionCatalogue catalogue;
    for (const BookEngine& engine : kBookEngines) {
        SCOPED_TRACE(engine.name);
        BookPtr book(engine.make());
        ISheet* sheet = book->addSheet(u"Data", nullptr);
        struct Written {
            int row, col;
            std::u16string text, stored;
        };
        std::vector<Written> written;
        int row = 0;
        for (const ListedFunction& f : functions) {
            ASSERT_NE(catalogue.find(wide(f.name)), nullptr) << f.name;
            // A binary book calls only BIFF8's functions, with at most 30 arguments.
            const int most = engine.openXml ? f.most : std::min(f.most, 30);
            const bool callable = engine.openXml || f.biff8;
            int col = 0;
            for (int count : {f.fewest - 1, f.fewest, most, most + 1}) {
                if (count < 0 || (count == most && most == f.fewest && col == 2)) {
                    ++col;
                    continue;
                }
                const std::u16string text = call(f.name, count);
                const bool inRange = count >= f.fewest && count <= most;
                const char* expected = !inRange ? kCount : callable ? "ok" : "function isn't supported in xls format";
                const bool ok = sheet->writeFormula(row, col, text.c_str(), nullptr);
                EXPECT_STREQ(book->errorMessage(), expected) << f.name << " with " << count;
                EXPECT_EQ(ok, std::string(expected) == "ok") << f.name << " with " << count;
                if (ok) written.push_back({row, col, text, call(f.name, count, f.prefix)});
                ++col;
            }
            ++row;
        }

        const char* data = nullptr;
        unsigned size = 0;
        ASSERT_TRUE(book->saveRaw(&data, &size)) << book->errorMessage();
        const std::string saved(data, size);
        if (engine.openXml) {
            std::string part;
            for (const auto& [name, bytes] : ledgerline::test::zipEntries(saved))
                if (name == "xl/worksheets/sheet1.xml") part = bytes;
            for (const Written& w : written) {
                const std::string stored(w.stored.begin(), w.stored.end());
                EXPECT_NE(part.find("<f>" + stored + "</f>"), std::string::npos) << stored;
            }
        }
        BookPtr loaded(engine.make());
        ASSERT_TRUE(loaded->loadRaw(saved.data(), unsigned(saved.size()), -1, -1, -1)) << loaded->errorMessage();
        ISheet* back = loaded->getSheet(0);
        ASSERT_NE(back, nullptr);
        for (const Written& w : written) {
            const char16_t* text = back->readFormula(w.row, w.col, nullptr);
            EXPECT_EQ(std::u16string(text ? text : u"<none>"), w.text);
        }
    }
}

// Counts checked against Excel's function reference rather than the list the
// catalogue is made from, where that list once had them wrong: each end taken,
// one beyond refused, in both engines. A binary book has no number for the
// first three (it refuses them once their count is right) and ends every call
// at 30 arguments.
TEST(WholeCatalogue, CountsAsExcelDocumentsThem) {
    constexpr const char* kNoXls = "function isn't supported in xls format";
    const struct {
        const char* name;
        int count;
        const char* openXml;
        const char* binary;
    } cases[] = {
        {"ODDLYIELD", 6, kCount, kCount},
        {"ODDLYIELD", 7, "ok", kNoXls},
        {"ODDLYIELD", 8, "ok", kNoXls},
        {"ODDLYIELD", 9, kCount, kCount},
        {"ACCRINT", 5, kCount, kCount},
        {"ACCRINT", 6, "ok", kNoXls},
        {"ACCRINT", 8, "ok", kNoXls},
        {"ACCRINT", 9, kCount, kCount},
        {"FORECAST.ETS.CONFINT", 2, kCount, kCount},
        {"FORECAST.ETS.CONFINT", 3, "ok", kNoXls},
        {"FORECAST.ETS.CONFINT", 7, "ok", kNoXls},
        {"FORECAST.ETS.CONFINT", 8, kCount, kCount},
        {"GETPIVOTDATA", 2, "ok", "ok"},
        {"GETPIVOTDATA", 30, "ok", "ok"},
        {"GETPIVOTDATA", 31, "ok", kCount},
        {"GETPIVOTDATA", 254, "ok", kCount},
        {"GETPIVOTDATA", 255, kCount, kCount},
    };
    for (const BookEngine& engine : kBookEngines) {
        SCOPED_TRACE(engine.name);
        BookPtr book(engine.make());
        ISheet* sheet = book->addSheet(u"Data", nullptr);
        for (const auto& c : cases) {
            const char* expected = engine.openXml ? c.openXml : c.binary;
            const bool ok = sheet->writeFormula(0, 0, call(c.name, c.count).c_str(), nullptr);
            EXPECT_STREQ(book->errorMessage(), expected) << c.name << " with " << c.count;
            EXPECT_EQ(ok, std::string(expected) == "ok") << c.name << " with " << c.count;
        }
    }
}

// The functions Excel added since 2023, checked against Excel's function
// reference rather than the list the catalogue is made from: each end of the
// counts taken in an Open XML book and stored with the prefix, one beyond
// refused; a binary book, with no BIFF8 number for any, refuses them once
// their count is right.
TEST(WholeCatalogue, FunctionsAddedSince2023) {
    const struct {
        const char* name;
        int fewest, most;
    } functions[] = {
        {"GROUPBY", 3, 8},      {"PIVOTBY", 4, 11},      {"PERCENTOF", 2, 2},    {"TRIMRANGE", 1, 3},
        {"REGEXTEST", 2, 3},    {"REGEXEXTRACT", 2, 4},  {"REGEXREPLACE", 3, 5}, {"FIELDVALUE", 2, 2},
        {"STOCKHISTORY", 2, 11}, {"TRANSLATE", 1, 3},    {"DETECTLANGUAGE", 1, 1},
    };
    for (const BookEngine& engine : kBookEngines) {
        SCOPED_TRACE(engine.name);
        BookPtr book(engine.make());
        ISheet* sheet = book->addSheet(u"Data", nullptr);
        std::vector<std::string> stored;
        int row = 0;
        for (const auto& f : functions) {
            int col = 0;
            for (int count : {f.fewest - 1, f.fewest, f.most, f.most + 1}) {
                const bool inRange = count >= f.fewest && count <= f.most;
                const char* expected = !inRange ? kCount : engine.openXml ? "ok" : "function isn't supported in xls format";
                const bool ok = sheet->writeFormula(row, col++, call(f.name, count).c_str(), nullptr);
                EXPECT_STREQ(book->errorMessage(), expected) << f.name << " with " << count;
                EXPECT_EQ(ok, std::string(expected) == "ok") << f.name << " with " << count;
                if (ok) {
                    const std::u16string text = call(f.name, count, "_xlfn.");
                    stored.emplace_back(text.begin(), text.end());
                }
            }
            ++row;
        }
        if (!engine.openXml) continue;
        const char* data = nullptr;
        unsigned size = 0;
        ASSERT_TRUE(book->saveRaw(&data, &size)) << book->errorMessage();
        for (const auto& [name, bytes] : ledgerline::test::zipEntries(std::string(data, size))) {
            if (name != "xl/worksheets/sheet1.xml") continue;
            for (const std::string& text : stored) EXPECT_NE(bytes.find("<f>" + text + "</f>"), std::string::npos) << text;
        }
    }
}
