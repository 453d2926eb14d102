#pragma once
// The capture plan table without its window: the grid as data (the planner
// window copies its cells in and out), the defaults of a new line, the range
// check that Start runs, and "Script.ini", through which the checked table is
// handed to the plan run.
//
// Row 0 holds the headers and column 0 the line numbers, as in the window, so
// cell(r, c) is line r, field c of the plan.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/ini_file.h"

namespace vesto {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Background of a whole line.
inline constexpr Rgb kUsedLineColour{80, 50, 0};       // dark brown; also a line done
inline constexpr Rgb kUnusedLineColour{20, 20, 20};    // near black
inline constexpr Rgb kRunningLineColour{100, 100, 0};  // dark olive, the line being run

enum PlanColumn : int { ColNumber = 0, ColUse, ColBin, ColExpTime, ColRepeat, ColCfw, ColDelay };
inline constexpr int kPlanColumns = 7;
inline constexpr int kPlanStartRows = 11;  // headers and ten lines
inline constexpr std::array<const char*, kPlanColumns> kPlanHeaders = {
    "", "Use", "BIN", "ExpTime(s)", "Repeat", "CFW", "Delay(s)"};
// Columns 2 to 6 of a new line: BIN, ExpTime, Repeat, CFW, Delay.
inline constexpr std::array<const char*, 5> kNewLineCells = {"1", "1", "1", "0", "0"};

struct GridCell {
    std::string text;
    bool hasCheckBox = false;
    bool checked = false;
    std::optional<Rgb> colour;  // none: the grid's own colour
    friend bool operator==(const GridCell&, const GridCell&) = default;
};

// The whole grid: its size, the column widths and row heights, every cell.
struct PlanGrid {
    int rows = 0, columns = 0;
    std::vector<int> columnWidths;  // one per column
    std::vector<int> rowHeights;    // one per row
    std::vector<GridCell> cells;    // rows x columns, row after row

    GridCell& cell(int row, int column) {
        return cells[static_cast<std::size_t>(row * columns + column)];
    }
    const GridCell& cell(int row, int column) const {
        return cells[static_cast<std::size_t>(row * columns + column)];
    }
    friend bool operator==(const PlanGrid&, const PlanGrid&) = default;
};

// The table of a fresh planner: headers, lines 1-10 numbered with the
// defaults, every box unchecked and no colour of its own.
PlanGrid freshPlanGrid(int columnWidth = 64, int rowHeight = 24);
// Appends a line with the defaults; its number is its row index.
void appendPlanLine(PlanGrid& grid, int rowHeight = 24);

// The bins the main window's Capture panel offers now: [0] is 1x1 ... [3] 4x4.
using OfferedBins = std::array<bool, 4>;

// A cell that does not hold a number of its kind, named for the user.
struct PlanCheckError {
    int line = 0, column = 0;
    std::string message;  // e.g. Line 3, "ExpTime(s)": "1,5s" is not a decimal number
};

// Brings every line into range, in the order of the columns: BIN 1-4, the box
// of a used line unchecked when its binning is not offered, the line's
// colour (used / unused), ExpTime 0-3600, Repeat 1-999, CFW 0-5, Delay 0 or
// more. A cell in range keeps its text. Stops at the first cell that is not a
// number (lines before it are already checked) and names it.
std::optional<PlanCheckError> CheckPlanTable(PlanGrid& grid, const OfferedBins& offered);

// Whole number as the table cells hold it: optional sign, digits, nothing else.
std::optional<long long> parsePlanInteger(std::string_view text);
// Decimal number with a point: optional sign, digits, optional fraction.
std::optional<double> parsePlanDecimal(std::string_view text);
// Seconds as written (a decimal with a point) to whole milliseconds,
// truncated: "0.01" -> 10, "2.5" -> 2500, "1.0009" -> 1000. Exact for every
// text, with no rounding of binary fractions on the way.
std::optional<long long> secondsTextToMs(std::string_view text);

// One line of the plan as "Script.ini" holds it.
struct PlanLine {
    bool enabled = false;
    int bin = 1;
    int expMs = 1;
    int repeat = 1;
    int color = 0;  // filter position, 0: the wheel stays
    int delayS = 1;
    friend bool operator==(const PlanLine&, const PlanLine&) = default;
};

struct PlanScript {
    std::string fileHead;         // folder and name prefix of every frame
    int total = 1;                // lines
    int loop = 1;                 // passes
    std::vector<PlanLine> lines;  // lines 1 .. total at [0] .. [total - 1]
    friend bool operator==(const PlanScript&, const PlanScript&) = default;
};

inline constexpr const char* kScriptFileName = "Script.ini";
// More lines than any table a planner holds; a larger Total reads as this.
inline constexpr int kMaxPlanLines = 100000;

// The script of a checked grid: every line of the table, the loop count when
// loop capture is on (else 1). Cells are in range after CheckPlanTable.
PlanScript scriptFromGrid(const PlanGrid& grid, const std::string& fileHead, int loopPasses);

// Writes the script's entries into the file's existing text (sections of an
// earlier, longer plan stay): "SciptName" FileHead, "Total", "Loop", then
// "CAP1" .. with Enabled, BIN, EXP, Repeat, Color, Delay.
void storePlanScript(IniFile& ini, const PlanScript& script);
// Reads it back with the defaults of a missing entry; never past Total.
// Counts below their least meaningful value (no passes, a negative delay)
// read as that value.
PlanScript loadPlanScript(const IniFile& ini);

// "Script.ini" as a file: written into the file there (its other sections
// kept), whole and under a temporary name first.
IniSaveResult writePlanScriptFile(const std::string& path, const PlanScript& script);

}  // namespace vesto
