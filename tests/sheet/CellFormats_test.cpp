// Formats of binary cells: the format a cell keeps or takes, the format of
// an empty cell from its row or column, unknown formats, and the date test.
#include "tests/sheet/SheetTestUtil.h"

#include "engine/DateFormatText.h"

#include <gtest/gtest.h>

using namespace tabulix;
using ledgerline::test::BookPtr;
using ledgerline::test::SheetFixture;

TEST(CellFormats, WritersTakeTheGivenFormatOrKeepTheCells) {
    SheetFixture f;
    ISheet& s = *f.sheet;
    IFormatT<char16_t>* bold = f.book->addFormat(nullptr);
    ASSERT_NE(bold, nullptr);
    s.writeString(0, 0, u"t", bold, TypeString);
    IFormatT<char16_t>* format = nullptr;
    s.readString(0, 0, &format);
    EXPECT_EQ(format, bold);
    // A number over the text keeps the text cell's format when none is given.
    s.writeNumber(0, 0, 0.1, nullptr);
    s.readNumber(0, 0, &format);
    EXPECT_EQ(format, bold);
    // An in-place update keeps it too.
    s.writeNumber(0, 0, 0.3, nullptr);
    EXPECT_EQ(s.cellFormat(0, 0), bold);
    s.writeNumber(0, 0, 0.4, f.book->format(16));
    EXPECT_EQ(s.cellFormat(0, 0), f.book->format(16));
}

TEST(CellFormats, FormatsOfAnotherBookAreRefused) {
    SheetFixture f;
    BookPtr other(createXlsBook());
    IFormatT<char16_t>* foreign = other->format(0);
    ISheet& s = *f.sheet;
    const struct {
        const char* what;
        bool (*write)(ISheet&, IFormatT<char16_t>*);
    } writers[] = {
        {"number", [](ISheet& s, IFormatT<char16_t>* x) { return s.writeNumber(0, 0, 1.0, x); }},
        {"string", [](ISheet& s, IFormatT<char16_t>* x) { return s.writeString(0, 0, u"a", x, TypeString); }},
        {"bool", [](ISheet& s, IFormatT<char16_t>* x) { return s.writeBool(0, 0, true, x, TypeErrorNone); }},
        {"blank", [](ISheet& s, IFormatT<char16_t>* x) { return s.writeBlank(0, 0, x); }},
        {"error", [](ISheet& s, IFormatT<char16_t>* x) { return s.writeError(0, 0, TypeErrorNA, x); }},
    };
    for (const auto& w : writers) {
        SCOPED_TRACE(w.what);
        EXPECT_FALSE(w.write(s, foreign));
        EXPECT_EQ(f.message(), "specified format not found");
        EXPECT_EQ(s.cellType(0, 0), TypeEmpty);
    }
    s.setCellFormat(0, 0, foreign);
    EXPECT_EQ(f.message(), "specified format is not found");
    EXPECT_EQ(s.cellType(0, 0), TypeEmpty);
}

TEST(CellFormats, SetCellFormat) {
    SheetFixture f;
    ISheet& s = *f.sheet;
    IFormatT<char16_t>* xf = f.book->format(18);
    // An empty cell becomes a blank cell with the format.
    s.setCellFormat(3, 3, xf);
    EXPECT_EQ(f.message(), "ok");
    EXPECT_EQ(s.cellType(3, 3), TypeBlank);
    EXPECT_EQ(s.cellFormat(3, 3), xf);
    // A cell with a value keeps it and takes the format.
    s.writeString(4, 4, u"keep", nullptr, TypeString);
    s.setCellFormat(4, 4, xf);
    IFormatT<char16_t>* format = nullptr;
    EXPECT_EQ(std::u16string(s.readString(4, 4, &format)), u"keep");
    EXPECT_EQ(format, xf);
}

TEST(CellFormats, EmptyCellsTakeTheRowsOrTheColumnsFormat) {
    SheetFixture f;
    SheetImpl& s = f.impl();
    EXPECT_EQ(s.cellFormat(0, 0), f.book->format(0));
    XlsInternals::colXf(s)[4] = 20;
    EXPECT_EQ(s.cellFormat(9, 4), f.book->format(20));
    // A new cell in the column takes the column's format.
    s.writeNumber(9, 4, 1.0, nullptr);
    EXPECT_EQ(s.cellFormat(9, 4), f.book->format(20));
    // A formatted row wins over the column, wherever its record stands.
    for (uint16_t other : {1, 2}) {
        Row row;
        row.rw = other;
        s.rows().push_back(row);
    }
    Row formatted;
    formatted.rw = 7;
    formatted.grbit |= Row::fGhostDirty;
    formatted.flags2 = 17;
    s.rows().push_back(formatted);
    EXPECT_EQ(s.cellFormat(7, 4), f.book->format(17));
    EXPECT_EQ(s.cellFormat(1, 4), f.book->format(20));
    // Of a row's entries the first with a format gives it, to new cells too.
    Row again = formatted;
    again.rw = 1;
    again.flags2 = 18;
    s.rows().push_back(again);
    EXPECT_EQ(s.cellFormat(1, 4), f.book->format(18));
    s.writeNumber(1, 4, 1.0, nullptr);
    EXPECT_EQ(s.cellFormat(1, 4), f.book->format(18));
    // An index the book does not have.
    XlsInternals::colXf(s)[5] = 400;
    f.bookImpl().message() = "before";
    EXPECT_EQ(s.cellFormat(0, 5), nullptr);
    EXPECT_EQ(f.message(), "format not found");
}

TEST(CellFormats, IsDateByNumberFormat) {
    SheetFixture f;
    ISheet& s = *f.sheet;
    struct Case {
        const char16_t* custom;  // null: the built-in format below
        int numFormat;
        bool date;
    };
    const Case cases[] = {
        {nullptr, 14, true},  {nullptr, 22, true},  {nullptr, 45, true},   {nullptr, 47, true},
        {nullptr, 0, false},  {nullptr, 9, false},  {nullptr, 44, false},  {nullptr, 49, false},
        {u"yyyy-mm-dd", 0, true},
        {u"h:mm", 0, true},
        {u"\"dm sy\"0.00", 0, false},  // letters only inside quotes
        {u"[Red]0.00", 0, false},      // letters only inside brackets
        {u"[$-409]d/m", 0, true},
        {u"0.00\" Hz\"", 0, false},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.numFormat << (c.custom ? " custom" : ""));
        IFormatT<char16_t>* format = f.book->addFormat(nullptr);
        int id = c.custom ? f.book->addCustomNumFormat(c.custom) : c.numFormat;
        format->setNumFormat(id);
        s.writeNumber(row, 0, 40000.0, format);
        EXPECT_EQ(s.isDate(row, 0), c.date);
        ++row;
    }
    // Only numbers are dates.
    IFormatT<char16_t>* dateFormat = f.book->addFormat(nullptr);
    dateFormat->setNumFormat(14);
    s.writeString(row, 0, u"2020-01-01", dateFormat, TypeString);
    EXPECT_FALSE(s.isDate(row, 0));
    EXPECT_FALSE(s.isDate(row + 1, 0));
    // A custom id without a text is no date.
    IFormatT<char16_t>* unknown = f.book->addFormat(nullptr);
    unknown->setNumFormat(200);
    s.writeNumber(row + 2, 0, 1.0, unknown);
    EXPECT_FALSE(s.isDate(row + 2, 0));
    // A formula is a date by its number result's format; a text result is none.
    ASSERT_TRUE(s.writeFormulaNumber(row + 3, 0, u"40000+1", 40001.0, dateFormat));
    ASSERT_TRUE(s.writeFormulaString(row + 4, 0, u"\"a\"", u"a", dateFormat));
    EXPECT_TRUE(s.isDate(row + 3, 0));
    EXPECT_EQ(f.message(), "ok");
    EXPECT_FALSE(s.isDate(row + 4, 0));
    EXPECT_EQ(f.message(), "ok");
}

TEST(CellFormats, DateFormatText) {
    const struct {
        const char16_t* text;
        bool date;
    } cases[] = {
        {nullptr, false}, {u"", false},          {u"0.00", false},       {u"d", true},
        {u"S", true},     {u"\"d\"", false},     {u"[h]", false},        {u"[h]:mm", true},
        {u"\"[\"d", true}, {u"[\"]d", true},    {u"#,##0 \"yen\"", false}, {u"\"a\"Y", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)) : "null");
        EXPECT_EQ(isDateFormatText(c.text), c.date);
    }
}
