/*
 * Writes a planner grid as a line-based text file and reads it back. The lines come in one fixed
 * order: name and layout version, size, column widths, row heights, then one line per cell, row by
 * row. The reader takes words off the front of each line and stops at the first fault with its
 * line number, so a caller gets either a whole grid or a message. Writer and reader mirror each
 * other and must be changed together.
 */
#include "automation/plan_file.h"

#include <charconv>
#include <cstdio>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/regular_file.h"

namespace vesto {
namespace {

// Sizes a planner grid can sensibly have.
constexpr int kMaxRows = kMaxPlanLines + 1;
constexpr int kMaxPixels = 10000;

// Keeps a cell's text on its one line. Backslashes are doubled so that the text can be read back
// unchanged: a typed backslash followed by n is stored as \\n, while a real line break is stored
// as \n.
std::string escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::optional<std::string> unescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // Steps onto the character after the backslash; a backslash that ends the text has none
        // and makes the whole text invalid, as an unknown letter does below.
        if (++i == text.size()) return std::nullopt;
        switch (text[i]) {
            case '\\':
                out += '\\';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            default:
                return std::nullopt;
        }
    }
    return out;
}

// Reads the file line by line, each word or the rest of a line on demand.
class Lines {
public:
    // Holds only a view, as do the lines it gives out, so the text must outlive them all.
    explicit Lines(std::string_view text) : text_(text) {}
    // The next line without its "\n"; false at the end or for a last line
    // without one (a torn file).
    bool next(std::string_view& line) {
        if (pos_ >= text_.size()) return false;
        const std::size_t end = text_.find('\n', pos_);
        if (end == std::string_view::npos) return false;
        line = text_.substr(pos_, end - pos_);
        pos_ = end + 1;
        // Counts lines read so far, so the first line is number 1 in the messages.
        ++number_;
        return true;
    }
    bool atEnd() const { return pos_ >= text_.size(); }
    int number() const { return number_; }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    int number_ = 0;
};

// Takes the next word (up to a space) off the front of a line.
std::string_view word(std::string_view& line) {
    // Without a space the whole rest is the word and the line becomes empty. Two spaces in a row
    // give an empty word, which number() refuses.
    const std::size_t space = line.find(' ');
    std::string_view w = line.substr(0, space);
    line = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
    return w;
}

// The whole text must be a number within both limits, which are allowed values themselves: "12x",
// "+5" and an empty word fail. out may already hold the parsed value when a range check fails, so
// use it only after true.
bool number(std::string_view text, int minimum, int maximum, int& out) {
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size() && out >= minimum &&
           out <= maximum;
}

// Takes the word off the line even when it is not the expected one.
bool keyword(std::string_view& line, std::string_view expected) {
    return word(line) == expected;
}

bool numbers(std::string_view line, int count, int maximum, std::vector<int>& out) {
    out.clear();
    for (int i = 0; i < count; ++i) {
        int v = 0;
        if (!number(word(line), 0, maximum, v)) return false;
        out.push_back(v);
    }
    // Words left over mean more numbers than the size line promised.
    return line.empty();
}

// An empty result is a valid answer here (no colour), so ok alone tells a fault. "FF8000" gives
// 255, 128, 0; five digits fail on the length although they parse.
std::optional<Rgb> parseColour(std::string_view text, bool& ok) {
    ok = true;
    if (text == "-") return std::nullopt;
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    ok = text.size() == 6 && error == std::errc() && end == text.data() + text.size();
    return Rgb{static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
               static_cast<std::uint8_t>(value)};
}

// At the line last read, or (past) the line after it.
PlanFileRead fault(const Lines& lines, const std::string& what, int after = 0) {
    return {std::nullopt, "line " + std::to_string(lines.number() + after) + ": " + what};
}

}  // namespace

// The grid needs one width per column and one height per row, each from 0 to 10000, because
// parsePlanFile counts and checks them; nothing is checked while writing.
std::string planFileText(const PlanGrid& grid) {
    std::string out = std::string(kPlanFileMagic) + " " + std::to_string(kPlanFileVersion) + "\n";
    out += "size " + std::to_string(grid.rows) + " " + std::to_string(grid.columns) + "\n";
    out += "widths";
    for (int w : grid.columnWidths) out += " " + std::to_string(w);
    out += "\nheights";
    for (int h : grid.rowHeights) out += " " + std::to_string(h);
    out += "\n";
    for (int row = 0; row < grid.rows; ++row) {
        for (int column = 0; column < grid.columns; ++column) {
            const GridCell& cell = grid.cell(row, column);
            char colour[8] = "-";
            if (cell.colour)
                std::snprintf(colour, sizeof colour, "%02X%02X%02X", cell.colour->r, cell.colour->g,
                              cell.colour->b);
            // The text comes last so that it may hold spaces. A checked red cell "M 31" at row 2,
            // column 3 becomes "cell 2 3 1 FF0000 M 31". A cell without a check box is written as
            // "-", whatever its checked value.
            out += "cell " + std::to_string(row) + " " + std::to_string(column) + " " +
                   (cell.hasCheckBox ? (cell.checked ? "1" : "0") : "-") + " " + colour + " " +
                   escape(cell.text) + "\n";
        }
    }
    return out;
}

PlanFileRead parsePlanFile(std::string_view text) {
    Lines lines(text);
    std::string_view line;
    // The comparison includes the space after the name, so a longer name that merely begins the
    // same way is refused, and the version can be cut off at a known place.
    if (!lines.next(line) || line.substr(0, std::string_view(kPlanFileMagic).size() + 1) !=
                                 std::string(kPlanFileMagic) + " ")
        return {std::nullopt, "not a planner table (it does not begin with \"" +
                                  std::string(kPlanFileMagic) + "\")"};
    int version = 0;
    if (!number(line.substr(std::string_view(kPlanFileMagic).size() + 1), 1, 1 << 30, version))
        return fault(lines, "no layout version after the name");
    // Decided before any other line is read, so a newer layout is reported as such and not as a
    // fault in a line this reader does not know.
    if (version > kPlanFileVersion)
        return {std::nullopt, "written by a later version of the program (table layout " +
                                  std::to_string(version) + "; this one reads up to " +
                                  std::to_string(kPlanFileVersion) + ")"};
    PlanGrid grid;
    if (!lines.next(line) || !keyword(line, "size") ||
        !number(word(line), 1, kMaxRows, grid.rows) ||
        !number(word(line), 1, kPlanColumns, grid.columns) || !line.empty())
        return fault(lines, "expected \"size <rows> <columns>\"");
    if (grid.columns != kPlanColumns)
        return fault(lines, "a planner table has " + std::to_string(kPlanColumns) + " columns");
    if (!lines.next(line) || !keyword(line, "widths") ||
        !numbers(line, grid.columns, kMaxPixels, grid.columnWidths))
        return fault(lines, "expected the widths of " + std::to_string(grid.columns) + " columns");
    if (!lines.next(line) || !keyword(line, "heights") ||
        !numbers(line, grid.rows, kMaxPixels, grid.rowHeights))
        return fault(lines, "expected the heights of " + std::to_string(grid.rows) + " rows");
    // Rows and columns have both passed their limits by now, so a damaged size line cannot ask for
    // a huge table.
    grid.cells.resize(static_cast<std::size_t>(grid.rows * grid.columns));
    for (int row = 0; row < grid.rows; ++row) {
        for (int column = 0; column < grid.columns; ++column) {
            if (!lines.next(line)) return fault(lines, "the table ends before its last cell", 1);
            int r = 0, c = 0;
            // The position must be exactly the one expected next, which rules out skipped,
            // repeated and reordered cells.
            if (!keyword(line, "cell") || !number(word(line), 0, kMaxRows, r) ||
                !number(word(line), 0, kPlanColumns, c) || r != row || c != column)
                return fault(lines, "expected \"cell " + std::to_string(row) + " " +
                                        std::to_string(column) + " ...\"");
            GridCell& cell = grid.cell(row, column);
            const std::string_view box = word(line);
            if (box != "-" && box != "0" && box != "1")
                return fault(lines, "the check box is \"-\", \"0\" or \"1\"");
            cell.hasCheckBox = box != "-";
            cell.checked = box == "1";
            bool colourOk = false;
            cell.colour = parseColour(word(line), colourOk);
            if (!colourOk) return fault(lines, "the colour is \"-\" or six hex digits RRGGBB");
            // All that is left after the colour is the text, spaces included; it may be empty.
            const std::optional<std::string> cellText = unescape(line);
            if (!cellText)
                return fault(lines, "a backslash in the text stands before no \\, n, r or t");
            cell.text = *cellText;
        }
    }
    // Looks at the remaining bytes and not for another whole line, so a leftover piece without a
    // line break is refused too.
    if (!lines.atEnd()) return fault(lines, "more lines after the last cell", 1);
    return {std::move(grid), {}};
}

std::string planFileNameFor(const std::string& chosen) {
    return chosen + kPlanFileExtension;
}

PlanFileSave savePlanFile(const std::string& path, const PlanGrid& grid) {
    const FileOutcome outcome = writeFileAtomically(path, planFileText(grid), ReplaceRule::Replace);
    return {!outcome.failed(), path, outcome.message};
}

// Does not read beyond the size limit for plan files into the parser: a file that could not be
// read gives its own message, and only the parser's messages, which know just line numbers, get
// the path put in front.
PlanFileRead loadPlanFile(const std::string& path) {
    const FileRead file = readRegularFile(path, kMaxPlanFileBytes);
    if (file.status == FileReadStatus::Missing) return {std::nullopt, path + ": no such file"};
    if (!file.read()) return {std::nullopt, file.message};
    PlanFileRead read = parsePlanFile(file.bytes);
    if (!read.grid) read.message = path + ": " + read.message;
    return read;
}

}  // namespace vesto
