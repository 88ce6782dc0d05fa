// Comments and tables in books of openpyxl, libxlsxwriter and LibreOffice read
// here, and such books saved unchanged keep those parts; the same parts moved
// into the strict namespaces read alike and are written back as read.
#include "engine/CellRef.h"
#include "engine/xlsx/Comments.h"
#include "engine/xlsx/Table.h"
#include "tests/support/TestSupport.h"
#include "tests/xlsxcells/SheetTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

using namespace tabulix;
using namespace ledgerline::test;
namespace fs = std::filesystem;

namespace {

// Fixture for the comments and tables tests. SetUp regenerates the books before each test, and
// `made` keeps what the generators printed so that a failed load in open() shows it.
class PartsInterop : public ::testing::Test {
protected:
    // The openpyxl books and the libxlsxwriter book, in the test's own
    // scratch folder (cheap to make; LibreOffice runs in one test only).
    void SetUp() override {
        dir = scratchDir();
        // The script receives the scratch folder as its only argument and writes its books there.
        // Its output starts `made` afresh on each SetUp.
        made = runPython(readFile(fs::path(PARTS_SCRIPTS) / "make_parts_books.py"), {dir.string()}).output;
        // Appended, not assigned, so the output of both generators appears together in load
        // failure messages.
        made += run({PARTS_FIXTURE_WRITER, (dir / "libxlsxwriter.xlsx").string()}).output;
    }

    // Uses EXPECT rather than ASSERT, so the book is returned even when loading fails. The caller
    // owns it through the unique_ptr.
    static std::unique_ptr<XMLBook> open(const fs::path& file) {
        auto book = std::make_unique<XMLBook>();
        EXPECT_TRUE(book->load(file.u16string().c_str(), nullptr)) << file << ": " << book->errorMessage() << made;
        return book;
    }

    // Static members so that the static open() can reach `made`. SetUp overwrites both for every
    // test.
    static inline fs::path dir;
    static inline std::string made;
};

// One table as ISheet::table reports it. The fields are in the order of table()'s out-parameters,
// so braced lists such as {u"Sales", 1, 9, 1, 3, 1, 0} read as name, first and last row, first and
// last column, header rows, totals rows.
struct TableSeen {
    std::u16string name;
    int rowFirst, rowLast, colFirst, colLast, header, totals;
    bool operator==(const TableSeen&) const = default;
};

// Stops at the first null name. A table that fails to read therefore shortens the list, and the
// comparison with the expected list reports it.
std::vector<TableSeen> tablesOf(ISheet& sheet) {
    std::vector<TableSeen> out;
    for (int i = 0; i < sheet.tableSize(); ++i) {
        // Value-initialised so every int is defined even if table() leaves one unwritten.
        TableSeen t{};
        const char16_t* name = sheet.table(i, &t.rowFirst, &t.rowLast, &t.colFirst, &t.colLast, &t.header, &t.totals);
        if (!name) break;
        t.name = name;
        out.push_back(t);
    }
    return out;
}

// A std::u16string cannot be built from a null pointer, so null becomes the visible marker
// "<null>". EXPECT_EQ can then compare and print it.
std::u16string commentOf(ISheet& sheet, int row, int col) {
    const char16_t* text = sheet.readComment(row, col);
    return text ? text : u"<null>";
}

// Comments, tables and drawings of a book we read and save unchanged are
// equal to the source's under canonical XML (booleans written "true" and
// "false" where the source wrote "1" and "0"; texts with spaces at their ends
// marked to keep them).
void expectPartsKept(XMLBook& book, const fs::path& source, const fs::path& saved) {
    // Takes the parts under xl/comments, xl/tables/ and xl/drawings/ from both packages, with any
    // leading '/' removed from their names. XML parts are compared after dropping
    // xml:space="preserve", mapping every "1"/"0" attribute to "true"/"false" and stripping
    // whitespace around text; other parts are compared byte for byte. It prints "ok" only if the
    // source has at least one such part and none differ.
    static const char* compare = R"PY(
import sys, zipfile, xml.etree.ElementTree as ET
BOOL = {'1': 'true', '0': 'false'}
SPACE = '{http://www.w3.org/XML/1998/namespace}space'
def canonical(data):
    root = ET.fromstring(data)
    for e in root.iter():
        if e.attrib.get(SPACE) == 'preserve':
            del e.attrib[SPACE]
        for k, v in e.attrib.items():
            e.attrib[k] = BOOL.get(v, v)
    return ET.canonicalize(ET.tostring(root), strip_text=True)
def parts(path):
    with zipfile.ZipFile(path) as z:
        return {n.lstrip('/'): z.read(n) for n in z.namelist()
                if n.startswith(('xl/comments', 'xl/tables/', 'xl/drawings/')) and not n.endswith('/')}
a, b = parts(sys.argv[1]), parts(sys.argv[2])
bad = []
if sorted(a) != sorted(b):
    bad.append('names %s %s' % (sorted(a), sorted(b)))
for n in a:
    if n in b and n.endswith('.xml') and canonical(a[n]) != canonical(b[n]):
        bad.append(n)
    if n in b and not n.endswith('.xml') and a[n] != b[n]:
        bad.append(n)
print('ok' if a and not bad else 'differ: %s %d' % (bad, len(a)))
)PY";
    // ASSERT in a void helper returns at once, so the comparison never runs on a file that was not
    // saved.
    ASSERT_TRUE(book.save(saved.u16string().c_str(), false)) << book.errorMessage();
    auto result = runPython(compare, {source.string(), saved.string()});
    // Any other output lists the differing part names and the source's part count.
    EXPECT_EQ(result.output, "ok\n") << source;
}

// Both openpyxl books hold the same tables. runs.xlsx stores its comments with CRLF line ends and
// a name run, and these must come back unchanged.
TEST_F(PartsInterop, OpenpyxlBooks) {
    struct Case {
        const char* file;
        std::u16string b3, c5;
        int tableSize;
    } cases[] = {
        {"openpyxl.xlsx", u"Author:\nnote", u"check total", 2},
        {"runs.xlsx", u"Author:\r\nnote", u"Ann:\r\n check total", 3},
    };
    for (const auto& c : cases) {
        auto book = open(dir / c.file);
        ISheet* data = book->getSheet(0);
        ASSERT_NE(data, nullptr) << c.file;
        // Rows and columns are zero-based: (2, 1) is B3 and (4, 2) is C5, as the case fields are
        // named.
        EXPECT_EQ(commentOf(*data, 2, 1), c.b3) << c.file;
        EXPECT_EQ(commentOf(*data, 4, 2), c.c5) << c.file;
        // A cell without a comment on a sheet that has comments reads as an empty string with no
        // error. Contrast the bare sheet below.
        EXPECT_EQ(commentOf(*data, 0, 0), u"") << c.file;
        EXPECT_STREQ(book->errorMessage(), "ok");
        EXPECT_EQ(data->tableSize(), c.tableSize) << c.file;
        // Sales covers rows 1-9 and columns 1-3 (B2:D10) with a header and no totals. Sums covers
        // F2:G6 with both a header and a totals row.
        std::vector<TableSeen> want = {{u"Sales", 1, 9, 1, 3, 1, 0}, {u"Sums", 1, 5, 5, 6, 1, 1}};
        EXPECT_EQ(tablesOf(*data), want) << c.file;
        // Index 2 is past the two listed tables. The out-parameters may all be null here.
        EXPECT_EQ(data->table(2, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), nullptr);
        EXPECT_STREQ(book->errorMessage(), "index is out of range");

        // The second sheet has no comments and no tables. Reading a comment there yields null and
        // sets an error, unlike cell A1 of the first sheet.
        ISheet* bare = book->getSheet(1);
        ASSERT_NE(bare, nullptr);
        EXPECT_EQ(bare->readComment(0, 0), nullptr);
        EXPECT_STREQ(book->errorMessage(), "error in readComment");
        EXPECT_EQ(bare->tableSize(), 0);
    }
}

// Books written by libxlsxwriter: (6, 3) is D7, whose comment spans two lines, and C7 has none.
// The Totals table is B10:D14 with a header and a totals row.
TEST_F(PartsInterop, LibxlsxwriterBook) {
    auto book = open(dir / "libxlsxwriter.xlsx");
    ISheet* sheet = book->getSheet(0);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(commentOf(*sheet, 2, 1), u"first note");
    EXPECT_EQ(commentOf(*sheet, 6, 3), u"second\nline");
    EXPECT_EQ(commentOf(*sheet, 6, 2), u"");
    std::vector<TableSeen> want = {{u"Totals", 9, 13, 1, 3, 1, 1}};
    EXPECT_EQ(tablesOf(*sheet), want);
}

// LibreOffice rewrites openpyxl.xlsx. The comments and tables must still read as in the source,
// and the rewritten book, saved unchanged, must keep those parts.
TEST_F(PartsInterop, LibreOfficeReExport) {
    fs::create_directories(dir / "lo");
    // at(0) throws if no file came back, instead of indexing an empty vector.
    fs::path file = sofficeConvertAll({dir / "openpyxl.xlsx"}, "xlsx", dir / "lo").at(0);
    ASSERT_TRUE(fs::exists(file)) << "LibreOffice did not convert";
    auto book = open(file);
    ISheet* data = book->getSheet(0);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(commentOf(*data, 2, 1), u"Author:\nnote");
    EXPECT_EQ(commentOf(*data, 4, 2), u"check total");
    std::vector<TableSeen> want = {{u"Sales", 1, 9, 1, 3, 1, 0}, {u"Sums", 1, 5, 5, 6, 1, 1}};
    EXPECT_EQ(tablesOf(*data), want);
    expectPartsKept(*book, file, dir / "saved-lo.xlsx");
}

// runs.xlsx is not part of this round trip.
TEST_F(PartsInterop, SavedUnchangedKeepsTheParts) {
    for (const char* file : {"openpyxl.xlsx", "libxlsxwriter.xlsx"})
        expectPartsKept(*open(dir / file), dir / file, dir / (std::string("saved-") + file));
}

// Each comments and table part of the books, as read and moved into the
// strict namespaces (interop.py's rewrite): "<kind> <n>" per part, the parts
// in DIR/<n>-t.xml and DIR/<n>-s.xml. With "compare", each DIR/<n>-w.xml (the
// strict part as written here) is compared with DIR/<n>-s.xml.
const char* strictParts = R"PY(
import sys, zipfile
sys.path.insert(0, sys.argv[1])
import interop
command, out = sys.argv[2], sys.argv[3]
if command == 'compare':
    for line in sys.argv[4:]:
        kind, n = line.split()
        problems = []
        interop.compare(interop.canonical('%s/%s-s.xml' % (out, n)), interop.canonical('%s/%s-w.xml' % (out, n)),
                        '', problems, interop.part_dropper(kind))
        for p in problems:
            print(n, p)
    sys.exit(0)
n = 0
for book in sys.argv[4:]:
    with zipfile.ZipFile(book) as z:
        for name in sorted(z.namelist()):
            kind = 'comments' if name.startswith('xl/comments') else 'table' if name.startswith('xl/tables/') else None
            if kind is None or not name.endswith('.xml'):
                continue
            data = z.read(name)
            for suffix, part in (('t', data), ('s', interop.strict_uris(data))):
                with open('%s/%d-%s.xml' % (out, n, suffix), 'wb') as f:
                    f.write(part)
            print(kind, n)
            n += 1
)PY";

// The extract run writes the transitional and strict copies of each part, numbered across all
// three books, and prints "kind n" per part. Each pair is read here and checked to agree, and the
// strict reading is written back to n-w.xml. The compare run then checks n-w.xml against n-s.xml.
TEST_F(PartsInterop, StrictEditionsOfTheParts) {
    fs::path parts = dir / "strict-parts";
    fs::create_directories(parts);
    fs::path scripts = sourceDir() / "tests/ooxml";
    CommandResult listed = runPython(strictParts, {scripts.string(), "extract", parts.string(),
                                                   (dir / "openpyxl.xlsx").string(), (dir / "runs.xlsx").string(),
                                                   (dir / "libxlsxwriter.xlsx").string()});
    // A failed extraction would make the loop below check nothing, so it stops the test.
    ASSERT_EQ(listed.status, 0) << listed.output;
    std::vector<std::string> written;
    int comments = 0, tables = 0;
    std::istringstream lines(listed.output);
    // Reads "kind n" pairs until the output runs out.
    for (std::string kind, n; lines >> kind >> n;) {
        std::string transitional = readFile(parts / (n + "-t.xml")), strict = readFile(parts / (n + "-s.xml"));
        // Confirms the rewrite really moved the part into the strict main namespace. Otherwise
        // both readings would see the same transitional text.
        ASSERT_NE(strict.find("http://purl.oclc.org/ooxml/spreadsheetml/main"), std::string::npos) << n;
        std::string out;
        if (kind == "table") {
            // Tables need separate transitional and strict classes, while one Comments class reads
            // both editions.
            Table t(transitional.data(), transitional.size());
            StrictTable s(strict.data(), strict.size());
            EXPECT_EQ(s.name(), t.name()) << n;
            EXPECT_EQ(s.ref(), t.ref()) << n;
            EXPECT_EQ(s.headerRowCount(), t.headerRowCount()) << n;
            EXPECT_EQ(s.totalsRowCount(), t.totalsRowCount()) << n;
            out = savedText(s);
            ++tables;
        } else {
            Comments t(transitional.data(), transitional.size());
            Comments s(strict.data(), strict.size());
            // std::as_const selects root()'s const overload, so looking up the comment list only
            // reads the transitional part.
            const auto* list = std::as_const(t.root()).get_commentList();
            ASSERT_NE(list, nullptr) << n;
            for (size_t i = 0; i < list->size_comment(); ++i) {
                int row = -1, col = -1;
                // Turns each comment's cell reference into the row and column that text() takes.
                parseCellRef(list->get_comment(i).get_ref(), &row, &col);
                // Checked as non-empty so that two empty results cannot pass the equality below.
                EXPECT_FALSE(s.text(row, col).empty()) << n;
                EXPECT_EQ(s.text(row, col), t.text(row, col)) << n;
            }
            out = savedText(s);
            ++comments;
        }
        // Compare mode reads this file as n-w.xml.
        writeFile(parts / (n + "-w.xml"), out);
        written.push_back(kind + " " + n);
    }
    // openpyxl's two books with a comments part and two tables each, libxlsxwriter's with one of each.
    EXPECT_EQ(comments, 3);
    EXPECT_EQ(tables, 5);
    // Compare mode prints one line per problem, so empty output with status 0 means every written
    // strict part matched its source.
    std::vector<std::string> args{scripts.string(), "compare", parts.string()};
    args.insert(args.end(), written.begin(), written.end());
    CommandResult compared = runPython(strictParts, args);
    EXPECT_EQ(compared.status, 0);
    EXPECT_EQ(compared.output, "");
}

}  // namespace
