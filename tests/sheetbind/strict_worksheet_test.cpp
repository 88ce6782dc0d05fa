// The strict worksheet binding: the compact cell template over the strict
// classes (type "d", reference checks, row ranges), the strict-only children
// and forms, and transitional worksheets refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ooxml/sml-strict-sheet3.h"

namespace {

const std::string kOpen =
    "<worksheet xmlns=\"http://purl.oclc.org/ooxml/spreadsheetml/main\" "
    "xmlns:r=\"http://purl.oclc.org/ooxml/officeDocument/relationships\">";

int readSheet(strict::c_worksheet& sheet, const std::string& body, lmx::c_error_report* report = nullptr,
              int first = -1, int last = -1) {
    std::string xml = kOpen + body + "</worksheet>";
    return sheet.unmarshal(xml.data(), xml.size(), first, last, report);
}

std::string write(const strict::c_worksheet& sheet) {
    std::string out;
    EXPECT_EQ(sheet.marshal(out), 0);
    return out;
}

std::string cells(const std::string& c) { return "<sheetData><row r=\"1\">" + c + "</row></sheetData>"; }

TEST(StrictWorksheet, ReadErrorsAndRefusedRoots) {
    struct Case {
        std::string body;
        int code;
        const char* item;
    } cases[] = {
        {cells("<c r=\"A1048577\"/>"), 36, "r"},
        {cells("<c r=\"B\"/>"), 35, "r"},
        {cells("<c r=\"XFD1048576\" t=\"d\"><v>2024-02-29T12:00:00</v></c>"), 0, ""},
        {cells("<c r=\"A1\"><v/></c>"), 0, ""},
        {"<sheetProtection hashValue=\"@@\"/><sheetData/>", 35, "hashValue"},
        {"<sheetData/><drawingHF lho=\"1\"/>", 25, "CT_DrawingHF"},
        {"<sheetData/><drawingHF r:id=\"rId1\" rff=\"-1\"/>", 37, "rff"},
        {"", 21, "sheetData"},
    };
    for (const Case& c : cases) {
        strict::c_worksheet sheet;
        lmx::c_error_report report;
        EXPECT_EQ(readSheet(sheet, c.body, &report), c.code) << c.body;
        EXPECT_EQ(report.item, c.item) << c.body;
    }
    const std::string transitional =
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData/></worksheet>";
    strict::c_worksheet sheet;
    EXPECT_EQ(sheet.unmarshal(transitional.data(), transitional.size()), 16);
}

TEST(StrictWorksheet, RowRangeKeepsOnlyItsRows) {
    std::string body = "<sheetData>";
    for (int r = 1; r <= 8; ++r) body += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) + "\"/></row>";
    body += "</sheetData>";
    strict::c_worksheet sheet;
    ASSERT_EQ(readSheet(sheet, body, nullptr, 2, 4), 0);
    std::vector<uint32_t> kept;
    for (std::size_t i = 0; i < sheet.get_sheetData().size_row(); ++i)
        kept.push_back(sheet.get_sheetData().get_row(i).get_r());
    EXPECT_EQ(kept, (std::vector<uint32_t>{3, 4, 5}));
}

// The strict-only forms come back as they were read, in schema order.
TEST(StrictWorksheet, StrictFormsRoundTrip) {
    const std::string body =
        "<sheetPr><tabColor rgb=\"FF00AA00\"/></sheetPr>"
        "<sheetData><row r=\"1\" spans=\"1:3\" x14ac:dyDescent=\"0.25\" "
        "xmlns:x14ac=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac\">"
        "<c r=\"A1\" t=\"d\"><v>2024-02-29T12:00:00</v></c><c r=\"B1\" s=\"2\"><f>A1+1</f><v>45351.5</v></c>"
        "<c r=\"C1\" t=\"inlineStr\"><is><t>inline</t></is></c></row></sheetData>"
        "<sheetProtection algorithmName=\"SHA-512\" hashValue=\"AAECAw==\" saltValue=\"/w==\" spinCount=\"100000\" "
        "sheet=\"true\"/>"
        "<protectedRanges><protectedRange sqref=\"A1:B2 D4\" name=\"edit\">"
        "<securityDescriptor>O:WDG:WDD:(A;;CC;;;WD)</securityDescriptor><securityDescriptor>second</securityDescriptor>"
        "</protectedRange></protectedRanges>"
        "<drawing r:id=\"rId2\"/><drawingHF r:id=\"rId3\" lho=\"1\" rff=\"4294967295\"/>";
    strict::c_worksheet sheet;
    lmx::c_error_report report;
    ASSERT_EQ(readSheet(sheet, body, &report), 0) << report.item;
    const auto& row = sheet.get_sheetData().get_row(0);
    EXPECT_EQ(row.get_c(0).get_t(), u"d");
    EXPECT_EQ(row.get_c(0).get_v(), u"2024-02-29T12:00:00");
    EXPECT_EQ(row.get_c(1).formula()->get_value(), u"A1+1");
    EXPECT_EQ(sheet.get_sheetProtection().get_hashValue(), (lmx::c_binary{0, 1, 2, 3}));
    EXPECT_EQ(sheet.get_drawingHF().get_rff(), 4294967295u);

    std::string out = write(sheet);
    EXPECT_NE(out.find(body.substr(body.find("<c r=\"A1\""), body.find("</row>") - body.find("<c r=\"A1\""))),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("x14ac:dyDescent=\"0.25\""), std::string::npos) << out;
    EXPECT_NE(out.find("<securityDescriptor>O:WDG:WDD:(A;;CC;;;WD)</securityDescriptor>"
                       "<securityDescriptor>second</securityDescriptor>"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("<drawing r:id=\"rId2\"/><drawingHF r:id=\"rId3\" lho=\"1\" rff=\"4294967295\"/>"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("hashValue=\"AAECAw==\""), std::string::npos);

    strict::c_worksheet again;
    ASSERT_EQ(again.unmarshal(out.data(), out.size()), 0);
    EXPECT_EQ(write(again), out);
}

// A legacy drawing is no strict child: it is kept whole where it stood.
TEST(StrictWorksheet, LegacyDrawingIsKeptAsUnknownMarkup) {
    strict::c_worksheet sheet;
    ASSERT_EQ(readSheet(sheet, "<sheetData/><legacyDrawing r:id=\"rId1\"/><tableParts count=\"0\"/>"), 0);
    std::string out = write(sheet);
    EXPECT_NE(out.find("<sheetData/><legacyDrawing r:id=\"rId1\"/><tableParts count=\"0\"/>"), std::string::npos)
        << out;
}

}  // namespace
