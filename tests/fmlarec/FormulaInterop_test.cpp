// Formula records against independent spreadsheet software: the FORMULA,
// SHRFMLA, ARRAY and STRING records of a workbook LibreOffice writes read
// and write back byte for byte, and formula cells we write, long text
// results included, open in xlrd and LibreOffice with their values intact.
#include "engine/xls/formula/FormulaBlock.h"
#include "tests/fmlarec/FormulaRecordBytes.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace tabulix;
using namespace ledgerline::test;
namespace fs = std::filesystem;

namespace {

// Reads a little-endian 16-bit value. The caller keeps at + 1 inside the string.
uint16_t load16(const std::string& s, size_t at) { return uint16_t(uint8_t(s[at]) | uint8_t(s[at + 1]) << 8); }

// The workbook stream of an .xls file.
std::string workbookStream(const fs::path& file) {
    LoadedXls loaded(readFile(file));
    loaded.load();
    return loaded.readAll();
}

// Turns the expression bytes into the vector form that FormulaBytes::assign takes.
std::vector<uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

}  // namespace

TEST(FormulaInterop, LibreOfficeFormulaGroupsReadAndWriteBack) {
    // Skips rather than fails when soffice or the system Python is absent.
    if (!haveProgram("soffice")) GTEST_SKIP() << "LibreOffice is missing";
    if (!haveProgram(systemPython())) GTEST_SKIP() << "no /usr/bin/python3";
    const fs::path dir = scratchDir();
    // openpyxl writes an .xlsx with a formula filled down column B, five results of different
    // types in column C and a three-cell array formula in column D. One of the column C results is
    // a 10000-character text.
    auto made = runPython(
        "import openpyxl,sys\n"
        "wb=openpyxl.Workbook(); ws=wb.active\n"
        "for r in range(1,11):\n"
        "    ws.cell(r,1,r); ws.cell(r,2,'=A%d*2'%r)\n"  // filled down: a shared formula
        "ws['C1']='=REPT(\"ab\",3)'\n"
        "ws['C2']='=A1>5'\n"
        "ws['C3']='=1/0'\n"
        "ws['C4']='=\"\"'\n"
        "ws['C5']='=REPT(\"xy\",5000)'\n"  // a text result longer than one record
        "ws['D1']='=A1:A3*2'\n"
        "ws.formula_attributes['D1']={'t':'array','ref':'D1:D3'}\n"
        "wb.save(sys.argv[1])\n",
        {(dir / "formulas.xlsx").string()});
    ASSERT_EQ(made.status, 0) << made.output;
    // soffice turns the .xlsx into .xls, so the formula records come from that program's writer.
    const fs::path xls = sofficeConvert(dir / "formulas.xlsx", "xls", dir);
    ASSERT_FALSE(xls.empty()) << "conversion failed";
    const std::string stream = workbookStream(xls);

    size_t blocks = 0, masters = 0, arrays = 0, strings = 0, continued = 0;
    std::u16string longResult;
    // Walks the stream by its 4-byte headers (id, size) and stops when a whole header no longer
    // fits.
    for (size_t at = 0; at + 4 <= stream.size();) {
        const uint16_t id = load16(stream, at), size = load16(stream, at + 2);
        // Records that do not start a group are skipped by their size. Records a group consumes
        // are skipped through consumed below.
        if (id != 0x0006) {
            at += 4 + size;
            continue;
        }
        MemoryPool pool;
        // Each group is read from a copy that starts at its FORMULA, with filler in front so that
        // its end meets the real stream's end.
        RecordStream s(withFiller(stream.substr(at)));
        skipFiller(s);
        FormulaBlock block;
        block.read(s.xls, s.header(), pool, false);
        // Consumed bytes are the bytes left after this offset minus what remains unread after the
        // read.
        const size_t consumed = stream.size() - at - s.readAll().size();
        // The writer sets the always-calculate bit, so the source bytes are compared with that bit
        // set in the FORMULA's flags.
        std::string original = alwaysCalc(stream.substr(at, consumed));
        EXPECT_EQ(writtenBy([&](Xls& x) { return block.write(x); }), original) << "group at " << at;

        ++blocks;
        masters += block.sharedMaster;
        // A group counts as an array when it kept an ARRAY record. One is expected, for D1:D3.
        arrays += block.keptRecord(FormulaBlock::arrayId) != nullptr;
        if (block.formula.hasString) {
            ++strings;
            // A CONTINUE id found after the FORMULA record and the STRING header marks a string
            // that spilled into a second record.
            continued += original.find(std::string("\x3C\x00", 2), 4 + size + 4) != std::string::npos;
            // Only the 10000-character REPT result exceeds 8000 characters, so only it is kept for
            // the text check.
            if (block.formula.stringResult.count > 8000) longResult = block.formula.stringResult.characters;
        }
        at += consumed;
    }
    EXPECT_EQ(blocks, 18u);  // ten in column B, five in C, three in D
    EXPECT_EQ(masters, 1u);
    EXPECT_EQ(arrays, 1u);
    EXPECT_GE(strings, 2u);
    // Only the 10000-character result needs a CONTINUE.
    EXPECT_EQ(continued, 1u);
    std::u16string expected;
    for (int i = 0; i < 5000; ++i) expected += u"xy";
    EXPECT_EQ(longResult, expected);
}

TEST(FormulaInterop, OurFormulaCellsOpenWithTheirCachedResults) {
    if (!haveProgram(systemPython())) GTEST_SKIP() << "no /usr/bin/python3";
    const fs::path dir = scratchDir();
    // Greek letters need the 16-bit string form. 3000 repeats make 6000 characters, or 12000
    // bytes, too many for one record.
    const std::u16string greek = u"\x3b1\x3b2";
    std::u16string longGreek, longLatin;
    for (int i = 0; i < 3000; ++i) longGreek += greek;
    for (int i = 0; i < 5000; ++i) longLatin += u"xy";

    MemoryPool pool;
    // Each cell pairs its expression bytes with a setter for the matching cached result.
    const struct {
        std::string rgce;
        std::function<void(Formula&)> cache;
    } cells[] = {
        // =1+2
        {u8(0x1E) + u16(1) + u8(0x1E) + u16(2) + u8(0x03), [](Formula& f) { f.setNumValue(3); }},
        // =REPT("xy",5000)
        {u8(0x17) + u8(2) + u8(0) + "xy" + u8(0x1E) + u16(5000) + u8(0x41) + u16(30),
         [&](Formula& f) { f.setStringValue(longLatin.c_str(), pool); }},
        // =1>2
        {u8(0x1E) + u16(1) + u8(0x1E) + u16(2) + u8(0x0D), [](Formula& f) { f.setBoolValue(false); }},
        // =1/0
        {u8(0x1E) + u16(1) + u8(0x1E) + u16(0) + u8(0x06), [](Formula& f) { f.setErrorValue(0x07); }},
        // =REPT("αβ",3000): 16-bit characters over two records
        {u8(0x17) + u8(2) + u8(1) + u16(0x3b1) + u16(0x3b2) + u8(0x1E) + u16(3000) +
             u8(0x41) + u16(30),
         [&](Formula& f) { f.setStringValue(longGreek.c_str(), pool); }},
        // =REPT("a",0): an empty text with its STRING record
        {u8(0x17) + u8(1) + u8(0) + "a" + u8(0x1E) + u16(0) + u8(0x41) + u16(30),
         [&](Formula& f) { f.setStringValue(u"", pool); }},
    };
    std::string records;
    for (size_t row = 0; row < std::size(cells); ++row) {
        Formula f;
        // One cell per row in column 0 with XF 15. The expression is set before the cached value
        // because setCompiledFormula resets the value and string.
        f.rw = uint16_t(row), f.ixfe = 15;
        FormulaBytes compiled;
        compiled.assign(bytesOf(cells[row].rgce), {}, pool);
        f.setCompiledFormula(compiled);
        cells[row].cache(f);
        // Writer output, STRING records included, is concatenated as the sheet's cell records.
        records += writtenBy([&](Xls& x) { return f.write(x); });
    }
    const fs::path file = dir / "formulas.xls";
    writeFile(file, saveNew(workbookWithCells("Formulas", records, uint16_t(std::size(cells)), 1)));

    // xlrd shows the cached results: type and value.
    const std::string show =
        "def show(v):\n"
        "    if isinstance(v,str) and len(v)>20 and v==v[:2]*(len(v)//2): return '%s*%d' % (v[:2], len(v)//2)\n"
        "    return repr(v)\n";
    auto xlrd = runPython(show +
                              "import xlrd,sys\n"
                              "s=xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
                              "for r in range(s.nrows): print(s.cell_type(r,0), show(s.cell_value(r,0)))\n",
                          {file.string()});
    ASSERT_EQ(xlrd.status, 0) << xlrd.output;
    // xlrd's cell types here: 2 number, 1 text, 4 boolean, 5 error. The error value 7 is the
    // #DIV/0! code set above.
    EXPECT_EQ(xlrd.output,
              "2 3.0\n"
              "1 xy*5000\n"
              "4 0\n"
              "5 7\n"
              "1 \u03b1\u03b2*3000\n"
              "1 ''\n");

    // Without soffice the rest is skipped after the xlrd checks have run.
    if (!haveProgram("soffice")) GTEST_SKIP() << "LibreOffice is missing";
    const fs::path xlsx = sofficeConvert(file, "xlsx", dir);
    ASSERT_FALSE(xlsx.empty()) << "LibreOffice did not open the workbook";
    // data_only makes openpyxl read the cached values the conversion saved, not the formulas.
    auto values = runPython(show +
                                "import openpyxl,sys\n"
                                "ws=openpyxl.load_workbook(sys.argv[1],data_only=True).active\n"
                                "for row in ws.iter_rows(min_col=1,max_col=1): print(show(row[0].value))\n",
                            {xlsx.string()});
    ASSERT_EQ(values.status, 0) << values.output;
    EXPECT_EQ(values.output,
              "3\n"
              "xy*5000\n"
              "0\n"  // LibreOffice keeps the boolean as the number 0
              "'#DIV/0!'\n"
              "\u03b1\u03b2*3000\n"
              "None\n");
}
