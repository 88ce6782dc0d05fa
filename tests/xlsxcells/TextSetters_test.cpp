// Texts that go into the package as XML: a character XML 1.0 cannot carry
// (a control character, an unpaired surrogate) is refused by the setter with
// a message, or escaped where the file's string type has an escape, so that
// no setter can make the next save fail.
#include "SheetTestSupport.h"

#include "engine/tabulix.h"

#include <functional>

using namespace tabulix;
using namespace ledgerline::test;

namespace {

// U+0001 is a control character that XML 1.0 cannot carry in any form, so each setter must either
// refuse it or escape it.
const char16_t control[] = u"a\u0001b";
// Built unit by unit because C++ does not allow a lone surrogate as a universal character name in
// a u"" literal; the trailing 0 ends the text for the const char16_t* setters.
const char16_t surrogate[] = {u'a', char16_t(0xD800), u'b', 0};

// Each setter gets both bad texts and must either report its refusal message or keep the text
// escaped, and in both outcomes the following saveRaw still has to succeed.
TEST(TextSetters, NoTextMakesASaveFail) {
    const char* refused = "text contains a character not allowed in XML";
    const char* badName = "sheet name has an invalid character";
    struct Case {
        const char* what;
        std::function<void(XMLBook&, ISheet&, const char16_t*)> set;
        // Compared with book.errorMessage() right after the setter runs; a refused text leaves
        // nothing behind that a save would have to write.
        const char* message;  // "ok": the text is kept, escaped
    } cases[] = {
        {"header", [](XMLBook&, ISheet& s, const char16_t* t) { s.setHeader(t, 0.5); }, refused},
        {"footer", [](XMLBook&, ISheet& s, const char16_t* t) { s.setFooter(t, 0.5); }, refused},
        {"sheet name", [](XMLBook&, ISheet& s, const char16_t* t) { s.setName(t); }, badName},
        {"new sheet's name", [](XMLBook& b, ISheet&, const char16_t* t) { b.addSheet(t, nullptr); }, badName},
        {"named range", [](XMLBook&, ISheet& s, const char16_t* t) { s.setNamedRange(t, 0, 0, 0, 0, -1, false); },
         "name has an invalid character"},
        {"hyperlink", [](XMLBook&, ISheet& s, const char16_t* t) { s.addHyperlink(t, 0, 0, 0, 0); }, refused},
        {"string", [](XMLBook&, ISheet& s, const char16_t* t) { s.writeString(0, 0, t, nullptr, TypeString); }, "ok"},
        {"formula string constant",
         [](XMLBook&, ISheet& s, const char16_t* t) {
             // Quoting the text makes it a string constant inside the formula, so the character
             // reaches the formula text rather than a cell value.
             std::u16string f = u"\"";
             f += t;
             f += u"\"";
             s.writeFormula(0, 0, f.c_str(), nullptr);
         },
         refused},
        {"formula's cached string", [](XMLBook&, ISheet& s, const char16_t* t) { s.writeFormulaString(0, 0, u"1", t, nullptr); },
         "ok"},
        {"validation texts",
         [](XMLBook&, ISheet& s, const char16_t* t) {
             // The same text is passed for all four prompt and error texts of the rule, so a
             // refusal of any one of them fails the case.
             s.addDataValidation(ValidationTypeWhole, ValidationOpBetween, 0, 0, 0, 0, u"1", u"2", true, false,
                                 true, true, t, t, t, t, ValidationErrStop);
         },
         refused},
        {"validation list",
         [](XMLBook&, ISheet& s, const char16_t* t) {
             // A list rule whose only item is the quoted text, so the character lands in the list
             // formula.
             std::u16string list = u"\"";
             list += t;
             list += u"\"";
             s.addDataValidation(ValidationTypeList, ValidationOpBetween, 0, 0, 0, 0, list.c_str(), nullptr,
                                 true, false, true, true, nullptr, nullptr, nullptr, nullptr, ValidationErrStop);
         },
         refused},
        {"custom number format", [](XMLBook& b, ISheet&, const char16_t* t) { b.addCustomNumFormat(t); }, refused},
        {"font name", [](XMLBook& b, ISheet&, const char16_t* t) { b.addFont(nullptr)->setName(t); }, refused},
        {"default font", [](XMLBook& b, ISheet&, const char16_t* t) { b.setDefaultFont(t, 11); }, refused},
        {"filter value",
         [](XMLBook&, ISheet& s, const char16_t* t) {
             // The range covers rows 0 to 3 and columns 0 to 1, so column(0) belongs to the
             // filter.
             IAutoFilter* filter = s.autoFilter();
             filter->setRef(0, 3, 0, 1);
             filter->column(0)->addFilter(t);
         },
         refused},
        {"custom filter",
         [](XMLBook&, ISheet& s, const char16_t* t) {
             IAutoFilter* filter = s.autoFilter();
             filter->setRef(0, 3, 0, 1);
             filter->column(0)->setCustomFilter(OperatorEqual, t, OperatorNotEqual, t, true);
         },
         refused},
    };
    // A new book per text and per case, so one setter's refusal or kept text cannot affect the
    // message or the save of the next run.
    for (const auto& c : cases)
        for (const char16_t* text : {control, surrogate}) {
            XMLBook book;
            ISheet* sheet = book.addSheet(u"Data", nullptr);
            c.set(book, *sheet, text);
            EXPECT_STREQ(book.errorMessage(), c.message) << c.what;
            const char* data = nullptr;
            unsigned size = 0;
            EXPECT_TRUE(book.saveRaw(&data, &size)) << c.what << (text == control ? " control" : " surrogate") << ": "
                                                    << book.errorMessage();
            // Only kept texts are read back; a refused text was never stored in cell A1.
            if (std::string(c.message) == "ok") {
                auto again = reloaded(book);
                const char16_t* read = again->getSheet(0)->readString(0, 0, nullptr);
                ASSERT_NE(read, nullptr) << c.what;
                // The whole text must come back unit for unit, the control character and the lone
                // surrogate included, after the escape is written and read again.
                EXPECT_EQ(std::u16string(read), text) << c.what;
            }
        }
}

}  // namespace
