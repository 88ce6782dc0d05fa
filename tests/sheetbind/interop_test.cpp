// Worksheet parts made by openpyxl, LibreOffice, Gnumeric and libxlsxwriter,
// with filters, conditional formats, validation, links, merges, panes,
// printing and protection: each reads and writes back equal under canonical
// XML, the output passes xmllint, and LibreOffice sees in the repacked
// package what it sees in the original.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "ooxml/sml-sheet3.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// The sections a worksheet holds, by name, as the binding typed them.
void noteSections(const sheet::c_worksheet& sheet, std::set<std::string>& seen) {
    // Records a name only when its section is present. The set keeps each name once, so a section
    // found in any part of any producer's package counts. The test later asks only that every
    // wanted name turned up somewhere, not in every producer.
    auto note = [&](bool present, const char* name) {
        if (present) seen.insert(name);
    };
    // Pane state is compared as text: a pane whose state is neither "frozen" nor "split" records
    // no name.
    if (const auto* views = sheet.get_sheetViews())
        for (std::size_t i = 0; i < views->size_sheetView(); ++i)
            if (const auto* pane = views->get_sheetView(i).get_pane()) {
                note(pane->get_state() == u"frozen", "pane frozen");
                note(pane->get_state() == u"split", "pane split");
            }
    if (const auto* filter = sheet.get_autoFilter()) {
        for (std::size_t i = 0; i < filter->size_filterColumn(); ++i)
            if (const auto* choice = filter->get_filterColumn(i).get_choice()) {
                // One filter column can record several names at once, since its filters element
                // may carry both date group items and plain filter values.
                note(choice->get_filters() && choice->get_filters()->size_dateGroupItem(), "date groups");
                note(choice->get_filters() && choice->get_filters()->size_filter(), "values");
                note(choice->has_top10(), "top ten");
                note(choice->has_customFilters(), "custom");
                note(choice->has_dynamicFilter(), "dynamic");
            }
        // A sort state counts only when it holds at least one sort condition; an empty one records
        // nothing.
        note(filter->get_sortState() && filter->get_sortState()->size_sortCondition(), "sort");
    }
    for (std::size_t i = 0; i < sheet.size_conditionalFormatting(); ++i) {
        const auto& block = sheet.get_conditionalFormatting(i);
        // Only these three rule kinds are recorded; other rules, such as a plain cell-value
        // comparison, leave no name.
        for (std::size_t k = 0; k < block.size_cfRule(); ++k) {
            note(block.get_cfRule(k).has_colorScale(), "colour scale");
            note(block.get_cfRule(k).has_dataBar(), "data bar");
            note(block.get_cfRule(k).has_iconSet(), "icon set");
        }
    }
    if (const auto* valid = sheet.get_dataValidations())
        for (std::size_t i = 0; i < valid->size_dataValidation(); ++i)
            note(valid->get_dataValidation(i).isset_formula2(), "two formulas");
    if (const auto* links = sheet.get_hyperlinks())
        for (std::size_t i = 0; i < links->size_hyperlink(); ++i) {
            // In the worksheet markup a hyperlink with an id points outside the book through a
            // relationship, and one with a location points inside it. A link can set both and
            // record both names.
            note(links->get_hyperlink(i).isset_id(), "link out");
            note(links->get_hyperlink(i).isset_location(), "link in");
        }
    note(sheet.has_mergeCells(), "merges");
    note(sheet.has_pageSetup(), "page setup");
    note(sheet.has_pageMargins(), "margins");
    note(sheet.get_headerFooter() && sheet.get_headerFooter()->isset_oddHeader(), "header");
    // Needs row breaks and column breaks in the same sheet; either one alone records nothing.
    note(sheet.has_rowBreaks() && sheet.has_colBreaks(), "breaks");
    note(sheet.has_printOptions(), "print options");
    note(sheet.get_sheetProtection() && sheet.get_sheetProtection()->isset_hashValue(), "hashed password");
    note(sheet.get_sheetProtection() && sheet.get_sheetProtection()->isset_password(), "legacy password");
}
using namespace ledgerline::test;

// Runs the helper script with Debian's python3.
CommandResult helper(std::vector<std::string> args) {
    // The script path and interpreter go in front, so the caller's first argument becomes the
    // script's subcommand.
    args.insert(args.begin(), {systemPython(), (sourceDir() / "tests/sheetbind/interop.py").string()});
    return run(args);
}

TEST(WorksheetInterop, PartsOfFourProducersRoundTrip) {
    // Without the external tools the test is skipped rather than failed.
    if (!haveProgram("soffice") || !haveProgram("ssconvert") || !haveProgram("xmllint"))
        GTEST_SKIP() << "LibreOffice, Gnumeric or xmllint missing";
    fs::path dir = scratchDir();
    fs::path made = dir / "made";
    fs::create_directories(made / "lo");
    ASSERT_EQ(helper({"make", (made / "openpyxl.xlsx").string()}).status, 0);
    ASSERT_EQ(run({XLSXWRITER_MAKER, (made / "xlsxwriter.xlsx").string()}).status, 0);
    // Gnumeric gets the book without top-ten and dynamic filters, which it writes as broken markup.
    fs::path plain = dir / "openpyxl-plain.xlsx";
    ASSERT_EQ(helper({"make", plain.string(), "plain"}).status, 0);
    ASSERT_EQ(run({"ssconvert", plain.string(), (made / "gnumeric.xlsx").string()}).status, 0);
    // The converter reports failure as an empty path. The renaming gives the file the name the
    // loop below looks for.
    fs::path lo = sofficeConvert(made / "openpyxl.xlsx", "xlsx", made / "lo");
    ASSERT_FALSE(lo.empty());
    fs::rename(lo, made / "libreoffice.xlsx");

    std::vector<fs::path> originals, repacked;
    std::set<std::string> sections;
    // originals and repacked grow together in this order, so index i of one pairs with index i of
    // the other when LibreOffice's views are compared.
    for (const char* name : {"openpyxl", "xlsxwriter", "gnumeric", "libreoffice"}) {
        SCOPED_TRACE(name);
        fs::path package = made / (std::string(name) + ".xlsx");
        fs::path parts = dir / name;
        fs::create_directories(parts);
        // Every file the "parts" subcommand leaves in this directory is read as a worksheet part.
        ASSERT_EQ(helper({"parts", package.string(), parts.string()}).status, 0);
        int count = 0;
        for (const auto& entry : fs::directory_iterator(parts)) {
            fs::path in = entry.path();
            std::string bytes = readFile(in);
            sheet::c_worksheet sheet;
            lmx::c_error_report report;
            // A nonzero return is a failed read; report.item shows where it stopped.
            ASSERT_EQ(sheet.unmarshal(bytes.data(), bytes.size(), &report), 0) << in << " item " << report.item;
            // Every section is typed: nothing is kept as unknown markup.
            EXPECT_TRUE(sheet.m_placed.empty()) << in;
            noteSections(sheet, sections);
            fs::path out = in;
            out.replace_extension(".out.xml");
            // The output goes beside its input under a new extension, so the two can be compared
            // file by file.
            ASSERT_EQ(sheet::marshal_to_file(sheet, out.string().c_str()), 0);
            EXPECT_EQ(run({"xmllint", "--noout", out.string()}).status, 0) << out;
            auto same = helper({"compare", in.string(), out.string()});
            EXPECT_EQ(same.status, 0) << in << "\n" << same.output;
            ++count;
        }
        // Each package must give at least one worksheet part, or its round trip proved nothing.
        EXPECT_GE(count, 1);
        fs::path again = dir / "repacked" / package.filename();
        fs::create_directories(again.parent_path());
        ASSERT_EQ(helper({"repack", package.string(), parts.string(), again.string()}).status, 0);
        originals.push_back(package);
        repacked.push_back(again);
    }

    const std::set<std::string> wanted = {
        "pane frozen", "pane split", "values", "date groups", "top ten", "custom", "dynamic", "sort",
        "colour scale", "data bar", "icon set", "two formulas", "link out", "link in", "merges", "page setup",
        "margins", "header", "breaks", "print options", "hashed password", "legacy password"};
    // Each wanted section must appear in at least one producer's parts, so no feature goes
    // untested.
    for (const std::string& name : wanted) EXPECT_TRUE(sections.count(name)) << name;

    // One LibreOffice start opens all eight packages and saves them again; what
    // it kept of each original and of its repacked copy (values and merges of
    // every sheet, filters, formats, validation, links, panes, printing,
    // protection) must be the same.
    fs::path saved = dir / "saved";
    fs::create_directories(saved / "out");
    std::vector<fs::path> inputs;
    for (std::size_t i = 0; i < originals.size(); ++i) {
        // The prefixes keep an original and its repacked copy, which share a file name, apart in
        // one directory, so a single conversion handles all of them.
        inputs.push_back(saved / ("original-" + originals[i].filename().string()));
        fs::copy_file(originals[i], inputs.back());
        inputs.push_back(saved / ("repacked-" + repacked[i].filename().string()));
        fs::copy_file(repacked[i], inputs.back());
    }
    fs::path out = saved / "out";
    // An empty path is a package LibreOffice failed to save.
    for (const fs::path& p : sofficeConvertAll(inputs, "xlsx", out)) ASSERT_FALSE(p.empty());
    for (const fs::path& p : originals) {
        SCOPED_TRACE(p.filename().string());
        // Both views are read from LibreOffice's saved output, not from the inputs themselves.
        auto a = helper({"seen", (out / ("original-" + p.filename().string())).string()});
        auto b = helper({"seen", (out / ("repacked-" + p.filename().string())).string()});
        ASSERT_EQ(a.status, 0) << a.output;
        // Requiring merges in the original's view stops two equally empty or broken outputs from
        // passing as equal.
        EXPECT_NE(a.output.find("merges ['"), std::string::npos) << a.output;
        EXPECT_EQ(a.output, b.output);
    }
}

}  // namespace
