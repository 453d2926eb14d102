#pragma once
// The FIT header table: 60 rows of four cells (keyword, value, data type,
// description), row 0 holding the titles. The editor window shows it; the
// file "FITHEADER.csv" carries it from one run to the next; WriteFits takes
// its rows 1, 2, ... as user keywords. Everything here works without windows,
// so the command-line capture reads the same table the program would.
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "files/fits_keywords.h"

namespace vesto {

inline constexpr int kFitHeaderColumns = 4;  // KeyWords, Value, DataType, Description
inline constexpr int kFitHeaderRows = 60;
inline constexpr int kFitHeaderDefaultRows = 44;     // rows 1-44 get the standard keywords
inline constexpr int kFitHeaderClearedRowsEnd = 48;  // rows 45-48 lose keyword, type, description
inline constexpr const char* kFitHeaderFileName = "FITHEADER.csv";
// Sixty rows of short texts stay far below this; a larger file is refused
// whole, so a runaway one cannot hold up the start.
inline constexpr std::size_t kMaxFitHeaderBytes = 256 << 10;

struct FitHeaderTable {
    std::array<std::array<std::string, kFitHeaderColumns>, kFitHeaderRows> cells{};

    std::string& at(int row, int column) {
        return cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
    }
    const std::string& at(int row, int column) const {
        return cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
    }
    bool operator==(const FitHeaderTable&) const = default;
};

struct FitHeaderDefaultRow {
    const char* keyword;
    const char* dataType;
    const char* description;
};

extern const std::array<const char*, kFitHeaderColumns> kFitHeaderTitles;
extern const std::array<FitHeaderDefaultRow, kFitHeaderDefaultRows> kFitHeaderDefaults;

// Writes the titles into row 0, the standard keywords, data types and
// descriptions into rows 1-44 and empty texts into those columns of rows
// 45-48. Values, and rows 49-59, stay as they are.
void applyDefaultRows(FitHeaderTable& table);

// Rows 1, 2, ... up to the first row whose keyword is empty.
std::vector<UserKeyword> userKeywordsOf(const FitHeaderTable& table);

// The bytes of "FITHEADER.csv": UTF-8 with its byte-order mark, one CSV line
// of four fields per grid row, all 60 rows.
std::string fitHeaderCsv(const FitHeaderTable& table);

enum class FitHeaderLoadStatus {
    Loaded,
    Missing,     // no file: the table is empty
    Damaged,     // loaded what could be read; message says what was wrong
    CannotRead,  // the table is empty; message says why (also for a folder, a FIFO
                 // or a device at the name, and a file over kMaxFitHeaderBytes)
};

// A row of the table that the file did not give whole.
struct FitHeaderDamage {
    int row = 0;       // the grid row, 0 for the titles
    std::string what;  // "line 27: text after a closing quote"
};

struct FitHeaderLoad {
    FitHeaderLoadStatus status = FitHeaderLoadStatus::Missing;
    std::string message;
    FitHeaderTable table;
    std::vector<FitHeaderDamage> damagedRows;  // each row once, in order
};

// At most 60 lines of at most four fields; missing cells stay empty.
FitHeaderLoad parseFitHeaderCsv(std::string_view bytes);
FitHeaderLoad loadFitHeaderFile(const std::string& path);

enum class FitHeaderSaveStatus { Saved, CannotWrite };

struct FitHeaderSave {
    FitHeaderSaveStatus status = FitHeaderSaveStatus::CannotWrite;
    std::string message;  // why not; the old file is then left as it was
};

// Replaces the file in one step: written beside it under a name of its own,
// flushed, then renamed over it.
FitHeaderSave saveFitHeaderFile(const std::string& path, const FitHeaderTable& table);

// The table as a start of the program leaves it: the file loaded (when it
// can be) and the default rows written over it.
FitHeaderLoad startupFitHeaderTable(const std::string& path = kFitHeaderFileName);

// The user keywords of a loaded table for frames saved without the editor
// to look at: a damaged row among them is left out rather than written with
// what could be made of it, and named in `skipped`
// ("row 26 (OBJECT) skipped, line 27: text after a closing quote").
struct UsableKeywords {
    std::vector<UserKeyword> keywords;
    std::vector<std::string> skipped;
};
UsableKeywords usableUserKeywords(const FitHeaderLoad& load);

}  // namespace vesto
