/*
 * Writes and reads comma-separated text, and turns file bytes into UTF-8 text that can be parsed.
 * Bytes from a file go through utf8FromFileBytes first and its result to parseCsv. Neither stops
 * at damage: each keeps the first problem as a message and goes on, parseCsv noting places by row
 * and utf8FromFileBytes by offset in the text it returns.
 */
#include "files/csv_text.h"

#include "platform/utf16.h"

namespace vesto {

std::string csvField(std::string_view text) {
    const bool quote = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                       (!text.empty() && (text.front() == ' ' || text.back() == ' ' ||
                                          text.front() == '\t' || text.back() == '\t'));
    if (!quote) return std::string(text);
    std::string out = "\"";
    for (const char c : text) {
        // A quote is written twice: say "no" becomes "say ""no""".
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

std::string csvText(const std::vector<CsvRow>& rows) {
    std::string out;
    for (const CsvRow& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i > 0) out += ',';
            out += csvField(row[i]);
        }
        out += "\r\n";
    }
    return out;
}

CsvParse parseCsv(std::string_view text) {
    CsvParse parse;
    std::size_t line = 1;
    // A row is added to parse.rows only when complete, so the size is the index of the row being
    // read.
    const auto damage = [&](std::size_t at, const std::string& what) {
        CsvDamage found{parse.rows.size(), "line " + std::to_string(at) + ": " + what};
        if (parse.problem.empty()) parse.problem = found.what;
        parse.damage.push_back(std::move(found));
    };
    std::size_t i = 0;
    while (i < text.size()) {
        // One start is noted for each row, in rising order, so a caller can find the row of an
        // offset by binary search.
        parse.rowStarts.push_back(i);
        CsvRow row;
        bool rowEnds = false;
        while (!rowEnds) {
            std::string field;
            // Only a quote at the very start of a field opens quoting; later in a bare field it is
            // an ordinary character.
            if (i < text.size() && text[i] == '"') {
                // Kept because line moves on with breaks inside the quotes, while the message
                // names where the field began.
                const std::size_t opened = line;
                ++i;
                bool closed = false;
                while (i < text.size()) {
                    const char c = text[i++];
                    if (c == '"') {
                        if (i < text.size() && text[i] == '"') {
                            field += '"';
                            ++i;
                            continue;
                        }
                        closed = true;
                        break;
                    }
                    if (c == '\n') ++line;
                    field += c;
                }
                if (!closed) damage(opened, "a quoted field runs to the end of the file");
                // Anything between the closing quote and the next comma is kept.
                if (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n')
                    damage(line, "text after a closing quote");
            }
            // Reads a whole bare field, or adds what follows a closing quote: "ab"cd gives abcd.
            while (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n')
                field += text[i++];
            row.push_back(std::move(field));
            // After a comma another field always follows, so a text ending in "a," gives two
            // fields, the second empty.
            if (i < text.size() && text[i] == ',') {
                ++i;
                continue;
            }
            rowEnds = true;
            // Takes CR LF, CR or LF as one line end. A blank line becomes a row with one empty
            // field, while a line end that closes the text adds no row.
            if (i < text.size() && text[i] == '\r') ++i;
            if (i < text.size() && text[i] == '\n') ++i;
        }
        ++line;
        parse.rows.push_back(std::move(row));
    }
    return parse;
}

std::string utf8FromFileBytes(std::string_view bytes, std::string& problem,
                              std::vector<std::size_t>* damagedAt) {
    const bool little = bytes.starts_with(kUtf16LeBom);
    if (little || bytes.starts_with(kUtf16BeBom)) {
        Utf16Decode decoded = utf8FromUtf16(bytes.substr(2), !little);
        if (problem.empty()) problem = decoded.problem;
        if (damagedAt != nullptr) *damagedAt = std::move(decoded.damagedAt);
        return std::move(decoded.text);
    }
    if (bytes.starts_with(kUtf8Bom)) bytes.remove_prefix(kUtf8Bom.size());
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = utf8SequenceLength(bytes, i);
        if (length == 0) {
            if (problem.empty()) problem = "bytes that are not UTF-8";
            // Taken before the replacement is added, so it is the offset of the mark in the
            // result, not in the file's bytes.
            if (damagedAt != nullptr) damagedAt->push_back(out.size());
            out += kReplacementUtf8;
            // Only one byte is passed over, so a sound character right after a bad byte is still
            // read.
            ++i;
            continue;
        }
        out.append(bytes.substr(i, length));
        i += length;
    }
    return out;
}

}  // namespace vesto
