// The FIT header table without its window: the CSV text byte for byte, round
// trips of awkward cells through the file, damaged files, the default rows
// and the rows WriteFits takes.
#include "files/fit_header_table.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "files/csv_text.h"
#include "tests/platform/fifo_watchdog.h"

namespace vesto {
namespace {

namespace fs = std::filesystem;

// Takes the bytes as they stand, line endings included, so the comparisons are exact. A file that
// cannot be opened gives an empty string, not a failure.
std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Replaces whatever the file held. The stream closes on return, so a load straight afterwards sees
// all the bytes.
void writeBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Gives each test an empty folder below the current one, named after the test alone, so two tests
// of the same name in this fixture would share it. Nothing removes the folder afterwards: the
// files of the last run stay for inspection, and the next run clears them.
class FolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ =
            fs::current_path() /
            ("t_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Leftovers of an earlier run have to go first, because some tests count the folder's
        // entries or rely on a file being absent.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    fs::path dir_;
};

// A comma, a quote, CR, LF or a blank at either end calls for quotes; inner blanks and UTF-8 bytes
// do not. Quotes inside are doubled, so a field of one quote becomes four: the outer pair and the
// doubled one.
TEST(CsvText, FieldsQuotedOnlyWhenTheyNeedIt) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"M31", "M31"},
        {"name of the spot", "name of the spot"},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"\"", "\"\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\rlf", "\"cr\rlf\""},
        {"parameter scaling zero point ", "\"parameter scaling zero point \""},
        {" lead", "\" lead\""},
        {"\xE4\xBB\x99\xE5\xA5\xB3\xE5\xBA\xA7", "\xE4\xBB\x99\xE5\xA5\xB3\xE5\xBA\xA7"},
    };
    for (const auto& [text, field] : cases) EXPECT_EQ(csvField(text), field) << text;
}

// The last row gets its CR LF too, and a row of four empty cells is still written as three commas,
// so it keeps its place in the file.
TEST(CsvText, LinesEndInCrLf) {
    EXPECT_EQ(csvText({{"a", "b,c", "", "d"}, {"", "", "", ""}}), "a,\"b,c\",,d\r\n,,,\r\n");
}

// CR LF, LF and a lone CR each end a row outside quotes, while the CR LF inside the quoted field
// stays part of its text. The final line end opens no extra row.
TEST(CsvText, ReadsEveryLineEnding) {
    const CsvParse parse = parseCsv("a,b\r\nc,d\ne,f\rg,\"h\r\ni\"\n");
    EXPECT_EQ(parse.problem, "");
    const std::vector<CsvRow> expected = {{"a", "b"}, {"c", "d"}, {"e", "f"}, {"g", "h\r\ni"}};
    EXPECT_EQ(parse.rows, expected);
}

TEST(CsvText, DamagedTextGivesWhatItCan) {
    const struct {
        const char* text;
        std::vector<CsvRow> rows;
        const char* problem;
    } cases[] = {
        {"a,b\n\"c,d\nx",
         {{"a", "b"}, {"c,d\nx"}},
         "line 2: a quoted field runs to the end of the file"},
        {"\"ab\"cd,e\n", {{"abcd", "e"}}, "line 1: text after a closing quote"},
        {"ab\"cd,e\n", {{"ab\"cd", "e"}}, ""},
        {"", {}, ""},
        {"\n", {{""}}, ""},
    };
    for (const auto& c : cases) {
        const CsvParse parse = parseCsv(c.text);
        EXPECT_EQ(parse.rows, c.rows) << c.text;
        EXPECT_EQ(parse.problem, c.problem) << c.text;
    }
}

TEST(CsvText, FileBytesToUtf8) {
    std::string problem;
    // The literal is split because a hex escape takes in every hex digit after it, and the letter
    // a is one.
    EXPECT_EQ(utf8FromFileBytes("\xEF\xBB\xBF"
                                "a\xC3\xA9",
                                problem),
              "a\xC3\xA9");
    EXPECT_EQ(problem, "");
    // UTF-16 with its mark, a character beyond the basic plane included.
    EXPECT_EQ(utf8FromFileBytes(std::string("\xFF\xFE"
                                            "A\0\xE9\0\x3D\xD8\x00\xDE",
                                            10),
                                problem),
              "A\xC3\xA9\xF0\x9F\x98\x80");
    // The length is given because the text contains zero bytes, at which a plain C string would
    // end. Here the mark says high byte first.
    EXPECT_EQ(utf8FromFileBytes(std::string("\xFE\xFF\0A\0,", 6), problem), "A,");
    EXPECT_EQ(problem, "");
    // The stray byte and the character cut off at the end each become one replacement character,
    // and the good letters around them stay.
    EXPECT_EQ(utf8FromFileBytes("a\xFF"
                                "b\xC3",
                                problem),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD");
    EXPECT_EQ(problem, "bytes that are not UTF-8");
    // Emptied so that the next check cannot pass on the message left by the call before.
    problem.clear();
    // A surrogate encoded as UTF-8 is invalid, and each of its three bytes is replaced separately.
    EXPECT_EQ(utf8FromFileBytes("\xED\xA0\x80", problem), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(problem, "bytes that are not UTF-8");
}

FitHeaderTable defaultTable() {
    FitHeaderTable table;
    applyDefaultRows(table);
    return table;
}

// Checks the start, two quoted rows in the middle and the whole end of the text, then the number
// of lines. Row 50 comes after empty rows, so a writer that dropped those would move it to another
// row on the next load.
TEST(FitHeaderTableCsv, FileBytes) {
    FitHeaderTable table = defaultTable();
    table.at(26, 1) = "M31, \"Andromeda\"";
    table.at(50, 0) = "FILTER";
    table.at(50, 1) = "L";
    const std::string csv = fitHeaderCsv(table);
    std::string expected =
        "\xEF\xBB\xBF"
        "KeyWords,Value,DataType,Description\r\n"
        "AUTHOR,,TSTRING,author of the data\r\n"
        "TELESCOP,,TSTRING,name of telescope\r\n";
    ASSERT_GE(csv.size(), expected.size());
    EXPECT_EQ(csv.substr(0, expected.size()), expected);
    // The search text begins with the line end of the row before, so it matches only a complete
    // row.
    EXPECT_NE(csv.find("\r\nOBJECT,\"M31, \"\"Andromeda\"\"\",TSTRING,name of observed object\r\n"),
              std::string::npos);
    EXPECT_NE(csv.find("\r\nPZEROn,,TDOUBLE,\"parameter scaling zero point \"\r\n"),
              std::string::npos);
    // Rows 45-49 empty, row 50 the user's, rows 51-59 empty: the file ends so.
    std::string tail = "XTENSION,,TSTRING,marks beginning of new HDU\r\n";
    for (int row = 45; row < 50; ++row) tail += ",,,\r\n";
    tail += "FILTER,L,,\r\n";
    for (int row = 51; row < 60; ++row) tail += ",,,\r\n";
    EXPECT_TRUE(csv.ends_with(tail));
    std::size_t lines = 0;
    for (std::size_t at = csv.find("\r\n"); at != std::string::npos; at = csv.find("\r\n", at + 1))
        ++lines;
    // The title row and 59 rows below it. No cell of this table holds a CR LF, so counting them
    // counts the rows.
    EXPECT_EQ(lines, 60u);
}

// The default rows with cells that are hard to carry through CSV: separators, quotes, each kind of
// line break, blanks at the ends and characters beyond ASCII. The twelve values go into rows 1 to
// 12; rows 52 and 59 test cells that lie after empty rows, up to the last one.
FitHeaderTable awkwardTable() {
    FitHeaderTable table = defaultTable();
    const char* values[] = {
        "M31, the \"Andromeda\" galaxy",
        "two\nlines",
        "windows\r\nline",
        "lone\rreturn",
        " blanks at both ends ",
        "\"",
        "\"\"",
        ",",
        "\xE4\xBB\x99\xE5\xA5\xB3\xE5\xBA\xA7\xE6\x98\x9F\xE7\xB3\xBB",
        "Andr\xC3\xB4mede \xF0\x9F\x8C\x8C",
        "tab\there",
        "'single'",
    };
    // Row 0 holds the column titles, which the default rows would overwrite.
    int row = 1;
    for (const char* value : values) table.at(row++, 1) = value;
    table.at(52, 0) = "K\xC3\xA9Y,\"x\"";
    table.at(52, 1) = "v";
    table.at(52, 2) = "TSTRING";
    table.at(52, 3) = "ends with a newline\n";
    table.at(59, 3) = "last cell";
    return table;
}

TEST(FitHeaderTableCsv, RoundTripGivesTheSameCells) {
    const FitHeaderTable table = awkwardTable();
    const FitHeaderLoad load = parseFitHeaderCsv(fitHeaderCsv(table));
    EXPECT_EQ(load.status, FitHeaderLoadStatus::Loaded) << load.message;
    EXPECT_EQ(load.table, table);
    // Writing the loaded table again must give the same text, so repeated loading and saving
    // cannot slowly change the file.
    EXPECT_EQ(fitHeaderCsv(load.table), fitHeaderCsv(table));
}

TEST_F(FolderTest, FileRoundTripByteForByte) {
    const fs::path file = dir_ / "FITHEADER.csv";
    const FitHeaderTable table = awkwardTable();
    ASSERT_EQ(saveFitHeaderFile(file.string(), table).status, FitHeaderSaveStatus::Saved);
    const std::string first = fileBytes(file);
    EXPECT_EQ(first, fitHeaderCsv(table));

    const FitHeaderLoad load = loadFitHeaderFile(file.string());
    EXPECT_EQ(load.status, FitHeaderLoadStatus::Loaded);
    EXPECT_EQ(load.table, table);
    // This second save goes over an existing file, where the first one created it.
    ASSERT_EQ(saveFitHeaderFile(file.string(), load.table).status, FitHeaderSaveStatus::Saved);
    EXPECT_EQ(fileBytes(file), first);
    EXPECT_EQ(fs::directory_iterator(dir_)->path().filename(), "FITHEADER.csv");
    // One entry in the folder means that neither save left a temporary file behind. It also makes
    // the name check above sound, as that looks at the first entry alone.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(FolderTest, MissingAndUnreadableFiles) {
    const FitHeaderLoad missing = loadFitHeaderFile((dir_ / "FITHEADER.csv").string());
    EXPECT_EQ(missing.status, FitHeaderLoadStatus::Missing);
    // The plain load leaves the table empty when there is no file. Filling in the default rows is
    // the work of startupFitHeaderTable, used below.
    EXPECT_EQ(missing.table, FitHeaderTable{});

    // Nothing but a regular file of a sane size is read: a FIFO would hold
    // the start for good, a huge field would hold it for seconds.
    fs::create_directories(dir_ / "folder.csv");
    ASSERT_EQ(::mkfifo((dir_ / "fifo.csv").c_str(), 0600), 0);
    // The field alone has as many bytes as the limit, so with the text around it the file is
    // certainly over.
    writeBytes(dir_ / "huge.csv",
               "KeyWords,Value\r\nAUTHOR,\"" + std::string(kMaxFitHeaderBytes, 'v') + "\"\r\n");
    const std::pair<const char*, const char*> refused[] = {
        {"folder.csv", "Is a directory"},
        {"fifo.csv", "a FIFO, not a regular file"},
        {"huge.csv", "larger than 262144 bytes, not read"},
        {"/dev/zero", "a device, not a regular file"},
    };
    for (const auto& [name, reason] : refused) {
        const std::string path = name[0] == '/' ? name : (dir_ / name).string();
        // Armed for every case, though just the FIFO could block: an open for reading there waits
        // until a writer comes. The result of stop() then turns such a wait into a failed check.
        test::FifoWatchdog watchdog((dir_ / "fifo.csv").string());
        const FitHeaderLoad load = startupFitHeaderTable(path);
        EXPECT_FALSE(watchdog.stop()) << name << ": waited for a writer";
        EXPECT_EQ(load.status, FitHeaderLoadStatus::CannotRead) << name;
        EXPECT_EQ(load.message, path + ": " + reason);
        // The defaults, without values.
        EXPECT_EQ(load.table.at(26, 0), "OBJECT") << name;
        EXPECT_EQ(load.table.at(26, 1), "") << name;
    }
}

TEST_F(FolderTest, DamagedFileLoadsWhatItCan) {
    const fs::path file = dir_ / "FITHEADER.csv";
    writeBytes(file,
               "KeyWords,Value,DataType,Description\n"
               "AUTHOR,Me,TSTRING,author of the data,extra\n"
               "TELESCOP,\"unfinished, scope\n");
    const FitHeaderLoad load = loadFitHeaderFile(file.string());
    EXPECT_EQ(load.status, FitHeaderLoadStatus::Damaged);
    EXPECT_EQ(load.message, file.string() + ", line 3: a quoted field runs to the end of the file");
    EXPECT_EQ(load.table.at(1, 1), "Me");
    EXPECT_EQ(load.table.at(1, 3), "author of the data");
    EXPECT_EQ(load.table.at(2, 1), "unfinished, scope\n");

    writeBytes(file, "a,b,c,d,e\n");
    EXPECT_EQ(loadFitHeaderFile(file.string()).message,
              file.string() + ", line 1 has more than four fields");
    writeBytes(file, "K,v\xFF,T,d\n");
    const FitHeaderLoad bytes = loadFitHeaderFile(file.string());
    EXPECT_EQ(bytes.status, FitHeaderLoadStatus::Damaged);
    // Row 0 still shows the file's own text, because loadFitHeaderFile does not put the default
    // titles over it.
    EXPECT_EQ(bytes.table.at(0, 1), "v\xEF\xBF\xBD");
}

// A header table of `rows` lines, row r holding the value "v<r>", with some
// lines given instead.
std::string tableText(const std::map<int, std::string>& lines, int rows = 30) {
    std::string text = "KeyWords,Value,DataType,Description\n";
    // The count includes the title line, so 30 gives rows 1 to 29, and row r stands on line r + 1
    // of the text. A replacement line comes without its line end, which is added here.
    for (int row = 1; row < rows; ++row) {
        const auto given = lines.find(row);
        text += given != lines.end() ? given->second : "K,v" + std::to_string(row) + ",T,d";
        text += '\n';
    }
    return text;
}

// Frames saved without the editor take no keyword from a damaged row: each
// such row is left out and named, the sound rows around it are kept.
TEST(FitHeaderTableRows, DamagedRowsAreLeftOutAndNamed) {
    const auto le = [](std::string_view ascii) {
        std::string units;
        // The braces build a string of two characters, the letter and a zero byte, which is UTF-16
        // with the low byte first. With parentheses the letter would be taken as a repeat count.
        for (const char c : ascii) units += std::string{c, '\0'};
        return units;
    };
    // Row 5's value a lone surrogate.
    const std::string utf16 = "\xFF\xFE" + le(tableText({}, 5)) + le("K,") +
                              std::string("\x00\xD8", 2) + le(",T,d\nK,v6,T,d\n");
    const struct {
        const char* what;
        std::string bytes;
        std::vector<std::string> skipped;
    } cases[] = {
        {"five fields",
         tableText({{26, "K,M31,T,d,extra"}}),
         {"row 26 (OBJECT) skipped, line 27 has more than four fields"}},
        {"no UTF-8",
         tableText({{2, "K,Newton \xFF,T,d"}, {9, "K,\xC3,T,d"}}),
         {"row 2 (TELESCOP) skipped, bytes that are not UTF-8",
          "row 9 (OBSERVER) skipped, bytes that are not UTF-8"}},
        {"text after a quote",
         tableText({{1, "K,\"Me\"x,T,d"}}),
         {"row 1 (AUTHOR) skipped, line 2: text after a closing quote"}},
        {"a quote to the end",
         tableText({{3, "K,\"open,T,d"}}),
         {"row 3 (Camera) skipped, line 4: a quoted field runs to the end of the file"}},
        {"broken UTF-16", utf16, {"row 5 (SITENAME) skipped, a broken UTF-16 character"}},
        {"odd UTF-16",
         "\xFF\xFE" + std::string("K\0,\0\n\0K\0,\0v\0", 12) + "x",
         {"row 1 (AUTHOR) skipped, an odd byte at the end of UTF-16 text"}},
        // Only the titles or rows past the user keywords: nothing left out.
        {"titles", "KeyWords,Value,DataType,Description,More\nK,v1,T,d\n", {}},
        {"past the keywords", tableText({{50, "K,v,T,d,e"}}, 55), {}},
    };
    for (const auto& c : cases) {
        FitHeaderLoad load = parseFitHeaderCsv(c.bytes);
        EXPECT_EQ(load.status, FitHeaderLoadStatus::Damaged) << c.what;
        applyDefaultRows(load.table);
        const UsableKeywords usable = usableUserKeywords(load);
        EXPECT_EQ(usable.skipped, c.skipped) << c.what;
        // A row left out keeps its place with an empty value, so the count stays at 44 and row r
        // is always at index r - 1.
        ASSERT_EQ(usable.keywords.size(), 44u) << c.what;
        for (const std::string& line : c.skipped) {
            // Skips the four characters of "row " and reads up to the next blank: "row 26 (OBJECT)
            // skipped" gives 26, whose keyword is at index 25.
            const int row = std::stoi(line.substr(4));
            EXPECT_EQ(usable.keywords[static_cast<std::size_t>(row - 1)].value, "") << line;
        }
        // A sound row keeps its value.
        if (load.table.at(10, 1) == "v10") {
            // Reached only by tables with a sound row 10. The short texts have none, and the open
            // quote in row 3 swallows all the rows after it.
            EXPECT_EQ(usable.keywords[9].value, "v10") << c.what;
        }
    }
    // A sound file leaves nothing out.
    FitHeaderLoad sound = parseFitHeaderCsv(tableText({}));
    applyDefaultRows(sound.table);
    EXPECT_TRUE(usableUserKeywords(sound).skipped.empty());
    EXPECT_EQ(usableUserKeywords(sound).keywords[25].value, "v26");
}

// Rows beyond the sixtieth are dropped without counting as damage: of K0 to K69 the last one kept
// is K59. Cells missing from a short row are empty.
TEST_F(FolderTest, AtMostSixtyRowsAndShortRowsFilled) {
    std::string text;
    for (int row = 0; row < 70; ++row) text += "K" + std::to_string(row) + ",v\n";
    const FitHeaderLoad load = parseFitHeaderCsv(text);
    EXPECT_EQ(load.status, FitHeaderLoadStatus::Loaded);
    EXPECT_EQ(load.table.at(59, 0), "K59");
    EXPECT_EQ(load.table.at(59, 1), "v");
    EXPECT_EQ(load.table.at(59, 2), "");
}

TEST_F(FolderTest, Utf16FileFromAnotherProgram) {
    const std::u16string text =
        u"KeyWords,Value,DataType,Description\r\nAUTHOR,\u5f20\u4e09,TSTRING,x\r\n";
    std::string bytes = "\xFF\xFE";
    // Each unit is written low byte first, as the mark FF FE announces, so the result does not
    // depend on the byte order of the machine.
    for (const char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xff);
        bytes += static_cast<char>(unit >> 8);
    }
    writeBytes(dir_ / "FITHEADER.csv", bytes);
    const FitHeaderLoad load = loadFitHeaderFile((dir_ / "FITHEADER.csv").string());
    EXPECT_EQ(load.status, FitHeaderLoadStatus::Loaded) << load.message;
    EXPECT_EQ(load.table.at(1, 1), "\xE5\xBC\xA0\xE4\xB8\x89");
}

// A save may fail before it writes anything, here for want of the parent folder, or halfway
// through. In both cases the caller gets CannotWrite and the system's reason.
TEST_F(FolderTest, SaveThatFailsLeavesTheOldFile) {
    const fs::path missing = dir_ / "gone" / "FITHEADER.csv";
    const FitHeaderSave save = saveFitHeaderFile(missing.string(), defaultTable());
    EXPECT_EQ(save.status, FitHeaderSaveStatus::CannotWrite);
    EXPECT_NE(save.message.find("No such file or directory"), std::string::npos);

    // A full disk (the file-size limit fails writes the same way): the old
    // file stays as it was and no temporary file is left.
    const fs::path file = dir_ / "FITHEADER.csv";
    writeBytes(file, "old contents\r\n");
    // By default this signal ends the process when a write passes the size limit. Ignored, it lets
    // the write fail with an error that the save can report.
    auto* const previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again afterwards.
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const FitHeaderSave full = saveFitHeaderFile(file.string(), awkwardTable());
    // Restored before any check of the result, since the limit holds for the whole process and
    // would also hit files written by later tests.
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(full.status, FitHeaderSaveStatus::CannotWrite);
    EXPECT_NE(full.message.find("File too large"), std::string::npos) << full.message;
    EXPECT_EQ(fileBytes(file), "old contents\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// In the default rows the value column is the user's, apart from the title in row 0. Row 46 shows
// that this includes rows whose default keyword is empty: keyword and type are cleared, the value
// stays. Row 50 lies beyond the defaults and keeps all its cells.
TEST(FitHeaderTableRows, DefaultsReplaceKeywordsTypesAndDescriptionsOnly) {
    FitHeaderTable table;
    table.at(0, 1) = "junk";
    table.at(3, 0) = "LENS";
    table.at(3, 1) = "kept value";
    table.at(26, 1) = "M31";
    table.at(26, 3) = "my own description";
    table.at(46, 0) = "FOCUSER";
    table.at(46, 1) = "kept";
    table.at(46, 2) = "TINT";
    table.at(50, 0) = "FILTER";
    table.at(50, 2) = "TSTRING";
    applyDefaultRows(table);
    EXPECT_EQ(table.at(0, 1), "Value");
    EXPECT_EQ(table.at(3, 0), "Camera");
    EXPECT_EQ(table.at(3, 1), "kept value");
    EXPECT_EQ(table.at(26, 1), "M31");
    EXPECT_EQ(table.at(26, 3), "name of observed object");
    EXPECT_EQ(table.at(46, 0), "");
    EXPECT_EQ(table.at(46, 1), "kept");
    EXPECT_EQ(table.at(46, 2), "");
    EXPECT_EQ(table.at(50, 0), "FILTER");
    EXPECT_EQ(table.at(50, 2), "TSTRING");
    EXPECT_EQ(table.at(44, 0), "XTENSION");
    EXPECT_EQ(table.at(31, 3), "parameter scaling zero point ");
}

// The list starts at row 1 and ends before row 45, the first without a keyword, which makes 44
// entries. In an empty table row 1 already ends it.
TEST(FitHeaderTableRows, UserKeywordsStopAtTheFirstEmptyKeyword) {
    FitHeaderTable table = defaultTable();
    table.at(26, 1) = "M31";
    table.at(50, 0) = "FILTER";  // after the empty rows 45-48: never reached
    table.at(50, 1) = "L";
    const std::vector<UserKeyword> rows = userKeywordsOf(table);
    ASSERT_EQ(rows.size(), 44u);
    EXPECT_EQ(rows[0], (UserKeyword{"AUTHOR", "", "TSTRING", "author of the data"}));
    EXPECT_EQ(rows[25], (UserKeyword{"OBJECT", "M31", "TSTRING", "name of observed object"}));
    EXPECT_TRUE(userKeywordsOf(FitHeaderTable{}).empty());
}

// Loads and then applies the default rows, so an edited keyword or description in row 3 or 26 is
// lost, but the value survives. Row 55 lies past the defaults and keeps its own keyword. A missing
// file gives exactly the default table.
TEST_F(FolderTest, StartupTableKeepsOnlyTheValues) {
    const fs::path file = dir_ / "FITHEADER.csv";
    FitHeaderTable saved = defaultTable();
    saved.at(3, 0) = "LENS";
    saved.at(3, 1) = "kept";
    saved.at(26, 3) = "changed";
    saved.at(55, 0) = "FILTER";
    ASSERT_EQ(saveFitHeaderFile(file.string(), saved).status, FitHeaderSaveStatus::Saved);
    const FitHeaderLoad load = startupFitHeaderTable(file.string());
    EXPECT_EQ(load.status, FitHeaderLoadStatus::Loaded);
    EXPECT_EQ(load.table.at(3, 0), "Camera");
    EXPECT_EQ(load.table.at(3, 1), "kept");
    EXPECT_EQ(load.table.at(26, 3), "name of observed object");
    EXPECT_EQ(load.table.at(55, 0), "FILTER");

    const FitHeaderLoad none = startupFitHeaderTable((dir_ / "absent.csv").string());
    EXPECT_EQ(none.status, FitHeaderLoadStatus::Missing);
    EXPECT_EQ(none.table, defaultTable());
}

}  // namespace
}  // namespace vesto
