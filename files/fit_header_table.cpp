#include "files/fit_header_table.h"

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

void applyDefaultRows(FitHeaderTable& table) {
    for (int column = 0; column < kFitHeaderColumns; ++column)
        table.at(0, column) = kFitHeaderTitles[static_cast<std::size_t>(column)];
    for (int row = 1; row <= kFitHeaderClearedRowsEnd; ++row) {
        const FitHeaderDefaultRow fill = row <= kFitHeaderDefaultRows
                                             ? kFitHeaderDefaults[static_cast<std::size_t>(row - 1)]
                                             : FitHeaderDefaultRow{"", "", ""};
        table.at(row, 0) = fill.keyword;
        table.at(row, 2) = fill.dataType;
        table.at(row, 3) = fill.description;
    }
}

std::vector<UserKeyword> userKeywordsOf(const FitHeaderTable& table) {
    std::vector<UserKeyword> rows;
    for (int row = 1; row < kFitHeaderRows && !table.at(row, 0).empty(); ++row)
        rows.push_back({table.at(row, 0), table.at(row, 1), table.at(row, 2), table.at(row, 3)});
    return rows;
}

std::string fitHeaderCsv(const FitHeaderTable& table) {
    std::vector<CsvRow> rows;
    rows.reserve(kFitHeaderRows);
    for (const auto& cells : table.cells) rows.emplace_back(cells.begin(), cells.end());
    return std::string(kUtf8Bom) + csvText(rows);
}

FitHeaderLoad parseFitHeaderCsv(std::string_view bytes) {
    FitHeaderLoad load;
    std::string problem;
    const std::string text = utf8FromFileBytes(bytes, problem);
    CsvParse parse = parseCsv(text);
    if (problem.empty()) problem = parse.problem;
    for (std::size_t row = 0; row < parse.rows.size() && row < kFitHeaderRows; ++row) {
        CsvRow& fields = parse.rows[row];
        if (fields.size() > kFitHeaderColumns && problem.empty())
            problem = "line " + std::to_string(row + 1) + " has more than four fields";
        for (std::size_t column = 0; column < fields.size() && column < kFitHeaderColumns; ++column)
            load.table.cells[row][column] = std::move(fields[column]);
    }
    load.status = problem.empty() ? FitHeaderLoadStatus::Loaded : FitHeaderLoadStatus::Damaged;
    load.message = problem;
    return load;
}

FitHeaderLoad loadFitHeaderFile(const std::string& path) {
    const FileRead file = readRegularFile(path, kMaxFitHeaderBytes);
    if (file.status == FileReadStatus::Missing) return {};
    if (!file.read()) return {FitHeaderLoadStatus::CannotRead, file.message, {}};
    FitHeaderLoad load = parseFitHeaderCsv(file.bytes);
    if (!load.message.empty()) load.message = path + ", " + load.message;
    return load;
}

FitHeaderSave saveFitHeaderFile(const std::string& path, const FitHeaderTable& table) {
    const FileOutcome written =
        writeFileAtomically(path, fitHeaderCsv(table), ReplaceRule::Replace);
    if (written.failed()) return {FitHeaderSaveStatus::CannotWrite, written.message};
    return {FitHeaderSaveStatus::Saved, ""};
}

FitHeaderLoad startupFitHeaderTable(const std::string& path) {
    FitHeaderLoad load = loadFitHeaderFile(path);
    applyDefaultRows(load.table);
    return load;
}

}  // namespace vesto
