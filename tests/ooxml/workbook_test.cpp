// The workbook binding: structure errors, kept markup, protection attributes
// and the accessors the engine relies on.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ooxml/sml-workbook.h"

namespace {

const std::string kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const std::string kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const std::string kSheets = "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets>";

std::string book(const std::string& inner, const std::string& rootExtra = "") {
    return "<workbook xmlns=\"" + kMain + "\" xmlns:r=\"" + kRel + "\"" + rootExtra + ">" + inner + "</workbook>";
}

int read(workbook::c_workbook& root, const std::string& xml, lmx::c_error_report* report = nullptr) {
    return root.unmarshal(xml.data(), xml.size(), report);
}

std::string write(const workbook::c_workbook& root) {
    std::string out;
    EXPECT_EQ(root.marshal(out), 0);
    return out;
}

TEST(Workbook, StructureErrors) {
    struct Case { std::string xml; int code; const char* item; };
    const Case cases[] = {
        {book("<sheets/>"), 32, "sheets"},
        {book("<sheets></sheets>"), 32, "sheets"},
        {book(""), 32, "workbook"},
        {book("<bookViews><workbookView/></bookViews>"), 21, "sheets"},
        // An element no member names is skipped and reading goes on.
        {book("<bookViews><workbookView/></bookViews><unknown/>" + kSheets), 0, ""},
        {book("<unknown/><bookViews><workbookView/></bookViews>"), 21, "sheets"},
        {book("<sheets><other/></sheets>"), 21, "sheet"},
        {book("<bookViews/>" + kSheets), 32, "bookViews"},
        {book("<sheets><sheet name=\"S\" sheetId=\"1\"/></sheets>"), 25, "CT_Sheet"},
        {book(kSheets + "<definedNames><definedName>A1</definedName></definedNames>"), 25, "CT_DefinedName"},
        {book(kSheets + "<functionGroups><x/></functionGroups>"), 21, "functionGroup"},
        {book("<fileVersion appName=\"x\">text</fileVersion>" + kSheets), 10, "fileVersion"},
        {"<workbook xmlns=\"http://purl.oclc.org/ooxml/spreadsheetml/main\"><sheets/></workbook>", 16, "workbook"},
        {"<worksheet xmlns=\"" + kMain + "\"/>", 16, "worksheet"},
    };
    for (const Case& c : cases) {
        workbook::c_workbook root;
        lmx::c_error_report report;
        EXPECT_EQ(read(root, c.xml, &report), c.code) << c.xml;
        EXPECT_EQ(report.item, c.item) << c.xml;
        EXPECT_EQ(report.code, c.code) << c.xml;
    }
    // The engines report the bare text of the code.
    EXPECT_STREQ(lmx::error_text(16), "Element not found");
    EXPECT_STREQ(lmx::error_text(25), "Required attribute(s) missing");
}

TEST(Workbook, ErrorReportNamesTheGeneratedUnitAndTheXmlLine) {
    workbook::c_workbook root;
    lmx::c_error_report report;
    std::string xml = "<?xml version=\"1.0\"?>\n" + book("\n<sheets>\n<sheet name=\"S\" sheetId=\"-4\" r:id=\"r\"/></sheets>");
    ASSERT_EQ(read(root, xml, &report), 37);
    EXPECT_EQ(report.item, "sheetId");
    EXPECT_EQ(report.program_file, "ooxml/sml-workbook.cpp");
    EXPECT_GT(report.program_line, 0);
    EXPECT_EQ(report.xml_line, 4);
    // Success fills the report too.
    workbook::c_workbook fresh;
    ASSERT_EQ(read(fresh, book(kSheets), &report), 0);
    EXPECT_EQ(report.code, 0);
}

TEST(Workbook, NewBookWritesOnlyTheRequiredSheets) {
    workbook::c_workbook root;
    EXPECT_EQ(write(root), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns:r=\"" + kRel + "\" xmlns=\"" +
                               kMain + "\"><sheets/></workbook>");
}

TEST(Workbook, KeptMarkupAtTheWildcardComesBackInPlace) {
    const std::string mc = "http://schemas.openxmlformats.org/markup-compatibility/2006";
    const std::string x15ac = "http://schemas.microsoft.com/office/spreadsheetml/2010/11/ac";
    const std::string xr = "http://schemas.microsoft.com/office/spreadsheetml/2014/revision";
    std::string alternate = "<mc:AlternateContent><mc:Choice Requires=\"x15\"><x15ac:absPath url=\"C:\\x\\\" "
                            "xmlns:x15ac=\"" + x15ac + "\"/></mc:Choice></mc:AlternateContent>";
    std::string pointer = "<xr:revisionPtr revIDLastSave=\"0\" documentId=\"8_{1}\"/>";
    std::string in = book("<fileVersion appName=\"xl\"/><workbookPr defaultThemeVersion=\"166925\"/>" + alternate +
                              pointer + "<bookViews><workbookView xWindow=\"0\" xr:uid=\"{X}\"/></bookViews>" + kSheets +
                              "<calcPr calcId=\"191029\" iterateDelta=\"1E-3\"/>",
                          " xmlns:mc=\"" + mc + "\" mc:Ignorable=\"x15 xr\" xmlns:xr=\"" + xr + "\"");
    workbook::c_workbook root;
    ASSERT_EQ(read(root, in), 0);
    EXPECT_EQ(root.get_foreign_elements().size(), 2u);
    EXPECT_EQ(root.get_calcPr().get_iterateDelta(), 0.001);
    std::string out = write(root);
    EXPECT_EQ(out, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns:r=\"" + kRel + "\" xmlns=\"" + kMain +
                       "\" xmlns:mc=\"" + mc + "\" xmlns:xr=\"" + xr + "\" mc:Ignorable=\"x15 xr\">"
                       "<fileVersion appName=\"xl\"/><workbookPr defaultThemeVersion=\"166925\"/>" + alternate +
                       pointer + "<bookViews><workbookView xWindow=\"0\" xr:uid=\"{X}\"/></bookViews>" + kSheets +
                       "<calcPr calcId=\"191029\" iterateDelta=\"0.001\"/></workbook>");
    // A copy carries the declarations with the kept markup: mc:Ignorable names
    // xr, which an undeclared copy would write unbound.
    workbook::c_workbook copy(root);
    EXPECT_FALSE(copy.get_namespaces().empty());
    EXPECT_EQ(copy.get_foreign_elements(), root.get_foreign_elements());
    EXPECT_EQ(write(copy), out);
    // reset drops all kept markup.
    root.reset();
    EXPECT_TRUE(root.get_foreign_elements().empty());
    EXPECT_TRUE(root.get_foreign_attributes().empty());
    EXPECT_TRUE(root.get_namespaces().empty());
}

TEST(Workbook, KeptMarkupDeclaresPrefixesOfItsAncestors) {
    // The prefixes are declared on extLst and on ext, not on the root: the kept
    // content must declare them itself when written.
    const std::string x14 = "http://schemas.microsoft.com/office/spreadsheetml/2009/9/main";
    const std::string xcalcf = "http://schemas.microsoft.com/office/spreadsheetml/2018/calcfeatures";
    std::string in = book(kSheets + "<extLst xmlns:x14=\"" + x14 + "\"><ext uri=\"{A}\" xmlns:xcalcf=\"" + xcalcf +
                          "\" x14:flag=\"1\"><xcalcf:calcFeatures><xcalcf:feature x14:name=\"a\"/></xcalcf:calcFeatures>"
                          "<second/></ext></extLst>");
    workbook::c_workbook root;
    ASSERT_EQ(read(root, in), 0);
    std::string out = write(root);
    EXPECT_NE(out.find("<ext uri=\"{A}\" xmlns:x14=\"" + x14 + "\" x14:flag=\"1\">"), std::string::npos) << out;
    EXPECT_NE(out.find("<xcalcf:calcFeatures xmlns:xcalcf=\"" + xcalcf + "\""), std::string::npos) << out;
    // A second element of the extension is kept too.
    EXPECT_NE(out.find("</xcalcf:calcFeatures><second/></ext>"), std::string::npos) << out;
    // What was written reads again.
    workbook::c_workbook again;
    ASSERT_EQ(read(again, out), 0);
    EXPECT_EQ(write(again), out);
}

TEST(Workbook, ProtectionKeepsModernPasswordHashes) {
    std::string protection =
        "<workbookProtection workbookAlgorithmName=\"SHA-512\" workbookHashValue=\"q/8A==\" "
        "workbookSaltValue=\"c2FsdA==\" workbookSpinCount=\"100000\" lockStructure=\"1\"/>";
    std::string sharing = "<fileSharing readOnlyRecommended=\"1\" userName=\"u\" algorithmName=\"SHA-512\" "
                          "hashValue=\"aGFzaA==\" saltValue=\"c2FsdA==\" spinCount=\"100000\"/>";
    workbook::c_workbook root;
    ASSERT_EQ(read(root, book(sharing + protection + kSheets)), 0);
    std::string out = write(root);
    EXPECT_NE(out.find("<fileSharing readOnlyRecommended=\"true\" userName=\"u\" algorithmName=\"SHA-512\" "
                       "hashValue=\"aGFzaA==\" saltValue=\"c2FsdA==\" spinCount=\"100000\"/>"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("<workbookProtection lockStructure=\"true\" workbookAlgorithmName=\"SHA-512\" "
                       "workbookHashValue=\"q/8A==\" workbookSaltValue=\"c2FsdA==\" workbookSpinCount=\"100000\"/>"),
              std::string::npos)
        << out;
}

TEST(Workbook, EnumerationTextsAreNotChecked) {
    workbook::c_workbook root;
    ASSERT_EQ(read(root, book("<sheets><sheet name=\"S\" sheetId=\"1\" state=\"hiden\" r:id=\"rId1\"/></sheets>")), 0);
    EXPECT_NE(write(root).find("state=\"hiden\""), std::string::npos);
}

TEST(Workbook, FunctionGroupsAndDefinedNames) {
    workbook::c_workbook root;
    ASSERT_EQ(read(root, book(kSheets + "<functionGroups builtInGroupCount=\"18\"><functionGroup name=\"a\"/>"
                                        "<functionGroup name=\"b\"/></functionGroups><definedNames>"
                                        "<definedName name=\"n\" localSheetId=\"0\" hidden=\"1\">S!$A$1</definedName>"
                                        "<definedName name=\"e\"/></definedNames>")),
              0);
    auto& groups = root.get_functionGroups();
    ASSERT_EQ(groups.size_choice_entry(), 2u);
    EXPECT_EQ(groups.get_choice_entry(1).get_functionGroup().get_name(), u"b");
    groups.append_choice_entry();  // an entry without its group writes nothing
    auto& names = root.get_definedNames();
    EXPECT_EQ(names.get_definedName(0).get_value(), u"S!$A$1");
    names.get_definedName(0).unset_hidden();
    names.append_definedName();
    names.back_definedName().set_name(u"new");
    std::string out = write(root);
    EXPECT_NE(out.find("<functionGroups builtInGroupCount=\"18\"><functionGroup name=\"a\"/><functionGroup name=\"b\"/>"
                       "</functionGroups>"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("<definedName name=\"n\" localSheetId=\"0\">S!$A$1</definedName><definedName name=\"e\">"
                       "</definedName><definedName name=\"new\"></definedName>"),
              std::string::npos)
        << out;
}

TEST(Workbook, MemberOperations) {
    workbook::c_workbook root;
    ASSERT_EQ(read(root, book("<workbookPr date1904=\"1\"/>" + kSheets)), 0);
    // get-or-create returns the same object; has_ tells whether it exists.
    EXPECT_FALSE(root.has_calcPr());
    auto& calc = root.get_calcPr();
    EXPECT_TRUE(root.has_calcPr());
    EXPECT_EQ(&calc, &root.get_calcPr());
    // Defaults stand while absent; unset puts them back.
    EXPECT_EQ(calc.get_refMode(), u"A1");
    EXPECT_EQ(calc.get_iterateCount(), 100u);
    calc.set_refMode(u"R1C1");
    calc.unset_refMode();
    EXPECT_EQ(calc.get_refMode(), u"A1");
    EXPECT_FALSE(calc.isset_refMode());

    // A clone is independent of its original.
    std::unique_ptr<workbook::c_workbook> clone(root.clone());
    root.get_sheets().get_sheet(0).set_name(u"changed");
    root.reset();
    EXPECT_EQ(clone->get_sheets().get_sheet(0).get_name(), u"S");
    EXPECT_TRUE(clone->get_workbookPr().get_date1904());
    // reset restores a new book: required sheets present and empty, no optional children.
    EXPECT_FALSE(root.has_workbookPr());
    EXPECT_EQ(root.get_sheets().size_sheet(), 0u);
    // Self-assignment changes nothing.
    workbook::c_CT_Sheet& sheet = clone->get_sheets().get_sheet(0);
    const workbook::c_CT_Sheet& itself = clone->get_sheets().get_sheet(0);
    sheet = itself;
    EXPECT_EQ(sheet.get_name(), u"S");
    // Assignment and swap of list entries.
    workbook::c_CT_Sheet other;
    other.set_name(u"T");
    clone->get_sheets().set_sheet(0, other);
    EXPECT_EQ(clone->get_sheets().get_sheet(0).get_name(), u"T");
    other.set_name(u"U");
    other.swap(clone->get_sheets().get_sheet(0));
    EXPECT_EQ(other.get_name(), u"T");
    EXPECT_EQ(clone->get_sheets().get_sheet(0).get_name(), u"U");
    // Indexed getters do not grow lists.
    EXPECT_THROW(clone->get_sheets().get_sheet(1), tabulix::xlerror);
    EXPECT_EQ(clone->get_sheets().size_sheet(), 1u);
}

}  // namespace

// A list taken off from its top or filled from its bottom, as clearing rows
// from the first one does, keeps its order through the room it keeps at its
// front, and its copies and moves keep only the children.
TEST(BindingLists, ChildrenKeepTheirOrderThroughEditsAtEitherEnd) {
    lmx::ct_non_pod_container<workbook::c_CT_Sheet> list;
    auto ids = [](const lmx::ct_non_pod_container<workbook::c_CT_Sheet>& l) {
        std::vector<unsigned> out;
        for (size_t i = 0; i < l.size(); ++i) out.push_back(l[i].get_sheetId());
        return out;
    };
    auto sheet = [](unsigned id) {
        auto* s = new workbook::c_CT_Sheet();
        s->set_sheetId(id);
        return s;
    };
    for (unsigned id = 100; id > 0; --id) list.insert(0, sheet(id));  // filled from the bottom
    ASSERT_EQ(list.size(), 100u);
    for (unsigned i = 0; i < 100; ++i) ASSERT_EQ(list[i].get_sheetId(), i + 1);
    for (int i = 0; i < 60; ++i) list.erase(0);  // taken off from the top
    list.insert(1, sheet(1000));
    list.erase(list.size() - 1);
    list.insert(0, sheet(2000));
    list.push_back(sheet(3000));
    std::vector<unsigned> expected{2000, 61, 1000};
    for (unsigned id = 62; id < 100; ++id) expected.push_back(id);
    expected.push_back(3000);
    EXPECT_EQ(ids(list), expected);

    lmx::ct_non_pod_container<workbook::c_CT_Sheet> copy(list);
    EXPECT_EQ(ids(copy), expected);
    lmx::ct_non_pod_container<workbook::c_CT_Sheet> moved(std::move(copy));
    EXPECT_EQ(ids(moved), expected);
    EXPECT_TRUE(copy.empty());
    while (!moved.empty()) moved.erase(0);
    moved.insert(0, sheet(7));
    EXPECT_EQ(ids(moved), std::vector<unsigned>{7});
    EXPECT_THROW(moved.erase(1), tabulix::xlerror);
}

// Taking a run of children off at once, as removing a band of rows does:
// wherever the run lies, also behind room kept at the front, the others keep
// their order, and a run reaching past the end changes nothing.
TEST(BindingLists, RunsOfChildrenGoInOneStep) {
    using List = lmx::ct_non_pod_container<workbook::c_CT_Sheet>;
    // Sheets 1 to 20, put first one after another from the last (which
    // leaves room at the front) or appended.
    auto filled = [](bool roomAtFront) {
        List list;
        for (unsigned i = 0; i < 20; ++i) {
            auto* s = new workbook::c_CT_Sheet();
            s->set_sheetId(roomAtFront ? 20 - i : i + 1);
            if (roomAtFront)
                list.insert(0, s);
            else
                list.push_back(s);
        }
        return list;
    };
    auto ids = [](const List& l) {
        std::vector<unsigned> out;
        for (size_t i = 0; i < l.size(); ++i) out.push_back(l[i].get_sheetId());
        return out;
    };
    struct Case {
        size_t first, last;
        std::vector<unsigned> left;  // empty: the whole list stays
    } cases[] = {
        {0, 3, {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
        {5, 18, {1, 2, 3, 4, 5, 19, 20}},
        {17, 20, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
        {7, 7, {}},
        {0, 20, {}},
    };
    for (bool room : {false, true})
        for (const auto& c : cases) {
            List list = filled(room);
            std::vector<unsigned> all = ids(list);
            list.erase(c.first, c.last);
            std::vector<unsigned> expected = c.left;
            if (expected.empty() && c.first == c.last) expected = all;
            EXPECT_EQ(ids(list), expected) << c.first << "-" << c.last << (room ? " with room" : "");
        }
    List list = filled(true);
    EXPECT_THROW(list.erase(3, 21), tabulix::xlerror);
    EXPECT_THROW(list.erase(4, 3), tabulix::xlerror);
    EXPECT_EQ(list.size(), 20u);
}

// Children put in at several places in one step, as fitting many columns
// gives each an entry of its own between the entries there: wherever they
// go, also behind room kept at the front, they and the others keep their
// order; a position out of order or past the end changes nothing.
TEST(BindingLists, ChildrenComeInAtSeveralPlacesInOneStep) {
    using List = lmx::ct_non_pod_container<workbook::c_CT_Sheet>;
    using Objects = std::vector<std::pair<size_t, std::unique_ptr<lmx::c_binding>>>;
    auto ids = [](const List& l) {
        std::vector<unsigned> out;
        for (size_t i = 0; i < l.size(); ++i) out.push_back(l[i].get_sheetId());
        return out;
    };
    auto objects = [](std::vector<std::pair<size_t, unsigned>> places) {
        Objects out;
        for (auto [at, id] : places) {
            auto s = std::make_unique<workbook::c_CT_Sheet>();
            s->set_sheetId(id);
            out.emplace_back(at, std::move(s));
        }
        return out;
    };
    struct Case {
        std::vector<std::pair<size_t, unsigned>> places;
        std::vector<unsigned> expected;
    } cases[] = {
        {{{0, 100}, {0, 101}}, {100, 101, 1, 2, 3, 4}},
        {{{2, 100}, {2, 101}}, {1, 2, 100, 101, 3, 4}},
        {{{4, 100}}, {1, 2, 3, 4, 100}},
        {{{0, 100}, {1, 101}, {1, 102}, {3, 103}, {4, 104}}, {100, 1, 101, 102, 2, 3, 103, 4, 104}},
        {{}, {1, 2, 3, 4}},
    };
    for (bool room : {false, true})
        for (const auto& c : cases) {
            List list;
            // Room at the front comes with children put first one after another.
            for (unsigned id = 20; id >= 1; --id)
                if (room || id <= 4) list.insert(0, new workbook::c_CT_Sheet());
            while (list.size() > 4) list.erase(0);
            for (unsigned i = 0; i < 4; ++i) list[i].set_sheetId(i + 1);
            Objects put = objects(c.places);
            list.insert(put);
            for (const auto& [at, object] : put) EXPECT_EQ(object, nullptr);  // the list's now
            EXPECT_EQ(ids(list), c.expected) << c.places.size() << (room ? " with room" : "");
        }
    for (const auto& places : {std::vector<std::pair<size_t, unsigned>>{{1, 7}}, {{0, 7}, {1, 8}, {0, 9}}}) {
        List list;
        list.push_back(new workbook::c_CT_Sheet());
        list[0].set_sheetId(1);
        if (places.size() == 1) list.erase(0);
        Objects put = objects(places);
        EXPECT_THROW(list.insert(put), tabulix::xlerror);
        for (const auto& [at, object] : put) EXPECT_NE(object, nullptr);  // still the caller's
        EXPECT_EQ(list.size(), places.size() == 1 ? 0u : 1u);
    }
}
