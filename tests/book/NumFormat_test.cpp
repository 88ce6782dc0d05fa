// Custom number formats of a binary book.
#include "tests/book/BookTestUtil.h"

#include "engine/xls/BookImplT.h"

#include <gtest/gtest.h>

#include <string>

using namespace tabulix;
using ledgerline::test::messageOf;
using ledgerline::test::newXlsBook;

TEST(CustomNumFormat, IdentifiersAndLookup) {
    auto book = newXlsBook();
    // Custom identifiers start at 164 and rise by one for each new text. Adding a text that is
    // already present returns its existing identifier without using up a new one.
    EXPECT_EQ(book->addCustomNumFormat(u"0.000"), 164);
    EXPECT_EQ(book->addCustomNumFormat(u"yyyy-mm-dd"), 165);
    EXPECT_EQ(book->addCustomNumFormat(u"0.000"), 164);
    EXPECT_EQ(book->addCustomNumFormat(u"0.000 "), 166);  // exact text, no trimming
    EXPECT_EQ(std::u16string(book->customNumFormat(165)), u"yyyy-mm-dd");
    EXPECT_EQ(messageOf(*book), "ok");
    // An identifier never handed out gives null and sets the message.
    EXPECT_EQ(book->customNumFormat(200), nullptr);
    EXPECT_EQ(messageOf(*book), "custom number format not found");

    IFormat* f = book->addFormat(nullptr);
    f->setNumFormat(165);
    EXPECT_EQ(std::u16string(static_cast<IFormatPrivate*>(f)->customNumFormatText()), u"yyyy-mm-dd");
    f->setNumFormat(NumFormatPercent);
    // For a built-in format customNumFormatText gives null.
    EXPECT_EQ(static_cast<IFormatPrivate*>(f)->customNumFormatText(), nullptr);
}

TEST(CustomNumFormat, RunOutAfter229) {
    auto book = newXlsBook();
    // Each text is unique: it has a letter from i % 26 and i / 26 + 1 zeros, so i = 0 gives
    // 0.0"A"0 and i = 26 gives 0.0"A"00. The 229 identifiers run from 164 to 392.
    for (int i = 0; i < 229; ++i)
        ASSERT_EQ(book->addCustomNumFormat((u"0.0\"" + std::u16string(1, char16_t(u'A' + i % 26)) + u"\"" +
                                            std::u16string(i / 26 + 1, u'0'))
                                               .c_str()),
                  164 + i);
    auto* impl = static_cast<BookImpl*>(book.get());
    EXPECT_EQ(impl->numFormats().size(), 229u);
    // The 230th text gets 0, and the list is left at 229 entries.
    EXPECT_EQ(book->addCustomNumFormat(u"one more"), 0);
    EXPECT_EQ(messageOf(*book), "maximum number of custom formats is exceeded");
    EXPECT_EQ(impl->numFormats().size(), 229u);
    // A text already there is still found.
    EXPECT_EQ(book->addCustomNumFormat(u"0.0\"A\"0"), 164);
}

TEST(CustomNumFormat, OverlongTextIsRefused) {
    auto book = newXlsBook();
    std::u16string text(256, u'0');
    // 256 characters are refused, while 255 are taken.
    EXPECT_EQ(book->addCustomNumFormat(text.c_str()), 0);
    EXPECT_EQ(messageOf(*book), "string is too long");
    text.resize(255);
    EXPECT_EQ(book->addCustomNumFormat(text.c_str()), 164);
}
