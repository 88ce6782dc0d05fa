// Files written by LibreOffice: the compound file opens, the workbook stream's
// BIFF records walk from BOF to the last EOF, its shared strings read, and saving the compound file
// again keeps every other stream byte for byte (checked with olefile).
#include "engine/xls/BiffRecords.h"
#include "engine/xls/SST.h"
#include "engine/xls/Xls.h"
#include "tests/support/TestSupport.h"
#include "tests/xls/XlsTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

using namespace tabulix;
using namespace ledgerline::test;
namespace fs = std::filesystem;

namespace {

// An .xls made by LibreOffice from a small CSV, or an empty path when the
// oracle is missing.
fs::path libreOfficeXls(const fs::path& dir) {
    fs::path csv = dir / "cells.csv";
    // LibreOffice reads a CSV as Latin-1 unless told otherwise.
    std::string text = "name,amount,note\n";
    for (int i = 0; i < 40; ++i)
        text += "item " + std::to_string(i) + "," + std::to_string(i * 1.5) + ",caf\xE9 " + std::to_string(i % 7) + "\n";
    writeFile(csv, text);
    return sofficeConvert(csv, "xls", dir);
}

// Every stream of a file as "path size md5" lines, sorted.
std::string streamDigests(const fs::path& file) {
    auto r = runPython(
        "import olefile,sys,hashlib\n"
        "o=olefile.OleFileIO(sys.argv[1])\n"
        "for e in sorted(o.listdir(streams=True, storages=False)):\n"
        "    n='/'.join(e); d=o.openstream(n).read()\n"
        "    print(repr(n), len(d), hashlib.md5(d).hexdigest())\n",
        {file.string()});
    EXPECT_EQ(r.status, 0) << r.output;
    return r.output;
}

}  // namespace

TEST(Interop, LibreOfficeXlsOpensWalksAndResaves) {
    if (!haveProgram("soffice")) GTEST_SKIP() << "LibreOffice is missing";
    if (!haveProgram(systemPython())) GTEST_SKIP() << "no /usr/bin/python3";
    fs::path dir = scratchDir();
    fs::path original = libreOfficeXls(dir);
    ASSERT_FALSE(original.empty()) << "conversion failed";

    LoadedXls loaded(readFile(original));
    loaded.load();
    Xls& xls = loaded.xls;

    // Walk the records: substreams open with BOF and close with EOF.
    std::map<uint16_t, int> seen;
    MemoryPool pool;
    SST sst(pool);
    int depth = 0, substreams = 0;
    bool sawEnd = false;
    std::string workbook;
    while (!xls.eof() && !sawEnd) {
        uint16_t id = 0, size = 0;
        ASSERT_EQ(xls.readRaw16(id), 2u);
        ASSERT_EQ(xls.readRaw16(size), 2u);
        ASSERT_NE(id, 0) << "record id 0 inside the stream";
        ++seen[id];
        if (id == Bof::id) {
            Bof bof;
            ASSERT_EQ(bof.read(xls, size), size);
            EXPECT_EQ(bof.vers, 0x0600);
            if (substreams == 0) {
                EXPECT_EQ(bof.type(), Bof::globals);
            }
            ++depth, ++substreams;
            continue;
        }
        if (id == SST::id) {
            sst.read(xls, size, pool);
            continue;
        }
        std::string data(size, '\0');
        ASSERT_EQ(xls.readRaw(data.data(), size), size);
        if (id == 0x000A && --depth == 0 && substreams >= 2) sawEnd = xls.peekRecordId() != Bof::id;
    }
    EXPECT_TRUE(sawEnd);
    EXPECT_GE(substreams, 2);
    EXPECT_EQ(seen[0x00FC], 1) << "one SST";
    EXPECT_GE(seen[0x00FD], 40) << "LABELSST cells";
    std::vector<std::u16string> texts;
    for (uint32_t i = 0; i < sst.strMap.size(); ++i) texts.emplace_back(sst.get(i));
    EXPECT_NE(std::find(texts.begin(), texts.end(), u"item 7"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), u"caf\u00e9 3"), texts.end());
    EXPECT_GE(sst.total, 80u);

    // Save the compound file again around the same workbook bytes.
    xls.read(xls.workbookEntry());
    workbook = loaded.readAll();
    xls.loadOtherStreams();
    FileSink sink((dir / "resaved.xls").string());
    xls.reset(false);
    xls.attach(sink);
    xls.writeEmptySector();
    xls.write(workbook.data(), workbook.size());
    xls.close();
    sink.commit();

    std::string before = streamDigests(original), after = streamDigests(dir / "resaved.xls");
    EXPECT_EQ(after, before);
    EXPECT_NE(before.find("SummaryInformation"), std::string::npos) << before;
}
