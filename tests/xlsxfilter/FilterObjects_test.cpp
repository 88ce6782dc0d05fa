// The auto filter and filter-column objects over a worksheet's autoFilter:
// kinds and their switching, the limits of the custom list, ranges and
// sort states, the messages, and the sheet's autoFilter and removeFilter.
#include "SheetTestSupport.h"

#include <array>

using namespace tabulix;
using namespace ledgerline::test;

namespace {

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The members are built in declaration order: the book, then a sheet read from bare sheetData,
// then that sheet's filter. message() returns the book's last message.
struct Filter : ::testing::Test {
    XMLBook book;
    std::unique_ptr<XMLSheet> sheet = sheetOf(book, "<sheetData/>");
    IAutoFilter* filter = sheet->autoFilter();
    std::string message() { return book.errorMessage(); }
    std::string markup() { return savedText(*sheet); }
};

TEST_F(Filter, ValueListsTopAndCustomSwitchKinds) {
    // The range B1:D10 gives colIds 0 to 2. column(1) is the filter on sheet column C and is
    // written as colId "1".
    filter->setRef(0, 9, 1, 3);
    IFilterColumn* column = filter->column(1);
    ASSERT_NE(column, nullptr) << message();
    EXPECT_EQ(column->index(), 1);
    EXPECT_EQ(column->filterType(), FilterNotSet);
    EXPECT_EQ(message(), "filter if not found");
    column->clear();
    EXPECT_EQ(column->filterType(), FilterNotSet);
    // A new column object has no filter kind yet, and clearing it writes no filter holder. So the
    // message from the failed filterType read stays unchanged.
    EXPECT_EQ(message(), "filter if not found") << "clear makes no holder";

    column->addFilter(u"North");
    column->addFilter(u"South");
    EXPECT_EQ(column->filterType(), FilterValue);
    EXPECT_EQ(column->filterSize(), 2);
    EXPECT_EQ(std::u16string(column->filter(1)), u"South");
    EXPECT_EQ(column->filter(2), nullptr);
    EXPECT_EQ(message(), "index is out of range");
    EXPECT_FALSE(column->getTop10(nullptr, nullptr, nullptr));
    EXPECT_EQ(message(), "top10 filter is not found");

    // A top-N count of 0.5 or 501 is refused, and the existing value list is kept. The count 500
    // is accepted.
    for (double wrong : {0.5, 501.0}) {
        column->setTop10(wrong, true, false);
        EXPECT_EQ(message(), "setTop10: value is out of range");
        EXPECT_EQ(column->filterType(), FilterValue) << "a refused top-N leaves the values";
    }
    // An accepted top-N replaces the value list, so the column afterwards reports no values.
    column->setTop10(500, false, true);
    double n = 0;
    bool top = true, percent = false;
    EXPECT_TRUE(column->getTop10(&n, &top, &percent));
    EXPECT_EQ(n, 500);
    EXPECT_FALSE(top);
    EXPECT_TRUE(percent);
    EXPECT_EQ(column->filterSize(), 0);
    EXPECT_EQ(message(), "value filter is not found");
    EXPECT_EQ(column->filter(0), nullptr);
    EXPECT_EQ(message(), "value filter is not found");

    // Clearing drops the top-N filter but keeps an empty filterColumn element for colId 1.
    column->clear();
    EXPECT_EQ(column->filterType(), FilterNotSet);
    EXPECT_EQ(message(), "ok");
    const std::string text = markup();
    EXPECT_TRUE(contains(text, "<autoFilter ref=\"B1:D10\"><filterColumn colId=\"1\"/></autoFilter>")) << text;
}

TEST_F(Filter, CustomFiltersHoldTwoComparisons) {
    filter->setRef(0, 9, 0, 0);
    IFilterColumn* column = filter->column(0);
    ASSERT_NE(column, nullptr);
    Operator op1 = OperatorLessThan, op2 = OperatorLessThan;
    const char16_t *v1 = u"x", *v2 = u"x";
    bool andOp = true;
    // A failed read still overwrites the caller's outputs: v1 becomes null and andOp becomes
    // false, where they were "x" and true.
    EXPECT_FALSE(column->getCustomFilter(&op1, &v1, &op2, &v2, &andOp));
    EXPECT_EQ(message(), "custom filter is not found");
    EXPECT_EQ(v1, nullptr);
    EXPECT_FALSE(andOp);

    // A null second value writes only the first comparison, with and="false".
    column->setCustomFilter(OperatorGreaterThan, u"10", OperatorNotEqual, nullptr, false);
    EXPECT_TRUE(contains(markup(), "<customFilters and=\"false\"><customFilter operator=\"greaterThan\" val=\"10\"/></customFilters>"))
        << markup();
    EXPECT_TRUE(column->getCustomFilter(&op1, &v1, &op2, &v2, &andOp));
    EXPECT_EQ(op1, OperatorGreaterThan);
    EXPECT_EQ(std::u16string(v1), u"10");
    EXPECT_EQ(v2, nullptr);

    // The 5 comparison fills the list; the 9 one overwrites the second.
    column->setCustomFilter(OperatorLessThan, u"5", OperatorLessThan, u"9", true);
    EXPECT_TRUE(contains(markup(), "<customFilters and=\"true\"><customFilter operator=\"greaterThan\" val=\"10\"/>"
                                   "<customFilter operator=\"lessThan\" val=\"9\"/></customFilters>"))
        << markup();
    // With the list already full, the new first comparison again overwrites the second slot, and
    // the null second value adds nothing. This operator value has no operator text, so it is
    // written as "" and read back as OperatorEqual.
    column->setCustomFilter(Operator(9), u"7", OperatorEqual, nullptr, false);
    op1 = op2 = OperatorNotEqual;
    EXPECT_TRUE(column->getCustomFilter(&op1, &v1, &op2, &v2, &andOp));
    EXPECT_EQ(op1, OperatorGreaterThan);
    EXPECT_EQ(op2, OperatorEqual) << "an empty operator text reads as equal";
    EXPECT_EQ(std::u16string(v2), u"7");
    EXPECT_TRUE(contains(markup(), "<customFilter operator=\"\" val=\"7\"/>")) << markup();
    // addFilter turns the custom column into a value list. A null value is stored as one empty
    // string.
    column->addFilter(nullptr);
    EXPECT_EQ(column->filterSize(), 1);
    EXPECT_EQ(std::u16string(column->filter(0)), u"");
}

TEST(FilterLoaded, ColumnsOfAFileTakePartOnlyWhenAskedFor) {
    XMLBook book;
    // The $ signs in $B$2:$D$9 are accepted. The range reads as rows 1 to 8 and columns 1 to 3.
    auto sheet = sheetOf(book, "<sheetData/><autoFilter ref=\"$B$2:$D$9\">"
                               "<filterColumn colId=\"0\"><top10 val=\"4\"/></filterColumn>"
                               "<filterColumn colId=\"1\"><customFilters><customFilter val=\"x\"/></customFilters></filterColumn>"
                               "<filterColumn colId=\"2\"><dynamicFilter type=\"today\"/></filterColumn>"
                               "<sortState ref=\"A5\"><sortCondition ref=\"B2:C10\"/></sortState></autoFilter>");
    IAutoFilter* filter = sheet->autoFilter();
    ASSERT_NE(filter, nullptr) << book.errorMessage();
    int r1, r2, c1, c2;
    EXPECT_TRUE(filter->getRef(&r1, &r2, &c1, &c2));
    EXPECT_EQ((std::vector<int>{r1, r2, c1, c2}), (std::vector<int>{1, 8, 1, 3}));
    // Filter columns read from the file are not counted until one is asked for by colId.
    EXPECT_EQ(filter->columnSize(), 0);
    EXPECT_EQ(filter->columnByIndex(0), nullptr);
    EXPECT_EQ(std::string(book.errorMessage()), "index is out of range");
    IFilterColumn* third = filter->column(2);
    IFilterColumn* first = filter->column(0);
    ASSERT_TRUE(third && first);
    EXPECT_EQ(filter->column(2), third) << "one object per column";
    // column(2) was asked for before column(0), yet index 0 is colId 0. columnByIndex therefore
    // follows colId order, not the order the objects were made in.
    EXPECT_EQ(filter->columnByIndex(0), first);
    EXPECT_EQ(third->filterType(), FilterDynamic);
    double n = 0;
    bool top = false, percent = true;
    EXPECT_TRUE(first->getTop10(&n, &top, &percent));
    EXPECT_EQ(n, 4);
    EXPECT_TRUE(top);
    EXPECT_FALSE(percent);
    Operator op = OperatorNotEqual;
    EXPECT_TRUE(filter->column(1)->getCustomFilter(&op, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(op, OperatorNotEqual) << "no operator attribute leaves the caller's";

    // The one-cell sort ref A5 reads as row 4, column 0 for both corners.
    EXPECT_TRUE(filter->getSortRange(&r1, &r2, &c1, &c2));
    EXPECT_EQ((std::vector<int>{r1, r2, c1, c2}), (std::vector<int>{4, 4, 0, 0}));
    int index = -9;
    EXPECT_FALSE(filter->getSort(&index, nullptr)) << "a condition over two columns";
    // The range B:D has three columns, so colId 3 is refused, and so is -1.
    EXPECT_EQ(filter->column(3), nullptr);
    EXPECT_EQ(std::string(book.errorMessage()), "colId is out of range");
    EXPECT_EQ(filter->column(-1), nullptr);
    const std::string text = savedText(*sheet);
    // Asking for colId 2 must not add a second filterColumn element: it appears only once in the
    // saved text.
    EXPECT_EQ(text.find("colId=\"2\"", text.find("colId=\"2\"") + 1), std::string::npos) << text;
}

TEST_F(Filter, RangesAndSorts) {
    EXPECT_FALSE(filter->getRef(nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(message(), "ref is not found");
    EXPECT_FALSE(filter->setSort(0, false));
    EXPECT_EQ(message(), "AutoFilter ref is not specified");
    // Even a one-cell range is written in the two-part form, C5:C5.
    filter->setRef(4, 4, 2, 2);
    EXPECT_TRUE(contains(markup(), "<autoFilter ref=\"C5:C5\"")) << markup();
    filter->setRef(0, 1048576, 0, 0);
    EXPECT_EQ(message(), "row must be in range 0-1048575");
    EXPECT_TRUE(contains(markup(), "<autoFilter ref=\"C5:C5\"")) << "a refused range changes nothing";

    filter->setRef(0, 9, 0, 3);
    EXPECT_FALSE(filter->setSort(4, false));
    EXPECT_EQ(message(), "columnIndex is out of range");
    // The sort state covers the range below its header, A2:D10. The condition covers the whole
    // sorted column including the header, C1:C10, and only a descending sort writes
    // descending="true".
    EXPECT_TRUE(filter->setSort(2, true));
    EXPECT_TRUE(contains(markup(), "<sortState ref=\"A2:D10\"><sortCondition descending=\"true\" ref=\"C1:C10\"/></sortState>"))
        << markup();
    int index = -1;
    bool descending = false;
    EXPECT_TRUE(filter->getSort(&index, &descending));
    EXPECT_EQ(index, 2);
    EXPECT_TRUE(descending);
    // A second setSort replaces the condition rather than adding another one.
    EXPECT_TRUE(filter->setSort(1, false));
    EXPECT_TRUE(contains(markup(), "<sortState ref=\"A2:D10\"><sortCondition ref=\"B1:B10\"/></sortState>")) << markup();
    descending = true;
    EXPECT_FALSE(filter->getSort(nullptr, &descending));
    EXPECT_FALSE(descending) << "filled before the result is known";

    // A range whose first row is the sheet's last has no rows below its
    // header: refused with the message, the sort state kept.
    filter->setRef(1048575, 1048575, 0, 3);
    EXPECT_FALSE(filter->setSort(0, true));
    EXPECT_EQ(message(), "row must be in range 0-1048575");
    EXPECT_TRUE(contains(markup(), "<sortCondition ref=\"B1:B10\"/>")) << markup();

    // A file's range the wrong way round is refused by the calls that need
    // its columns.
    auto reversed = sheetOf(book, "<sheetData/><autoFilter ref=\"D1:B10\"/>");
    // Here the range's first column comes after its last, so column(0) is refused.
    EXPECT_EQ(reversed->autoFilter()->column(0), nullptr);
    EXPECT_EQ(message(), "ref.colLast < ref.colFirst");
}

TEST(FilterLoaded, ARefWithoutColonIsRefused) {
    XMLBook book;
    // A ref with no colon is refused by each reader with the format message. setSort reports
    // instead that the filter has no range.
    auto sheet = sheetOf(book, "<sheetData/><autoFilter ref=\"C3\"/>");
    IAutoFilter* filter = sheet->autoFilter();
    EXPECT_FALSE(filter->getRef(nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(std::string(book.errorMessage()), "ref has unrecognized format");
    EXPECT_EQ(filter->column(0), nullptr);
    EXPECT_EQ(std::string(book.errorMessage()), "ref has unrecognized format");
    EXPECT_FALSE(filter->setSort(0, false));
    EXPECT_EQ(std::string(book.errorMessage()), "AutoFilter ref is not specified");
    EXPECT_FALSE(filter->getSortRange(nullptr, nullptr, nullptr, nullptr));
}

TEST(FilterSheet, AutoFilterAndRemoveFilter) {
    XMLBook book;
    // An existing sheetPr is kept exactly as it was. Setting a range adds no filterMode attribute
    // to it.
    auto sheet = sheetOf(book, "<sheetPr codeName=\"X\"/><sheetData/>");
    IAutoFilter* filter = sheet->autoFilter();
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(sheet->autoFilter(), filter);
    EXPECT_EQ(std::string(book.errorMessage()), "ok");
    std::string text = savedText(*sheet);
    EXPECT_TRUE(contains(text, "<sheetPr codeName=\"X\"/>")) << "an existing sheetPr is left alone: " << text;
    filter->setRef(0, 3, 0, 1);
    EXPECT_TRUE(contains(savedText(*sheet), "<sheetPr codeName=\"X\"/>")) << savedText(*sheet);
    filter->column(1)->addFilter(u"a");
    // removeFilter deletes the saved element. The next autoFilter call starts with no range and no
    // columns.
    sheet->removeFilter();
    EXPECT_EQ(std::string(book.errorMessage()), "ok");
    EXPECT_FALSE(contains(savedText(*sheet), "autoFilter"));
    filter = sheet->autoFilter();
    EXPECT_EQ(filter->columnSize(), 0);
    EXPECT_FALSE(filter->getRef(nullptr, nullptr, nullptr, nullptr));

    // A sheet without a sheetPr gets one with filterMode="true" when it is given a range.
    auto bare = sheetOf(book, "<sheetData/>");
    bare->autoFilter()->setRef(0, 1, 0, 0);
    EXPECT_TRUE(contains(savedText(*bare), "<sheetPr filterMode=\"true\"/>")) << savedText(*bare);
}

// Asking for the filter, reading it, or a refused range leave the sheet as it
// was: the element and filterMode come with the first range.
TEST(FilterSheet, AFilterIsWrittenOnlyWithARange) {
    XMLBook book;
    auto sheet = sheetOf(book, "<sheetData/>");
    const std::string before = savedText(*sheet);
    // None of these calls, a refused range, or applyFilter on a filter without a range may change
    // the saved sheet.
    IAutoFilter* filter = sheet->autoFilter();
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(std::string(book.errorMessage()), "ok");
    EXPECT_EQ(filter->columnSize(), 0);
    EXPECT_EQ(filter->columnByIndex(0), nullptr);
    EXPECT_EQ(filter->column(0), nullptr);
    EXPECT_EQ(std::string(book.errorMessage()), "ref is not found");
    EXPECT_FALSE(filter->getSortRange(nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(filter->getSort(nullptr, nullptr));
    EXPECT_FALSE(filter->setSort(0, false));
    filter->setRef(0, 1048576, 0, 0);
    EXPECT_EQ(std::string(book.errorMessage()), "row must be in range 0-1048575");
    sheet->applyFilter();
    EXPECT_EQ(savedText(*sheet), before);
    filter->setRef(2, 4, 1, 1);
    EXPECT_TRUE(contains(savedText(*sheet), "<autoFilter ref=\"B3:B5\"/>")) << savedText(*sheet);
    // Setting the range keeps the same filter object.
    EXPECT_EQ(sheet->autoFilter(), filter);

    // A file's filter without a range is its own: kept as it was read.
    auto loaded = sheetOf(book, "<sheetData/><autoFilter/>");
    const std::string read = savedText(*loaded);
    // A refused setRef leaves the rangeless element of the file untouched. A valid setRef then
    // gives it a ref.
    loaded->autoFilter()->setRef(-1, 0, 0, 0);
    EXPECT_EQ(savedText(*loaded), read);
    loaded->autoFilter()->setRef(0, 1, 0, 0);
    EXPECT_TRUE(contains(savedText(*loaded), "<autoFilter ref=\"A1:A2\"/>")) << savedText(*loaded);
}

// Each corner lies on the sheet, the first before the last: -1, which reads
// as a whole row or column in a reference, and corners the wrong way round
// are refused as every other area call refuses them.
TEST(FilterSheet, CornersOffTheSheetOrReversedAreRefused) {
    struct Case {
        int r1, r2, c1, c2;
        const char* message;
    };
    // Bounds are checked before order: row 1048576 with a last row of 5 reports the bounds
    // message. Rows are checked before columns: with both pairs reversed, the row message is the
    // one given.
    const Case cases[] = {
        {-1, 5, 0, 2, "row must be in range 0-1048575"},
        {0, -1, 0, 2, "row must be in range 0-1048575"},
        {0, 5, -1, 2, "col must be in range 0-16383"},
        {0, 5, 0, -1, "col must be in range 0-16383"},
        {0, 5, 0, 16384, "col must be in range 0-16383"},
        {1048576, 5, 0, 2, "row must be in range 0-1048575"},
        {5, 2, 0, 2, "rowLast must be greater than or equal to rowFirst"},
        {0, 9, 3, 1, "colLast must be greater than or equal to colFirst"},
        {5, 0, 1, 0, "rowLast must be greater than or equal to rowFirst"},
    };
    for (const Case& c : cases) {
        XMLBook book;
        ISheet* sheet = book.addSheet(u"Data", nullptr);
        IAutoFilter* filter = sheet->autoFilter();
        // A valid A1:A1 range is set first, so every refused call can be checked against the range
        // it keeps and against the filter database name.
        filter->setRef(0, 0, 0, 0);
        filter->setRef(c.r1, c.r2, c.c1, c.c2);
        EXPECT_EQ(std::string(book.errorMessage()), c.message) << c.r1 << " " << c.r2 << " " << c.c1 << " " << c.c2;
        int r1 = -9, r2 = -9, c1 = -9, c2 = -9;
        EXPECT_TRUE(filter->getRef(&r1, &r2, &c1, &c2));
        EXPECT_EQ((std::array{r1, r2, c1, c2}), (std::array{0, 0, 0, 0})) << "the range is kept";
        EXPECT_TRUE(sheet->getNamedRange(u"_xlnm._FilterDatabase", &r1, &r2, &c1, &c2, -2, nullptr));
        EXPECT_EQ((std::array{r1, r2, c1, c2}), (std::array{0, 0, 0, 0}));
    }
}

}  // namespace
