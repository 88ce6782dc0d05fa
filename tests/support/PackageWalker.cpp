// The package walker: every entry read through libzip, namespaces and
// relationship types picked out of the markup by their attributes.
#include "tests/support/PackageWalker.h"

#include <regex>
#include <set>

#include <zip.h>

namespace ledgerline::test {

// Entries come out in archive index order, paired with their full bytes.
std::vector<std::pair<std::string, std::string>> zipEntries(const std::string& package) {
    std::vector<std::pair<std::string, std::string>> out;
    zip_error_t error;
    zip_error_init(&error);
    // The buffer source uses the package's bytes in place (freep 0: libzip never frees them), and
    // the string outlives the archive.
    zip_source_t* source = zip_source_buffer_create(package.data(), package.size(), 0, &error);
    // If the archive fails to open, the caller still owns the source and frees it. Once opened,
    // the archive owns the source and zip_discard frees it.
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (!archive) {
        if (source) zip_source_free(source);
        return out;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(archive, zip_uint64_t(i), 0, &st);
        std::string bytes(size_t(st.size), '\0');
        // An entry that cannot be opened still appears, as st.size zero bytes.
        zip_file_t* f = zip_fopen_index(archive, zip_uint64_t(i), 0);
        if (f) {
            zip_fread(f, bytes.data(), bytes.size());
            zip_fclose(f);
        }
        out.emplace_back(st.name, std::move(bytes));
    }
    // The archive was opened read-only, so it is discarded without writing anything back.
    zip_discard(archive);
    return out;
}

namespace {

// Namespaces and relationship types of ECMA-376's transitional edition that
// the strict edition renames; the package conventions' own ones are shared.
bool transitionalUri(const std::string& uri) {
    // Prefix match via rfind at position 0. Any URI under one of these three roots counts.
    for (const char* prefix : {"http://schemas.openxmlformats.org/spreadsheetml/",
                               "http://schemas.openxmlformats.org/drawingml/",
                               "http://schemas.openxmlformats.org/officeDocument/"})
        if (uri.rfind(prefix, 0) == 0) return true;
    return false;
}

// Lowers ASCII only, so part names and extensions compare without regard to case.
std::string lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

// Values of the attribute named by the pattern, in document order.
std::vector<std::string> attributeValues(const std::string& xml, const std::regex& attribute) {
    std::vector<std::string> values;
    // Group 2 holds a double-quoted value and group 3 a single-quoted one. For example,
    // xmlns:x='a' yields "a".
    for (std::sregex_iterator it(xml.begin(), xml.end(), attribute), end; it != end; ++it)
        values.push_back((*it)[2].matched ? (*it)[2].str() : (*it)[3].str());
    return values;
}

}  // namespace

std::vector<std::string> strictEditionProblems(const std::string& package) {
    auto entries = zipEntries(package);
    if (entries.empty()) return {"no package"};
    // Static, so each pattern is compiled once per process.
    static const std::regex xmlns(R"re(\sxmlns(:[\w.\-]+)?\s*=\s*(?:"([^"]*)"|'([^']*)'))re");
    static const std::regex type(R"re(\s(Type)\s*=\s*(?:"([^"]*)"|'([^']*)'))re");
    static const std::regex overrideName(R"re(<(?:\w+:)?Override\s[^>]*PartName\s*=\s*"([^"]*)")re");
    static const std::regex defaultExtension(R"re(<(?:\w+:)?Default\s[^>]*Extension\s*=\s*"([^"]*)")re");
    static const std::regex workbookRoot(R"re(<(?:\w+:)?workbook[\s>][^>]*)re");

    std::vector<std::string> problems;
    std::set<std::string> parts;
    std::string types;
    for (const auto& [name, bytes] : entries) {
        // Names ending in '/' are folder entries with no content.
        if (!name.empty() && name.back() == '/') continue;
        if (name == "[Content_Types].xml")
            types = bytes;
        else
            parts.insert(lower("/" + name));
        // Skips leading whitespace and UTF-8 byte-order-mark bytes. Only entries that then begin
        // with '<' are scanned as XML.
        size_t start = bytes.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
        if (start == std::string::npos || bytes[start] != '<') continue;  // not markup
        for (const std::string& uri : attributeValues(bytes, xmlns))
            if (transitionalUri(uri)) problems.push_back(name + ": namespace " + uri);
        // Relationship types are checked only in .rels parts.
        if (name.size() > 5 && name.compare(name.size() - 5, 5, ".rels") == 0)
            for (const std::string& t : attributeValues(bytes, type))
                if (transitionalUri(t)) problems.push_back(name + ": relationship type " + t);
        std::smatch root;
        // The match runs from <workbook up to its first '>', so conformance must sit in that start
        // tag. The part must also mention spreadsheetml/main.
        if (std::regex_search(bytes, root, workbookRoot) &&
            bytes.find("spreadsheetml/main") != std::string::npos &&
            root.str().find("conformance=\"strict\"") == std::string::npos)
            problems.push_back(name + ": workbook without conformance=\"strict\"");
    }
    // The comma operator appends the finding, then returns the list.
    if (types.empty()) return problems.push_back("no [Content_Types].xml"), problems;

    std::set<std::string> overridden, extensions;
    for (std::sregex_iterator it(types.begin(), types.end(), overrideName), end; it != end; ++it) {
        // Override names are lower-cased. For example, /XL/Workbook.xml matches the part
        // /xl/workbook.xml.
        std::string part = lower((*it)[1].str());
        overridden.insert(part);
        if (!parts.count(part)) problems.push_back("[Content_Types].xml: override of a missing part " + part);
    }
    for (std::sregex_iterator it(types.begin(), types.end(), defaultExtension), end; it != end; ++it)
        extensions.insert(lower((*it)[1].str()));
    // Each part needs an Override or a Default for its extension. For example,
    // /xl/media/image1.png is covered by Extension="png", and a part with no dot gets the
    // extension "".
    for (const std::string& part : parts) {
        size_t dot = part.rfind('.');
        std::string extension = dot == std::string::npos ? "" : part.substr(dot + 1);
        if (!overridden.count(part) && !extensions.count(extension))
            problems.push_back(part + ": no content type");
    }
    return problems;
}

}  // namespace ledgerline::test
