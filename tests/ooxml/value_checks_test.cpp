// Value checks and converters of the binding family, through the workbook
// binding's attributes where a real attribute shows them.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "ooxml/sml-workbook.h"
#include "tests/support/TestSupport.h"

namespace {

// Tests the binding's text-to-value rules through workbook attributes: unsigned ranges and
// whitespace, strings that keep their spaces, booleans, hex and GUID forms, and doubles read and
// written whatever the C locale is. workbookWith places content ahead of a one-sheet sheets list.
// workbookWithSheet builds the only sheet from the given attributes. readInto hands the text to
// unmarshal with an optional error report.
std::string workbookWith(const std::string& inner) {
    return "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">" +
           inner + "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
}

std::string workbookWithSheet(const std::string& sheetAttributes) {
    return "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
           "<sheets><sheet " + sheetAttributes + "/></sheets></workbook>";
}

int readInto(workbook::c_workbook& root, const std::string& xml, lmx::c_error_report* report = nullptr) {
    return root.unmarshal(xml.data(), xml.size(), report);
}

TEST(ValueChecks, UnsignedSheetId) {
    struct Case { const char* text; int code; unsigned value; };
    // Surrounding spaces, a plus sign and -0 are accepted and 4294967295 is the largest value. A
    // value that is far too long fails with the same code as one just past that limit, and every
    // failure names sheetId in the report.
    const Case cases[] = {
        {"-1", 37, 0}, {"4294967296", 36, 0}, {"99999999999999999999999", 36, 0}, {"x", 35, 0}, {"", 35, 0},
        {"1x", 35, 0}, {" 7 ", 0, 7}, {"+7", 0, 7}, {"4294967295", 0, 4294967295u}, {"-0", 0, 0},
    };
    for (const Case& c : cases) {
        workbook::c_workbook root;
        lmx::c_error_report report;
        int code = readInto(root, workbookWithSheet(std::string("name=\"S\" sheetId=\"") + c.text + "\" r:id=\"rId1\""),
                            &report);
        EXPECT_EQ(code, c.code) << c.text;
        if (c.code == 0) EXPECT_EQ(root.get_sheets().get_sheet(0).get_sheetId(), c.value) << c.text;
        else EXPECT_EQ(report.item, "sheetId") << c.text;
    }
}

TEST(ValueChecks, NameKeepsSpacesWhileNumbersCollapse) {
    workbook::c_workbook root;
    ASSERT_EQ(readInto(root, workbookWithSheet("name=\" a  b \" sheetId=\" 7 \" r:id=\"rId1\"")), 0);
    // The string attribute keeps every space, while the numeric sheetId next to it reads " 7 " as
    // 7.
    EXPECT_EQ(root.get_sheets().get_sheet(0).get_name(), u" a  b ");
}

TEST(ValueChecks, BooleanHexGuidTexts) {
    struct Case { std::string inner; int code; };
    // Booleans accept 1 but not yes or TRUE. The password hash accepts four hex digits in either
    // case; a longer text and a shorter or empty one fail with different codes. codeName needs
    // braces and upper-case digits. iterateDelta accepts an exponent and -INF but not a lone dot
    // or two dots.
    const Case cases[] = {
        {"<workbookProtection lockStructure=\"yes\"/>", 35},
        {"<workbookProtection lockStructure=\"1\"/>", 0},
        {"<workbookProtection lockStructure=\"TRUE\"/>", 35},
        {"<workbookProtection workbookPassword=\"ABC\"/>", 35},
        {"<workbookProtection workbookPassword=\"CC3D\"/>", 0},
        {"<workbookProtection workbookPassword=\"cc3d\"/>", 0},
        {"<workbookProtection workbookPassword=\"CC3D01\"/>", 19},
        {"<workbookProtection workbookPassword=\"CC\"/>", 20},
        {"<workbookProtection workbookPassword=\"\"/>", 20},
        {"<fileVersion codeName=\"{37E998C4-C9E5-D4B9-71C8-EB1FF731991C}\"/>", 0},
        {"<fileVersion codeName=\"{37e998c4-c9e5-d4b9-71c8-eb1ff731991c}\"/>", 22},
        {"<fileVersion codeName=\"37E998C4-C9E5-D4B9-71C8-EB1FF731991C\"/>", 22},
        {"<calcPr iterateDelta=\"1e-3\"/>", 0},
        {"<calcPr iterateDelta=\".\"/>", 35},
        {"<calcPr iterateDelta=\"1.5.2\"/>", 35},
        {"<calcPr iterateDelta=\"-INF\"/>", 0},
    };
    for (const Case& c : cases) {
        workbook::c_workbook root;
        // calcPr stands after sheets in the content model.
        std::string xml = c.inner.rfind("<calcPr", 0) == 0
                              ? workbookWith("").insert(workbookWith("").find("</workbook>"), c.inner)
                              : workbookWith(c.inner);
        EXPECT_EQ(readInto(root, xml), c.code) << c.inner;
    }
}

TEST(ValueChecks, PasswordHashIsWrittenInUpperCase) {
    workbook::c_workbook root;
    ASSERT_EQ(readInto(root, workbookWith("<workbookProtection workbookPassword=\"cc3d\" lockStructure=\"1\"/>")), 0);
    std::string out;
    ASSERT_EQ(root.marshal(out), 0);
    // The lower-case hash read earlier is written in upper case, and lockStructure 1 is written as
    // true.
    EXPECT_NE(out.find("<workbookProtection workbookPassword=\"CC3D\" lockStructure=\"true\"/>"), std::string::npos)
        << out;
}

TEST(ValueChecks, DoubleIgnoresTheProcessLocale) {
    // Every binding call runs under the comma locale, and the locale is restored before any
    // assertion, so a failing ASSERT cannot leave the process with the changed locale.
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // The name is copied because the pointer setlocale returns may be overwritten by later
    // setlocale calls.
    std::string saved = old ? old : "C";
    bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    if (!comma && ledgerline::test::haveProgram("localedef")) {
        // Build the locale in the scratch folder when the machine has none installed.
        auto dir = ledgerline::test::scratchDir();
        ledgerline::test::run({"localedef", "-i", "de_DE", "-f", "UTF-8", (dir / "de_DE.UTF-8").string()});
        setenv("LOCPATH", dir.c_str(), 1);
        comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
        // LOCPATH is needed only for the setlocale call that loads the built locale, so it is
        // removed right after.
        unsetenv("LOCPATH");
    }
    if (!comma) GTEST_SKIP() << "no comma-decimal locale available";
    // The C library now reads "1,5"; the binding must still read "1.5".
    double c_library = std::strtod("1,5", nullptr);
    std::string xml = workbookWith("");
    xml.insert(xml.find("</workbook>"), "<calcPr iterateDelta=\"1.5\"/>");
    workbook::c_workbook root;
    int code = readInto(root, xml);
    double read = root.get_calcPr().get_iterateDelta();
    root.get_calcPr().set_iterateDelta(0.0);
    std::string out;
    int written = root.marshal(out);
    root.get_calcPr().set_iterateDelta(0.25);
    std::string quarter;
    root.marshal(quarter);
    std::setlocale(LC_NUMERIC, saved.c_str());

    // Confirms the locale took effect, since strtod read the comma as the decimal point.
    EXPECT_EQ(c_library, 1.5);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(read, 1.5);
    ASSERT_EQ(written, 0);
    // Under the comma locale the binding still writes 0.0 as "0.0" and 0.25 as "0.25", with a
    // point.
    EXPECT_NE(out.find("iterateDelta=\"0.0\""), std::string::npos) << out;
    EXPECT_NE(quarter.find("iterateDelta=\"0.25\""), std::string::npos) << quarter;
}

TEST(ValueChecks, DoubleTexts) {
    struct Case { double value; const char* text; };
    // write_double gives at most 14 significant digits, keeps ".0" on whole numbers and the sign
    // of -0.0, and uses exponent form such as 1e+20 for large values; INF and NaN survive a read
    // and write.
    const Case cases[] = {{0.0, "0.0"}, {-0.0, "-0.0"}, {0.001, "0.001"}, {1.5, "1.5"},
                          {1e20, "1e+20"}, {123456789012345.0, "1.2345678901234e+14"}, {1.0 / 3, "0.33333333333333"}};
    for (const Case& c : cases) EXPECT_EQ(lmx::write_double(c.value), c.text);
    EXPECT_EQ(lmx::read_double("1.5"), 1.5);
    EXPECT_EQ(lmx::write_double(lmx::read_double("INF")), "INF");
    EXPECT_EQ(lmx::write_double(lmx::read_double("NaN")), "NaN");
}

}  // namespace
