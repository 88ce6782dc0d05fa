// FrozenPanes: the panes of a view frozen at a cell and their selections.
#include "engine/FrozenPanes.h"

#include <array>

namespace tabulix {

namespace {

// In the binary numbering bit 0 is set for the top panes, bit 1 for the
// left ones.
constexpr uint8_t topBit = 1, leftBit = 2;

}  // namespace

ViewPane activePaneOf(int row, int col) {
    return ViewPane((row > 0 ? 0 : topBit) | (col > 0 ? 0 : leftBit));
}

bool hasPane(ViewPane pane, int row, int col) {
    const auto bits = uint8_t(pane);
    return ((bits & topBit) || row > 0) && ((bits & leftBit) || col > 0);
}

std::u16string_view paneName(ViewPane pane) {
    switch (pane) {
    case ViewPane::bottomRight: return u"bottomRight";
    case ViewPane::topRight: return u"topRight";
    case ViewPane::bottomLeft: return u"bottomLeft";
    case ViewPane::topLeft: break;
    }
    return u"topLeft";
}

ViewPane paneNamed(std::u16string_view name) {
    for (ViewPane pane : {ViewPane::bottomRight, ViewPane::topRight, ViewPane::bottomLeft})
        if (name == paneName(pane)) return pane;
    return ViewPane::topLeft;
}

std::vector<std::optional<ViewPane>> selectionPanesAfterFreeze(const std::vector<ViewPane>& panes, ViewPane active,
                                                               int row, int col) {
    const ViewPane focus = activePaneOf(row, col);
    // The selection that holds the active cell shown (none: panes.size()),
    // and whether it comes to the focused pane from another.
    size_t shown = panes.size();
    for (size_t i = 0; i < panes.size() && shown == panes.size(); ++i)
        if (panes[i] == active) shown = i;
    const bool moves = shown < panes.size() && panes[shown] != focus;
    std::array<bool, 4> taken{};
    if (shown < panes.size()) taken[size_t(focus)] = true;
    for (size_t i = 0; i < panes.size(); ++i)
        if (i != shown && hasPane(panes[i], row, col)) taken[size_t(panes[i])] = true;
    std::vector<std::optional<ViewPane>> result;
    result.reserve(panes.size());
    for (size_t i = 0; i < panes.size(); ++i) {
        const ViewPane pane = panes[i];
        if (i == shown) {
            result.emplace_back(focus);
        } else if (hasPane(pane, row, col)) {
            // The shown selection takes the focused pane from the one there.
            if (moves && pane == focus)
                result.emplace_back();
            else
                result.emplace_back(pane);
        } else {
            // Without rows frozen the bottom panes join the top ones; without
            // columns the right ones join the left.
            const auto joined = ViewPane(uint8_t(pane) | (row > 0 ? 0 : topBit) | (col > 0 ? 0 : leftBit));
            if (taken[size_t(joined)]) {
                result.emplace_back();
            } else {
                taken[size_t(joined)] = true;
                result.emplace_back(joined);
            }
        }
    }
    return result;
}

}  // namespace tabulix
