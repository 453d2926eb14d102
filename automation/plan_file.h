#pragma once
// Planner table files (".PLN"): the whole grid as text of our own layout.
//
//   VESTO planner table 1
//   size <rows> <columns>
//   widths <w0> ... <w(columns-1)>
//   heights <h0> ... <h(rows-1)>
//   cell <row> <column> <box> <colour> <text>     one line per cell, row after row
//
// <box> is "-" (no check box), "0" (unchecked) or "1" (checked); <colour>
// is "-" (the grid's own) or six hex digits RRGGBB; <text> runs to the end of
// the line with "\\", "\n", "\r" and "\t" escaped. Lines end in "\n". The
// first line names the layout and its version; a reader refuses a later
// version, a damaged file or one of another program with a message, and
// gives no grid.
#include <string>
#include <string_view>
#include <variant>

#include "automation/plan_table.h"

namespace vesto {

inline constexpr const char* kPlanFileMagic = "VESTO planner table";
inline constexpr int kPlanFileVersion = 1;
inline constexpr const char* kPlanFileExtension = ".PLN";
// No planner table comes near this; a larger file is refused unread.
inline constexpr std::size_t kMaxPlanFileBytes = 16u << 20;

std::string planFileText(const PlanGrid& grid);

struct PlanFileRead {
    std::optional<PlanGrid> grid;
    std::string message;  // why there is no grid
};
// A grid of the planner's columns; anything else is refused with a message
// naming the line at fault.
PlanFileRead parsePlanFile(std::string_view text);

// Save Table: the name chosen with ".PLN" appended, always (a name that
// ends in .PLN gets it twice), written whole under a temporary name first.
std::string planFileNameFor(const std::string& chosen);
struct PlanFileSave {
    bool written = false;
    std::string path;
    std::string message;
};
PlanFileSave savePlanFile(const std::string& path, const PlanGrid& grid);
// Load Table: the file read and parsed; the message names the file.
PlanFileRead loadPlanFile(const std::string& path);

}  // namespace vesto
