// LineCounts: how many cells each row (or each column) of a sheet holds, so
// that a sheet's used area follows its cells through every edit without a
// walk over them. Counts live in pages of 256 lines made on first use, and a
// bit per page says whether the page holds any cell; only a line that comes
// to hold cells or holds none any more touches more than its own count. The
// first and last used lines are kept as cells come; a line at either end
// left empty makes the next question look them up again, in a few words and
// one page.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace tabulix {

template <class Count>
class LineCounts {
public:
    // Lines 0 to lines - 1.
    explicit LineCounts(uint32_t lines) : _lines(lines) {}
    LineCounts(const LineCounts& other)
        : _lines(other._lines), _used(other._used), _first(other._first), _end(other._end), _known(other._known) {
        _pages.reserve(other._pages.size());
        for (const auto& page : other._pages)
            _pages.push_back(page ? std::make_unique<Page>(*page) : nullptr);
    }
    LineCounts& operator=(const LineCounts&) = delete;

    Count count(uint32_t line) const {
        const uint32_t p = line / pageLines;
        return p < _pages.size() && _pages[p] ? _pages[p]->counts[line % pageLines] : 0;
    }
    // n cells more (fewer, for a negative n) on the line. A line that held
    // cells and still does changes no bound and no page bit: that case, the
    // common one of a write, is inline.
    [[gnu::always_inline]] void add(uint32_t line, int n = 1) {
        const uint32_t p = line / pageLines;
        if (p < _pages.size() && _pages[p]) {
            Page& page = *_pages[p];
            Count& cells = page.counts[line % pageLines];
            const int after = int(cells) + n;
            if (cells != 0 && after > 0) {
                cells = Count(after);
                return;
            }
        }
        addToLine(line, n);
    }
    void set(uint32_t line, Count n) { add(line, int(n) - int(count(line))); }
    // The first line holding a cell; 0 when none does.
    uint32_t first() const {
        knowBounds();
        return _first;
    }
    // One past the last line holding a cell; 0 when none does.
    uint32_t end() const {
        knowBounds();
        return _end;
    }
    // The counts of the lines from `from` on move by delta lines (the cells
    // of lines they land on, or that would pass the last line, are gone
    // already). Costs the pages holding cells from `from` on.
    void shift(uint32_t from, int delta) {
        if (delta == 0) return;
        std::vector<std::pair<uint32_t, Count>> moving;
        for (uint32_t p = from / pageLines; p < _pages.size(); ++p) {
            if (!_pages[p] || _pages[p]->lines == 0) continue;
            for (uint32_t i = 0; i < pageLines; ++i) {
                const uint32_t line = p * pageLines + i;
                if (line >= from && _pages[p]->counts[i]) moving.emplace_back(line, _pages[p]->counts[i]);
            }
        }
        for (const auto& [line, n] : moving) add(line, -int(n));
        for (const auto& [line, n] : moving) {
            const int64_t to = int64_t(line) + delta;
            if (to >= 0 && to < int64_t(_lines)) add(uint32_t(to), int(n));
        }
    }
    void clear() {
        _pages.clear();
        _used.clear();
        _first = _end = 0;
        _known = true;
    }

private:
    static constexpr uint32_t pageLines = 256;
    [[gnu::noinline]] void addToLine(uint32_t line, int n) {
        if (line >= _lines || n == 0) return;
        const uint32_t p = line / pageLines;
        Page* page = p < _pages.size() ? _pages[p].get() : nullptr;
        if (!page) page = &newPage(p);
        Count& cells = page->counts[line % pageLines];
        const Count before = cells;
        cells = Count(cells + n);
        if ((before == 0) == (cells == 0)) return;
        boundsChange(line, cells != 0);
        const bool wasUsed = page->lines != 0;
        page->lines += cells != 0 ? 1 : -1;
        if (wasUsed != (page->lines != 0)) _used[p / 64] ^= uint64_t(1) << (p % 64);
    }
    // A line came to hold cells (used) or holds none any more.
    void boundsChange(uint32_t line, bool used) {
        if (!_known) return;
        if (used) {
            if (_end == 0) {
                _first = line;
                _end = line + 1;
            } else {
                _first = std::min(_first, line);
                _end = std::max(_end, line + 1);
            }
        } else if (line == _first || line + 1 == _end) {
            _known = false;
        }
    }
    void knowBounds() const {
        if (_known) return;
        _first = scanFirst();
        _end = scanEnd();
        _known = true;
    }
    uint32_t scanFirst() const {
        for (size_t w = 0; w < _used.size(); ++w)
            if (_used[w]) {
                const uint32_t p = uint32_t(w * 64 + unsigned(__builtin_ctzll(_used[w])));
                const Page& page = *_pages[p];
                for (uint32_t i = 0; i < pageLines; ++i)
                    if (page.counts[i]) return p * pageLines + i;
            }
        return 0;
    }
    uint32_t scanEnd() const {
        for (size_t w = _used.size(); w-- > 0;)
            if (_used[w]) {
                const uint32_t p = uint32_t(w * 64 + 63 - unsigned(__builtin_clzll(_used[w])));
                const Page& page = *_pages[p];
                for (uint32_t i = pageLines; i-- > 0;)
                    if (page.counts[i]) return p * pageLines + i + 1;
            }
        return 0;
    }

    struct Page {
        std::array<Count, pageLines> counts{};
        int lines = 0;  // how many of the page's lines hold cells
    };
    Page& newPage(uint32_t p) {
        if (p >= _pages.size()) {
            _pages.resize(p + 1);
            _used.resize(p / 64 + 1);
        }
        _pages[p] = std::make_unique<Page>();
        return *_pages[p];
    }

    uint32_t _lines;
    std::vector<std::unique_ptr<Page>> _pages;
    std::vector<uint64_t> _used;
    // The used lines' bounds while _known; looked up again when not.
    mutable uint32_t _first = 0, _end = 0;
    mutable bool _known = true;
};

}  // namespace tabulix
