// The Open XML sheet's name (with the defined names that refer to it), its
// visibility with the active tab, and its protection flags and passwords.
#include "SheetTestSupport.h"

#include "engine/PasswordHash.h"
#include "engine/PasswordSha512.h"
#include "engine/SheetReference.h"
#include "tests/support/TestSupport.h"

#include <cstdio>

using namespace tabulix;
using namespace ledgerline::test;

namespace {

// Substring search that looks for an expected fragment anywhere in saved markup; the fragment need
// not be a whole element.
bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Each UTF-16 unit becomes one char, so the result reads correctly only for ASCII text; it serves
// only to label failing cases.
std::string narrow(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

// A reference is renamed only when its sheet part, quoted or bare, names Sheet1 in any letter case
// (sheet1!C3 is rewritten). Each end of a 3-D range is matched on its own. Text inside a string
// literal, an external [1] reference, a longer or prefixed name such as Sheet10, MySheet1 or
// Sheet1.x, a bare word and a plain range all stay as they are.
TEST(SheetReferences, OnlyWholeReferencesAreRenamed) {
    struct Case {
        std::u16string formula;
        std::u16string renamed;
    };
    const Case cases[] = {
        {u"Sheet1!$A$1", u"'New Name'!$A$1"},
        {u"Sheet10!$A$1", u"Sheet10!$A$1"},
        {u"Sheet1!$A$1,Sheet10!$B$2,sheet1!C3", u"'New Name'!$A$1,Sheet10!$B$2,'New Name'!C3"},
        {u"'Sheet1'!A1", u"'New Name'!A1"},
        {u"SUM(Sheet1:Sheet3!A1)+Sheet0:Sheet1!B2", u"SUM('New Name':Sheet3!A1)+Sheet0:'New Name'!B2"},
        {u"\"Sheet1!A1\"&Sheet1!A1", u"\"Sheet1!A1\"&'New Name'!A1"},
        {u"[1]Sheet1!A1", u"[1]Sheet1!A1"},
        {u"MySheet1!A1+Sheet1.x!A1", u"MySheet1!A1+Sheet1.x!A1"},
        {u"Sheet1", u"Sheet1"},
        {u"A1:B2", u"A1:B2"},
    };
    for (const Case& c : cases) {
        std::u16string text = c.formula;
        // The return value must be true exactly when the text changed, so the unchanged cases
        // expect false; the formula is printed to identify a failing case.
        EXPECT_EQ(replaceSheetReferences(text, u"Sheet1", u"New Name"), c.formula != c.renamed) << narrow(c.formula);
        EXPECT_EQ(text, c.renamed) << narrow(c.formula);
    }
    // Inside quotes a doubled apostrophe stands for one, so 'It''s' matches It's. The new name
    // Plain needs no quotes and is written bare, while 'It''s x' names another sheet and is left
    // alone.
    std::u16string quoted = u"'It''s'!A1+'It''s x'!A2";
    EXPECT_TRUE(replaceSheetReferences(quoted, u"It's", u"Plain"));
    EXPECT_EQ(quoted, u"Plain!A1+'It''s x'!A2");
}

// Two sheets whose names share a prefix, so rename tests can show that Sheet10 is left alone;
// Sheet1 gets index 0 and Sheet10 index 1, and workbook() serializes the whole book to text.
struct TwoSheets : ::testing::Test {
    XMLBook book;
    ISheet* first = book.addSheet(u"Sheet1", nullptr);
    ISheet* tenth = book.addSheet(u"Sheet10", nullptr);
    std::string workbook() { return savedText(book); }
};

// Both names cover rows 0-1 and columns 0-1 at scope -1, written $A$1:$B$2. After the rename only
// One's formula changes; it is re-quoted because the new name holds a space (&apos; is the escaped
// apostrophe in the saved markup), and the sheet element itself carries the new name.
TEST_F(TwoSheets, RenameRewritesOnlyThisSheetsReferences) {
    ASSERT_TRUE(first->setNamedRange(u"One", 0, 1, 0, 1, -1, false));
    ASSERT_TRUE(tenth->setNamedRange(u"Ten", 0, 1, 0, 1, -1, false));
    first->setName(u"Q1 Sales");
    EXPECT_EQ(book.errorMessage(), std::string("ok"));
    EXPECT_EQ(std::u16string(first->name()), u"Q1 Sales");
    const std::string text = workbook();
    EXPECT_TRUE(contains(text, ">&apos;Q1 Sales&apos;!$A$1:$B$2<")) << text;
    EXPECT_TRUE(contains(text, ">Sheet10!$A$1:$B$2<")) << text;
    EXPECT_TRUE(contains(text, "<sheet name=\"Q1 Sales\""));
}

// Every refusal sets its message, and the check after the loop requires the saved workbook to be
// identical, so a refused rename must change nothing. The duplicate check ignores letter case
// (SHEET10), and the 40-character name containing an apostrophe is refused rather than cut.
TEST_F(TwoSheets, RenameRefusals) {
    struct Case {
        const char16_t* name;
        const char* message;
    };
    const Case cases[] = {
        {nullptr, "sheet name can't be empty"},
        {u"", "sheet name can't be empty"},
        {u"'Quoted", "sheet name has an invalid character"},
        {u"A[1]", "sheet name has an invalid character"},
        {u"Sheet10", "book already contains such sheet name"},
        {u"SHEET10", "book already contains such sheet name"},
        {u"123456789012345678901234567890'123456789", "sheet name has an invalid character"},
    };
    const std::string before = workbook();
    for (const Case& c : cases) {
        first->setName(c.name);
        EXPECT_EQ(book.errorMessage(), std::string(c.message));
    }
    EXPECT_EQ(workbook(), before);
    // The duplicate check must skip the sheet being renamed, or a change of case alone would be
    // refused.
    first->setName(u"SHEET1");
    EXPECT_EQ(book.errorMessage(), std::string("ok")) << "a sheet may take its own name in another case";
    // An overlong name is taken with a warning: of these 40 digits only the first 31 are kept.
    first->setName(u"1234567890123456789012345678901234567890");
    EXPECT_EQ(book.errorMessage(), std::string("warning: sheet's name is cut to 31 characters"));
    EXPECT_EQ(std::u16string(first->name()), u"1234567890123456789012345678901");
}

// A new sheet reports visible, and setting visible explicitly still writes state="visible". Hiding
// Sheet1, the active tab, moves the active index to 1. Sheet10 is then the only visible sheet, so
// hiding it is refused. Very hidden is accepted for a sheet already hidden, and SheetState(3) lies
// past the accepted values.
TEST_F(TwoSheets, OneSheetStaysVisibleAndTheActiveTabMoves) {
    EXPECT_EQ(first->hidden(), SheetStateVisible);
    EXPECT_TRUE(first->setHidden(SheetStateVisible));
    EXPECT_TRUE(contains(workbook(), "<sheet name=\"Sheet1\" sheetId=\"1\" state=\"visible\""));
    EXPECT_TRUE(first->setHidden(SheetStateHidden));
    EXPECT_EQ(book.activeSheet(), 1) << "the active sheet left the hidden one";
    EXPECT_FALSE(tenth->setHidden(SheetStateHidden));
    EXPECT_EQ(book.errorMessage(), std::string("a workbook must contain at least one visible worksheet"));
    EXPECT_TRUE(first->setHidden(SheetStateVeryHidden));
    EXPECT_EQ(first->hidden(), SheetStateVeryHidden);
    EXPECT_FALSE(first->setHidden(SheetState(3)));
    EXPECT_EQ(book.errorMessage(), std::string("hidden is out of range"));
}

// The table pins down the exact attributes each flag value yields. -1 gives only sheet, objects
// and scenarios, fewer than 0, which adds both select attributes. 32767 turns the eleven format,
// insert, delete, sort, filter and pivot attributes to false and drops objects and scenarios. Each
// case uses a fresh book so earlier flags cannot leak into later ones.
TEST(SheetProtection, FlagsByTheirBits) {
    struct Case {
        bool protect;
        int flags;
        const char* element;
    };
    const Case cases[] = {
        {true, -1, "<sheetProtection sheet=\"true\" objects=\"true\" scenarios=\"true\"/>"},
        {true, 0,
         "<sheetProtection sheet=\"true\" objects=\"true\" scenarios=\"true\" selectLockedCells=\"true\" "
         "selectUnlockedCells=\"true\"/>"},
        {true, 32767,
         "<sheetProtection sheet=\"true\" formatCells=\"false\" formatColumns=\"false\" formatRows=\"false\" "
         "insertColumns=\"false\" insertRows=\"false\" insertHyperlinks=\"false\" deleteColumns=\"false\" "
         "deleteRows=\"false\" sort=\"false\" autoFilter=\"false\" pivotTables=\"false\"/>"},
        {true, 4 | 1024,
         "<sheetProtection sheet=\"true\" objects=\"true\" scenarios=\"true\" formatCells=\"false\" "
         "selectUnlockedCells=\"true\"/>"},
    };
    for (const Case& c : cases) {
        XMLBook book;
        auto sheet = sheetOf(book, "<sheetData/>");
        sheet->setProtect(c.protect, nullptr, EnhancedProtection(c.flags));
        EXPECT_TRUE(contains(savedText(*sheet), c.element)) << savedText(*sheet);
        EXPECT_EQ(sheet->protect(), c.protect);
    }
    // Unprotected, even with a password given, writes no sheetProtection element at all.
    XMLBook book;
    auto sheet = sheetOf(book, "<sheetData/>");
    sheet->setProtect(false, u"secret", EnhancedProtectionDefault);
    EXPECT_FALSE(contains(savedText(*sheet), "sheetProtection")) << "no protection, nothing stored";
}

// A loaded SHA-512 hash is replaced when a password is set. The password attribute must hold
// passwordHash's value in at least four upper-case hex digits, followed directly by sheet="true",
// and hashValue must be gone.
TEST(SheetProtection, LegacyPasswordReplacesALoadedHash) {
    XMLBook book;
    auto sheet = sheetOf(book, "<sheetData/><sheetProtection algorithmName=\"SHA-512\" hashValue=\"AAAA\" "
                               "saltValue=\"AAAA\" spinCount=\"100000\" sheet=\"1\"/>");
    EXPECT_TRUE(sheet->protect());
    sheet->setProtect(true, u"secret", EnhancedProtectionDefault);
    // 64 bytes hold the fixed text plus the hex digits of any unsigned value.
    char expected[64];
    std::snprintf(expected, sizeof expected, "<sheetProtection password=\"%04X\" sheet=\"true\"",
                  unsigned(passwordHash(u"secret")));
    const std::string text = savedText(*sheet);
    EXPECT_TRUE(contains(text, expected)) << text;
    EXPECT_FALSE(contains(text, "hashValue")) << text;
    sheet->setProtect(false, nullptr, EnhancedProtectionDefault);
    EXPECT_FALSE(sheet->protect());
    EXPECT_TRUE(contains(savedText(*sheet), "password=")) << "unprotecting without a password keeps it";
}

// Python's hashlib, given our salt and spin count, computes our hash.
TEST(SheetProtection, Sha512HashMatchesHashlib) {
    // The salt must be 16 bytes and must differ between calls. The passwords cover ASCII, empty
    // and non-ASCII text, so the UTF-16 little-endian encoding is exercised.
    const std::vector<unsigned char> salt = randomSalt();
    ASSERT_EQ(salt.size(), 16u);
    EXPECT_NE(salt, randomSalt());
    const std::u16string passwords[] = {u"secret", u"", u"p\u00e4ss \u65e5\u672c"};
    std::string saltHex;
    // Lower-case hex, two digits per byte, matching bytes.fromhex on the script side and hex() on
    // its output.
    for (unsigned char b : salt) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", b);
        saltHex += two;
    }
    for (const std::u16string& password : passwords) {
        auto hash = passwordSha512(password, salt, passwordSpinCount);
        std::string ours;
        for (unsigned char b : hash) {
            char two[3];
            std::snprintf(two, sizeof two, "%02x", b);
            ours += two;
        }
        std::string units;
        // Code units go as comma-separated decimals so non-ASCII text survives the command line.
        // The script's "if u" drops the empty piece after the trailing comma, so the empty
        // password arrives as an empty string.
        for (char16_t u : password) units += std::to_string(unsigned(u)) + ",";
        // The script recomputes the scheme on its own. It takes SHA-512 of the salt followed by
        // the UTF-16LE password, then runs spin-count rounds, each hashing the previous digest
        // followed by the round index packed as a 4-byte little-endian integer.
        const std::string script = R"(
import hashlib, struct, sys
salt = bytes.fromhex(sys.argv[1])
password = ''.join(chr(int(u)) for u in sys.argv[2].split(',') if u)
h = hashlib.sha512(salt + password.encode('utf-16-le')).digest()
for i in range(int(sys.argv[3])):
    h = hashlib.sha512(h + struct.pack('<I', i)).digest()
print(h.hex())
)";
        CommandResult result = runPython(script, {saltHex, units, std::to_string(passwordSpinCount)});
        ASSERT_EQ(result.status, 0) << result.output;
        // A SHA-512 digest is 64 bytes, so 128 hex digits; substr drops the newline that print
        // adds.
        EXPECT_EQ(result.output.substr(0, 128), ours);
    }
}

}  // namespace
