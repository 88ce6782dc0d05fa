// VmlShapeIds: the shape id blocks of a VML drawing part, read and renumbered.
#include "engine/xlsx/VmlShapeIds.h"

#include "engine/xlerror.h"

#include <algorithm>
#include <vector>

namespace tabulix {

namespace {

constexpr std::string_view shapePrefix = "_x0000_s";
constexpr uint32_t blockSize = 1024;
// Shape ids stay below 2^31.
constexpr uint32_t maxBlock = 0x7FFFFFFF / blockSize;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The number of the digits at `at` (stopping at the first other character),
// capped above maxBlock x blockSize; `end` gets the position after them.
uint64_t numberAt(std::string_view text, size_t at, size_t& end) {
    uint64_t value = 0;
    for (end = at; end < text.size() && isDigit(text[end]); ++end)
        if (value <= uint64_t(maxBlock + 1) * blockSize) value = value * 10 + uint64_t(text[end] - '0');
    return value;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Where the value of the idmap's data attribute lies: [begin, end), or
// begin == npos when the drawing has none.
void idmapData(std::string_view vml, size_t& begin, size_t& end) {
    begin = end = std::string_view::npos;
    size_t tag = vml.find("idmap");
    while (tag != std::string_view::npos && (tag == 0 || (vml[tag - 1] != ':' && vml[tag - 1] != '<')))
        tag = vml.find("idmap", tag + 1);
    if (tag == std::string_view::npos) return;
    const size_t close = vml.find('>', tag);
    for (size_t at = vml.find("data", tag); at < close; at = vml.find("data", at + 1)) {
        size_t eq = at + 4;
        while (eq < close && isBlank(vml[eq])) ++eq;
        if (!isBlank(vml[at - 1]) || eq >= close || vml[eq] != '=') continue;
        size_t quote = eq + 1;
        while (quote < close && isBlank(vml[quote])) ++quote;
        if (quote >= close || (vml[quote] != '"' && vml[quote] != '\'')) return;
        const size_t last = vml.find(vml[quote], quote + 1);
        if (last >= close) return;
        begin = quote + 1, end = last;
        return;
    }
}

// The blocks an idmap value lists: numbers apart by commas or blanks.
std::vector<uint64_t> listedBlocks(std::string_view data) {
    std::vector<uint64_t> blocks;
    for (size_t at = 0; at < data.size();) {
        if (!isDigit(data[at])) {
            ++at;
            continue;
        }
        size_t end = at;
        blocks.push_back(numberAt(data, at, end));
        at = end;
    }
    return blocks;
}

// Calls found(position of the digits, their end, the id) for every shape id.
template <class Found>
void eachShapeId(std::string_view vml, Found found) {
    for (size_t at = vml.find(shapePrefix); at != std::string_view::npos; at = vml.find(shapePrefix, at + 1)) {
        const size_t digits = at + shapePrefix.size();
        size_t end = digits;
        const uint64_t id = numberAt(vml, digits, end);
        if (end > digits) found(digits, end, id);
    }
}

}  // namespace

uint32_t highestVmlBlock(std::string_view vml) {
    uint64_t highest = 0;
    size_t begin = 0, end = 0;
    idmapData(vml, begin, end);
    if (begin != std::string_view::npos)
        for (uint64_t block : listedBlocks(vml.substr(begin, end - begin))) highest = std::max(highest, block);
    eachShapeId(vml, [&](size_t, size_t, uint64_t id) { highest = std::max(highest, id / blockSize); });
    return uint32_t(std::min<uint64_t>(highest, maxBlock + 1));
}

std::string renumberVmlBlocks(std::string_view vml, uint32_t& next, VmlBlockMoves& moves) {
    size_t dataBegin = 0, dataEnd = 0;
    idmapData(vml, dataBegin, dataEnd);
    std::vector<uint64_t> listed;
    if (dataBegin != std::string_view::npos) listed = listedBlocks(vml.substr(dataBegin, dataEnd - dataBegin));

    // Old block to new, taken in the order of the old numbers.
    moves.clear();
    for (uint64_t block : listed) moves[block];
    eachShapeId(vml, [&](size_t, size_t, uint64_t id) { moves[id / blockSize]; });
    if (next == 0) next = 1;
    for (auto& [old, fresh] : moves) {
        if (next > maxBlock) throw xlerror("too many drawings");
        fresh = next++;
    }

    // The pieces to put in place of the old text, by position.
    std::map<size_t, std::pair<size_t, std::string>> edits;
    if (dataBegin != std::string_view::npos) {
        std::string data;
        for (const auto& [old, fresh] : moves) {
            if (!data.empty()) data += ',';
            data += std::to_string(fresh);
        }
        edits[dataBegin] = {dataEnd, data};
    }
    eachShapeId(vml, [&](size_t begin, size_t end, uint64_t id) {
        edits[begin] = {end, std::to_string(uint64_t(moves[id / blockSize]) * blockSize + id % blockSize)};
    });
    std::string out;
    out.reserve(vml.size() + 16);
    size_t at = 0;
    for (const auto& [begin, edit] : edits) {
        out.append(vml.substr(at, begin - at));
        out += edit.second;
        at = edit.first;
    }
    out.append(vml.substr(at));
    return out;
}

uint32_t movedShapeId(uint32_t id, const VmlBlockMoves& moves) {
    auto it = moves.find(id / blockSize);
    return it == moves.end() ? id : it->second * blockSize + id % blockSize;
}

std::string moveShapeIdAttributes(std::string_view markup, const VmlBlockMoves& moves) {
    constexpr std::string_view attribute = "shapeId=";
    std::string out;
    size_t at = 0;
    for (size_t found = markup.find(attribute); found != std::string_view::npos;
         found = markup.find(attribute, found + 1)) {
        const size_t digits = found + attribute.size() + 1;
        if (digits > markup.size() || (markup[digits - 1] != '"' && markup[digits - 1] != '\''))
            continue;
        size_t end = digits;
        const uint64_t id = numberAt(markup, digits, end);
        if (end == digits || id > 0xFFFFFFFFu) continue;
        out.append(markup.substr(at, digits - at));
        out += std::to_string(movedShapeId(uint32_t(id), moves));
        at = end;
    }
    out.append(markup.substr(at));
    return out;
}

}  // namespace tabulix
