// The compound-file layer: the layout of new files, reading of files made by
// an independent builder (mini streams, 4096-byte sectors, kept streams),
// corrupt headers and tables, and saving to a path.
#include "engine/xls/Xls.h"
#include "tests/support/TestSupport.h"
#include "tests/xls/CfbBuilder.h"
#include "tests/xls/XlsTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

using namespace tabulix;
using namespace ledgerline::test;
namespace fs = std::filesystem;

namespace {

// Chain markers of the compound-file format: end of chain, free, FAT sector and DIFAT sector.
constexpr uint32_t END = 0xFFFFFFFE, FREE = 0xFFFFFFFF, FATS = 0xFFFFFFFD, DIFS = 0xFFFFFFFC;

// Deterministic bytes per seed. i * 131 alone repeats every 256 bytes, so a sector read from 512
// bytes off would match. The i / 251 term makes such offsets differ.
std::string pattern(size_t n, unsigned seed = 1) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = char((i * 131 + seed * 7 + i / 251) & 0xFF);
    return s;
}

// olefile's view of a file: "name size" per stream, sorted.
std::string olefileListing(const fs::path& file) {
    // Runs olefile under Debian's python3. A failing script fails the test through EXPECT_EQ, yet
    // its output is still returned for comparison.
    auto r = runPython(
        "import olefile,sys\n"
        "o=olefile.OleFileIO(sys.argv[1])\n"
        "for e in sorted(o.listdir()):\n"
        "    print('/'.join(e), o.get_size('/'.join(e)))\n",
        {file.string()});
    EXPECT_EQ(r.status, 0) << r.output;
    return r.output;
}

}  // namespace

TEST(CompoundFile, NewFileWithSmallWorkbookHasTheFixedLayout) {
    const std::string file = saveNew(pattern(100));
    // 13 sectors of 512 bytes. The 100-byte workbook is stored as 4096 bytes, at the mini cutoff,
    // so it takes eight regular sectors, with sector n at (n + 1) * 512.
    ASSERT_EQ(file.size(), 6656u);  // header, 8 workbook, 3 FAT and 1 directory sectors

    EXPECT_EQ(get32(file, 44), 3u);     // FAT sectors
    EXPECT_EQ(get32(file, 48), 11u);    // first directory sector
    EXPECT_EQ(get32(file, 60), END);    // no mini FAT
    EXPECT_EQ(get32(file, 68), END);    // no DIFAT sector
    // No DIFAT sectors. The header's list names FAT sectors 8, 9 and 10, then free.
    EXPECT_EQ(get32(file, 72), 0u);
    EXPECT_EQ(get32(file, 76), 8u);
    EXPECT_EQ(get32(file, 80), 9u);
    EXPECT_EQ(get32(file, 84), 10u);
    EXPECT_EQ(get32(file, 88), FREE);

    // The first FAT sector is sector 8, at byte 9 * 512. Entries 0 to 7 chain the workbook, 8 to
    // 10 mark the FAT, and 11 ends the one-sector directory. The other 372 of the 384 entries are
    // free.
    const size_t fat = 9 * 512;
    for (uint32_t i = 0; i < 7; ++i) EXPECT_EQ(get32(file, fat + 4 * i), i + 1) << i;
    EXPECT_EQ(get32(file, fat + 28), END);
    for (uint32_t i = 8; i <= 10; ++i) EXPECT_EQ(get32(file, fat + 4 * i), FATS) << i;
    EXPECT_EQ(get32(file, fat + 44), END);
    for (uint32_t i = 12; i < 384; ++i) ASSERT_EQ(get32(file, fat + 4 * i), FREE) << i;

    // The directory is sector 11. name reads the low byte of each UTF-16 unit until a zero one,
    // which is enough for ASCII names.
    const size_t dir = 12 * 512;
    auto name = [&](size_t e) {
        std::string n;
        for (size_t k = 0; file[dir + e * 128 + 2 * k]; ++k) n += file[dir + e * 128 + 2 * k];
        return n;
    };
    EXPECT_EQ(name(0), "Root Entry");
    // Root: type 5, black, no siblings, child entry 1, and no mini stream (start END, size 0).
    EXPECT_EQ(file[dir + 66], 5);
    EXPECT_EQ(file[dir + 67], 1);
    EXPECT_EQ(get32(file, dir + 68), FREE);
    EXPECT_EQ(get32(file, dir + 72), FREE);
    EXPECT_EQ(get32(file, dir + 76), 1u);
    EXPECT_EQ(get32(file, dir + 116), END);
    EXPECT_EQ(get32(file, dir + 120), 0u);
    EXPECT_EQ(name(1), "Workbook");
    EXPECT_EQ(file[dir + 128 + 66], 2);
    // "Workbook" is 8 units, 9 with the NUL, 18 bytes.
    EXPECT_EQ(file[dir + 128 + 64], 18);  // name length in bytes with the NUL
    EXPECT_EQ(get32(file, dir + 128 + 76), FREE);
    EXPECT_EQ(get32(file, dir + 128 + 116), 0u);
    EXPECT_EQ(get32(file, dir + 128 + 120), 4096u);
    // Entries 2 and 3, the rest of the directory sector, are all zero.
    EXPECT_EQ(file.substr(dir + 256), std::string(256, '\0'));

    LoadedXls loaded(file);
    loaded.load();
    std::string stream = loaded.readAll();
    // The stream reads back at its stored size, padding included.
    EXPECT_EQ(stream, pattern(100) + std::string(3996, '\0'));
    EXPECT_TRUE(loaded.xls.eof());
}

TEST(CompoundFile, OlefileListsTheNewFile) {
    if (!haveProgram(systemPython())) GTEST_SKIP() << "no /usr/bin/python3";
    fs::path file = scratchDir() / "new.xls";
    writeFile(file, saveNew(pattern(100)));
    EXPECT_EQ(olefileListing(file), "Workbook 4096\n");
}

TEST(CompoundFile, FatSizeIsAFixedPoint) {
    // The usual estimate: small files keep three FAT sectors, and the first
    // DIFAT sector appears at 13,697 sectors.
    EXPECT_EQ(CompoundFile::tableSectors(9).fat, 3u);
    // Nine sectors, the first test's 8 workbook and 1 directory sectors, get three FAT sectors. Up
    // to 13696 the header's slots suffice; one more brings 110 FAT sectors and a DIFAT sector.
    EXPECT_EQ(CompoundFile::tableSectors(13696).difat, 0u);
    EXPECT_EQ(CompoundFile::tableSectors(13697).fat, 110u);
    EXPECT_EQ(CompoundFile::tableSectors(13697).difat, 1u);
    // Around 1,048,448 sectors the estimate alone was one FAT entry short.
    for (uint64_t sectors : {uint64_t(1), uint64_t(127), uint64_t(128), uint64_t(16256), uint64_t(1048320),
                             uint64_t(1048447), uint64_t(1048448), uint64_t(1048449), uint64_t(2096896),
                             uint64_t(8388480)}) {
        auto t = CompoundFile::tableSectors(sectors);
        // Two rules hold for any count. First, every sector, FAT and DIFAT sectors among them, has
        // an entry among the FAT's 128 per sector. Second, the header's 109 slots plus 127 per
        // DIFAT sector can list every FAT sector. At 13697: 13697 + 1 + 110 = 13808 <= 14080, and
        // 127 + 109 = 236 >= 110.
        EXPECT_LE(sectors + t.difat + t.fat, t.fat * 128) << sectors;
        EXPECT_GE(t.difat * 127 + 109, t.fat) << sectors;
    }
    // A sweep in steps of 97; ASSERT stops at the first count that breaks the first rule.
    for (uint64_t sectors = 1; sectors < 300000; sectors += 97) {
        auto t = CompoundFile::tableSectors(sectors);
        ASSERT_LE(sectors + t.difat + t.fat, t.fat * 128) << sectors;
    }
}

TEST(CompoundFile, LargeFileGetsADifatSector) {
    // 13,696 data sectors and one directory sector: 110 FAT sectors, one DIFAT.
    const std::string workbook = pattern(13696 * 512, 3);
    const std::string file = saveNew(workbook);
    // Data sectors are 0 to 13695; the DIFAT sector follows them, at sector 13696.
    const uint32_t data = 13696;
    EXPECT_EQ(get32(file, 44), 110u);
    EXPECT_EQ(get32(file, 68), data);
    EXPECT_EQ(get32(file, 72), 1u);
    EXPECT_EQ(get32(file, 76), data + 1);              // FAT sectors follow the DIFAT sector
    // The 109th header slot, the last, holds FAT sector data + 109, so the 110th has to go into
    // the DIFAT sector.
    EXPECT_EQ(get32(file, 76 + 4 * 108), data + 109);
    const size_t difat = size_t(data + 1) * 512;
    EXPECT_EQ(get32(file, difat), data + 110);          // the 110th FAT sector
    // The DIFAT sector's other 126 list slots are free. Its last four bytes, the link to a next
    // DIFAT sector, end the chain.
    for (int i = 1; i < 127; ++i) ASSERT_EQ(get32(file, difat + 4 * i), FREE);
    EXPECT_EQ(get32(file, difat + 508), END);
    // The first FAT sector is sector data + 1. It marks the DIFAT sector and ends the workbook's
    // chain at its last sector.
    const size_t fat = size_t(data + 2) * 512;
    EXPECT_EQ(get32(file, fat + 4 * data), DIFS);
    EXPECT_EQ(get32(file, fat + 4 * (data - 1)), END);

    LoadedXls loaded(file);
    loaded.load();
    EXPECT_EQ(loaded.readAll(), workbook);

    // Without python3 the olefile check is skipped quietly, after the rest has run.
    if (!haveProgram(systemPython())) return;
    fs::path path = scratchDir() / "large.xls";
    writeFile(path, file);
    EXPECT_EQ(olefileListing(path), "Workbook " + std::to_string(workbook.size()) + "\n");
}

TEST(CompoundFile, StreamsAreFoundByName) {
    struct Case {
        std::u16string name;
        std::string expected;  // error text, or "" when it opens
        bool encrypted;
    } cases[] = {
        {u"Workbook", "", false},
        {u"WORKBOOK", "", false},
        {u"Book", "", false},
        {u"EncryptionInfo", "", true},
        {u"Workbook2", "Xls::read(): no Workbook stream", false},
    };
    // Each file holds a 70-byte mini stream "Other" beside a 5000-byte regular stream under the
    // name tried. Names match regardless of case, "Book" is taken too, and "EncryptionInfo" opens
    // but reports the book encrypted. Only "Workbook2" is refused.
    for (const auto& c : cases) {
        LoadedXls loaded(buildCfb({{u"Other", pattern(70)}, {c.name, pattern(5000, 2)}}));
        EXPECT_EQ(errorOf([&] { loaded.load(); }), c.expected);
        if (!c.expected.empty()) continue;
        EXPECT_EQ(loaded.xls.encrypted(), c.encrypted);
        EXPECT_EQ(loaded.readAll(), pattern(5000, 2));
    }
}

TEST(CompoundFile, SmallStreamsAreReadThroughTheMiniStream) {
    for (unsigned shift : {9u, 12u}) {
        // 1, 64 and 4095 bytes go through the mini stream, 4096 and 70000 through regular sectors,
        // at 512- and 4096-byte sectors. The seed is the size, so no two workbooks match.
        for (size_t size : {size_t(1), size_t(64), size_t(4095), size_t(4096), size_t(70000)}) {
            const std::string workbook = pattern(size, unsigned(size));
            LoadedXls loaded(buildCfb({{u"\x05SummaryInformation", pattern(200)}, {u"Workbook", workbook}}, shift));
            loaded.load();
            EXPECT_EQ(loaded.xls.sectorSize(), 1u << shift);
            EXPECT_EQ(loaded.readAll(), workbook) << "shift " << shift << " size " << size;
            EXPECT_TRUE(loaded.xls.eof());
            char more;
            EXPECT_EQ(loaded.xls.readRaw(&more, 1), 0u);  // never past the stream's size
        }
    }
}

// A file whose Workbook stream's sectors lie as given: sector i of the
// stream at sector at(i, count) of the file (at(0, count) must be 0), the
// chain following them.
std::string scatteredWorkbook(const std::string& workbook, const std::function<uint32_t(uint32_t, uint32_t)>& at) {
    // buildCfb places a single stream of at least 4096 bytes first, so with 512-byte sectors it
    // fills sectors 0 to count - 1. at must permute those numbers, so other sectors stay untouched
    // and every chain entry is rewritten.
    std::string file = buildCfb({{u"Workbook", workbook}});
    const uint32_t count = uint32_t((workbook.size() + 511) / 512);  // first in the file: sectors 0..count-1
    // Header slot 76 names the first FAT sector. buildCfb writes FAT sectors consecutively, so fat
    // + 4 * n reaches entry n across them.
    const size_t fat = size_t(get32(file, 76) + 1) * 512;
    std::string moved = file;
    for (uint32_t i = 0; i < count; ++i) {
        // Sector i is copied from the unmodified file, so earlier moves can't clobber a sector not
        // yet copied.
        moved.replace(size_t(at(i, count) + 1) * 512, 512, file, size_t(i + 1) * 512, 512);
        put32(moved, fat + 4 * at(i, count), i + 1 < count ? at(i + 1, count) : END);
    }
    return moved;
}

TEST(CompoundFile, StreamsReadAlikeFromFilesAndMemory) {
    // A mapped file's stream is read through a window, memory directly; both
    // give the same bytes in any piece sizes, across sector and window
    // borders, with sectors in order or scattered, and looking ahead moves
    // nothing.
    const std::string workbook = pattern(700000, 5);
    // 700000 bytes are 1368 sectors.
    struct Case {
        const char* what;
        std::function<uint32_t(uint32_t, uint32_t)> at;
    } cases[] = {
        {"in order", [](uint32_t i, uint32_t) { return i; }},
        {"a run across the first window's end, then backwards",
         [](uint32_t i, uint32_t n) { return i < 600 ? i : n - 1 - (i - 600); }},
        {"pairs after the first swapped",
         [](uint32_t i, uint32_t n) { return i > 0 && ((i - 1) ^ 1) + 1 < n ? ((i - 1) ^ 1) + 1 : i; }},
    };
    const fs::path dir = scratchDir();
    // In the second case sectors 600 to 1367 are reversed, so sector 600 lands at 1367. In the
    // third, 1 and 2 swap, 3 and 4 swap, and so on, while 1367 stays, since its partner 1368 is
    // past the end.
    for (const Case& c : cases) {
        const std::string file = scatteredWorkbook(workbook, c.at);
        writeFile(dir / "scattered.xls", file);
        LoadedXls memory(file);
        memory.load();
        // The mapped reader is prepared by hand: attach, then getFileSize, then readHeader, after
        // which its streamSize is checked below.
        Xls mapped;
        const InputSource source = InputSource::fromFile((dir / "scattered.xls").string());
        ASSERT_TRUE(source.mapped());
        mapped.attach(source);
        mapped.getFileSize();
        uint64_t count = 0;
        mapped.readHeader(count);
        for (Xls* xls : {&memory.xls, &mapped}) {
            ASSERT_EQ(xls->streamSize(), workbook.size()) << c.what;
            // Piece sizes run from below a 512-byte sector to far beyond one; reading stops when
            // readRaw returns 0.
            for (uint64_t piece : {uint64_t(1), uint64_t(7), uint64_t(4099), uint64_t(300000)}) {
                xls->seekRead(0);
                std::string read;
                std::string chunk(piece, '\0');
                while (uint64_t got = xls->readRaw(chunk.data(), piece))
                    read.append(chunk, 0, got);
                EXPECT_EQ(read, workbook) << c.what << ", pieces of " << piece;
                EXPECT_TRUE(xls->eof());
            }
            xls->seekRead(1000);
            // Offset 510 straddles sectors 0 and 1, 262142 straddles the 256 KiB mark, and 307198
            // straddles sector 600, where the second case turns backwards. 699990 has only 10
            // bytes left, so 10 come back.
            for (uint64_t at : {uint64_t(0), uint64_t(510), uint64_t(262142), uint64_t(307198), uint64_t(699990)}) {
                char peeked[20] = {};
                const uint64_t got = xls->peekRaw(at, peeked, sizeof peeked);
                EXPECT_EQ(got, std::min<uint64_t>(sizeof peeked, workbook.size() - at)) << c.what << " at " << at;
                EXPECT_EQ(std::string(peeked, got), workbook.substr(at, got)) << c.what << " at " << at;
                EXPECT_EQ(xls->readPosition(), 1000u);
            }
            char more[4];
            // Peeking at the end gives nothing, and the next read still starts at 1000, so no peek
            // moved the position.
            EXPECT_EQ(xls->peekRaw(workbook.size(), more, 4), 0u);
            EXPECT_EQ(xls->readRaw(more, 4), 4u);
            EXPECT_EQ(std::string(more, 4), workbook.substr(1000, 4));
        }
    }
}

TEST(CompoundFile, SavingALoadedFileKeepsTheOtherStreams) {
    // The 300- and 100-byte streams live in the mini stream; the 5000-, 9000- and 20000-byte ones
    // in regular sectors.
    const std::vector<CfbStream> streams = {
        {u"\x05SummaryInformation", pattern(300, 4)},
        {u"Workbook", pattern(5000, 5)},
        {u"Big", pattern(9000, 6)},
        {u"\x05DocumentSummaryInformation", pattern(100, 7)},
        {u"Huge", pattern(20000, 8)},
    };
    LoadedXls loaded(buildCfb(streams));
    loaded.load();
    loaded.xls.loadOtherStreams();
    // The two small streams are kept as part of the root's mini stream, not one by one.
    EXPECT_EQ(loaded.xls.streams().size(), 3u);  // the root's mini stream, Big and Huge

    MemorySink sink;
    // Saving goes reset(false), attach, writeEmptySector, write, close. With reset(false) the kept
    // streams reach the new file, as the reads below show.
    loaded.xls.reset(false);
    loaded.xls.attach(sink);
    loaded.xls.writeEmptySector();
    const std::string workbook = pattern(6000, 9);
    loaded.xls.write(workbook.data(), workbook.size());
    loaded.xls.close();
    // fileSize reports exactly what reached the sink.
    EXPECT_EQ(loaded.xls.fileSize(), sink.bytes().size());

    LoadedXls again(sink.take());
    again.load();
    EXPECT_EQ(again.readAll(), workbook);
    const auto& dir = again.xls.dir();
    for (const auto& s : streams) {
        if (s.name == u"Workbook") continue;
        size_t i = 0;
        while (i < dir.size() && dir[i].nameView() != s.name) ++i;
        ASSERT_LT(i, dir.size());
        // read(i) opens entry i, so readAll gives that stream, whether it sits in the mini stream
        // or in regular sectors.
        again.xls.read(i);
        EXPECT_EQ(again.readAll(), s.bytes);
    }

    // A second save of that file writes the same streams back again.
    again.xls.loadOtherStreams();
    MemorySink sink2;
    again.xls.reset(false);
    again.xls.attach(sink2);
    again.xls.writeEmptySector();
    again.xls.write(workbook.data(), workbook.size());
    again.xls.close();
    // Byte for byte the same file: saving a saved file is stable.
    EXPECT_EQ(sink2.bytes(), again.bytes);

    if (!haveProgram(systemPython())) return;
    fs::path path = scratchDir() / "kept.xls";
    writeFile(path, again.bytes);
    // The md5 is printed only so it appears in a failure message; the checks look at names and
    // sizes.
    auto r = runPython(
        "import olefile,sys,hashlib\n"
        "o=olefile.OleFileIO(sys.argv[1])\n"
        "for e in sorted(o.listdir()):\n"
        "    n='/'.join(e); print(repr(n), o.get_size(n), hashlib.md5(o.openstream(n).read()).hexdigest())\n",
        {path.string()});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("'Big' 9000"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("'Huge' 20000"), std::string::npos) << r.output;
    // repr escapes \x05, so the expected text carries a backslash.
    EXPECT_NE(r.output.find("'\\x05SummaryInformation' 300"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("'Workbook' 6000"), std::string::npos) << r.output;
}

TEST(CompoundFile, CorruptInputsGiveClearErrors) {
    const std::string good = saveNew(pattern(100));  // the layout of the first test
    // FAT at sector 8 (byte 9 * 512), directory at sector 11 (byte 12 * 512), with the workbook
    // entry second in it.
    const size_t fat = 9 * 512, dir = 12 * 512, workbookEntry = dir + 128;
    using Edit = std::function<void(std::string&)>;
    struct Case {
        const char* what;
        Edit edit;
        std::string message;
    } cases[] = {
        {"511 bytes", [](std::string& f) { f.resize(511); }, "readHeader: file is corrupt (size < 512 bytes)"},
        {"bad signature", [](std::string& f) { f.resize(512); f[0] = 'X'; }, "invalid file format"},
        {"sector shift 7", [](std::string& f) { put16(f, 30, 7); },
         "readHeader: file is corrupt (sector shift 7 is not 9 or 12)"},
        {"sector shift 41 (9 modulo 32)", [](std::string& f) { put16(f, 30, 41); },
         "readHeader: file is corrupt (sector shift 41 is not 9 or 12)"},
        {"mini shift equal to the sector shift", [](std::string& f) { put16(f, 32, 9); },
         "readHeader: file is corrupt (mini sector shift 9 is not 6)"},
        {"mini shift 0", [](std::string& f) { put16(f, 32, 0); },
         "readHeader: file is corrupt (mini sector shift 0 is not 6)"},
        {"self-referencing directory chain", [&](std::string& f) { put32(f, fat + 4 * 11, 11); },
         "loadDir: error in fat [1]"},
        {"cyclic directory chain", [&](std::string& f) { put32(f, fat + 4 * 11, 0); put32(f, fat + 4 * 7, 11); },
         "loadDir: file is corrupt [1]"},
        {"directory sector outside the FAT", [&](std::string& f) { put32(f, 48, 5000); },
         "Xls::loadDir(): sector #5000 is not found in _fat"},
        {"cyclic FAT in the workbook stream", [&](std::string& f) { put32(f, fat + 4 * 3, 1); },
         "Xls::read(): sector chain is cyclic"},
        {"wrong FAT count", [](std::string& f) { put32(f, 44, 4); },
         "Xls::loadFat(): extract fat sectors (3) not equal _header.numFatSectors (4)"},
        {"FAT sector beyond the file", [](std::string& f) { put32(f, 84, 70000); }, "loadFat: file is corrupt"},
        {"truncated tables", [](std::string& f) { f.resize(5000); }, "loadFat: file is corrupt"},
        {"huge DIFAT count", [](std::string& f) { put32(f, 72, 0x10000000); },
         "Xls::loadDifat(): _header.numDifatSectors (268435456) is beyond the end of the file"},
        {"DIFAT chain longer than declared", [](std::string& f) { put32(f, 68, 0); },
         "Xls::loadDifat(): difat chain contains more sectors than _header.numDifatSectors (0)"},
        {"DIFAT chain shorter than declared", [](std::string& f) { put32(f, 72, 1); },
         "Xls::loadDifat(): difat chain sectors (0) not equal _header.numDifatSectors (1)"},
        {"huge mini FAT count", [](std::string& f) { put32(f, 60, 0); put32(f, 64, 0x7FFFFFFF); },
         "loadMiniFat: file is corrupt"},
        {"huge stream size", [&](std::string& f) { put32(f, workbookEntry + 120, 0xFFFFFFF0); },
         "Xls::read(): stream size is beyond the end of the file"},
        {"workbook outside the FAT", [&](std::string& f) { put32(f, workbookEntry + 116, 9999); },
         "Xls::read(): sector is out of fat"},
        {"empty workbook", [&](std::string& f) { put32(f, workbookEntry + 116, END); }, "Xls::read(): stream is empty"},
        {"mini stream without mini FAT", [&](std::string& f) { put32(f, workbookEntry + 120, 100); },
         "Xls::read(): sector is out of mini fat"},
    };
    // Each case edits a fresh copy of the good file. The directory cases point FAT entry 11 at
    // itself, or route it 11 -> 0 ... 7 -> 11. Shift 41 is 9 modulo 32 and must still be refused.
    // A 5000-byte file ends inside the first FAT sector, which starts at byte 4608. Size 100 sends
    // the workbook to a mini stream this file lacks.
    for (const auto& c : cases) {
        std::string bytes = good;
        c.edit(bytes);
        EXPECT_EQ(loadError(bytes), c.message) << c.what;
    }
}

TEST(CompoundFile, DirectoryNamesStayWithinTheirField) {
    std::string file = saveNew(pattern(100));
    const size_t workbookEntry = 12 * 512 + 128;
    // 32 units fill the 64-byte name field with no NUL, and the length field claims 65535 bytes.
    for (size_t k = 0; k < 32; ++k) put16(file, workbookEntry + 2 * k, u'W');  // no NUL in the field
    put16(file, workbookEntry + 64, 0xFFFF);
    LoadedXls loaded(file);
    EXPECT_EQ(errorOf([&] { loaded.load(); }), "Xls::read(): no Workbook stream");
    // The name is cut at the field's 32 units rather than running into the entry's other fields.
    EXPECT_EQ(loaded.xls.dir()[1].nameView().size(), 32u);
}

TEST(CompoundFile, ShortFileEndsTheStreamEarly) {
    // The workbook's chain leaves the file after four sectors: reading stops
    // there instead of running past the file's end.
    std::string file = buildCfb({{u"Workbook", pattern(8192)}});
    // 8192 bytes are 16 sectors. The chain goes 0, 1, 2, 3 and then to sector 100, past the file's
    // end, whose own entry ends the chain.
    const size_t fat = size_t(get32(file, 76) + 1) * 512;
    put32(file, fat + 4 * 3, 100);
    put32(file, fat + 4 * 100, END);
    LoadedXls loaded(file);
    loaded.load();
    // The size comes from the sectors reached, 4 * 512, not from the directory's 8192.
    EXPECT_EQ(loaded.xls.streamSize(), 2048u);
    EXPECT_EQ(loaded.readAll(), pattern(8192).substr(0, 2048));
    EXPECT_TRUE(loaded.xls.eof());
}

TEST(CompoundFile, SaveToPathReplacesTheFileOnlyWhenComplete) {
    fs::path dir = scratchDir();
    fs::path target = dir / "book.xls";
    writeFile(target, "old contents");
    {
        // FileSink writes to a temporary file beside the target; without commit, its destruction
        // leaves the target alone.
        FileSink sink(target.string());
        Xls xls;
        xls.reset(true);
        xls.attach(sink);
        xls.writeEmptySector();
        xls.write("abc", 3);
        EXPECT_TRUE(fs::exists(sink.temporaryPath()));
        // Destroyed without commit: the save failed.
    }
    EXPECT_EQ(readFile(target), "old contents");
    // Only book.xls is left: the temporary file is gone too.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

    {
        FileSink sink(target.string());
        Xls xls;
        xls.reset(true);
        xls.attach(sink);
        xls.writeEmptySector();
        xls.write("abc", 3);
        xls.close();
        sink.commit();
    }
    // Committed after close, the target holds the same bytes saveNew gives for "abc".
    EXPECT_EQ(readFile(target), saveNew("abc"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

    // Failing to open either way is reported as an error with these texts.
    EXPECT_EQ(errorOf([&] { FileSink sink((dir / "missing" / "book.xls").string()); }),
              "can't open file for writing");
    EXPECT_EQ(errorOf([&] { InputSource::fromFile((dir / "missing.xls").string()); }), "can't open file for reading");
    InputSource mapped = InputSource::fromFile(target.string());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(mapped.data()), mapped.size()), readFile(target));
}

TEST(CompoundFile, IncompleteLoadSavesANewDirectory) {
    // A load that stopped after the directory (no workbook stream), and one
    // whose other streams were never kept: a later save must not write the
    // loaded entries, which point at sectors it does not have.
    const std::string withoutWorkbook = buildCfb({{u"Big", pattern(9000)}, {u"Other", pattern(50)}});
    const std::string withWorkbook = buildCfb({{u"Workbook", pattern(5000)}, {u"Big", pattern(9000)}});
    for (const std::string& file : {withoutWorkbook, withWorkbook}) {
        LoadedXls loaded(file);
        // The first file's load fails for want of a workbook and the second loads; the result is
        // ignored. Either way the directory must hold three entries or more.
        errorOf([&] { loaded.load(); });
        EXPECT_GE(loaded.xls.dir().size(), 3u);
        MemorySink sink;
        loaded.xls.reset(false);
        loaded.xls.attach(sink);
        loaded.xls.writeEmptySector();
        loaded.xls.write("abc", 3);
        loaded.xls.close();
        // The output equals a new file's, so none of the loaded entries were written.
        EXPECT_EQ(sink.bytes(), saveNew("abc"));
    }
}

// A "Book" stream saved as "Workbook" takes its place among its siblings:
// whatever names stand beside it, the tree of the root's entries stays a
// red-black tree in the directory's order (shorter names first, then by
// upper-case units), and every other stream keeps its bytes.
TEST(CompoundFile, RenamedWorkbookStreamKeepsTheTreeInOrder) {
    // Each set is checked in order beside "Workbook". For example, the fourth set walks book1,
    // WORKBOOJ, Workbook, Workboox, then the 19-unit name: length decides first, then upper case.
    const std::vector<std::vector<std::u16string>> neighbours = {
        {},
        {u"Ctls"},
        {u"\x01" u"CompObj", u"Ole"},
        {u"book1", u"WORKBOOJ", u"Workboox", u"\x05" u"SummaryInformation"},
        {u"a", u"bb", u"ccc", u"dddd", u"eeeee", u"ffffff", u"ggggggg", u"hhhhhhhh", u"iiiiiiiii", u"Zz"},
    };
    for (const auto& names : neighbours) {
        std::vector<CfbStream> streams = {{u"Book", pattern(5000, 1)}};
        // Even indexes get 100 bytes, in the mini stream; odd ones get 4100, in regular sectors.
        for (size_t i = 0; i < names.size(); ++i) streams.push_back({names[i], pattern(100 + 4000 * (i % 2), unsigned(i + 2))});
        LoadedXls loaded(buildCfb(streams));
        loaded.load();
        loaded.xls.loadOtherStreams();
        MemorySink sink;
        loaded.xls.reset(false);
        loaded.xls.attach(sink);
        loaded.xls.writeEmptySector();
        const std::string workbook = pattern(6000, 9);
        loaded.xls.write(workbook.data(), workbook.size());
        loaded.xls.close();

        LoadedXls again(sink.take());
        again.load();
        EXPECT_EQ(again.readAll(), workbook);
        const auto& dir = again.xls.dir();
        // In-order walk with the checks of a red-black tree.
        std::vector<std::u16string> walked;
        int blackHeight = -1;
        bool redRed = false;
        // at == FREE is a nil leaf, and every path must reach one through the same number of black
        // entries. colorFlag 0 marks red, and a red entry must not have a red parent.
        std::function<void(uint32_t, int, bool)> walk = [&](uint32_t at, int blacks, bool parentRed) {
            if (at == FREE) {
                if (blackHeight < 0) blackHeight = blacks;
                EXPECT_EQ(blacks, blackHeight);
                return;
            }
            ASSERT_LT(at, dir.size());
            const bool red = dir[at].colorFlag == 0;
            redRed |= red && parentRed;
            walk(dir[at].leftSiblingId, blacks + !red, red);
            walked.emplace_back(dir[at].nameView());
            walk(dir[at].rightSiblingId, blacks + !red, red);
        };
        walk(dir[0].childId, 0, false);
        EXPECT_FALSE(redRed);
        auto upper = [](std::u16string s) {
            // Only ASCII a to z are raised, the rule the directory's order is checked against.
            for (char16_t& c : s) c = c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
            return s;
        };
        std::vector<std::u16string> sorted = {u"Workbook"};
        sorted.insert(sorted.end(), names.begin(), names.end());
        std::sort(sorted.begin(), sorted.end(), [&](const std::u16string& a, const std::u16string& b) {
            return a.size() != b.size() ? a.size() < b.size() : upper(a) < upper(b);
        });
        EXPECT_EQ(walked, sorted);
        // Index 0 is "Book", now read as the workbook; the others are found by name.
        for (size_t i = 1; i < streams.size(); ++i) {
            size_t at = 0;
            while (at < dir.size() && dir[at].nameView() != streams[i].name) ++at;
            ASSERT_LT(at, dir.size());
            again.xls.read(at);
            EXPECT_EQ(again.readAll(), streams[i].bytes);
        }
    }
}
