// Books holding forms other programs write and open (object and control
// properties, security descriptors as elements, shared strings of a text and
// runs, phonetic readings as runs), in both editions: they load with their
// values and save, and openpyxl (LibreOffice for the strict edition) reads
// our save with the same values.
#include "engine/tabulix.h"
#include "tests/support/BookPtr.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tabulix;
using namespace ledgerline::test;
namespace fs = std::filesystem;

using ledgerline::test::BookPtr;

// Writes DIR/forms.xlsx and DIR/forms-strict.xlsx.
const char* const kMakeBooks = R"PY(
import sys, zipfile
out = sys.argv[1]
def book(path, strict):
    main = 'http://purl.oclc.org/ooxml/spreadsheetml/main' if strict else 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'
    rel = 'http://purl.oclc.org/ooxml/officeDocument/relationships' if strict else 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'
    xdr = 'http://purl.oclc.org/ooxml/drawingml/spreadsheetDrawing' if strict else 'http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing'
    doc = 'http://purl.oclc.org/ooxml/officeDocument/relationships/officeDocument' if strict else rel + '/officeDocument'
    rels = 'http://schemas.openxmlformats.org/package/2006/relationships'
    marker = lambda n: '<xdr:%s><xdr:col>1</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>1</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:%s>' % (n, n)
    anchor = '<anchor moveWithCells="1">' + marker('from') + marker('to') + '</anchor>'
    sheet = ('<worksheet xmlns="%s" xmlns:r="%s" xmlns:xdr="%s"><sheetData>'
             '<row r="1"><c r="A1" t="s"><v>0</v></c></row><row r="2"><c r="A2" t="s"><v>1</v></c></row>'
             '<row r="3"><c r="A3"><v>5</v></c></row></sheetData>'
             '<protectedRanges><protectedRange sqref="B1:B2" name="R"><securityDescriptor>O:WDG:WDD:(A;;CC;;;WD)</securityDescriptor></protectedRange></protectedRanges>'
             '<oleObjects><oleObject progId="Package" shapeId="1025"><objectPr defaultSize="0">' + anchor + '</objectPr></oleObject></oleObjects>'
             '<controls><control shapeId="1026" r:id="rId1" name="Button 1"><controlPr defaultSize="0" print="0">' + anchor + '</controlPr></control></controls>'
             '</worksheet>') % (main, rel, xdr)
    sst = ('<sst xmlns="%s" count="2" uniqueCount="2"><si><t>a</t><r><t>b</t></r></si>'
           '<si><t>k</t><rPh sb="0" eb="1"><r><t>K</t></r></rPh></si></sst>') % main
    wb = '<workbook xmlns="%s" xmlns:r="%s"%s><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>' % (
        main, rel, ' conformance="strict"' if strict else '')
    t = rel + '/'
    ctrl = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships/control'
    files = {
        '[Content_Types].xml': '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
            '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
            '<Default Extension="xml" ContentType="application/xml"/>'
            '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
            '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
            '<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>'
            '<Override PartName="/xl/activeX/activeX1.xml" ContentType="application/vnd.ms-office.activeX+xml"/></Types>',
        '_rels/.rels': '<Relationships xmlns="%s"><Relationship Id="rId1" Type="%s" Target="xl/workbook.xml"/></Relationships>' % (rels, doc),
        'xl/_rels/workbook.xml.rels': '<Relationships xmlns="%s"><Relationship Id="rId1" Type="%sworksheet" Target="worksheets/sheet1.xml"/>'
            '<Relationship Id="rId2" Type="%ssharedStrings" Target="sharedStrings.xml"/></Relationships>' % (rels, t, t),
        'xl/worksheets/_rels/sheet1.xml.rels': '<Relationships xmlns="%s"><Relationship Id="rId1" Type="%s" Target="../activeX/activeX1.xml"/></Relationships>' % (rels, ctrl),
        'xl/activeX/activeX1.xml': '<ax:ocx xmlns:ax="http://schemas.microsoft.com/office/2006/activeX" ax:classid="{D7053240-CE69-11CD-A777-00DD01143C57}" ax:persistence="persistPropertyBag"/>',
        'xl/workbook.xml': wb, 'xl/worksheets/sheet1.xml': sheet, 'xl/sharedStrings.xml': sst}
    with zipfile.ZipFile(path, 'w') as z:
        for name, text in files.items():
            z.writestr(name, text)
book(out + '/forms.xlsx', False)
book(out + '/forms-strict.xlsx', True)
)PY";

// Prints A1, A2 and A3 of the first sheet, one a line.
const char* const kReadCells = R"PY(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
for ref in ('A1', 'A2', 'A3'):
    print(ws[ref].value)
)PY";

// Fails naming the forms a saved package lacks.
const char* const kKeptForms = R"PY(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
text = ''.join(z.read(n).decode() for n in z.namelist() if n.endswith('.xml'))
forms = ['<objectPr defaultSize=', '<controlPr defaultSize=', '</anchor>',
         '<securityDescriptor>O:WDG:WDD:(A;;CC;;;WD)</securityDescriptor>', '<t>a</t><r><t>b</t></r>',
         '<rPh sb="0" eb="1"><r><t>K</t></r></rPh>']
missing = [f for f in forms if f not in text]
print(missing)
sys.exit(1 if missing else 0)
)PY";

// The values of A1, A2 and A3 as cellsOf reports them. Shared string 0 is the text "a" followed by
// a run "b", so it reads "ab". String 1 is "k" with a phonetic run "K" that is not part of the
// value. A3 holds the number 5.
const std::vector<std::string> kValues = {"ab", "k", "5"};

// Reads column A of the first sheet, rows 0 to 2. Without a sheet it returns an empty vector, so
// the comparison with kValues fails instead of crashing.
std::vector<std::string> cellsOf(IBook& book) {
    ISheet* sheet = book.getSheet(0);
    if (!sheet) return {};
    auto text = [&](int row) {
        // A cell with no string gives a null pointer, which becomes "(none)" so the mismatch shows
        // in the failure message. Each UTF-16 unit is narrowed to one char, which is enough for
        // the ASCII values compared here.
        const char16_t* s = sheet->readString(row, 0, nullptr);
        return s ? std::string(s, s + std::char_traits<char16_t>::length(s)) : std::string("(none)");
    };
    // The number is cut to an int so that 5.0 prints as "5", the same text openpyxl prints for A3.
    return {text(0), text(1), std::to_string(int(sheet->readNumber(2, 0, nullptr)))};
}

// Each book is loaded, saved and loaded again. The saved package is then checked for the original
// forms and read back by another program.
TEST(ProducerForms, BooksLoadSaveAndOthersReadOurSave) {
    fs::path dir = scratchDir();
    // The script writes forms.xlsx and forms-strict.xlsx into the scratch directory. A nonzero
    // status means Python failed, and its output says why.
    CommandResult made = runPython(kMakeBooks, {dir.string()});
    ASSERT_EQ(made.status, 0) << made.output;
    std::vector<fs::path> strictSaves;
    for (const char* name : {"forms", "forms-strict"}) {
        // Names the book in every failure below, since both editions run the same steps.
        SCOPED_TRACE(name);
        BookPtr book(createXlsxBook());
        ASSERT_TRUE(book->load((dir / (std::string(name) + ".xlsx")).u16string().c_str(), nullptr))
            << book->errorMessage();
        // The values must match right after loading and again after our own save is reloaded at
        // 194, so a form that breaks the save shows up as a changed value.
        EXPECT_EQ(cellsOf(*book), kValues);
        fs::path ours = dir / (std::string(name) + "-ours.xlsx");
        ASSERT_TRUE(book->save(ours.u16string().c_str(), false)) << book->errorMessage();
        BookPtr again(createXlsxBook());
        ASSERT_TRUE(again->load(ours.u16string().c_str(), nullptr)) << again->errorMessage();
        EXPECT_EQ(cellsOf(*again), kValues);
        // The forms are saved as read.
        CommandResult kept = runPython(kKeptForms, {ours.string()});
        // The script exits with 1 and prints the forms it found in no XML part of the package.
        EXPECT_EQ(kept.status, 0) << kept.output;
        // Only the transitional save goes to openpyxl. Strict saves are gathered for a single
        // LibreOffice run after the loop.
        if (std::string(name) == "forms") {
            CommandResult read = runPython(kReadCells, {ours.string()});
            ASSERT_EQ(read.status, 0) << read.output;
            // nonEmptyLines drops blank lines, so the three printed values line up with kValues.
            EXPECT_EQ(nonEmptyLines(read.output), kValues);
        } else {
            strictSaves.push_back(ours);
        }
    }
    // openpyxl does not read the strict edition: LibreOffice shows the values.
    if (!haveProgram("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
    // One path comes back per input, empty when LibreOffice could not convert that file. The CSV
    // lands in the scratch directory.
    auto csv = sofficeConvertAll(strictSaves, "csv", dir);
    ASSERT_EQ(csv.size(), 1u);
    ASSERT_FALSE(csv[0].empty()) << "LibreOffice did not open our strict book";
    // The strict book has one sheet with one filled column, so its CSV holds one value per line:
    // ab, k, 5.
    EXPECT_EQ(nonEmptyLines(readFile(csv[0])), kValues);
}

}  // namespace
