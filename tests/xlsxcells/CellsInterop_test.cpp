// Open XML cells against other tools: openpyxl reads the values, formats and
// formulas we write, LibreOffice (and Gnumeric) recompute our formulas, and we
// read books made by openpyxl, libxlsxwriter and LibreOffice as openpyxl reads
// them.
#include "SheetTestSupport.h"

#include "engine/NumberText.h"
#include "tests/support/TestSupport.h"

#include <cstdio>
#include <fstream>
#include <sstream>

using namespace tabulix;
using namespace ledgerline::test;
namespace fs = std::filesystem;

namespace {

// Turns UTF-16 into UTF-8 so the dump holds the same bytes Python decodes. A high surrogate with a
// unit after it is merged with that unit. For example, D83D DE00 gives 0x10000 + (0x3D << 10) +
// 0x200 = 0x1F600, written as four bytes.
std::string utf8(const std::u16string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        // Picks the 1-, 2-, 3- or 4-byte form by code point range. The lead byte carries the
        // length marker, and each following byte carries 6 bits under 0x80.
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Writes two lowercase hex digits per byte. A value holding spaces, tabs or newlines then stays
// one field of a dump line, and the script splits it back with bytes.fromhex.
std::string hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

std::string numberText(double v) {
    char buffer[40];
    // %.17g is enough digits to read a double back to the same bits, and the script formats
    // openpyxl's numbers the same way. For example, 0.1 becomes "0.10000000000000001". The longest
    // output, about 24 characters, fits the 40-byte buffer.
    std::snprintf(buffer, sizeof buffer, "%.17g", v);
    return buffer;
}

// The book as we read it: one line per cell, "sheet row col kind hexvalue".
std::string dumpBook(XMLBook& book) {
    std::ostringstream out;
    for (int s = 0; s < book.sheetCount(); ++s) {
        // Only worksheets are dumped. The script likewise walks only openpyxl's worksheets.
        if (book.sheetType(s) != SheetTypeSheet) continue;
        ISheet* sheet = book.getSheet(s);
        if (!sheet) continue;
        // The loops stop before lastRow and lastCol and use 0-based indexes. The script subtracts
        // 1 from openpyxl's 1-based row and column to match.
        for (int r = sheet->firstRow(); r < sheet->lastRow(); ++r)
            for (int c = sheet->firstCol(); c < sheet->lastCol(); ++c) {
                auto [kind, value] = [&]() -> std::pair<char, std::string> {
                    // Formulas are checked before the cell type, so a formula cell is dumped as
                    // its text with a leading "=", as openpyxl gives a formula's value, and not as
                    // its cached result.
                    if (sheet->isFormula(r, c)) {
                        std::string text(1, '=');
                        text.append(utf8(sheet->readFormula(r, c, nullptr)));
                        return {'f', text};
                    }
                    switch (sheet->cellType(r, c)) {
                    // Dates are plain numbers here. The script accepts openpyxl's datetime for a
                    // number when the two differ by less than 1e-8 of a day.
                    case TypeNumber: return {'n', numberText(sheet->readNumber(r, c, nullptr))};
                    case TypeString: return {'s', utf8(sheet->readString(r, c, nullptr))};
                    case TypeBoolean: return {'b', std::string(1, sheet->readBool(r, c, nullptr) ? '1' : '0')};
                    case TypeError: {
                        // Maps each error code to the text openpyxl reports as an error cell's
                        // value. A code not listed is dumped as kind '?', which never matches.
                        static const std::pair<CellError, const char*> texts[] = {
                            {TypeErrorNull, "#NULL!"}, {TypeErrorDivByZero, "#DIV/0!"}, {TypeErrorValue, "#VALUE!"},
                            {TypeErrorRef, "#REF!"},   {TypeErrorName, "#NAME?"},      {TypeErrorNum, "#NUM!"},
                            {TypeErrorNA, "#N/A"}};
                        CellError e = sheet->readError(r, c);
                        for (const auto& [code, text] : texts)
                            if (code == e) return {'e', std::string(text)};
                        return {'?', std::string()};
                    }
                    // Blank and empty cells give kind '\0' and are skipped, just as the script
                    // skips cells whose value is None.
                    default: return {'\0', std::string()};
                    }
                }();
                if (kind == '\0') continue;
                out << s << ' ' << r << ' ' << c << ' ' << kind << ' ' << hex(value) << '\n';
            }
    }
    return out.str();
}

// Compares a dump of ours with what openpyxl reads from the same file.
const char* compareScript = R"PY(
import sys, openpyxl, datetime
from openpyxl.utils.datetime import to_excel
path, dump = sys.argv[1], sys.argv[2]
ours = {}
for line in open(dump):
    s, r, c, kind, value = line.split()
    ours[(int(s), int(r), int(c))] = (kind, bytes.fromhex(value).decode("utf-8"))
theirs = {}
wb = openpyxl.load_workbook(path)
for s, ws in enumerate(wb.worksheets):
    for row in ws.iter_rows():
        for cell in row:
            v = cell.value
            if v is None:
                continue
            if isinstance(v, bool):
                kind, text = "b", "1" if v else "0"
            elif isinstance(v, (int, float)):
                kind, text = "n", "%.17g" % float(v)
            elif isinstance(v, (datetime.datetime, datetime.date, datetime.time)):
                # openpyxl turns date cells into datetimes, rounded to microseconds.
                kind, text = "d", float(to_excel(v))
            elif cell.data_type == "f":
                kind, text = "f", str(v)
            elif cell.data_type == "e":
                kind, text = "e", v
            else:
                kind, text = "s", v
            theirs[(s, cell.row - 1, cell.column - 1)] = (kind, text)
problems = []
for key in sorted(set(ours) | set(theirs)):
    mine, other = ours.get(key), theirs.get(key)
    if mine and other and other[0] == "d" and mine[0] == "n" and abs(float(mine[1]) - other[1]) < 1e-8:
        continue
    if mine != other:
        problems.append("%s: ours %r, openpyxl %r" % (key, ours.get(key), theirs.get(key)))
print("\n".join(problems[:20]) if problems else "same", len(theirs))
)PY";

void expectSameAsOpenpyxl(const fs::path& file) {
    XMLBook book;
    book.setLocale("C");
    std::u16string path = std::u16string(file.u16string());
    ASSERT_TRUE(book.load(path.c_str(), nullptr)) << file << ": " << book.errorMessage();
    fs::path dump = file;
    // The dump is written next to the book, with ".dump" appended to the book's file name.
    dump += ".dump";
    writeFile(dump, dumpBook(book));
    auto result = runPython(compareScript, {file.string(), dump.string()});
    // The script prints "same" and then the count of openpyxl's cells, or up to 20 differing
    // cells. Only the first four characters are compared, so the count does not matter.
    EXPECT_EQ(result.output.substr(0, 4), "same") << file << "\n" << result.output;
}

TEST(CellsInterop, OursReadByOpenpyxlAndRecomputedByLibreOffice) {
    XMLBook book;
    book.setLocale("C");
    ISheet* sheet = book.addSheet(u"Cells", nullptr);
    ASSERT_NE(sheet, nullptr);
    // Values.
    const double numbers[] = {0.1, -0.0, 1e308, 5e-324, 123456.789};
    for (int i = 0; i < 5; ++i) sheet->writeNumber(i, 0, numbers[i], nullptr);
    // The texts cover a character outside the BMP (a surrogate pair), a tab, a newline, a literal
    // "_x0041_" that must be escaped on save, and 32767 characters. The script expects each of
    // them back whole.
    const std::u16string texts[] = {u"gr\u00fc\u00dfe \u65e5\u672c \U0001F600", u"tab\there", u"line\nfeed",
                                    u"_x0041_", std::u16string(32767, u'z')};
    for (int i = 0; i < 5; ++i) sheet->writeString(i, 1, texts[i].c_str(), nullptr, TypeString);
    sheet->writeBool(0, 2, true, nullptr, TypeErrorNone);
    sheet->writeBool(1, 2, false, nullptr, TypeErrorNone);
    sheet->writeError(2, 2, TypeErrorDivByZero, nullptr);
    sheet->writeError(3, 2, TypeErrorNA, nullptr);
    // Formats.
    IFormat* money = book.addFormat(nullptr);
    // openpyxl must report this custom format as the exact text '#,##0.00 "EUR"'.
    money->setNumFormat(book.addCustomNumFormat(u"#,##0.00 \"EUR\""));
    IFormat* date = book.addFormat(nullptr);
    // Built-in format 14 is a date format, which the script checks through is_date.
    date->setNumFormat(14);
    IFont* font = book.addFont(nullptr);
    font->setBold(true);
    font->setItalic(true);
    font->setSize(14);
    // Without RGB mode, Color(10) is an indexed color. The script expects font color index 10.
    font->setColor(Color(10));
    font->setUnderline(UnderlineDouble);
    font->setScript(ScriptSub);
    font->setName(u"Arial");
    IFormat* styled = book.addFormat(nullptr);
    styled->setFont(font);
    styled->setFillPattern(FillPatternSolid);
    styled->setPatternForegroundColor(Color(13));
    styled->setBorderLeft(BorderStyleThin);
    styled->setBorderRight(BorderStyleMedium);
    styled->setBorderTop(BorderStyleDashed);
    styled->setBorderBottom(BorderStyleDouble);
    styled->setBorderBottomColor(Color(12));
    styled->setBorderDiagonal(BorderDiagonalBoth);
    styled->setBorderDiagonalStyle(BorderStyleThin);
    styled->setAlignH(AlignHCenter);
    styled->setAlignV(AlignVTop);
    styled->setWrap(true);
    styled->setRotation(45);
    styled->setIndent(2);
    styled->setLocked(false);
    styled->setHidden(true);
    // In RGB mode, colors built while the mode is on are saved as RGB values, such as FF123456 for
    // Color(0x123456). The mode is turned off again before the later writes.
    book.setRgbMode(true);
    IFormat* rgb = book.addFormat(nullptr);
    rgb->setFillPattern(FillPatternGray25);
    rgb->setPatternForegroundColor(Color(0x123456));
    rgb->setBorderTop(BorderStyleThick);
    rgb->setBorderTopColor(Color(0xABCDEF));
    book.setRgbMode(false);
    sheet->writeNumber(0, 3, 1234.5, money);
    sheet->writeNumber(1, 3, 45000, date);
    sheet->writeString(2, 3, u"styled", styled, TypeString);
    // Blank cells that carry a format must still be saved. The script finds D4 with no value but a
    // solid fill, and D5 with the RGB fill and border.
    sheet->writeBlank(3, 3, styled);
    sheet->writeBlank(4, 3, rgb);
    // Formulas, without cached results: LibreOffice computes them.
    sheet->writeNumber(0, 5, 2, nullptr);
    sheet->writeNumber(1, 5, 3, nullptr);
    // The text is written with a leading "=" and ";" between arguments. The script expects
    // "=SUM(F1,F2)", so the "=" is not doubled and the separators become commas.
    sheet->writeFormula(0, 6, u"=SUM(F1;F2)", nullptr);
    // The ";" inside the string literal must stay, giving "big;ger" in openpyxl's reading and in
    // LibreOffice's result.
    sheet->writeFormula(1, 6, u"IF(F1>1;\"big;ger\";\"small\")", nullptr);
    // Inside an array constant, ";" separates rows and must stay. SUMPRODUCT of the four values
    // times ones is 10, which the CSV check looks for.
    sheet->writeFormula(2, 6, u"SUMPRODUCT({1,2;3,4},{1,1;1,1})", nullptr);
    // G4 depends on G1: 2 * 3 + 5 = 11. The recomputation must therefore follow references between
    // formulas.
    sheet->writeFormula(3, 6, u"F1*F2+G1", nullptr);
    sheet->writeFormula(4, 6, u"CONCATENATE(\"a\",\"b\")", nullptr);

    fs::path dir = scratchDir();
    fs::path file = dir / "ours.xlsx";
    std::u16string target = file.u16string();
    ASSERT_TRUE(book.save(target.c_str(), false)) << book.errorMessage();

    const char* check = R"PY(
import sys, openpyxl, struct
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb["Cells"]
problems = []
def expect(what, got, want):
    if got != want:
        problems.append("%s: %r, not %r" % (what, got, want))
bits = lambda v: struct.pack("<d", v)
for i, v in enumerate([0.1, 1e308, 5e-324, 123456.789]):
    expect("A%d" % (i + 2 if i else 1), bits(float(ws.cell(i + 2 if i else 1, 1).value)), bits(v))
# openpyxl reads "-0" as the integer 0.
expect("A2", ws["A2"].value, 0)
# openpyxl does not undo the escape of a literal "_x0041_"; the text is stored
# escaped as the format asks, and LibreOffice shows it below.
texts = ["gr\u00fc\u00dfe \u65e5\u672c \U0001F600", "tab\there", "line\nfeed", "_x005f_x0041_", "z" * 32767]
for i, t in enumerate(texts):
    expect("B%d" % (i + 1), ws.cell(i + 1, 2).value, t)
expect("C1", ws["C1"].value, True)
expect("C2", ws["C2"].value, False)
expect("C3", ws["C3"].value, "#DIV/0!")
expect("C4", ws["C4"].value, "#N/A")
expect("D1 format", ws["D1"].number_format, '#,##0.00 "EUR"')
expect("D2 date", ws["D2"].is_date, True)
s = ws["D3"]
expect("font", (s.font.b, s.font.i, s.font.sz, s.font.u, s.font.vertAlign, s.font.name, s.font.color.indexed),
       (True, True, 14.0, "double", "subscript", "Arial", 10))
expect("fill", (s.fill.patternType, s.fill.fgColor.indexed), ("solid", 13))
b = s.border
expect("borders", (b.left.style, b.right.style, b.top.style, b.bottom.style, b.bottom.color.indexed),
       ("thin", "medium", "dashed", "double", 12))
expect("diagonal", (b.diagonalUp, b.diagonalDown, b.diagonal.style), (True, True, "thin"))
a = s.alignment
expect("alignment", (a.horizontal, a.vertical, a.wrap_text, a.text_rotation, a.indent),
       ("center", "top", True, 45, 2))
expect("protection", (s.protection.locked, s.protection.hidden), (False, True))
expect("styled blank", (ws["D4"].value, ws["D4"].fill.patternType), (None, "solid"))
r = ws["D5"]
expect("rgb fill", (r.fill.patternType, r.fill.fgColor.rgb), ("lightGray", "FF123456"))
expect("rgb border", (r.border.top.style, r.border.top.color.rgb), ("thick", "FFABCDEF"))
expect("G1", ws["G1"].value, "=SUM(F1,F2)")
expect("G2", ws["G2"].value, '=IF(F1>1,"big;ger","small")')
expect("G3", ws["G3"].value, "=SUMPRODUCT({1,2;3,4},{1,1;1,1})")
expect("dimension", ws.dimensions, "A1:G5")
print("\n".join(problems) if problems else "same")
)PY";
    auto result = runPython(check, {file.string()});
    EXPECT_EQ(result.output, "same\n") << result.output;

    // LibreOffice recomputes the formulas (one start for every conversion here).
    fs::path csvDir = dir / "csv";
    fs::create_directories(csvDir);
    // All CSV files in csvDir are read together below, so the check does not depend on how
    // LibreOffice names them.
    auto converted = sofficeConvertAll({file}, "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true", csvDir);
    ASSERT_EQ(converted.size(), 1u);
    ASSERT_FALSE(converted[0].empty()) << "LibreOffice did not convert";
    std::string csv;
    for (const auto& entry : fs::directory_iterator(csvDir)) csv += readFile(entry.path());
    // Carriage returns are removed so the "\n" searches hold whatever line ends the converter
    // writes.
    std::erase(csv, '\r');
    // ",5\n" is G1 ending row 1, ",10\n" is G3 and ",11\n" is G4. LibreOffice shows the literal
    // "_x0041_", which openpyxl leaves escaped.
    for (const char* want : {",5\n", "\"big;ger\"", ",10\n", ",11\n", ",\"ab\"", "\"_x0041_\""})
        EXPECT_NE(csv.find(want), std::string::npos) << want << "\n" << csv.substr(0, 2000);
    // Gnumeric is checked only when ssconvert is installed. Its exit status is not asserted, but
    // its output is shown with any failure.
    if (haveProgram("ssconvert")) {
        fs::path gnumeric = dir / "gnumeric.csv";
        auto g = run({"ssconvert", "--export-type=Gnumeric_stf:stf_csv", file.string(), gnumeric.string()});
        std::string text = readFile(gnumeric);
        std::erase(text, '\r');
        for (const char* want : {",5\n", "big;ger", ",10\n", ",11\n", ",ab"})
            EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text.substr(0, 2000) << g.output;
    }
}

// Books written by other producers, some files made by hand, must read the same way openpyxl reads
// them.
TEST(CellsInterop, OthersBooksReadAsOpenpyxlReadsThem) {
    fs::path dir = scratchDir();
    // openpyxl: values, formulas, a shared-formula group and styles.
    const char* make = R"PY(
import sys, openpyxl
from openpyxl.styles import Font, PatternFill, Border, Side
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Data"
ws["A1"] = 0.1
ws["A2"] = -7
ws["B1"] = "text \u00e9 \u65e5"
ws["B2"] = "x" * 1000
ws["C1"] = True
ws["C2"] = False
ws["D1"] = "=SUM(A1:A2)"
ws["D2"] = '=IF(A1>0,"a,b","c")'
ws["E5"] = 1e-10
ws["E5"].font = Font(bold=True, color="FF0000")
ws["E5"].fill = PatternFill("solid", fgColor="00FF00")
ws["E5"].border = Border(left=Side(style="thin"))
ws2 = wb.create_sheet("Second")
for r in range(1, 30):
    ws2.cell(r, 1, r * 1.25)
    ws2.cell(r, 3, "row %d" % r)
wb.save(sys.argv[1])
)PY";
    fs::path fromOpenpyxl = dir / "openpyxl.xlsx";
    auto made = runPython(make, {fromOpenpyxl.string()});
    // Only the file's existence is asserted. The script's output is shown when the file is
    // missing.
    ASSERT_TRUE(fs::exists(fromOpenpyxl)) << made.output;

    // libxlsxwriter.
    fs::path fromLxw = dir / "libxlsxwriter.xlsx";
    // CELLS_FIXTURE_WRITER is run with the output path as its only argument.
    auto lxw = run({CELLS_FIXTURE_WRITER, fromLxw.string()});
    ASSERT_TRUE(fs::exists(fromLxw)) << lxw.output;

    // A shared-formula group written by hand, as Excel writes them.
    const char* shared = R"PY(
import sys, zipfile, openpyxl, io
wb = openpyxl.Workbook()
wb.active["A1"] = 1
buffer = io.BytesIO()
wb.save(buffer)
sheet = ('<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>'
         + "".join('<row r="%d"><c r="A%d"><v>%d</v></c>%s</row>' % (r, r, r,
             '<c r="B%d"><f t="shared" ref="B1:C4" si="0">A1*2+$A$1</f></c>' % r if r == 1 else
             '<c r="B%d"><f t="shared" si="0"/></c>' % r) for r in range(1, 5))
         + '</sheetData></worksheet>')
src = zipfile.ZipFile(buffer)
with zipfile.ZipFile(sys.argv[1], "w") as out:
    for item in src.infolist():
        data = src.read(item.filename)
        if item.filename == "xl/worksheets/sheet1.xml":
            data = sheet.encode()
        out.writestr(item, data)
)PY";
    fs::path sharedFile = dir / "shared.xlsx";
    auto sh = runPython(shared, {sharedFile.string()});
    ASSERT_TRUE(fs::exists(sharedFile)) << sh.output;

    // LibreOffice's own writing of the openpyxl book, in a folder of its own.
    fs::path loDir = dir / "libreoffice";
    fs::create_directories(loDir);
    // One path comes back per input. An empty path means LibreOffice did not write the book.
    auto back = sofficeConvertAll({fromOpenpyxl}, "xlsx", loDir);
    ASSERT_FALSE(back.empty() || back[0].empty());

    // Each of the four books is loaded, dumped and compared cell by cell with openpyxl's reading.
    for (const fs::path& file : {fromOpenpyxl, fromLxw, sharedFile, back[0]}) expectSameAsOpenpyxl(file);
}

}  // namespace
