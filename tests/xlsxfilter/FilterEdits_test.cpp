// The auto filter under sheet edits and sorts: its range, sort state and
// filter columns follow inserted and removed rows and columns (the filter
// database name with the defined names), and the sort carries the hyperlinks
// and merged areas of its rows, refusing an area a merged area crosses.
#include "SheetTestSupport.h"

#include <functional>

using namespace tabulix;
using namespace ledgerline::test;

namespace {

// The autoFilter element of a saved sheet, or "" when it has none.
std::string autoFilterText(XMLSheet& sheet) {
    // Saves the sheet and cuts out the first autoFilter element. A sheet without one gives "",
    // which the cases expect when an edit took the whole filter away.
    const std::string text = savedText(sheet);
    size_t from = text.find("<autoFilter");
    if (from == std::string::npos) return "";
    size_t end = text.find("</autoFilter>", from);
    // An element with children ends at its 13-character closing tag. Otherwise it is self-closing
    // and ends just after "/>", so text such as <autoFilter ref="XFA1:XFD9"/> comes back whole.
    end = end == std::string::npos ? text.find("/>", from) + 2 : end + 13;
    return text.substr(from, end - from);
}

// B2:E10 with filter columns on B (colId 0) and D (colId 2), sorted by D.
const std::string filtered =
    "<sheetData/><autoFilter ref=\"B2:E10\">"
    "<filterColumn colId=\"0\"><filters><filter val=\"b\"/></filters></filterColumn>"
    "<filterColumn colId=\"2\"><filters><filter val=\"d\"/></filters></filterColumn>"
    "<sortState ref=\"B3:E10\"><sortCondition ref=\"D2:D10\"/></sortState></autoFilter>";

// The autoFilter element after an edit: the value lists "b" and "d" under
// their colIds ("" for a list gone), then the sort state ("" for none).
std::string after(const std::string& ref, const std::string& b, const std::string& d, const std::string& sortRef,
                  const std::string& conditionRef) {
    // Builds the text in the order the saved sheet writes it: filter column b, then filter column
    // d, then the sort state. A direct string comparison therefore only holds if that order is
    // kept.
    std::string text = "<autoFilter ref=\"" + ref + "\">";
    // Each pair holds the expected colId and the value that column filters on. An empty colId
    // leaves that column out, for a filter column the edit removed.
    for (auto [colId, value] : {std::pair{b, "b"}, std::pair{d, "d"}})
        if (!colId.empty())
            text += "<filterColumn colId=\"" + colId + "\"><filters><filter val=\"" + value +
                    "\"/></filters></filterColumn>";
    // An empty sortRef drops the whole sortState. conditionRef is only read when a sort state is
    // expected.
    if (!sortRef.empty())
        text += "<sortState ref=\"" + sortRef + "\"><sortCondition ref=\"" + conditionRef + "\"/></sortState>";
    return text + "</autoFilter>";
}

// Worked example: inserting two rows at index 1, the header row B2, pushes all of B2:E10 down by
// two to B4:E12. Inserting at index 4, inside the range, only moves the last row, giving B2:E12.
// Removing the header row keeps the range starting at row 2 and shortens it by one, so the sort
// state starts at B2.
TEST(FilterEdits, RangeSortAndColumnsFollowTheCells) {
    struct Case {
        const char* name;
        bool (*edit)(XMLSheet&);
        std::string filter;
    };
    // For columns, colIds count from the range's first column. Inserting C and D before D turns
    // colId 2 into 4, the sort condition moves to F, and colId 0 (B) is left alone. Removing A and
    // B takes colId 0 with them, and D becomes B with colId 1.
    const Case cases[] = {
        {"rows inserted above move it", [](XMLSheet& s) { return s.insertRow(0, 0, false); },
         after("B3:E11", "0", "2", "B4:E11", "D3:D11")},
        {"rows inserted at the header row move it", [](XMLSheet& s) { return s.insertRow(1, 2, false); },
         after("B4:E12", "0", "2", "B5:E12", "D4:D12")},
        {"rows inserted inside widen it", [](XMLSheet& s) { return s.insertRow(4, 5, false); },
         after("B2:E12", "0", "2", "B3:E12", "D2:D12")},
        {"rows inserted below leave it", [](XMLSheet& s) { return s.insertRow(10, 10, false); },
         after("B2:E10", "0", "2", "B3:E10", "D2:D10")},
        {"rows removed inside narrow it", [](XMLSheet& s) { return s.removeRow(4, 5, false); },
         after("B2:E8", "0", "2", "B3:E8", "D2:D8")},
        {"rows removed above move it back", [](XMLSheet& s) { return s.removeRow(0, 0, false); },
         after("B1:E9", "0", "2", "B2:E9", "D1:D9")},
        {"the header row removed", [](XMLSheet& s) { return s.removeRow(1, 1, false); },
         after("B2:E9", "0", "2", "B2:E9", "D2:D9")},
        {"the sorted rows removed take the sort state", [](XMLSheet& s) { return s.removeRow(2, 9, false); },
         after("B2:E2", "0", "2", "", "")},
        {"all its rows removed take the filter", [](XMLSheet& s) { return s.removeRow(0, 20, false); }, ""},
        {"a column inserted before moves it", [](XMLSheet& s) { return s.insertCol(0, 0, false); },
         after("C2:F10", "0", "2", "C3:F10", "E2:E10")},
        {"columns inserted inside widen it and renumber", [](XMLSheet& s) { return s.insertCol(2, 3, false); },
         after("B2:G10", "0", "4", "B3:G10", "F2:F10")},
        {"a column inserted after the last leaves it", [](XMLSheet& s) { return s.insertCol(5, 5, false); },
         after("B2:E10", "0", "2", "B3:E10", "D2:D10")},
        {"a column removed inside counts colIds down", [](XMLSheet& s) { return s.removeCol(2, 2, false); },
         after("B2:D10", "0", "1", "B3:D10", "C2:C10")},
        {"a filtered and sorted column removed goes with its filter and the sort",
         [](XMLSheet& s) { return s.removeCol(3, 3, false); }, after("B2:D10", "0", "", "", "")},
        {"the first columns removed", [](XMLSheet& s) { return s.removeCol(0, 1, false); },
         after("A2:C10", "", "1", "A3:C10", "B2:B10")},
        {"all its columns removed take the filter", [](XMLSheet& s) { return s.removeCol(1, 4, false); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh book and sheet per case keeps one edit from leaking into the next case.
        XMLBook book;
        auto sheet = sheetOf(book, filtered);
        // The edit must report success; on failure the book's message says why.
        ASSERT_TRUE(c.edit(*sheet)) << book.errorMessage();
        EXPECT_EQ(autoFilterText(*sheet), c.filter);
    }
}

// XFA to XFC are the three columns just before the sheet's last column, XFD. Inserting two columns
// at XFB would move XFC past XFD. The range is clipped to XFD, and the filter column on colId 2
// disappears, leaving a self-closing element.
TEST(FilterEdits, TheRangeStopsAtTheSheetsEdge) {
    XMLBook book;
    auto sheet = sheetOf(book, "<sheetData/><autoFilter ref=\"XFA1:XFC9\"><filterColumn colId=\"2\">"
                               "<filters><filter val=\"x\"/></filters></filterColumn></autoFilter>");
    ASSERT_TRUE(sheet->insertCol(16381, 16382, false)) << book.errorMessage();
    EXPECT_EQ(autoFilterText(*sheet), "<autoFilter ref=\"XFA1:XFD9\"/>") << "column XFC was pushed off the sheet";
}

// The range is A1:C5, with values on C and a filter column on B. Removing B shifts C to colId 1
// and keeps the same column object. applyFilter then hides each row whose C value is not "x": rows
// 1 to 4 hold x, y, x, y, so the hidden flags read false, true, false, true.
TEST(FilterEdits, HandedOutColumnsFollowAndApplyToTheMovedCells) {
    XMLBook book;
    ISheet* sheet = book.addSheet(u"Data", nullptr);
    // A: keys; B: a column to remove; C: the filtered values.
    const char16_t* values[] = {u"head", u"x", u"y", u"x", u"y"};
    for (int r = 0; r < 5; ++r) {
        sheet->writeNumber(r, 0, r, nullptr);
        sheet->writeString(r, 2, values[r], nullptr, TypeString);
    }
    IAutoFilter* filter = sheet->autoFilter();
    filter->setRef(0, 4, 0, 2);
    IFilterColumn* onC = filter->column(2);
    onC->addFilter(u"x");
    filter->column(1)->addFilter(u"gone");
    ASSERT_TRUE(sheet->removeCol(1, 1, true)) << book.errorMessage();
    EXPECT_EQ(filter->columnSize(), 1) << "the column object of B went with it";
    EXPECT_EQ(filter->column(1), onC);
    EXPECT_EQ(onC->index(), 1);
    sheet->applyFilter();
    // applyFilter returns nothing, so its outcome is read from the book's message.
    EXPECT_EQ(std::string(book.errorMessage()), "ok");
    std::vector<bool> hidden;
    for (int r = 1; r < 5; ++r) hidden.push_back(sheet->rowHidden(r));
    EXPECT_EQ(hidden, (std::vector<bool>{false, true, false, true}));

    // The filter database name follows as a defined name, and goes with the range.
    ASSERT_TRUE(sheet->insertRow(2, 3, true));
    // Two rows inserted inside the A:B range stretch it from rows 0–4 to rows 0–6. The filter
    // database name must carry the same corners as the filter itself.
    int r1, r2, c1, c2;
    ASSERT_TRUE(sheet->getNamedRange(u"_xlnm._FilterDatabase", &r1, &r2, &c1, &c2, -2, nullptr));
    EXPECT_EQ((std::vector<int>{r1, r2, c1, c2}), (std::vector<int>{0, 6, 0, 1}));
    EXPECT_TRUE(filter->getRef(&r1, &r2, &c1, &c2));
    EXPECT_EQ((std::vector<int>{r1, r2, c1, c2}), (std::vector<int>{0, 6, 0, 1}));
    // Removing every row of the range drops both the filter and its name. The next autoFilter call
    // then hands back an empty filter with no range.
    ASSERT_TRUE(sheet->removeRow(0, 6, true));
    EXPECT_EQ(sheet->namedRangeSize(), 0);
    IAutoFilter* again = sheet->autoFilter();
    EXPECT_EQ(again->columnSize(), 0) << "a new filter begins afresh";
    EXPECT_FALSE(again->getRef(&r1, &r2, &c1, &c2));
}

// Objects handed out stay usable until the sheet goes: an edit or removeFilter
// that takes their filter or column away detaches them, after which they
// answer as empty and refuse changes with a message, and the sheet's own
// filter is never touched through them.
TEST(FilterEdits, HandedOutObjectsOutliveTheirFilter) {
    // Each case runs on its own book, with the range A1:D10, a value filter on C and a top-N
    // filter on D. The edit takes C's column away in every case.
    struct Case {
        const char* what;
        std::function<bool(ISheet&)> edit;
        bool filterStays;  // the auto filter survives; only column C (colId 2) goes
    } cases[] = {
        {"column of the filter removed", [](ISheet& s) { return s.removeCol(2, 2, true); }, true},
        {"band of columns across it removed", [](ISheet& s) { return s.removeCol(1, 2, true); }, true},
        {"every row of the range removed", [](ISheet& s) { return s.removeRow(0, 9, true); }, false},
        {"every column of the range removed", [](ISheet& s) { return s.removeCol(0, 3, true); }, false},
        {"filter removed", [](ISheet& s) {
             s.removeFilter();
             return true;
         }, false},
    };
    for (const auto& c : cases) {
        XMLBook book;
        ISheet* sheet = book.addSheet(u"Data", nullptr);
        IAutoFilter* filter = sheet->autoFilter();
        filter->setRef(0, 9, 0, 3);
        IFilterColumn* onC = filter->column(2);
        onC->addFilter(u"x");
        IFilterColumn* onD = filter->column(3);
        onD->setTop10(2, true, false);
        // From here on, calls through the detached objects must fail or answer empty. Each one
        // sets the book's message, and they never throw.
        ASSERT_TRUE(c.edit(*sheet)) << c.what << ": " << book.errorMessage();

        // The column of C is gone either way.
        EXPECT_EQ(onC->filterType(), FilterNotSet) << c.what;
        EXPECT_STREQ(book.errorMessage(), "filter column was removed") << c.what;
        EXPECT_EQ(onC->index(), -1) << c.what;
        EXPECT_EQ(onC->filterSize(), 0) << c.what;
        EXPECT_EQ(onC->filter(0), nullptr) << c.what;
        onC->addFilter(u"y");
        EXPECT_STREQ(book.errorMessage(), "filter column was removed") << c.what;
        // setCustomFilter and clear on the detached column are both refused. Only the message left
        // after the second call is checked.
        onC->setCustomFilter(OperatorEqual, u"1", OperatorEqual, nullptr, false);
        onC->clear();
        EXPECT_STREQ(book.errorMessage(), "filter column was removed") << c.what;

        // These start at -1 so that a getRef that writes nothing stays visible in the trace.
        int r1 = -1, r2 = -1, c1 = -1, c2 = -1;
        // When only C goes, the filter keeps exactly one column, D. Its top-N filter is still read
        // back and still saved as a top10 element.
        if (c.filterStays) {
            EXPECT_TRUE(filter->getRef(&r1, &r2, &c1, &c2)) << c.what;
            EXPECT_EQ(filter->columnSize(), 1) << c.what;
            EXPECT_EQ(onD->filterType(), FilterTop10) << c.what;
            EXPECT_NE(autoFilterText(*static_cast<XMLSheet*>(sheet)).find("top10"), std::string::npos) << c.what;
            continue;
        }
        // When the filter itself is gone, D's object is detached as well and reports the column
        // message. The filter object reports its own message.
        double n = 0;
        EXPECT_FALSE(onD->getTop10(&n, nullptr, nullptr)) << c.what;
        EXPECT_STREQ(book.errorMessage(), "filter column was removed") << c.what;
        EXPECT_FALSE(filter->getRef(&r1, &r2, &c1, &c2)) << c.what;
        EXPECT_STREQ(book.errorMessage(), "auto filter was removed") << c.what;
        filter->setRef(0, 1, 0, 1);
        EXPECT_STREQ(book.errorMessage(), "auto filter was removed") << c.what;
        EXPECT_EQ(filter->column(0), nullptr) << c.what;
        // A detached filter answers -1 here. An attached filter with no columns answers 0, so the
        // two states can be told apart.
        EXPECT_EQ(filter->columnSize(), -1) << c.what;
        EXPECT_EQ(filter->columnByIndex(0), nullptr) << c.what;
        EXPECT_FALSE(filter->setSort(0, true)) << c.what;
        EXPECT_FALSE(filter->getSortRange(&r1, &r2, &c1, &c2)) << c.what;
        EXPECT_FALSE(filter->getSort(&r1, nullptr)) << c.what;
        EXPECT_EQ(autoFilterText(*static_cast<XMLSheet*>(sheet)), "") << c.what;
        // A new filter is a new object; the old one never reaches it.
        IAutoFilter* again = sheet->autoFilter();
        ASSERT_NE(again, nullptr) << c.what;
        EXPECT_NE(again, filter) << c.what;
        filter->setRef(0, 5, 0, 5);
        EXPECT_FALSE(again->getRef(&r1, &r2, &c1, &c2)) << c.what;
        EXPECT_STREQ(book.errorMessage(), "ref is not found") << c.what;
    }
}

// A sort by column A, descending, over A2:C5 below the header; keys 1..4 so
// that the rows come out reversed.
struct SortedAnchors : ::testing::Test {
    // book is declared before sheet, so it is built first and sheet can be taken from it in its
    // initializer.
    XMLBook book;
    ISheet* sheet = book.addSheet(u"Data", nullptr);
    IAutoFilter* filter = nullptr;
    // Rows 1 to 4 get keys 1 to 4 in A and ten times the key in B. The range A1:C5 sorted
    // descending on column 0 reverses them: row 1 ends with key 4, and B2 reads 40.
    void SetUp() override {
        for (int r = 1; r <= 4; ++r) {
            sheet->writeNumber(r, 0, r, nullptr);
            sheet->writeNumber(r, 1, r * 10, nullptr);
        }
        filter = sheet->autoFilter();
        filter->setRef(0, 4, 0, 2);
        ASSERT_TRUE(filter->setSort(0, true));
    }
    // Reads the area of the hyperlink at this index. The -1 starting values show up if the call
    // writes nothing.
    std::vector<int> link(int index) {
        int r1 = -1, r2 = -1, c1 = -1, c2 = -1;
        sheet->hyperlink(index, &r1, &r2, &c1, &c2);
        return {r1, r2, c1, c2};
    }
    std::vector<int> merged(int index) {
        int r1 = -1, r2 = -1, c1 = -1, c2 = -1;
        sheet->merge(index, &r1, &r2, &c1, &c2);
        return {r1, r2, c1, c2};
    }
};

// Under the reversal, row index 1 goes to 4 and row 2 goes to 3. A link or merge that lies within
// one row and within columns A to C moves with its row. A link over two rows, or one reaching
// column D, stays where it was.
TEST_F(SortedAnchors, OneRowLinksAndMergesMoveWithTheirRows) {
    sheet->addHyperlink(u"https://example.com/one", 1, 1, 1, 1);
    sheet->addHyperlink(u"https://example.com/two", 2, 2, 0, 2);
    sheet->addHyperlink(u"https://example.com/rows", 3, 4, 1, 1);
    sheet->addHyperlink(u"https://example.com/outside", 1, 1, 3, 3);
    sheet->addHyperlink(u"https://example.com/across", 2, 2, 2, 3);
    ASSERT_TRUE(sheet->setMerge(4, 4, 1, 2));
    sheet->applyFilter();
    ASSERT_EQ(std::string(book.errorMessage()), "ok");
    EXPECT_EQ(sheet->readNumber(1, 1, nullptr), 40);
    EXPECT_EQ(link(0), (std::vector<int>{4, 4, 1, 1})) << "row 2 went to row 5";
    EXPECT_EQ(link(1), (std::vector<int>{3, 3, 0, 2}));
    EXPECT_EQ(link(2), (std::vector<int>{3, 4, 1, 1})) << "a link over several rows stays";
    EXPECT_EQ(link(3), (std::vector<int>{1, 1, 3, 3})) << "column D is outside the sort range";
    EXPECT_EQ(link(4), (std::vector<int>{2, 2, 2, 3})) << "a link reaching outside the range stays";
    EXPECT_EQ(merged(0), (std::vector<int>{1, 1, 1, 2}));
    const std::string text = savedText(static_cast<XMLSheet&>(*sheet));
    // A link on one cell is saved as a single reference, B5, rather than as the area B5:B5.
    EXPECT_NE(text.find("<hyperlink ref=\"B5\""), std::string::npos) << "a single cell stays written as one";
}

// The sort moves rows 1 to 4 over columns A to C. Each case is a merged area that straddles that
// block's edge or covers more than one of its rows.
TEST_F(SortedAnchors, AMergedAreaTheSortWouldCutIsRefused) {
    const struct {
        const char* name;
        int r1, r2, c1, c2;
    } cases[] = {
        {"two rows inside", 2, 3, 1, 1},
        {"from the header into the range", 0, 1, 2, 2},
        {"one row reaching past the range's columns", 3, 3, 2, 3},
        {"from below the range into it", 4, 5, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        while (sheet->mergeSize() > 0) sheet->delMergeByIndex(0);
        ASSERT_TRUE(sheet->setMerge(c.r1, c.r2, c.c1, c.c2));
        XMLSheet& xml = static_cast<XMLSheet&>(*sheet);
        const std::string before = savedText(xml);
        // A refused sort must leave the saved markup exactly as it was. The only defined name must
        // be the filter database name that setRef created.
        sheet->applyFilter();
        EXPECT_EQ(std::string(book.errorMessage()), "sort range would cut a merged area apart");
        EXPECT_EQ(savedText(xml), before) << "nothing changes";
        EXPECT_EQ(sheet->namedRangeSize(), 1) << "only the filter database name its range made";
    }
    // A merged area beside the range does not stop the sort.
    while (sheet->mergeSize() > 0) sheet->delMergeByIndex(0);
    // D2:D5 lies wholly outside columns A to C, so the sort proceeds and the merged area stays
    // where it is.
    ASSERT_TRUE(sheet->setMerge(1, 4, 3, 3));
    sheet->applyFilter();
    EXPECT_EQ(std::string(book.errorMessage()), "ok");
    EXPECT_EQ(sheet->readNumber(1, 0, nullptr), 4);
    EXPECT_EQ(merged(0), (std::vector<int>{1, 4, 3, 3}));
}

}  // namespace
