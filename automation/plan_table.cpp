/*
 * Builds the capture plan grid, corrects what was typed into it, and carries the plan to and from
 * its ini entries. Cells stay text until scriptFromGrid turns them into the numbers of a
 * PlanScript, so CheckPlanTable has to come first: it writes limits back into the cells and clears
 * boxes whose binning is not offered. The check and the conversion rest on the same strict
 * parsers, so a text accepted by one can be read by the other. storePlanScript and loadPlanScript
 * mirror each other key by key, and the loader applies lower bounds of its own because the file
 * need not come from a checked grid.
 */
#include "automation/plan_table.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <limits>

namespace vesto {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Sign, integer digits and fraction digits of a decimal text; nullopt when
// the text is not one.
struct DecimalParts {
    bool negative = false;
    // Both are views into the caller's text and own nothing, so that text must outlive them.
    std::string_view whole, fraction;
};
std::optional<DecimalParts> splitDecimal(std::string_view text) {
    DecimalParts parts;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) parts.negative = text[i++] == '-';
    const std::size_t wholeStart = i;
    while (i < text.size() && isDigit(text[i])) ++i;
    parts.whole = text.substr(wholeStart, i - wholeStart);
    if (i < text.size() && text[i] == '.') {
        const std::size_t fractionStart = ++i;
        while (i < text.size() && isDigit(text[i])) ++i;
        parts.fraction = text.substr(fractionStart, i - fractionStart);
    }
    // Either side of the point may be empty, but not both: "5." and ".5" pass, while "", "-" and
    // "." fail, as does any text with something left over, such as the s of "1.5s".
    if (i != text.size() || (parts.whole.empty() && parts.fraction.empty())) return std::nullopt;
    return parts;
}

enum class CellKind { Integer, Decimal };

// One column's limits, with the texts that replace a value outside them. Keeping the texts beside
// the numbers puts exactly "3600" into the cell, not a formatted double.
struct RangeRule {
    int column;
    CellKind kind;
    double below;  // a value below this...
    const char* belowText;
    double above;  // ...or above this takes the text
    const char* aboveText;
};

// No value is greater than infinity, so a rule with this upper limit never gets to its null
// aboveText.
constexpr double kNone = std::numeric_limits<double>::infinity();

// The ranges after the BIN column and the line's colour, in checking order.
// Repeat: "1000 or more" is "above 999" for a whole number.
constexpr std::array<RangeRule, 4> kRangeRules{{
    {ColExpTime, CellKind::Decimal, 0, "0", 3600, "3600"},
    {ColRepeat, CellKind::Integer, 1, "1", 999, "999"},
    {ColCfw, CellKind::Integer, 0, "0", 5, "5"},
    {ColDelay, CellKind::Integer, 0, "0", kNone, nullptr},
}};
constexpr RangeRule kBinRule{ColBin, CellKind::Integer, 1, "1", 4, "4"};

PlanCheckError notANumber(int line, int column, const std::string& text, CellKind kind) {
    PlanCheckError error;
    error.line = line;
    error.column = column;
    error.message = "Line " + std::to_string(line) + ", \"" + kPlanHeaders[column] + "\": \"" +
                    text + "\" is not " +
                    (kind == CellKind::Integer ? "a whole number" : "a decimal number") +
                    (kind == CellKind::Decimal ? " (write it with a point, as 2.5)" : "");
    return error;
}

// Parses the cell and overwrites its text only when the value lies outside the limits: a Repeat of
// "1500" becomes "999", while "007" stays as typed. A whole number too large for long long does
// not parse, so it is reported as an error instead of being lowered to the limit.
std::optional<PlanCheckError> applyRule(PlanGrid& grid, int line, const RangeRule& rule) {
    GridCell& cell = grid.cell(line, rule.column);
    double value = 0;
    if (rule.kind == CellKind::Integer) {
        const std::optional<long long> v = parsePlanInteger(cell.text);
        if (!v) return notANumber(line, rule.column, cell.text, rule.kind);
        value = static_cast<double>(*v);
    } else {
        const std::optional<double> v = parsePlanDecimal(cell.text);
        if (!v) return notANumber(line, rule.column, cell.text, rule.kind);
        value = *v;
    }
    if (value > rule.above)
        cell.text = rule.aboveText;
    else if (value < rule.below)
        cell.text = rule.belowText;
    return std::nullopt;
}

// Holds the value to the range of int before the cast. Delay has no upper rule, so a cell of
// "5000000000" passes the check and becomes 2147483647 here.
int integerCell(const PlanGrid& grid, int line, int column, int fallback) {
    const std::optional<long long> v = parsePlanInteger(grid.cell(line, column).text);
    if (!v) return fallback;
    if (*v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (*v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(*v);
}

}  // namespace

PlanGrid freshPlanGrid(int columnWidth, int rowHeight) {
    PlanGrid grid;
    grid.columns = kPlanColumns;
    grid.columnWidths.assign(kPlanColumns, columnWidth);
    // The header row has to be counted first, because appendPlanLine takes its row index from
    // rows; the loop below then goes on from row 1.
    grid.rows = 1;
    grid.rowHeights.assign(1, rowHeight);
    grid.cells.resize(kPlanColumns);
    for (int column = 0; column < kPlanColumns; ++column)
        grid.cell(0, column).text = kPlanHeaders[column];
    while (grid.rows < kPlanStartRows) appendPlanLine(grid, rowHeight);
    return grid;
}

void appendPlanLine(PlanGrid& grid, int rowHeight) {
    const int row = grid.rows;
    grid.rows += 1;
    grid.rowHeights.push_back(rowHeight);
    // Cells lie row after row, so growing the vector leaves earlier rows in place as long as
    // columns does not change. It must grow before cell(row, ...) is used, and it may reallocate,
    // which invalidates references to cells taken earlier.
    grid.cells.resize(static_cast<std::size_t>(grid.rows * grid.columns));
    grid.cell(row, ColNumber).text = std::to_string(row);
    GridCell& use = grid.cell(row, ColUse);
    use.hasCheckBox = true;
    use.checked = false;
    for (std::size_t i = 0; i < kNewLineCells.size(); ++i)
        grid.cell(row, ColBin + static_cast<int>(i)).text = kNewLineCells[i];
}

std::optional<long long> parsePlanInteger(std::string_view text) {
    // from_chars takes a minus but no plus; a plus must be followed by a digit.
    if (!text.empty() && text[0] == '+') {
        text.remove_prefix(1);
        if (text.empty() || !isDigit(text[0])) return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    long long value = 0;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(text.data(), last, value);
    // An end short of the last character means leftover text, so "3x" and "2.0" are refused; a
    // value beyond long long sets error.
    if (error != std::errc() || end != last) return std::nullopt;
    return value;
}

std::optional<double> parsePlanDecimal(std::string_view text) {
    if (!splitDecimal(text)) return std::nullopt;
    // strtod reads up to a terminating null, which a string_view does not promise, hence the copy.
    const std::string copy(text);
    return std::strtod(copy.c_str(), nullptr);
}

std::optional<long long> secondsTextToMs(std::string_view text) {
    const std::optional<DecimalParts> parts = splitDecimal(text);
    if (!parts) return std::nullopt;
    long long ms = 0;
    for (char c : parts->whole) {
        if (ms > std::numeric_limits<long long>::max() / 10 / 1000) return std::nullopt;
        ms = ms * 10 + (c - '0');
    }
    ms *= 1000;
    // The first three fraction digits weigh 100, 10 and 1 ms and later ones are dropped: "2.0479"
    // gives 2000 + 0 + 40 + 7 = 2047. The sign is applied last, so negative texts are truncated
    // toward zero as well.
    long long scale = 100;
    for (std::size_t i = 0; i < parts->fraction.size() && i < 3; ++i, scale /= 10)
        ms += (parts->fraction[i] - '0') * scale;
    return parts->negative ? -ms : ms;
}

std::optional<PlanCheckError> CheckPlanTable(PlanGrid& grid, const OfferedBins& offered) {
    for (int line = 1; line < grid.rows; ++line) {
        // BIN goes first because the box depends on the corrected value: "9" becomes "4", and the
        // line then stays used only if offered[3] is set. Unused lines are checked too, so a bad
        // text in one of them also stops the check.
        if (auto error = applyRule(grid, line, kBinRule)) return error;
        GridCell& use = grid.cell(line, ColUse);
        if (use.checked) {
            const long long bin = parsePlanInteger(grid.cell(line, ColBin).text).value_or(1);
            use.checked = bin >= 1 && bin <= 4 && offered[static_cast<std::size_t>(bin - 1)];
        }
        // Chosen after the box may have been cleared, and applied before the remaining rules, so a
        // line that fails on its ExpTime already has its new colour.
        const Rgb colour = use.checked ? kUsedLineColour : kUnusedLineColour;
        for (int column = 0; column < grid.columns; ++column)
            grid.cell(line, column).colour = colour;
        for (const RangeRule& rule : kRangeRules)
            if (auto error = applyRule(grid, line, rule)) return error;
    }
    return std::nullopt;
}

PlanScript scriptFromGrid(const PlanGrid& grid, const std::string& fileHead, int loopPasses) {
    PlanScript script;
    script.fileHead = fileHead;
    // Row 0 is the header, so 11 rows make 10 lines. The total has to match the number of lines
    // stored, because loadPlanScript reads CAP1 up to Total.
    script.total = grid.rows - 1;
    script.loop = loopPasses;
    for (int line = 1; line < grid.rows; ++line) {
        PlanLine l;
        l.enabled = grid.cell(line, ColUse).checked;
        l.bin = integerCell(grid, line, ColBin, 1);
        const long long ms = secondsTextToMs(grid.cell(line, ColExpTime).text).value_or(1);
        l.expMs = static_cast<int>(std::clamp<long long>(ms, 0, std::numeric_limits<int>::max()));
        l.repeat = integerCell(grid, line, ColRepeat, 1);
        l.color = integerCell(grid, line, ColCfw, 0);
        l.delayS = integerCell(grid, line, ColDelay, 0);
        script.lines.push_back(l);
    }
    return script;
}

void storePlanScript(IniFile& ini, const PlanScript& script) {
    // The section name must stay spelled as it is in loadPlanScript, or the file head would read
    // back empty.
    ini.writeString("SciptName", "FileHead", script.fileHead);
    ini.writeInteger("Total", "Value", script.total);
    ini.writeInteger("Loop", "Value", script.loop);
    for (std::size_t i = 0; i < script.lines.size(); ++i) {
        const PlanLine& l = script.lines[i];
        const std::string section = "CAP" + std::to_string(i + 1);
        ini.writeBool(section, "Enabled", l.enabled);
        ini.writeInteger(section, "BIN", l.bin);
        ini.writeInteger(section, "EXP", l.expMs);
        ini.writeInteger(section, "Repeat", l.repeat);
        ini.writeInteger(section, "Color", l.color);
        ini.writeInteger(section, "Delay", l.delayS);
    }
}

PlanScript loadPlanScript(const IniFile& ini) {
    PlanScript script;
    script.fileHead = ini.readString("SciptName", "FileHead", "");
    script.loop = std::max(0, ini.readInteger("Loop", "Value", 1));
    // A hand-edited file cannot make the reader hold more lines than a table has.
    script.total = std::clamp(ini.readInteger("Total", "Value", 1), 0, kMaxPlanLines);
    for (int line = 1; line <= script.total; ++line) {
        const std::string section = "CAP" + std::to_string(line);
        PlanLine l;
        // A missing section gives an unused line with defaults, so lines ends up with exactly
        // total entries and line n stays at index n - 1. BIN and Color are taken as stored, with
        // no range applied.
        l.enabled = ini.readBool(section, "Enabled", false);
        l.bin = ini.readInteger(section, "BIN", 1);
        l.expMs = std::max(0, ini.readInteger(section, "EXP", 1));
        l.repeat = std::max(0, ini.readInteger(section, "Repeat", 1));
        l.color = ini.readInteger(section, "Color", 0);
        l.delayS = std::max(0, ini.readInteger(section, "Delay", 1));
        script.lines.push_back(l);
    }
    return script;
}

IniSaveResult writePlanScriptFile(const std::string& path, const PlanScript& script) {
    IniFile ini = IniFile::load(path);
    // Returning here leaves the file on disk as it is; saving after a failed read could replace
    // its other sections with this script's entries alone.
    if (!ini.readProblem().empty()) return {false, ini.readProblem()};
    storePlanScript(ini, script);
    return ini.save(path);
}

}  // namespace vesto
