// Formats, fonts, custom number formats, settings and dates of an Open XML
// book.
#include "BookTestSupport.h"

#include "engine/tabulix.h"
#include "engine/xlerror.h"
#include "engine/xlsx/Styles.h"
#include "engine/xlsx/XMLFormatImplT.h"

#include <chrono>

namespace ledgerline::test {
namespace {

using tabulix::XMLBook;

// Custom number format ids start at 166, and adding an identical string returns the id it already
// has. A string that differs only by a trailing space counts as a new format, so it takes 167.
TEST(BookStyles, CustomNumberFormatsUntilExhausted) {
    XMLBook book;
    EXPECT_EQ(book.addCustomNumFormat(u"0.0"), 166);
    EXPECT_EQ(book.addCustomNumFormat(u"0.0"), 166);
    EXPECT_EQ(book.addCustomNumFormat(u"0.0 "), 167);
    // With 166 and 167 taken, i runs from 2 to 226 and adds "0##" up to "0" followed by 226 '#' as
    // ids 168 to 392. That makes 227 custom formats in all, which fills the table.
    for (int i = 2; i < 227; ++i) ASSERT_EQ(book.addCustomNumFormat((u"0" + std::u16string(size_t(i), u'#')).c_str()), 166 + i);
    // A new string past the limit returns 0 instead of an id.
    EXPECT_EQ(book.addCustomNumFormat(u"new"), 0);
    EXPECT_STREQ(book.errorMessage(), "maximum number of custom formats is exceeded");
    // A duplicate still resolves after the table is full, because it needs no new slot. A
    // successful call also resets errorMessage to "ok".
    EXPECT_EQ(book.addCustomNumFormat(u"0.0"), 166);
    EXPECT_STREQ(book.errorMessage(), "ok");
    EXPECT_EQ(book.addCustomNumFormat(nullptr), 0);
    EXPECT_STREQ(book.errorMessage(), "custom number format can't be 0");
    EXPECT_EQ(std::u16string(book.customNumFormat(167)), u"0.0 ");
    // 14 is below the first custom id, so it is not found and the lookup reports an error.
    EXPECT_EQ(book.customNumFormat(14), nullptr);
    EXPECT_STREQ(book.errorMessage(), "custom number format not found");
}

// Excel holds 64,000 cell formats in an Open XML book: addFormat past that
// is refused, in either flavour; a style sheet read with more keeps them all
// through a save.
template <class F>
void checkFormatLimit() {
    tabulix::XMLBookImplT<char16_t, F> book;
    // The loop starts from the book's current formatSize, because a new book already holds some
    // formats, and fills the rest up to 64000.
    for (int i = book.formatSize(); i < 64000; ++i)
        ASSERT_NE(book.addFormat(nullptr), nullptr) << i << ": " << book.errorMessage();
    // Copying an existing format is refused just like adding a blank one.
    EXPECT_EQ(book.addFormat(book.format(1)), nullptr);
    EXPECT_STREQ(book.errorMessage(), "maximum number of formats is exceeded");
    EXPECT_EQ(book.formatSize(), 64000);

    // The namespace follows the flavour, because a strict parser and a normal parser each expect
    // their own URI.
    std::string xml = std::string("<styleSheet xmlns=\"") +
                      (F::strict ? "http://purl.oclc.org/ooxml/spreadsheetml/main"
                                 : "http://schemas.openxmlformats.org/spreadsheetml/2006/main") +
                      "\"><fonts count=\"1\"><font/></fonts><cellXfs count=\"64001\">";
    for (int i = 0; i < 64001; ++i) xml += "<xf/>";
    xml += "</cellXfs></styleSheet>";
    // Styles is parsed straight from the buffer. It holds one more cellXfs record than the limit
    // allows, which shows that reading does not enforce the cap.
    tabulix::Styles<F> styles(xml.data(), xml.size(), false);
    EXPECT_EQ(styles.formatSize(), 64001);
    // At the Styles level a refused add throws xlerror rather than returning null.
    EXPECT_THROW(styles.addFormat(), tabulix::xlerror);
    std::string saved;
    styles.save(saved);
    size_t records = 0;
    // The loop counts "<xf" occurrences, resuming one character past each match. The container tag
    // "<cellXfs" never matches this pattern.
    for (size_t at = saved.find("<xf"); at != std::string::npos; at = saved.find("<xf", at + 1)) ++records;
    EXPECT_EQ(records, 64001u);
}

TEST(BookStyles, FormatsPastExcelsLimitAreRefused) {
    checkFormatLimit<tabulix::excelNormal_tag>();
    checkFormatLimit<tabulix::excelStrict_tag>();
}

TEST(BookStyles, Settings) {
    XMLBook book;
    EXPECT_FALSE(book.refR1C1());
    EXPECT_FALSE(book.isDate1904());
    EXPECT_FALSE(book.isTemplate());
    EXPECT_FALSE(book.rgbMode());
    EXPECT_EQ(book.version(), 0x03080500);
    EXPECT_EQ(book.biffVersion(), 0);
    // Setting A1 mode creates calcPr, so calcId and refMode must be present afterwards.
    book.setRefR1C1(false);
    ASSERT_TRUE(book.root().has_calcPr());
    EXPECT_EQ(book.root().get_calcPr().get_calcId(), 125725u);
    EXPECT_EQ(book.root().get_calcPr().get_refMode(), u"A1");
    book.setRefR1C1(true);
    EXPECT_TRUE(book.refR1C1());
    book.setDate1904(false);
    // Turning the 1904 system off leaves the attribute unset rather than writing it as false.
    EXPECT_FALSE(book.root().get_workbookPr().isset_date1904());
    book.setDate1904(true);
    EXPECT_TRUE(book.isDate1904());
    book.setTemplate(true);
    EXPECT_TRUE(book.isTemplate());
    book.setTemplate(false);
    EXPECT_FALSE(book.isTemplate());
    int size = 0;
    EXPECT_EQ(std::u16string(book.defaultFont(&size)), u"Calibri");
    EXPECT_EQ(size, 11);
    // A null name is rejected, and the default font is left as it was.
    book.setDefaultFont(nullptr, 9);
    EXPECT_STREQ(book.errorMessage(), "font name can't be 0");
    EXPECT_EQ(std::u16string(book.defaultFont(&size)), u"Calibri");
    EXPECT_EQ(size, 11);
    book.setDefaultFont(u"Arial", 9);
    EXPECT_EQ(std::u16string(book.defaultFont(&size)), u"Arial");
    EXPECT_EQ(size, 9);
}

TEST(BookStyles, TemplateFlagKeepsMacros) {
    XMLBook book;
    // The workbook part starts as macro-enabled, so setTemplate must swap between the sheet and
    // template variants of that macro type, in both directions.
    book.contentTypes()->setOverride(u"/xl/workbook.xml", u"application/vnd.ms-excel.sheet.macroEnabled.main+xml");
    book.setTemplate(true);
    EXPECT_EQ(book.contentTypes()->contentType(u"/xl/workbook.xml"),
              u"application/vnd.ms-excel.template.macroEnabled.main+xml");
    EXPECT_TRUE(book.isTemplate());
    book.setTemplate(false);
    EXPECT_EQ(book.contentTypes()->contentType(u"/xl/workbook.xml"),
              u"application/vnd.ms-excel.sheet.macroEnabled.main+xml");
}

TEST(BookStyles, FormatCopiesAcrossBooks) {
    XMLBook source, target;
    auto* format = source.addFormat(nullptr);
    // "0.0" takes 166 in the source, which pushes the format under test to 167.
    source.addCustomNumFormat(u"0.0");
    int custom = source.addCustomNumFormat(u"#,##0.000");
    format->setNumFormat(custom);
    format->setAlignH(tabulix::AlignHCenter);
    format->setBorderLeft(tabulix::BorderStyleThin);
    format->setFillPattern(tabulix::FillPatternSolid);
    // RGB mode is on only while the fill colour is set. The source is back in palette mode before
    // the copy is made.
    source.setRgbMode(true);
    format->setPatternForegroundColor(tabulix::Color(0x123456));
    auto* xf = static_cast<tabulix::XMLFormatImplT<tabulix::excelNormal_tag>*>(format);
    tabulix::excelNormal_tag::ColorElement theme;
    theme.set_theme(4);
    theme.set_tint(-0.25);
    xf->setColorElement(tabulix::ColorPlace::left, theme);
    source.setRgbMode(false);
    auto* font = format->font();
    font->setBold(true);

    // The target has no custom formats yet, so the copied "#,##0.000" gets renumbered to 166.
    auto* copy = target.addFormat(format);
    ASSERT_NE(copy, nullptr) << target.errorMessage();
    EXPECT_EQ(copy->numFormat(), 166);
    EXPECT_EQ(std::u16string(target.customNumFormat(166)), u"#,##0.000");
    EXPECT_EQ(copy->alignH(), tabulix::AlignHCenter);
    EXPECT_EQ(copy->borderLeft(), tabulix::BorderStyleThin);
    EXPECT_TRUE(copy->font()->bold());
    // Copying a format does not carry over either book's RGB mode.
    EXPECT_FALSE(target.rgbMode());
    EXPECT_FALSE(source.rgbMode());
    auto left = static_cast<tabulix::XMLFormatImplT<tabulix::excelNormal_tag>*>(copy)->colorElement(tabulix::ColorPlace::left);
    EXPECT_EQ(left.get_theme(), 4u);
    EXPECT_DOUBLE_EQ(left.get_tint(), -0.25);
    // The RGB fill reads back unchanged once the target is switched into RGB mode.
    target.setRgbMode(true);
    EXPECT_EQ(copy->patternForegroundColor(), tabulix::Color(0x123456));
    // Each count is the book's default entry plus the one copied in.
    EXPECT_EQ(target.formatSize(), 2);
    EXPECT_EQ(target.fontSize(), 2);
}

TEST(BookStyles, FontCopiesFromBothKindsOfBook) {
    // The xls book is freed through release() and not through delete.
    std::unique_ptr<tabulix::IBook, void (*)(tabulix::IBook*)> xls(tabulix::createXlsBook(), [](tabulix::IBook* b) { b->release(); });
    XMLBook xlsx, target;
    auto* fromXls = xls->addFont(nullptr);
    fromXls->setColor(tabulix::Color(10));  // a palette index
    fromXls->setItalic(true);
    auto* fromXlsx = xlsx.addFont(nullptr);
    xlsx.setRgbMode(true);
    fromXlsx->setColor(tabulix::Color(0xA0B0C0));
    xlsx.setRgbMode(false);
    auto* a = target.addFont(fromXls);
    auto* b = target.addFont(fromXlsx);
    ASSERT_TRUE(a && b) << target.errorMessage();
    EXPECT_TRUE(a->italic());
    // A palette index from the xls book stays a palette index in the target.
    EXPECT_EQ(a->color(), tabulix::Color(10));
    target.setRgbMode(true);
    EXPECT_EQ(b->color(), tabulix::Color(0xA0B0C0));
}

TEST(BookStyles, EveryDayPacksAndUnpacksInBothSystems) {
    using namespace std::chrono;
    const sys_days epoch1900 = year{1899} / December / 30, leapFix = year{1900} / March / 1;
    const sys_days epoch1904 = year{1904} / January / 1;
    // The loop checks every day from 1900-01-01 to 9999-12-31 under both date systems.
    for (bool date1904 : {false, true}) {
        XMLBook book;
        book.setDate1904(date1904);
        for (sys_days d = year{1900} / January / 1; d <= sys_days(year{9999} / December / 31); d += days{1}) {
            year_month_day ymd{d};
            int y = int(ymd.year()), m = int(unsigned(ymd.month())), dd = int(unsigned(ymd.day()));
            // The 1904 system counts days from 1904-01-01, so dates before it give negative
            // serials; for example, 1900-01-01 gives -1461. The 1900 system counts from 1899-12-30
            // and subtracts one before 1900-03-01. So 1900-01-01 gives 1, 1900-02-28 gives 59 and
            // 1900-03-01 gives 61, which leaves 60 unused.
            long expected = date1904 ? (d - epoch1904).count() : (d - epoch1900).count() - (d < leapFix ? 1 : 0);
            double serial = book.datePack(y, m, dd, 0, 0, 0, 0);
            ASSERT_EQ(serial, double(expected)) << y << "-" << m << "-" << dd;
            // Unpacking is tested only for positive serials.
            if (expected <= 0) continue;
            int uy, um, ud, h, mi, s, ms;
            // Adding 0.75 of a day must unpack as 18:00:00.000 on the same date.
            ASSERT_TRUE(book.dateUnpack(serial + 0.75, &uy, &um, &ud, &h, &mi, &s, &ms));
            ASSERT_EQ(std::make_tuple(uy, um, ud, h, mi, s, ms), std::make_tuple(y, m, dd, 18, 0, 0, 0));
        }
    }
    XMLBook book;
    int y, m, d, h, mi, s, ms;
    // Serial 60 is the gap the packing loop skips, and it unpacks as 1900-02-29.
    ASSERT_TRUE(book.dateUnpack(60.0, &y, &m, &d, &h, &mi, &s, &ms));
    EXPECT_EQ(std::tie(y, m, d), std::make_tuple(1900, 2, 29));
    // A fraction this close to 1 rounds up to midnight of the next day, serial 32, which is
    // 1900-02-01.
    ASSERT_TRUE(book.dateUnpack(31.99999999999, &y, &m, &d, &h, &mi, &s, &ms));
    EXPECT_EQ(std::tie(y, m, d, h), std::make_tuple(1900, 2, 1, 0));
    // This is one day past 2958465, the serial of 9999-12-31 in the 1900 system, so the unpack
    // fails.
    EXPECT_FALSE(book.dateUnpack(2958466.0, &y, &m, &d, &h, &mi, &s, &ms));
}

}  // namespace
}  // namespace ledgerline::test
