// The shared-string table: the content index (FNV-1 hash, equality by text,
// runs and phonetic block), the SST record split across CONTINUE records
// with patched lengths, EXTSST, and round trips of large and rich tables.
#include "engine/xls/SST.h"
#include "engine/xls/Xls.h"
#include "tests/xls/XlsTestUtil.h"

#include <gtest/gtest.h>

#include <string>

using namespace tabulix;
using namespace ledgerline::test;

namespace {

// Reads a little-endian 16-bit value at byte offset `at`; for example, the bytes 0x3C 0x00 give
// 0x003C. The caller must leave two bytes after `at`.
uint16_t u16(const std::string& s, size_t at) { return uint16_t(uint8_t(s[at]) | (uint8_t(s[at + 1]) << 8)); }

// The records of a workbook stream: (id, data) until the zero padding.
std::vector<std::pair<uint16_t, std::string>> records(const std::string& stream) {
    std::vector<std::pair<uint16_t, std::string>> out;
    // Each record needs its 4-byte header of id and size. A zero id marks the padding, so the scan
    // stops there rather than reading it as empty records. `substr` clamps a size that runs past
    // the end.
    for (size_t at = 0; at + 4 <= stream.size();) {
        uint16_t id = u16(stream, at), size = u16(stream, at + 2);
        if (id == 0) break;
        out.emplace_back(id, stream.substr(at + 4, size));
        at += 4 + size;
    }
    return out;
}

// Builds a table entry with optional formatting runs and phonetic bytes. The format block exists
// only when at least one of them is given, and the pool keeps it. `fRichSt` marks runs and
// `fExtSt` marks the phonetic block, each only when its part is non-empty.
XLUnicodeRichExtendedString entry(MemoryPool& pool, const char16_t* text, std::vector<FormatRun> runs = {},
                                  std::string phonetic = "") {
    XLUnicodeRichExtendedString e = XLUnicodeRichExtendedString::fromText(text, pool);
    if (!runs.empty() || !phonetic.empty()) {
        e.format = new ExtStringFormat<char16_t>;
        pool.keep(e.format);
        e.format->runs = runs;
        if (!runs.empty()) e.flags |= XLUnicodeRichExtendedString::fRichSt;
        if (!phonetic.empty()) {
            e.flags |= XLUnicodeRichExtendedString::fExtSt;
            e.format->phonetic = new ExtStringPhonetic;
            pool.keep(e.format->phonetic);
            // The phonetic size counts bytes, so the copied block holds exactly the string's
            // bytes.
            e.format->phonetic->size = int32_t(phonetic.size());
            e.format->phonetic->data = pool.alloc(uint32_t(phonetic.size()));
            std::copy(phonetic.begin(), phonetic.end(), e.format->phonetic->data);
        }
    }
    return e;
}

// The workbook stream holding the table's SST and EXTSST records.
std::string writeTable(SST& sst, ExtSST* ext = nullptr) {
    // The EXTSST record is written after `sst.write` has filled `ext`, so it follows the SST and
    // its CONTINUE records in the stream.
    LoadedXls loaded(saveNew("", [&](Xls& x) {
        sst.write(x, ext);
        if (ext) ext->write(x);
    }));
    loaded.load();
    return loaded.readAll();
}

// A table read back from such a stream.
struct ReadBack {
    // `pool` is declared before `sst`, so it exists when `sst(pool)` runs. The constructor
    // consumes only the first record, which must be SST. This leaves the stream at the next
    // record's header, where a test can read EXTSST.
    explicit ReadBack(const std::string& stream) : loaded(saveNew(stream)), sst(pool) {
        loaded.load();
        uint16_t id, size;
        loaded.xls.readRaw16(id), loaded.xls.readRaw16(size);
        EXPECT_EQ(id, SST::id);
        sst.read(loaded.xls, size, pool);
    }
    LoadedXls loaded;
    MemoryPool pool;
    SST sst;
};

}  // namespace

TEST(SharedStrings, HashIsFnv1OverUtf16Units) {
    MemoryPool pool;
    StrHash hash;
    EXPECT_EQ(hash(XLUnicodeRichExtendedString::fromText(u"a", pool)), 0x050C5D7Eu);
    EXPECT_EQ(hash(XLUnicodeRichExtendedString{}), 0u);
    EXPECT_NE(hash(XLUnicodeRichExtendedString::fromText(u"ab", pool)),
              hash(XLUnicodeRichExtendedString::fromText(u"ba", pool)));
}

TEST(SharedStrings, IndexReusesEqualEntriesOnly) {
    MemoryPool pool;
    SST sst(pool);
    // `add` returns the entry's index. `total` counts every call and `unique` counts only the
    // entries created.
    EXPECT_EQ(sst.add(u"Total", false), 0u);
    EXPECT_EQ(sst.add(u"Total", false), 0u);
    EXPECT_EQ(sst.unique, 1u);
    EXPECT_EQ(sst.total, 2u);
    EXPECT_EQ(sst.add(u"TOTAL", false), 1u);  // letter case matters
    EXPECT_EQ(sst.add(u"Total", true), 2u);   // forced
    // A null text and "" share index 3, and `get` returns "" for it.
    EXPECT_EQ(sst.add(nullptr, false), 3u);
    EXPECT_EQ(std::u16string(sst.get(3)), u"");
    EXPECT_EQ(sst.add(u"", false), 3u);

    StrMap map;
    bool isNew;
    // Equality covers the runs as well as the text. Equal text with other runs, with more runs or
    // with none gets a new index, while identical runs give back index 0 with `isNew` false.
    EXPECT_EQ(map.add(entry(pool, u"x", {{0, 1}}), false, isNew), 0u);
    EXPECT_EQ(map.add(entry(pool, u"x", {{0, 2}}), false, isNew), 1u);  // other runs
    EXPECT_EQ(map.add(entry(pool, u"x", {{0, 1}}), false, isNew), 0u);
    EXPECT_FALSE(isNew);
    EXPECT_EQ(map.add(entry(pool, u"x", {{0, 1}, {1, 1}}), false, isNew), 2u);
    EXPECT_EQ(map.add(entry(pool, u"x"), false, isNew), 3u);  // no runs at all
    EXPECT_EQ(map.add(entry(pool, u"x", {}, "ph"), false, isNew), 4u);
    EXPECT_EQ(map.add(entry(pool, u"x", {}, "ph"), false, isNew), 5u);  // phonetic entries never match
    EXPECT_TRUE(isNew);
}

TEST(SharedStrings, RepeatedLookupsFollowTheIndex) {
    // A text looked up again and again (a column of equal cells) keeps
    // finding what the index holds while entries are forced and replaced.
    MemoryPool pool;
    SST sst(pool);
    struct Step {
        const char* what;
        const char16_t* text;
        bool forceNew;
        uint32_t index;
    };
    const Step steps[] = {
        {"a text", u"a", false, 0},
        {"the same text again", u"a", false, 0},
        {"a longer text with it as prefix", u"ab", false, 1},
        {"the shorter text is not the longer one", u"a", false, 0},
        {"a forced copy", u"a", true, 2},
        {"the copy is the one found now", u"a", false, 2},
        {"and again", u"a", false, 2},
    };
    // SCOPED_TRACE tags any failure with the step's description.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(sst.add(step.text, step.forceNew), step.index);
    }
    // After the replacement, "a" is no longer in the index, so the next lookup adds entry 3. Index
    // 0 is not found either, because it was superseded by the forced copy.
    sst.replace(2, u"c");
    EXPECT_EQ(sst.add(u"a", false), 3u);  // the first "a" is reachable by its index only
    EXPECT_EQ(sst.add(u"c", false), 2u);
    EXPECT_EQ(sst.add(u"a", false), 3u);
    // Four unique entries (a, ab, the forced a and the new a), and ten adds: seven steps plus
    // three after the replacement.
    EXPECT_EQ(sst.unique, 4u);
    EXPECT_EQ(sst.total, 10u);
}

TEST(SharedStrings, ReplaceAndLookupLimits) {
    MemoryPool pool;
    SST sst(pool);
    sst.add(u"one", false);
    sst.add(u"two", false);
    sst.replace(0, u"uno");
    EXPECT_EQ(std::u16string(sst.get(0)), u"uno");
    EXPECT_EQ(sst.add(u"uno", false), 0u);
    EXPECT_EQ(sst.add(u"one", false), 2u);  // the old text is no longer indexed
    EXPECT_EQ(sst.unique, 3u);
    // Three entries exist, so index 3 is out of range. The numbers in parentheses tell the
    // `replace` failure from the `get` failure.
    EXPECT_EQ(errorOf([&] { sst.replace(3, u"x"); }), "StrMap: sst is out of range (1)");
    EXPECT_EQ(errorOf([&] { sst.get(3); }), "StrMap: sst is out of range (2)");
    // `clear` empties the counts and the index alike, so numbering restarts at 0.
    sst.clear();
    EXPECT_EQ(sst.unique + sst.total + sst.strMap.size(), 0u);
    EXPECT_EQ(sst.add(u"one", false), 0u);
}

TEST(SharedStrings, TextsReplacedOverAndOverStayFoundByContent) {
    // Each round replaces every entry's text in place: the index forgets the
    // old texts and finds the new ones, however often it is rebuilt.
    MemoryPool pool;
    SST sst(pool);
    constexpr uint32_t entries = 300;
    // Each (round, i) pair yields a distinct text; for example, round 2 and i = 3 give "rc-"
    // followed by U+0103. Texts never repeat across rounds or entries.
    auto textOf = [](uint32_t round, uint32_t i) {
        return u"r" + std::u16string(1, char16_t(u'a' + round)) + u"-" + std::u16string(1, char16_t(0x100 + i));
    };
    for (uint32_t i = 0; i < entries; ++i)
        ASSERT_EQ(sst.add(textOf(0, i), false), i);
    for (uint32_t round = 1; round < 20; ++round) {
        for (uint32_t i = 0; i < entries; ++i)
            sst.replace(i, textOf(round, i).c_str());
        // Sampling every 7th entry checks both that the new text is found at its own index and
        // that the previous round's text is gone.
        for (uint32_t i = 0; i < entries; i += 7) {
            ASSERT_EQ(sst.strMap.find(textOf(round, i)), i) << round;
            ASSERT_EQ(sst.strMap.find(textOf(round - 1, i)), StrMap::npos) << round;
        }
    }
    EXPECT_EQ(sst.strMap.size(), entries);
    EXPECT_EQ(sst.add(textOf(19, 5), false), 5u);
    // Round 0's text was replaced long ago, so it is added as a new entry at index 300.
    EXPECT_EQ(sst.add(textOf(0, 5), false), entries);
}

TEST(SharedStrings, FileDuplicatesKeepTheirIndexes) {
    MemoryPool pool;
    SST sst(pool);
    sst.add(u"dup", false);
    sst.add(u"dup", true);
    ReadBack back(writeTable(sst));
    EXPECT_EQ(back.sst.strMap.size(), 2u);
    EXPECT_EQ(back.sst.total, 2u);
    // Both equal entries survive the file with their own indexes, and a lookup then finds the
    // later one, index 1.
    EXPECT_EQ(back.sst.add(u"dup", false), 1u);  // the later of the two
}

// A seven-byte SST record is refused before any string is read.
TEST(SharedStrings, ShortRecordIsRefused) {
    LoadedXls loaded(saveNew(std::string(7, '\0')));
    loaded.load();
    MemoryPool pool;
    SST sst(pool);
    EXPECT_EQ(errorOf([&] { sst.read(loaded.xls, 7, pool); }), "SST size is incorrect");
}

TEST(SharedStrings, LongStringSplitsBetweenCodeUnits) {
    // A 5,000-character string with the whole record free: 3 header bytes and
    // 8,220 character bytes (8,221 lowered to even), then a CONTINUE record of
    // a flags byte and the other 1,780 bytes.
    MemoryPool pool;
    std::u16string text(5000, u'\u00e9');
    for (size_t i = 0; i < text.size(); i += 7) text[i] = char16_t(u'A' + i % 26);
    auto e = XLUnicodeRichExtendedString::fromText(text.c_str(), pool);
    LoadedXls loaded(saveNew("", [&](Xls& x) {
        // Writes the SST id and a zero length placeholder, recording the placeholder's position so
        // it can be patched once the string's split is known.
        x.writeInt16(0x00FC);
        std::vector<RecordLength> list{{x.tell(), 0}};
        x.writeInt16(0);
        uint16_t room = Xls::maxRecordData;
        // The returned count, 10,003, is header plus character bytes; it is one less than the two
        // record lengths (8,223 + 1,781).
        EXPECT_EQ(e.write(x, room, list), 3u + 8220 + 1780);
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[0].length, 8223);
        EXPECT_EQ(list[1].length, 1781);
        EXPECT_EQ(room, 8222 - 1780);  // 8,223 lowered to even for 16-bit characters
        uint64_t end = x.tell();
        // Patches each record's length at its recorded position, then seeks back to the end so
        // that closing the file appends after the data.
        for (auto& r : list) x.seekWriteStream(r.position), x.writeRawInt16(r.length);
        x.seekWriteStream(end);
    }));
    loaded.load();
    auto recs = records(loaded.readAll());
    ASSERT_GE(recs.size(), 2u);
    EXPECT_EQ(recs[0].second.size(), 8223u);
    EXPECT_EQ(recs[1].first, 0x003C);
    EXPECT_EQ(recs[1].second.size(), 1781u);
    EXPECT_EQ(recs[1].second[0], 1);  // the width flag opens the continuation

    // Reopens the workbook stream from the start so the string is read back across its CONTINUE
    // boundary.
    loaded.xls.read(loaded.xls.workbookEntry());
    uint16_t id, remaining;
    loaded.xls.readRaw16(id), loaded.xls.readRaw16(remaining);
    XLUnicodeRichExtendedString back;
    back.read(loaded.xls, remaining, pool);
    EXPECT_EQ(std::u16string(back.characters), text);
}

TEST(SharedStrings, HeaderNeverSplits) {
    MemoryPool pool;
    auto e = XLUnicodeRichExtendedString::fromText(u"abc", pool);
    for (uint16_t start : {9, 10}) {
        // The list's single entry is the open record, which already holds 8224 − start bytes.
        std::vector<RecordLength> list{{0, uint16_t(8224 - start)}};
        saveNew("", [&](Xls& x) {
            uint16_t room = start;
            e.write(x, room, list);
        });
        // The string takes 9 bytes. With 9 bytes of room it still moves whole into a new record of
        // length 9; with 10 it joins the open record, growing it from 8,214 to 8,223.
        EXPECT_EQ(list.size(), start == 9 ? 2u : 1u) << start;
        EXPECT_EQ(list.back().length, start == 9 ? 9 : 8224 - start + 9) << start;
    }
}

TEST(SharedStrings, LargeTableRoundTrips) {
    MemoryPool pool;
    SST sst(pool);
    std::vector<std::u16string> texts;
    for (int i = 0; i < 100000; ++i) {
        // Between zero and 22 'ß' per text, so the texts mix lengths and the 8-bit and 16-bit
        // character widths.
        std::u16string t = u"string " + std::u16string(size_t(i % 23), u'\u00df');
        for (char c : std::to_string(i)) t += char16_t(c);
        texts.push_back(t);
        ASSERT_EQ(sst.add(t.c_str(), false), uint32_t(i));
    }
    // A repeated text raises `total` to 100,001 but not `unique`.
    sst.add(texts[5].c_str(), false);
    ExtSST ext;
    const std::string stream = writeTable(sst, &ext);

    // Every record stays within 8,224 bytes and the lengths add up.
    auto recs = records(stream);
    ASSERT_GT(recs.size(), 2u);
    EXPECT_EQ(recs.front().first, SST::id);
    size_t continues = 0;
    for (const auto& [id, data] : recs) {
        EXPECT_LE(data.size(), 8224u);
        continues += id == 0x003C;
    }
    // Every record between the leading SST and the trailing EXTSST is a CONTINUE record.
    EXPECT_EQ(continues, recs.size() - 2);
    EXPECT_EQ(recs.back().first, ExtSST::id);

    // EXTSST points at every 782nd string's header.
    EXPECT_EQ(ext.dsst, 782);
    // 128 buckets of 782 strings: 127 × 782 = 99,314 is short of 100,000, while 128 × 782 =
    // 100,096 covers it.
    ASSERT_EQ(ext.entries.size(), 128u);
    // The first string follows the 4-byte record header and the 8 bytes of counts, so it lies at
    // offset 12 both in the stream and in its record.
    EXPECT_EQ(ext.entries[0].ib, 12u);
    EXPECT_EQ(ext.entries[0].cbOffset, 12);
    for (size_t b = 0; b < ext.entries.size(); ++b) {
        const auto& e = ext.entries[b];
        ASSERT_EQ(u16(stream, e.ib), texts[b * 782].size()) << b;
        // `ib - cbOffset` is the start of the record, and its size field sits 2 bytes further on.
        // The record's total length must exceed the offset within it.
        ASSERT_EQ(u16(stream, e.ib - e.cbOffset + 2) + 4u > e.cbOffset, true) << b;  // inside its record
    }

    ReadBack back(stream);
    EXPECT_EQ(back.sst.total, 100001u);
    EXPECT_EQ(back.sst.unique, 100000u);
    ASSERT_EQ(back.sst.strMap.size(), 100000u);
    for (int i = 0; i < 100000; ++i) ASSERT_EQ(std::u16string(back.sst.get(uint32_t(i))), texts[size_t(i)]) << i;
    ExtSST extBack;
    uint16_t id, size;
    // ReadBack stopped right after the SST records, so the next header here is EXTSST's.
    back.loaded.xls.readRaw16(id), back.loaded.xls.readRaw16(size);
    EXPECT_EQ(id, ExtSST::id);
    extBack.read(back.loaded.xls, size);
    EXPECT_EQ(extBack.dsst, 782);
    EXPECT_EQ(extBack.entries.size(), 128u);
    EXPECT_EQ(extBack.entries[127].ib, ext.entries[127].ib);
}

TEST(SharedStrings, RichAndPhoneticEntriesRoundTripByteForByte) {
    MemoryPool pool;
    SST sst(pool);
    bool isNew;
    // At 20,000 bytes, the phonetic block is larger than one record's 8,224 and must continue.
    std::string phonetic(20000, '\0');  // a phonetic block spanning records
    for (size_t i = 0; i < phonetic.size(); ++i) phonetic[i] = char(i % 251);
    std::u16string longText(4200, u'\u3042');
    // Adding through `strMap` skips the counts, so `total` is set by hand below.
    sst.strMap.add(entry(pool, u"plain"), false, isNew);
    sst.strMap.add(entry(pool, u"bold part", {{0, 5}, {4, 6}}), false, isNew);
    sst.strMap.add(entry(pool, u"\u6f22\u5b57", {}, std::string(18, '\x07')), false, isNew);
    sst.strMap.add(entry(pool, longText.c_str(), {{0, 1}, {100, 2}, {4000, 3}}, phonetic), false, isNew);
    sst.strMap.add(entry(pool, u"after"), false, isNew);
    sst.total = 5;
    const std::string first = writeTable(sst);

    ReadBack back(first);
    ASSERT_EQ(back.sst.strMap.size(), 5u);
    const auto& rich = back.sst.strMap.at(3);
    ASSERT_NE(rich.format, nullptr);
    EXPECT_EQ(rich.format->runs.size(), 3u);
    EXPECT_EQ(rich.format->runs[2].ifnt, 3);
    ASSERT_NE(rich.format->phonetic, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(rich.format->phonetic->data), phonetic.size()), phonetic);
    EXPECT_EQ(std::u16string(back.sst.get(4)), u"after");
    // Rewriting the table that was read back gives the same bytes as the first write.
    EXPECT_EQ(writeTable(back.sst), first);
}

TEST(SharedStrings, ExtSstKeepsATruncatedLastEntry) {
    // The data holds a 2-byte `dsst`, one full 8-byte entry (ib 0x10, cbOffset 12) and a 2-byte
    // fragment.
    std::string data = std::string("\x08\x00", 2) + std::string("\x10\x00\x00\x00\x0C\x00\x00\x00", 8) + "\x20\x00";
    LoadedXls loaded(saveNew(data));
    loaded.load();
    ExtSST ext;
    // `read` consumes every byte and turns the fragment into a second entry whose fields are zero.
    EXPECT_EQ(ext.read(loaded.xls, uint16_t(data.size())), data.size());
    ASSERT_EQ(ext.entries.size(), 2u);
    EXPECT_EQ(ext.entries[0].ib, 0x10u);
    EXPECT_EQ(ext.entries[0].cbOffset, 12);
    EXPECT_EQ(ext.entries[1].ib, 0u);
    EXPECT_EQ(ext.entries[1].cbOffset, 0);
}
