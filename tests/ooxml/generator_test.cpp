// The generator refuses descriptions it cannot turn into a binding, with a
// message naming the place.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/TestSupport.h"

using namespace ledgerline::test;

namespace {

// Each faulty body is added to one shared head and written to the same file, replacing the
// previous case. The generator must then exit with a nonzero status, and its output must contain
// the case's message.
TEST(Generator, RefusesFaultyDescriptions) {
    // The head declares the unit, its namespace, a namespace entry, root a of class CT_A and the
    // wstring spec T. Bodies reuse these, so each body holds only its own fault.
    const std::string head = "unit x\nnamespace x\nns \"\" urn:x\nroot a CT_A\nspec T wstring\n";
    struct Case { std::string body; const char* message; };
    const Case cases[] = {
        {"class CT_A\n  attr name T ?\n  elem name T ?\n", "both named name"},
        {"class CT_A\n  attr name Missing ?\n", "unknown value specification 'Missing'"},
        {"class CT_A\n  attr name T maybe\n", "attribute needs ? or !"},
        {"class CT_A\n  elem b T 2..x\n", "bad occurrence"},
        {"class CT_A\n  attr p:name T ?\n", "prefix 'p' of p:name is not in the namespace table"},
        {"class CT_A\n  elem b T *\nspec N u32\nclass CT_B\n  elem c N *\n", "repeated simple element"},
        {"class CT_A\n  choice *\n    alt b CT_Nothing\n  end\n", "unknown alternative type CT_Nothing"},
        {"class CT_A\n  frob x\n", "unknown statement 'frob'"},
        {"class CT_A keep-ns=sometimes\n", "keep-ns takes copy or nowrite"},
        {"spec S wstring pattern=None\nclass CT_A\n  attr s S ?\n", "unknown pattern None"},
        {"class CT_A\n  elem b CT_A * grow=many\n", "grow takes a number"},
        {"ns p urn:p write=\"\"\nclass CT_A\n  attr p:n T ?\n", "attribute p:n would be written without its prefix"},
        {"ns p urn:p\nclass CT_A\n  any until=p:a,b\n", "the names of until are in one namespace"},
        {"empty-form never\nclass CT_A\n", "empty-form takes self-closed"},
        {"spec L list max-length=2\nclass CT_A packed\n  attr l L ?\n", "the pair list l takes no default or length"},
        {"class CT_B\nclass CT_A packed base=CT_B\n", "a packed class neither derives nor is derived from"},
        {"class CT_A packed\nclass CT_B base=CT_A\n", "a packed class neither derives nor is derived from"},
        {"spec L list\nclass CT_A packed\n  attr a L ?\n  attr b L ?\n", "need 68 bits, more than a word"},
    };
    // One scratch directory serves every case, so each run overwrites bad.bind and the out
    // directory.
    auto dir = scratchDir();
    for (const Case& c : cases) {
        writeFile(dir / "bad.bind", head + c.body);
        // The generator takes the description path and then an output directory.
        CommandResult r = run({"python3", (sourceDir() / "tools/bindings/bindgen.py").string(),
                               (dir / "bad.bind").string(), (dir / "out").string()});
        EXPECT_NE(r.status, 0) << c.body;
        // The message is found as a substring, so the output may carry more text around it, such
        // as the place named.
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.body << "\n" << r.output;
    }
}

}  // namespace

namespace {

// The shared vocabulary files are also modules of the strict edition: each
// imports the files it builds on, so every shared class is generated once.
TEST(Generator, SharedDescriptionsImportEachOtherInTheStrictEdition) {
    auto dir = scratchDir();
    // imports is the header of the module the file builds on. owns is a class this module must
    // define. lacks is a class that belongs to an imported module, so it must not be generated
    // here again. The trailing space stops a longer class name with the same start from counting
    // as a match.
    struct Case { const char* file; const char* module; const char* imports; const char* owns; const char* lacks; };
    const Case cases[] = {
        {"sml-richText.bind", "sml-strict-richText", "ooxml/sml-strict-fontProperties.h", "class c_CT_Rst ",
         "class c_CT_Color "},
        {"sml-fontProperties.bind", "sml-strict-fontProperties", "ooxml/sml-strict-color.h", "class c_CT_FontName ",
         "class c_CT_Color "},
        {"sml-autoFilter.bind", "sml-strict-autoFilter", "ooxml/sml-strict-extensionList.h",
         "class c_CT_AutoFilter ", "class c_CT_Extension "},
    };
    for (const Case& c : cases) {
        // With --edition strict, the output header takes the module name given in the case, such
        // as sml-strict-richText for sml-richText.bind.
        CommandResult r = run({"python3", (sourceDir() / "tools/bindings/bindgen.py").string(), "--edition", "strict",
                               (sourceDir() / "tools/bindings" / c.file).string(), dir.string()});
        // The assertion ends the test at the first failed run, since the header read next would
        // not exist.
        ASSERT_EQ(r.status, 0) << c.file << "\n" << r.output;
        std::string header = readFile(dir / "ooxml" / (std::string(c.module) + ".h"));
        // The strict edition's classes must sit inside a strict namespace.
        EXPECT_NE(header.find("namespace strict {"), std::string::npos) << c.file;
        EXPECT_NE(header.find(c.imports), std::string::npos) << c.file;
        EXPECT_NE(header.find(c.owns), std::string::npos) << c.file;
        // A shared class found here would mean it is generated twice, once in this module and once
        // in the module it imports.
        EXPECT_EQ(header.find(c.lacks), std::string::npos) << c.file;
    }
}

}  // namespace
