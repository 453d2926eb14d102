// The capture plan table without its window: a fresh table, Add Row, the
// range check with its order and its refusals, "Script.ini" byte for byte
// (written into an existing file, read back with defaults), and planner
// table files byte for byte, round trip and refusals.
#include "automation/plan_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "automation/plan_file.h"

namespace vesto {
namespace {

namespace fs = std::filesystem;

// The flags stand for binning 1, 2, 3 and 4 in that order: this camera offers all but 3.
constexpr OfferedBins kBins124{true, true, false, true};

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The line's cells 1 .. 6 as one text: "box bin exp repeat cfw delay".
std::string lineText(const PlanGrid& grid, int line) {
    std::string text = grid.cell(line, ColUse).checked ? "x" : "-";
    for (int column = ColBin; column <= ColDelay; ++column)
        text += " " + grid.cell(line, column).text;
    return text;
}

// Sets the texts exactly as a user might type them, without any check, so that bad values can
// reach CheckPlanTable.
void setLine(PlanGrid& grid, int line, bool used, const char* bin, const char* exp,
             const char* repeat, const char* cfw, const char* delay) {
    grid.cell(line, ColUse).checked = used;
    grid.cell(line, ColBin).text = bin;
    grid.cell(line, ColExpTime).text = exp;
    grid.cell(line, ColRepeat).text = repeat;
    grid.cell(line, ColCfw).text = cfw;
    grid.cell(line, ColDelay).text = delay;
}

TEST(PlanTable, FreshTableHasTenUnusedLinesWithTheDefaults) {
    const PlanGrid grid = freshPlanGrid();
    // Ten lines and the heading row, so a row index is also the line number shown in column 0.
    ASSERT_EQ(grid.rows, 11);
    ASSERT_EQ(grid.columns, 7);
    EXPECT_EQ(grid.cell(0, ColExpTime).text, "ExpTime(s)");
    EXPECT_EQ(grid.cell(0, ColDelay).text, "Delay(s)");
    for (int line = 1; line <= 10; ++line) {
        EXPECT_EQ(grid.cell(line, ColNumber).text, std::to_string(line));
        EXPECT_TRUE(grid.cell(line, ColUse).hasCheckBox);
        EXPECT_EQ(lineText(grid, line), "- 1 1 1 0 0") << line;
    }
    // The heading row has no box, so it can never be ticked as a line.
    EXPECT_FALSE(grid.cell(0, ColUse).hasCheckBox);
}

TEST(PlanTable, AddRowAppendsLineElevenWithTheDefaults) {
    PlanGrid grid = freshPlanGrid();
    appendPlanLine(grid);
    ASSERT_EQ(grid.rows, 12);
    EXPECT_EQ(grid.cell(11, ColNumber).text, "11");
    EXPECT_EQ(lineText(grid, 11), "- 1 1 1 0 0");
    // Row heights are kept in a list of their own, which has to grow together with the rows.
    EXPECT_EQ(grid.rowHeights.size(), 12u);
}

TEST(PlanTable, CheckBringsEveryCellIntoRange) {
    struct Case {
        const char* bin;
        const char* exp;
        const char* repeat;
        const char* cfw;
        const char* delay;
        const char* expected;  // lineText after the check (the line is used)
    };
    // Together the cases give the limits: BIN 1 to 4, ExpTime 0 to 3600, Repeat 1 to 999, CFW 0 to
    // 5 and Delay from 0 up. A value outside is replaced by the nearest limit, so 3600.5 becomes
    // 3600, and a value on a limit stays.
    const Case cases[] = {
        {"4", "4000", "1000", "6", "-3", "x 4 3600 999 5 0"},
        {"9", "-1", "0", "-2", "0", "x 4 0 1 0 0"},
        {"0", "0.5", "-7", "5", "12", "x 1 0.5 1 5 12"},
        {"-1", "3600", "999", "0", "0", "x 1 3600 999 0 0"},
        {"2", "3600.5", "1", "1", "1", "x 2 3600 1 1 1"},
        {"+2", "02.50", "007", "3", "1", "x +2 02.50 007 3 1"},  // in range: the text stays
    };
    for (const Case& c : cases) {
        PlanGrid grid = freshPlanGrid();
        setLine(grid, 1, true, c.bin, c.exp, c.repeat, c.cfw, c.delay);
        // The check returns an error or nothing, so no value means that it ran through all lines.
        // Correcting a cell does not count as an error.
        ASSERT_FALSE(CheckPlanTable(grid, kBins124).has_value()) << c.expected;
        EXPECT_EQ(lineText(grid, 1), c.expected);
    }
}

TEST(PlanTable, ALineWhoseBinningIsNotOfferedBecomesUnusedAndDark) {
    PlanGrid grid = freshPlanGrid();
    setLine(grid, 1, true, "4", "1", "1", "0", "0");
    // 3 lies between the limits 1 and 4, so it is not pulled to another value. As the camera does
    // not offer it, the line loses its tick instead.
    setLine(grid, 2, true, "3", "1", "1", "0", "0");
    setLine(grid, 3, false, "1", "1", "1", "0", "0");
    ASSERT_FALSE(CheckPlanTable(grid, kBins124).has_value());
    EXPECT_TRUE(grid.cell(1, ColUse).checked);
    EXPECT_FALSE(grid.cell(2, ColUse).checked);
    for (int column = 0; column < kPlanColumns; ++column) {
        EXPECT_EQ(grid.cell(1, column).colour, kUsedLineColour);
        EXPECT_EQ(grid.cell(2, column).colour, kUnusedLineColour);
        EXPECT_EQ(grid.cell(3, column).colour, kUnusedLineColour);
    }
    // The heading row is passed over by the check and keeps no colour of its own.
    EXPECT_EQ(grid.cell(0, 0).colour, std::nullopt);
}

TEST(PlanTable, ANonNumberStopsTheCheckAndNamesTheCell) {
    struct Case {
        int column;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {ColBin, "two", "Line 2, \"BIN\": \"two\" is not a whole number"},
        {ColExpTime, "1,5",
         "Line 2, \"ExpTime(s)\": \"1,5\" is not a decimal number (write it with a point, as 2.5)"},
        {ColExpTime, "",
         "Line 2, \"ExpTime(s)\": \"\" is not a decimal number (write it with a "
         "point, as 2.5)"},
        {ColRepeat, "1.5", "Line 2, \"Repeat\": \"1.5\" is not a whole number"},
        {ColCfw, " 1", "Line 2, \"CFW\": \" 1\" is not a whole number"},
        {ColDelay, "+-3", "Line 2, \"Delay(s)\": \"+-3\" is not a whole number"},
    };
    for (const Case& c : cases) {
        PlanGrid grid = freshPlanGrid();
        setLine(grid, 1, true, "7", "1", "1", "0", "0");
        grid.cell(2, c.column).text = c.text;
        setLine(grid, 3, true, "7", "1", "1", "0", "0");
        const auto error = CheckPlanTable(grid, kBins124);
        ASSERT_TRUE(error.has_value()) << c.text;
        EXPECT_EQ(error->message, c.message);
        EXPECT_EQ(error->line, 2);
        EXPECT_EQ(error->column, c.column);
        // Lines before the fault are checked, lines after it are not.
        EXPECT_EQ(grid.cell(1, ColBin).text, "4");
        EXPECT_EQ(grid.cell(3, ColBin).text, "7");
    }
}

TEST(PlanTable, SecondsTextToWholeMilliseconds) {
    // Digits beyond the millisecond are cut, so 1.0009 gives 1000 and not 1001. Values such as
    // 4.35 have no exact binary form and must still come out whole. A negative value converts as
    // well; holding it to the range is the work of CheckPlanTable.
    const std::pair<const char*, long long> cases[] = {
        {"0.01", 10}, {"2.5", 2500}, {"1", 1000},       {"1.0009", 1000}, {"4.35", 4350},
        {".5", 500},  {"0", 0},      {"3600", 3600000}, {"0.001", 1},     {"-1.5", -1500},
    };
    for (const auto& [text, ms] : cases) EXPECT_EQ(secondsTextToMs(text), ms) << text;
    // Several of these, such as 1e3, inf, 0x10 and a leading blank, would be accepted by strtod,
    // so a conversion that leans on it alone would fail here.
    for (const char* bad : {"", ".", "1e3", "1,5", "inf", "nan", "0x10", "1.2.3", " 1"})
        EXPECT_EQ(secondsTextToMs(bad), std::nullopt) << bad;
}

PlanScript threeLineScript() {
    PlanGrid grid = freshPlanGrid();
    // The row count, the heights and the cells are three separate members and must shrink
    // together. Cells lie row after row, so cutting the end of the list removes the last line.
    while (grid.rows > 4) {  // three lines
        grid.rows -= 1;
        grid.rowHeights.pop_back();
        grid.cells.resize(static_cast<std::size_t>(grid.rows * grid.columns));
    }
    // 0.01 seconds is the value that appears as EXP=10 in the files below: the table holds seconds
    // and the script milliseconds.
    setLine(grid, 1, true, "2", "0.01", "3", "2", "5");
    setLine(grid, 2, false, "1", "2.5", "1", "0", "0");
    setLine(grid, 3, true, "1", "300", "10", "5", "0");
    return scriptFromGrid(grid, "Folder/M31", 1);
}

TEST(PlanScriptFile, WrittenIntoTheExistingFileByteForByte) {
    const fs::path dir = fs::path(testing::TempDir()) / "plan_script";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string path = (dir / kScriptFileName).string();
    // An earlier, longer plan: its fourth line stays in the file.
    {
        std::ofstream old(path, std::ios::binary);
        // Total and CAP4 are there before the write, so the test can tell a value changed in place
        // from a section added at the end.
        old << "[Total]\nValue=4\n\n[CAP4]\nEnabled=1\nBIN=3\n";
    }
    PlanScript script = threeLineScript();
    script.loop = 3;
    const IniSaveResult saved = writePlanScriptFile(path, script);
    ASSERT_TRUE(saved.written) << saved.message;
    // [Total] keeps its place at the top and only its value changes from 4 to 3. [CAP4] is not
    // touched, and the sections that were not there follow after it. Section names and key order
    // are compared byte for byte, so a change to either in the writer shows up here.
    EXPECT_EQ(slurp(path),
              "[Total]\nValue=3\n\n[CAP4]\nEnabled=1\nBIN=3\n\n"
              "[SciptName]\nFileHead=Folder/M31\n\n"
              "[Loop]\nValue=3\n\n"
              "[CAP1]\nEnabled=1\nBIN=2\nEXP=10\nRepeat=3\nColor=2\nDelay=5\n\n"
              "[CAP2]\nEnabled=0\nBIN=1\nEXP=2500\nRepeat=1\nColor=0\nDelay=0\n\n"
              "[CAP3]\nEnabled=1\nBIN=1\nEXP=300000\nRepeat=10\nColor=5\nDelay=0\n");
    // Read back: never beyond Total, so the stale fourth line is not part of it.
    const PlanScript read = loadPlanScript(IniFile::load(path));
    EXPECT_EQ(read, script);
}

TEST(PlanScriptFile, FreshFileInWriteOrder) {
    IniFile ini;
    PlanScript script = threeLineScript();
    // The number of lines is held twice, in lines and in total, so both are set to 1.
    script.lines.resize(1);
    script.total = 1;
    // With nothing in the file beforehand, [Total] comes second, after [SciptName]. In the test
    // above it came first only because the old file already had it there.
    storePlanScript(ini, script);
    EXPECT_EQ(ini.text(),
              "[SciptName]\nFileHead=Folder/M31\n\n[Total]\nValue=1\n\n[Loop]\nValue=1\n\n"
              "[CAP1]\nEnabled=1\nBIN=2\nEXP=10\nRepeat=3\nColor=2\nDelay=5\n");
}

TEST(PlanScriptFile, MissingEntriesReadAsTheirDefaults) {
    const PlanScript read =
        loadPlanScript(IniFile::parse("[Total]\nValue=2\n[CAP2]\nEnabled=1\nDelay=-4\n"));
    EXPECT_EQ(read.fileHead, "");
    EXPECT_EQ(read.loop, 1);
    ASSERT_EQ(read.lines.size(), 2u);
    EXPECT_EQ(read.lines[0], PlanLine{});
    EXPECT_EQ(read.lines[1], (PlanLine{true, 1, 1, 1, 0, 0}));  // a negative delay waits nothing
    // Without a Total entry the script still has one line.
    EXPECT_EQ(loadPlanScript(IniFile::parse("")).lines.size(), 1u);
    // The count read from the file is limited, so a damaged or huge value cannot make the reader
    // build millions of lines.
    EXPECT_EQ(loadPlanScript(IniFile::parse("[Total]\nValue=99999999\n")).total, kMaxPlanLines);
}

PlanGrid checkedGrid() {
    PlanGrid grid = freshPlanGrid();
    grid.columnWidths = {20, 35, 35, 70, 50, 40, 64};
    setLine(grid, 1, true, "2", "0.5", "3", "2", "5");
    grid.cell(4, ColExpTime).text = "a\\b\tc\nd";
    (void)CheckPlanTable(grid, kBins124);
    // One cell now differs in colour from the rest of its row, so a format that kept one colour
    // for each row would fail the round trip.
    grid.cell(1, ColExpTime).colour = kRunningLineColour;
    return grid;
}

TEST(PlanFile, LayoutByteForByte) {
    PlanGrid grid = freshPlanGrid();
    // Two lines keep the expected text short.
    grid.rows = 3;
    grid.rowHeights.resize(3);
    // 3 rows of 7 columns.
    grid.cells.resize(21);
    grid.columnWidths = {20, 35, 35, 70, 50, 40, 64};
    grid.cell(1, ColUse).checked = true;
    // Written as 503200, since 80 is hex 50 and 50 is hex 32.
    grid.cell(1, ColBin).colour = Rgb{80, 50, 0};
    // The cell holds one backslash and one real tab. In the file each becomes two characters, a
    // backslash with a second one or with t, so a cell never breaks its line.
    grid.cell(2, ColExpTime).text = "x\\y\tz";
    // After the row and column each cell line gives the box, the colour and the text. The box is -
    // where the cell has none, else 0 or 1, and the colour is - where none is set. An empty text
    // leaves the blank before it at the end of the line.
    EXPECT_EQ(planFileText(grid),
              "VESTO planner table 1\n"
              "size 3 7\n"
              "widths 20 35 35 70 50 40 64\n"
              "heights 24 24 24\n"
              "cell 0 0 - - \n"
              "cell 0 1 - - Use\n"
              "cell 0 2 - - BIN\n"
              "cell 0 3 - - ExpTime(s)\n"
              "cell 0 4 - - Repeat\n"
              "cell 0 5 - - CFW\n"
              "cell 0 6 - - Delay(s)\n"
              "cell 1 0 - - 1\n"
              "cell 1 1 1 - \n"
              "cell 1 2 - 503200 1\n"
              "cell 1 3 - - 1\n"
              "cell 1 4 - - 1\n"
              "cell 1 5 - - 0\n"
              "cell 1 6 - - 0\n"
              "cell 2 0 - - 2\n"
              "cell 2 1 0 - \n"
              "cell 2 2 - - 1\n"
              "cell 2 3 - - x\\\\y\\tz\n"
              "cell 2 4 - - 1\n"
              "cell 2 5 - - 0\n"
              "cell 2 6 - - 0\n");
}

TEST(PlanFile, RoundTripKeepsEveryCellColourAndBox) {
    PlanGrid grid = checkedGrid();
    appendPlanLine(grid);
    const fs::path dir = fs::path(testing::TempDir()) / "plan_file";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string path = planFileNameFor((dir / "night").string());
    EXPECT_EQ(path, (dir / "night.PLN").string());
    // The ending is added even when the name already has it; the caller passes the name without
    // it.
    EXPECT_EQ(planFileNameFor("night.PLN"), "night.PLN.PLN");
    const PlanFileSave saved = savePlanFile(path, grid);
    ASSERT_TRUE(saved.written) << saved.message;
    const PlanFileRead read = loadPlanFile(path);
    ASSERT_TRUE(read.grid.has_value()) << read.message;
    // Compares the grid as a whole, so a member that takes part in the comparison but is not saved
    // makes this fail.
    EXPECT_EQ(*read.grid, grid);
    EXPECT_EQ(read.grid->rows, 12);
    // No temporary file is left beside it.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir)) ++files;
    EXPECT_EQ(files, 1);
}

TEST(PlanFile, DamagedOrForeignFilesAreRefusedWithTheLineAtFault) {
    const std::string good = planFileText(checkedGrid());
    // Changes the first place where from occurs. The piece must be in the good text: otherwise
    // find gives npos and replace throws, which ends the test instead of passing over the case.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    struct Case {
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"", "not a planner table (it does not begin with \"VESTO planner table\")"},
        {"[Total]\nValue=1\n",
         "not a planner table (it does not begin with \"VESTO planner table\")"},
        {replaced("table 1\n", "table 2\n"),
         "written by a later version of the program (table layout 2; this one reads up to 1)"},
        {replaced("table 1\n", "table x\n"), "line 1: no layout version after the name"},
        {replaced("size 11 7", "size 11 6"), "line 2: a planner table has 7 columns"},
        {replaced("size 11 7", "size 0 7"), "line 2: expected \"size <rows> <columns>\""},
        {replaced("widths 20", "widths"), "line 3: expected the widths of 7 columns"},
        {replaced("cell 1 1 1", "cell 1 1 2"), "line 13: the check box is \"-\", \"0\" or \"1\""},
        {replaced("cell 1 0 - 503200", "cell 1 0 - 5032"),
         "line 12: the colour is \"-\" or six hex digits RRGGBB"},
        {replaced("cell 1 2", "cell 1 3"), "line 14: expected \"cell 1 2 ...\""},
        {good.substr(0, good.size() - 1), "line 81: the table ends before its last cell"},
        {good + "cell 11 0 - - 11\n", "line 82: more lines after the last cell"},
        {replaced("a\\\\b", "a\\qb"),
         "line 36: a backslash in the text stands before no \\, n, r or t"},
    };
    for (const Case& c : cases) {
        const PlanFileRead read = parsePlanFile(c.text);
        EXPECT_FALSE(read.grid.has_value()) << c.message;
        EXPECT_EQ(read.message, c.message);
    }
    // The unchanged text is accepted, so each refusal above comes from the one change made in its
    // case.
    EXPECT_TRUE(parsePlanFile(good).grid.has_value());
    // A fault in opening the file names the path in front, while the messages of parsePlanFile,
    // which sees only text, have none.
    const PlanFileRead missing = loadPlanFile("/nonexistent/night.PLN");
    EXPECT_EQ(missing.message, "/nonexistent/night.PLN: no such file");
}

}  // namespace
}  // namespace vesto
