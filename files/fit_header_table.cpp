/*
 * Keeps a fixed grid of FITS header keywords in a CSV file and makes keyword lists from it.
 * Loading goes from bytes to UTF-8 text, to CSV rows, to cells; damage does not stop it but is
 * noted by row, so that usableUserKeywords can leave out the rows concerned and keep the others.
 * startupFitHeaderTable loads first and then lays the built-in rows over the result. Row 0 holds
 * the column titles, and the keyword list ends at the first row whose keyword is empty.
 */
#include "files/fit_header_table.h"

#include <algorithm>

#include "files/csv_text.h"
#include "platform/atomic_file.h"
#include "platform/regular_file.h"

namespace vesto {

const std::array<const char*, kFitHeaderColumns> kFitHeaderTitles = {"KeyWords", "Value",
                                                                     "DataType", "Description"};

// Rows 1 to 44. The trailing "n" of names like "CDELTn" stays as written.
const std::array<FitHeaderDefaultRow, kFitHeaderDefaultRows> kFitHeaderDefaults = {{
    {"AUTHOR", "TSTRING", "author of the data"},
    {"TELESCOP", "TSTRING", "name of telescope"},
    {"Camera", "TSTRING", "Camera model"},
    {"SITELONG", "TSTRING", "longitude"},
    {"SITENAME", "TSTRING", "name of the spot for photography"},
    {"SITELAT", "TSTRING", "latitude"},
    {"SWCREATE", "TSTRING", "Description"},
    {"SITEELVE", "TSTRING", "altitude"},
    {"OBSERVER", "TSTRING", "observer who acquired the data"},
    {"BUNIT", "TSTRING", "physical units of the array values"},
    {"CDELTn", "TDOUBLE", "coordinate increment along axis"},
    {"CROTAn", "TDOUBLE", "coordinate system rotation angle"},
    {"CRPIXn", "TDOUBLE", "coordinate system reference pixel"},
    {"CRVALn", "TDOUBLE", "coordinate system value at reference pixel"},
    {"CTYPEn", "TSTRING", "name of the coordinate axis"},
    {"EPOCH", "TDOUBLE", "equinox of celestial coordinate system"},
    {"EQUINOX", "TDOUBLE", "equinox of celestial coordinate system"},
    {"EXTEND", "TLOGICAL", "may the FITS file contain extensions?"},
    {"EXTLEVEL", "TINT", "hierarchical level of the extension"},
    {"EXTNAME", "TSTRING", "name of the extension"},
    {"EXTVER", "TINT", "version of the extension"},
    {"GCOUNT", "TINT", "group count"},
    {"GROUPS", "TLOGICAL", "indicates random groups structure"},
    {"HISTORY", "TSTRING", "processing history of the data"},
    {"INSTRUME", "TSTRING", "name of instrument"},
    {"OBJECT", "TSTRING", "name of observed object"},
    {"ORIGIN", "TSTRING", "organization responsible for the data"},
    {"PCOUNT", "TINT", "parameter count"},
    {"PSCALn", "TDOUBLE", "parameter scaling factor"},
    {"PTYPEn", "TSTRING", "name of random groups parameter"},
    {"PZEROn", "TDOUBLE", "parameter scaling zero point "},
    {"REFERENC", "TSTRING", "bibliographic reference"},
    {"TBCOLn", "TINT", "begining column number"},
    {"TDIMn", "TSTRING", "dimensionality of the array"},
    {"TDISPn", "TSTRING", "display format"},
    {"TFIELDS", "TINT", "number of columns in the table"},
    {"TFORMn", "TSTRING", "column data format"},
    {"THEAP", "TINT", "offset to starting data heap address"},
    {"TNULLn", "TSTRING", "value used to indicate undefined table element"},
    {"TSCALn", "TDOUBLE", "linear data scaling factor"},
    {"TTYPEn", "TSTRING", "column name"},
    {"TUNITn", "TSTRING", "column units"},
    {"TZEROn", "TDOUBLE", "column scaling zero point"},
    {"XTENSION", "TSTRING", "marks beginning of new HDU"},
}};

// The value column is left alone except for its title, so values loaded from a file survive in
// their rows while keyword, type and description are replaced. Rows after kFitHeaderClearedRowsEnd
// stay as they were.
void applyDefaultRows(FitHeaderTable& table) {
    for (int column = 0; column < kFitHeaderColumns; ++column)
        table.at(0, column) = kFitHeaderTitles[static_cast<std::size_t>(column)];
    for (int row = 1; row <= kFitHeaderClearedRowsEnd; ++row) {
        // Row 1 takes entry 0 of the defaults. Rows after the last default get empty texts, and an
        // empty keyword is what ends the list in userKeywordsOf.
        const FitHeaderDefaultRow fill = row <= kFitHeaderDefaultRows
                                             ? kFitHeaderDefaults[static_cast<std::size_t>(row - 1)]
                                             : FitHeaderDefaultRow{"", "", ""};
        table.at(row, 0) = fill.keyword;
        table.at(row, 2) = fill.dataType;
        table.at(row, 3) = fill.description;
    }
}

// With keywords in rows 1, 2 and 4, only rows 1 and 2 are returned. A row with a keyword but no
// value is still included.
std::vector<UserKeyword> userKeywordsOf(const FitHeaderTable& table) {
    std::vector<UserKeyword> rows;
    for (int row = 1; row < kFitHeaderRows && !table.at(row, 0).empty(); ++row)
        rows.push_back({table.at(row, 0), table.at(row, 1), table.at(row, 2), table.at(row, 3)});
    return rows;
}

// Every row is written, empty ones too, so each keeps its number when the file is read again. The
// byte-order mark in front is taken off by utf8FromFileBytes.
std::string fitHeaderCsv(const FitHeaderTable& table) {
    std::vector<CsvRow> rows;
    rows.reserve(kFitHeaderRows);
    for (const auto& cells : table.cells) rows.emplace_back(cells.begin(), cells.end());
    return std::string(kUtf8Bom) + csvText(rows);
}

// Always gives a table: rows past kFitHeaderRows and fields past the fourth are dropped, and cells
// the file lacks keep their initial value. Any problem makes the status Damaged.
FitHeaderLoad parseFitHeaderCsv(std::string_view bytes) {
    FitHeaderLoad load;
    std::string problem;
    std::vector<std::size_t> badText;
    const std::string text = utf8FromFileBytes(bytes, problem, &badText);
    // Kept apart because problem goes on to take the first problem of any kind, while rows with
    // bad text need this message.
    const std::string textProblem = problem;
    CsvParse parse = parseCsv(text);
    if (problem.empty()) problem = parse.problem;
    const auto damaged = [&](std::size_t row, std::string what) {
        // Damage past the table's last row has no row to mark, yet it still shows in the load's
        // message and status.
        if (row >= kFitHeaderRows) return;
        // A row is listed once, with the first reason found for it.
        for (const FitHeaderDamage& d : load.damagedRows)
            if (d.row == static_cast<int>(row)) return;
        load.damagedRows.push_back({static_cast<int>(row), std::move(what)});
    };
    for (const std::size_t at : badText) {
        // Finds the first row that starts after the offset; the one before it holds the damage.
        // With starts 0, 20 and 45, offset 30 finds index 2 and so gives row 1.
        const auto after = std::upper_bound(parse.rowStarts.begin(), parse.rowStarts.end(), at);
        const auto row = static_cast<std::size_t>(
            std::max<std::ptrdiff_t>(after - parse.rowStarts.begin() - 1, 0));
        damaged(row, textProblem);
    }
    for (const CsvDamage& d : parse.damage) damaged(d.row, d.what);
    for (std::size_t row = 0; row < parse.rows.size() && row < kFitHeaderRows; ++row) {
        CsvRow& fields = parse.rows[row];
        if (fields.size() > kFitHeaderColumns) {
            const std::string what =
                "line " + std::to_string(row + 1) + " has more than four fields";
            // Earlier problems win: first the encoding, then the CSV, then the number of fields.
            if (problem.empty()) problem = what;
            damaged(row, what);
        }
        for (std::size_t column = 0; column < fields.size() && column < kFitHeaderColumns; ++column)
            load.table.cells[row][column] = std::move(fields[column]);
    }
    // The passes above each add rows in their own order; sorting puts them in table order.
    std::sort(load.damagedRows.begin(), load.damagedRows.end(),
              [](const FitHeaderDamage& a, const FitHeaderDamage& b) { return a.row < b.row; });
    load.status = problem.empty() ? FitHeaderLoadStatus::Loaded : FitHeaderLoadStatus::Damaged;
    load.message = problem;
    return load;
}

FitHeaderLoad loadFitHeaderFile(const std::string& path) {
    const FileRead file = readRegularFile(path, kMaxFitHeaderBytes);
    // A missing file returns a default-made load, without the message of the failed read.
    if (file.status == FileReadStatus::Missing) return {};
    if (!file.read()) return {FitHeaderLoadStatus::CannotRead, file.message, {}};
    FitHeaderLoad load = parseFitHeaderCsv(file.bytes);
    // The parser sees only bytes, so the path is put in front of its message here.
    if (!load.message.empty()) load.message = path + ", " + load.message;
    return load;
}

FitHeaderSave saveFitHeaderFile(const std::string& path, const FitHeaderTable& table) {
    // The whole CSV text is built before the write is called, and the rule lets it take the place
    // of an existing file.
    const FileOutcome written =
        writeFileAtomically(path, fitHeaderCsv(table), ReplaceRule::Replace);
    if (written.failed()) return {FitHeaderSaveStatus::CannotWrite, written.message};
    return {FitHeaderSaveStatus::Saved, ""};
}

// Works on a copy of the table, so the load keeps the damaged rows' values.
UsableKeywords usableUserKeywords(const FitHeaderLoad& load) {
    FitHeaderTable table = load.table;
    UsableKeywords usable;
    // Counted before any row is changed; damage in the titles or after the end of the list affects
    // no keyword and is not reported.
    const std::size_t rows = userKeywordsOf(table).size();
    for (const FitHeaderDamage& d : load.damagedRows) {
        if (d.row < 1 || static_cast<std::size_t>(d.row) > rows) continue;
        usable.skipped.push_back("row " + std::to_string(d.row) + " (" + table.at(d.row, 0) +
                                 ") skipped, " + d.what);
        // The keyword must stay: an empty one would end the list here and lose the rows after it.
        table.at(d.row, 1).clear();  // a row without a value is no keyword
    }
    // Skipped rows are still in this list with an empty value, so its user must pass over rows
    // without one.
    usable.keywords = userKeywordsOf(table);
    return usable;
}

// The defaults go in whatever the outcome of the load, so the table is filled even when the file
// is missing or cannot be read. Status, message and damaged rows are passed on unchanged.
FitHeaderLoad startupFitHeaderTable(const std::string& path) {
    FitHeaderLoad load = loadFitHeaderFile(path);
    applyDefaultRows(load.table);
    return load;
}

}  // namespace vesto
