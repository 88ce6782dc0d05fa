// The generator refuses descriptions it cannot turn into a binding, with a
// message naming the place.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/TestSupport.h"

using namespace ledgerline::test;

namespace {

TEST(Generator, RefusesFaultyDescriptions) {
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
    };
    auto dir = scratchDir();
    for (const Case& c : cases) {
        writeFile(dir / "bad.bind", head + c.body);
        CommandResult r = run({"python3", (sourceDir() / "tools/bindings/bindgen.py").string(),
                               (dir / "bad.bind").string(), (dir / "out").string()});
        EXPECT_NE(r.status, 0) << c.body;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.body << "\n" << r.output;
    }
}

}  // namespace
