// Part-name rules of Open XML packages.
#include "engine/xlsx/PartName.h"

#include "engine/StrConv.h"

#include <vector>

namespace tabulix {

void normalizePartName(std::u16string& name) {
    // Backslashes become slashes and a leading slash is added, so "xl\media\a.png" becomes
    // "/xl/media/a.png"; empty stays empty.
    for (char16_t& c : name)
        if (c == u'\\') c = u'/';
    if (!name.empty() && name.front() != u'/') name.insert(name.begin(), u'/');
}

bool isSafePartName(std::u16string_view name) {
    // Every segment after the leading slash must be non-empty and not "." or "..": "/xl//a" and
    // "/xl/a/" both fail.
    if (name.size() < 2 || name.front() != u'/') return false;
    size_t start = 1;
    // start may equal the size, so a trailing slash yields an empty final segment, which is
    // rejected.
    while (start <= name.size()) {
        size_t end = name.find(u'/', start);
        if (end == std::u16string_view::npos) end = name.size();
        std::u16string_view segment = name.substr(start, end - start);
        if (segment.empty() || segment == u"." || segment == u"..") return false;
        start = end + 1;
    }
    return true;
}

std::u16string fileExtension(std::u16string_view name) {
    size_t dot = name.rfind(u'.');
    // Only the text after the last dot counts: "a.tar.gz" gives "gz", and "a." or a name with no
    // dot gives empty.
    if (dot == std::u16string_view::npos || dot + 1 == name.size()) return {};
    return std::u16string(name.substr(dot + 1));
}

void splitPath(std::u16string_view path, std::u16string& dir, std::u16string& file) {
    size_t slash = path.rfind(u'/');
    // Without a slash, both outputs are left as they were.
    if (slash == std::u16string_view::npos) return;
    dir.assign(path.substr(0, slash));
    file.assign(path.substr(slash + 1));
}

std::u16string dirOfPartPath(std::u16string_view path) {
    std::u16string dir, file;
    splitPath(path, dir, file);
    return dir;
}

std::u16string relsPartName(std::u16string_view partName) {
    std::u16string dir, file;
    splitPath(partName, dir, file);
    // For example, "/xl/workbook.xml" gives "/xl/_rels/workbook.xml.rels".
    return dir + u"/_rels/" + file + u".rels";
}

std::u16string resolveRelationshipTarget(std::u16string_view source, std::u16string_view target) {
    std::u16string text;
    text.reserve(target.size());
    for (size_t i = 0; i < target.size(); ++i) {
        // Only %20 is decoded, and backslashes become slashes.
        if (target[i] == u'%' && target.substr(i, 3) == u"%20") {
            text += u' ';
            i += 2;
        } else {
            text += target[i] == u'\\' ? u'/' : target[i];
        }
    }
    // Absolute targets stand alone; others join the source's folder.
    std::u16string joined = !text.empty() && text.front() == u'/' ? text : dirOfPartPath(source) + u"/" + text;
    std::vector<std::u16string_view> segments;
    std::u16string_view rest = joined;
    size_t start = 0;
    while (start <= rest.size()) {
        size_t end = rest.find(u'/', start);
        if (end == std::u16string_view::npos) end = rest.size();
        std::u16string_view segment = rest.substr(start, end - start);
        if (segment == u"..") {
            // A ".." above the root gives empty text as the result.
            if (segments.empty()) return {};
            segments.pop_back();
        } else if (!segment.empty() && segment != u".") {
            segments.push_back(segment);
        }
        start = end + 1;
    }
    std::u16string out;
    for (std::u16string_view segment : segments) {
        out += u'/';
        out += segment;
    }
    // From "/xl/worksheets/sheet1.xml", "../drawings/drawing1.xml" resolves to
    // "/xl/drawings/drawing1.xml".
    return out;
}

std::u16string relativeTarget(std::u16string_view from, std::u16string_view to) {
    std::u16string fromDir = dirOfPartPath(from) + u"/", toDir = dirOfPartPath(to) + u"/";
    // common ends just after the last slash both folders share.
    size_t common = 0;
    for (size_t i = 0; i < fromDir.size() && i < toDir.size() && fromDir[i] == toDir[i]; ++i)
        if (fromDir[i] == u'/') common = i + 1;
    std::u16string target;
    // One "../" per folder of from past the shared part: from "/xl/worksheets/sheet1.xml" to
    // "/xl/drawings/d.xml" shares "/xl/" and gives "../drawings/d.xml".
    for (size_t i = common; i < fromDir.size(); ++i)
        if (fromDir[i] == u'/') target += u"../";
    return target + std::u16string(to.substr(common));
}

std::string utf8Name(std::u16string_view name) {
    StrConv conv(std::u16string(name).c_str());
    return conv.str(true);
}

std::u16string utf16Name(std::string_view name) {
    StrConv conv(std::string(name).c_str());
    return conv.wstr(false);
}

std::u16string decimalText(uint64_t n) {
    std::u16string text;
    // The do-while writes at least one digit, so 0 gives "0"; each digit goes in front, building
    // 120 as "0", "20", "120".
    do {
        text.insert(text.begin(), char16_t(u'0' + n % 10));
        n /= 10;
    } while (n);
    return text;
}

}  // namespace tabulix
