// FrozenPanes: the panes of a sheet view frozen at a cell, the one that has
// the focus, and where the selections of panes a new freeze takes away go.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tabulix {

// Numbered as the binary view records number them.
enum class ViewPane : uint8_t { bottomRight = 0, topRight = 1, bottomLeft = 2, topLeft = 3 };

// The pane that scrolls both ways in a view frozen above row and left of
// col: bottom right, bottom left (rows only), top right (columns only) or
// the only one, top left.
ViewPane activePaneOf(int row, int col);

// Whether a view frozen above row and left of col has the pane.
bool hasPane(ViewPane pane, int row, int col);

// The names of the Open XML view ("bottomRight", ...), and back; a name
// that is none of the four reads as the top left pane, its default.
std::u16string_view paneName(ViewPane pane);
ViewPane paneNamed(std::u16string_view name);

// The panes a view's selections name, in order, once the view is frozen
// above row and left of col, given the pane that had the focus before. The
// first selection of that pane holds the active cell the user sees: it moves
// to the pane that has the focus after, and any other selection standing
// there goes (nothing). Of the others, a selection whose pane stays keeps it;
// one whose pane went moves to the pane its side joined, unless a selection
// already stands there, and then it goes. Each pane ends with at most one
// selection that moved to it.
std::vector<std::optional<ViewPane>> selectionPanesAfterFreeze(const std::vector<ViewPane>& panes, ViewPane active,
                                                               int row, int col);

}  // namespace tabulix
