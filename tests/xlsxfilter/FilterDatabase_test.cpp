// The hidden "_xlnm._FilterDatabase" name of a sheet's auto filter, in both
// editions: written as soon as the filter's range is set through the API
// (scoped to the sheet, hidden, absolute references), and kept naming the
// filter as the filter moves with edits, is removed, or its sheet is renamed,
// copied or deleted.
#include "engine/xlsx/XMLBookImplT.h"
#include "engine/xlsx/XMLSheetImplT.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace tabulix;

namespace {

// Typed over both editions listed in FilterDatabaseBooks, so every test runs once per edition.
template <class Book>
class FilterDatabase : public ::testing::Test {
protected:
    Book book;
    // Added as the fixture is constructed, before SetUp fills it.
    ISheetT<char16_t>* sheet = book.addSheet(u"Sheet 1", nullptr);
    IAutoFilterT<char16_t>* filter = nullptr;

    void SetUp() override {
        // Fills A1:C4 with r*10+c, then sets the filter to rows 0 to 3 and columns 0 to 2, which
        // the name reports as $A$1:$C$4.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c) sheet->writeNumber(r, c, r * 10 + c, nullptr);
        filter = sheet->autoFilter();
        ASSERT_NE(filter, nullptr);
        filter->setRef(0, 3, 0, 2);
        ASSERT_STREQ(book.errorMessage(), "ok");
    }

    // Every filter database name: "scope hidden formula".
    static std::vector<std::u16string> filterNames(Book& book) {
        std::vector<std::u16string> out;
        const auto* names = std::as_const(book.root()).get_definedNames();
        for (size_t i = 0; names && i < names->size_definedName(); ++i) {
            const auto& n = names->get_definedName(i);
            if (n.get_name() != u"_xlnm._FilterDatabase") continue;
            // The scope is one digit built from localSheetId, which is enough for sheets 0 to 9,
            // or "book" when the name has no sheet scope.
            std::u16string scope = n.isset_localSheetId() ? std::u16string(1, char16_t(u'0' + n.get_localSheetId()))
                                                          : u"book";
            out.push_back(scope + (n.isset_hidden() && n.get_hidden() ? u" hidden " : u" shown ") + n.get_value());
        }
        return out;
    }
};

using FilterDatabaseBooks =
    ::testing::Types<XMLBookImplT<char16_t, excelNormal_tag>, XMLBookImplT<char16_t, excelStrict_tag>>;
TYPED_TEST_SUITE(FilterDatabase, FilterDatabaseBooks);

TYPED_TEST(FilterDatabase, ARangeSetThroughTheApiIsNamed) {
    // The sheet name is quoted because it has a space, and the references are absolute.
    EXPECT_EQ(this->filterNames(this->book), (std::vector<std::u16string>{u"0 hidden 'Sheet 1'!$A$1:$C$4"}));
    std::string workbook;
    this->book.save(workbook);
    // In the saved workbook XML the quotes around the sheet name are written as &apos;.
    EXPECT_NE(workbook.find("<definedName name=\"_xlnm._FilterDatabase\" localSheetId=\"0\" hidden=\"true\">"
                            "&apos;Sheet 1&apos;!$A$1:$C$4</definedName>"), std::string::npos) << workbook;
}

TYPED_TEST(FilterDatabase, TheNameFollowsTheFilter) {
    using Sheet = ISheetT<char16_t>;
    struct Case {
        const char* what;
        std::function<void(Sheet&, IAutoFilterT<char16_t>&)> edit;
        std::vector<std::u16string> names;
    };
    const std::u16string hidden = u"0 hidden ";
    const Case cases[] = {
        {"a row inserted above", [](Sheet& s, auto&) { s.insertRow(0, 0, false); },
         {hidden + u"'Sheet 1'!$A$2:$C$5"}},
        {"a row inserted above, names following", [](Sheet& s, auto&) { s.insertRow(0, 0, true); },
         {hidden + u"'Sheet 1'!$A$2:$C$5"}},
        {"a column inserted inside", [](Sheet& s, auto&) { s.insertCol(1, 1, false); },
         {hidden + u"'Sheet 1'!$A$1:$D$4"}},
        {"rows removed inside", [](Sheet& s, auto&) { s.removeRow(1, 2, true); }, {hidden + u"'Sheet 1'!$A$1:$C$2"}},
        {"the whole range removed", [](Sheet& s, auto&) { s.removeRow(0, 5, false); }, {}},
        {"removeFilter", [](Sheet& s, auto&) { s.removeFilter(); }, {}},
        {"a new range", [](Sheet&, auto& f) { f.setRef(2, 5, 1, 1); }, {hidden + u"'Sheet 1'!$B$3:$B$6"}},
        {"the sheet renamed", [](Sheet& s, auto&) { s.setName(u"Sales"); }, {hidden + u"Sales!$A$1:$C$4"}},
    };
    // Each case uses a new book, so the edits do not add up.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TypeParam book;
        Sheet* sheet = book.addSheet(u"Sheet 1", nullptr);
        IAutoFilterT<char16_t>* filter = sheet->autoFilter();
        filter->setRef(0, 3, 0, 2);
        c.edit(*sheet, *filter);
        EXPECT_STREQ(book.errorMessage(), "ok");
        EXPECT_EQ(this->filterNames(book), c.names);
    }
}

TYPED_TEST(FilterDatabase, CopiedAndDeletedSheetsTakeTheirNames) {
    // The copy gets its own name, scoped to its index 1 and naming its own sheet.
    ASSERT_NE(this->book.addSheet(u"Copy", this->sheet), nullptr) << this->book.errorMessage();
    EXPECT_EQ(this->filterNames(this->book), (std::vector<std::u16string>{u"0 hidden 'Sheet 1'!$A$1:$C$4",
                                                                u"1 hidden Copy!$A$1:$C$4"}));
    ASSERT_TRUE(this->book.delSheet(0)) << this->book.errorMessage();
    // Deleting sheet 0 removes its name, and the copy's name moves to scope 0 along with its
    // sheet.
    EXPECT_EQ(this->filterNames(this->book), (std::vector<std::u16string>{u"0 hidden Copy!$A$1:$C$4"}));
}

}  // namespace
