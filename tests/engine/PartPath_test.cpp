/*
 * Tests path helpers for parts of the workbook package. dirOfPath cuts a file path to its folder.
 * targetToPartPath and partPathToTarget convert between "../" relationship targets and "/xl/" part
 * names. partPathStem strips a part name's extension and trailing number. hasPlainWorksheetRoot
 * looks for an unprefixed worksheet root within the first 100 bytes.
 */
#include "engine/PartPath.h"

#include <gtest/gtest.h>

#include <string>

using namespace tabulix;

TEST(PartPath, DirectoryOfAFilePath) {
    struct Case {
        std::u16string_view path, dir;
    };
    // The cut comes after the last backslash if there is one, else after the last "/":
    // "C:\\dir\\sub/file.xlsx" keeps "C:\\dir\\". A path with neither separator gives the empty
    // string.
    const Case cases[] = {
        {u"C:\\dir/sub\\file.xlsx", u"C:\\dir/sub\\"},
        {u"C:\\dir\\sub/file.xlsx", u"C:\\dir\\"},  // a backslash wins over a later "/"
        {u"/home/user/book.xlsx", u"/home/user/"},
        {u"book.xlsx", u""},
        {u"", u""},
        {u"/", u"/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dirOfPath(c.path), c.dir);
}

TEST(PartPath, TargetsAndPartNames) {
    EXPECT_EQ(targetToPartPath(u"../drawings/drawing1.xml"), u"/xl/drawings/drawing1.xml");
    // Only a "../" prefix followed by more text is rewritten. ".." alone and relative targets
    // without it come back unchanged, just as partPathToTarget leaves "/xl" without a trailing
    // slash as it is.
    EXPECT_EQ(targetToPartPath(u".."), u"..");
    EXPECT_EQ(targetToPartPath(u"worksheets/sheet1.xml"), u"worksheets/sheet1.xml");
    EXPECT_EQ(partPathToTarget(u"/xl/media/image1.png"), u"../media/image1.png");
    EXPECT_EQ(partPathToTarget(u"/xl"), u"/xl");
    EXPECT_EQ(targetToPartPath(partPathToTarget(u"/xl/charts/chart3.xml")), u"/xl/charts/chart3.xml");

    struct Case {
        std::u16string_view name, stem;
    };
    // The extension goes first, then the trailing digits: "sheet10.xml" loses ".xml" and then
    // "10". The first unit is never removed, so "123.xml" keeps "1", while ".xml" has nothing
    // left.
    const Case stems[] = {
        {u"/xl/worksheets/sheet10.xml", u"/xl/worksheets/sheet"},
        {u"/xl/drawings/drawing12.xml", u"/xl/drawings/drawing"},
        {u"/xl/styles.xml", u"/xl/styles"},
        {u"/xl/media/image7", u"/xl/media/image"},
        {u"123.xml", u"1"},  // the first unit always stays
        {u"", u""},
        {u".xml", u""},
    };
    for (const Case& c : stems)
        EXPECT_EQ(partPathStem(c.name), c.stem);
}

TEST(PartPath, PlainWorksheetRootWithinTheFirstHundredBytes) {
    const std::string declaration = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)" "\r\n";
    const std::string root = R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)";
    struct Case {
        std::string bytes;
        bool plain;
    };
    // "<worksheet xmlns=" is 17 bytes, so after 83 spaces it ends exactly at byte 100, and after
    // 84 spaces it ends at byte 101 and is not found. A prefixed "x:worksheet" root does not
    // count, and leading NUL bytes are skipped.
    const Case cases[] = {
        {declaration + root, true},
        {root, true},
        {declaration + R"(<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)", false},
        {std::string(83, ' ') + "<worksheet xmlns=", true},  // ends at byte 100
        {std::string(83, ' ') + "<worksheet xmlns=" + "\"", true},
        {std::string(84, ' ') + "<worksheet xmlns=", false},  // one byte too far
        {std::string("\0\0<worksheet xmlns=\"\"/>", 23), true},
        {"<worksheet xmlns", false},
        {"", false},
    };
    for (const Case& c : cases) {
        // A copy of exactly the bytes, so a read past them shows under the sanitizer.
        std::unique_ptr<char[]> exact(new char[c.bytes.size()]);
        std::copy(c.bytes.begin(), c.bytes.end(), exact.get());
        EXPECT_EQ(hasPlainWorksheetRoot(exact.get(), c.bytes.size()), c.plain) << c.bytes;
    }
    // A null buffer gives false even with a nonzero length.
    EXPECT_FALSE(hasPlainWorksheetRoot(nullptr, 100));
}
