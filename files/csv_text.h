#pragma once
// Comma-separated values as spreadsheets read and write them. A field that
// holds a comma, a quote, a line break or a blank at either end is quoted,
// with its quotes doubled; lines end in CR LF. Reading is lenient: a damaged
// text gives every field that can be made out and says where it went wrong.
#include <string>
#include <string_view>
#include <vector>

namespace vesto {

using CsvRow = std::vector<std::string>;

std::string csvField(std::string_view text);
std::string csvText(const std::vector<CsvRow>& rows);  // every line ends in CR LF

struct CsvDamage {
    std::size_t row = 0;  // the row it is in, counted from 0
    std::string what;     // "line 3: a quoted field runs to the end of the file"
};

struct CsvParse {
    std::vector<CsvRow> rows;
    std::vector<std::size_t> rowStarts;  // where in the text each row begins
    std::vector<CsvDamage> damage;       // every damage found, in order
    std::string problem;                 // the first damage found; empty for a sound text
};

// Lines may end in CR LF, LF or CR; a line break inside quotes is kept as it
// stands.
CsvParse parseCsv(std::string_view text);

// File bytes as UTF-8: a UTF-8 byte-order mark is dropped, UTF-16 with its
// mark is converted, and bytes that are no UTF-8 become U+FFFD (noted in
// problem, and where in the text each damage is in damagedAt when given).
std::string utf8FromFileBytes(std::string_view bytes, std::string& problem,
                              std::vector<std::size_t>* damagedAt = nullptr);

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

}  // namespace vesto
