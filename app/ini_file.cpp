/*
 * Keeps a settings file as a list of lines, each with its own text and line end, so that saving
 * changes only what was written. load reads the bytes, parse settles the encoding, parseText cuts
 * the lines and classify marks headings and entries. Readers and writers find their line through
 * findEntry, and text joins the lines again in the encoding they came in. A file that exists but
 * could not be read sets readProblem_: reads then give their fallbacks and save refuses to write.
 */
#include "app/ini_file.h"

#include <cctype>
#include <charconv>

#include "platform/atomic_file.h"
#include "platform/regular_file.h"
#include "platform/utf16.h"

namespace vesto {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The casts matter: tolower is undefined for a negative char, which bytes above 127 can
        // be.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

bool isBlank(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    // The result is a view into the caller's text and must not outlive it.
    return s;
}

}  // namespace

// What a line is: a heading, an entry, or a line kept as it stands.
void IniFile::classify(Line& line) {
    // The heading test comes first, so "[a=b]" is a heading. Only the first "=" divides an entry:
    // "a=b=c" has the name "a" and the value "b=c". Lines such as ";x=1" or "=5" keep their
    // default kind and are never found as entries, but are still written back.
    const std::string_view t = trim(line.text);
    if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
        line.kind = LineKind::Heading;
        line.name = trim(t.substr(1, t.size() - 2));
    } else if (const auto eq = t.find('=');
               eq != std::string_view::npos && t.front() != ';' && !trim(t.substr(0, eq)).empty()) {
        line.kind = LineKind::Entry;
        line.name = trim(t.substr(0, eq));
        line.value = trim(t.substr(eq + 1));
    }
}

IniFile IniFile::parse(std::string_view bytes) {
    IniFile ini;
    const bool little = bytes.starts_with(kUtf16LeBom);
    if (little || bytes.starts_with(kUtf16BeBom)) {
        // The text is turned into UTF-8 here, so everything after this handles one encoding. The
        // two bytes of the mark are skipped, and the flag tells whether the high byte comes first.
        const Utf16Decode decoded = utf8FromUtf16(bytes.substr(2), !little);
        if (!decoded.problem.empty()) {
            ini.readProblem_ = decoded.problem + ", not read";
            return ini;
        }
        ini.encoding_ = little ? Encoding::Utf16Le : Encoding::Utf16Be;
        ini.parseText(decoded.text);
        return ini;
    }
    if (bytes.starts_with(kUtf8Bom)) {
        ini.encoding_ = Encoding::Utf8Bom;
        // Left in, the mark would become part of the first line, and a heading there would not be
        // recognised.
        bytes.remove_prefix(kUtf8Bom.size());
    }
    // Written back as it stands, such a file would lose what it holds.
    if (bytes.find('\0') != std::string_view::npos) {
        ini.readProblem_ = "NUL bytes: UTF-16 without its byte-order mark, or no text; not read";
        return ini;
    }
    ini.parseText(bytes);
    return ini;
}

void IniFile::parseText(std::string_view text) {
    bool endSeen = false;
    std::size_t i = 0;
    while (i < text.size()) {
        Line line;
        // Takes "\n", "\r\n" and a lone "\r" as line ends, also mixed within one file. A text that
        // finishes with a line end gives no extra empty line after it.
        const std::size_t stop = text.find_first_of("\r\n", i);
        if (stop == std::string_view::npos) {
            line.text = text.substr(i);
            i = text.size();
        } else {
            line.text = text.substr(i, stop - i);
            const bool crlf =
                text[stop] == '\r' && stop + 1 < text.size() && text[stop + 1] == '\n';
            // In "a\r\nb" the search stops at 1, the end is two characters long and the next line
            // starts at 3.
            line.end = text.substr(stop, crlf ? 2 : 1);
            i = stop + line.end.size();
        }
        // The first line end found becomes the file's usual one, used for a new line that has no
        // neighbour to copy from.
        if (!endSeen && !line.end.empty()) {
            newline_ = line.end;
            endSeen = true;
        }
        classify(line);
        lines_.push_back(std::move(line));
    }
}

IniFile IniFile::load(const std::string& path) {
    const FileRead file = readRegularFile(path, kMaxSettingsBytes);
    if (!file.read()) {
        IniFile ini;
        // A missing file is no problem: it counts as empty settings, and save may create it. Other
        // failures are noted, which blocks save.
        if (file.status != FileReadStatus::Missing) ini.readProblem_ = file.message;
        return ini;
    }
    IniFile ini = parse(file.bytes);
    if (!ini.readProblem_.empty()) ini.readProblem_ = path + ": " + ini.readProblem_;
    return ini;
}

std::vector<int> IniFile::headingOf() const {
    // Gives each line the index of the heading it stands under, a heading its own index, and -1 to
    // lines before the first one. A comment, "[A]", "x=1" and "[B]" give -1, 1, 1, 3.
    std::vector<int> heading(lines_.size(), -1);
    int current = -1;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind == LineKind::Heading) current = static_cast<int>(i);
        heading[i] = current;
    }
    return heading;
}

// Entries under an empty heading ("[]", "[ ]") belong to no section.
int IniFile::findEntry(std::string_view section, std::string_view key) const {
    const std::vector<int> heading = headingOf();
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        // Entries above the first heading cannot be looked up.
        if (line.kind != LineKind::Entry || heading[i] < 0) continue;
        const std::string& name = lines_[static_cast<std::size_t>(heading[i])].name;
        // The first match wins when a key is repeated. A section that appears twice is searched in
        // both places, in file order.
        if (!name.empty() && sameName(name, section) && sameName(line.name, key))
            return static_cast<int>(i);
    }
    return -1;
}

bool IniFile::hasKey(std::string_view section, std::string_view key) const {
    return findEntry(section, key) >= 0;
}

std::string IniFile::readString(std::string_view section, std::string_view key,
                                std::string_view fallback) const {
    const int at = findEntry(section, key);
    // An entry with an empty value counts as present and returns the empty text, not the fallback.
    return at >= 0 ? lines_[static_cast<std::size_t>(at)].value : std::string(fallback);
}

int IniFile::readInteger(std::string_view section, std::string_view key, int fallback) const {
    const int at = findEntry(section, key);
    if (at < 0) return fallback;
    const std::string& v = lines_[static_cast<std::size_t>(at)].value;
    int value = 0;
    const char* first = v.data();
    const char* last = v.data() + v.size();
    // from_chars does not accept a leading plus sign, so it is skipped: "+5" reads as 5.
    if (first != last && *first == '+') ++first;
    const auto [ptr, ec] = std::from_chars(first, last, value);
    // The whole value has to be a number that fits an int. "12px", an empty value and an overflow
    // all give the fallback instead of part of a number.
    if (ec != std::errc{} || ptr != last || first == last) return fallback;
    return value;
}

bool IniFile::readBool(std::string_view section, std::string_view key, bool fallback) const {
    // Non-zero numbers count as true. A word such as "true" is not a number and gives the
    // fallback.
    return readInteger(section, key, fallback ? 1 : 0) != 0;
}

// A new line ends as the line before it does; a last line without an end
// gets that of the line above it.
void IniFile::insertLine(std::size_t at, std::string text) {
    Line line;
    line.text = std::move(text);
    line.end = newline_;
    if (at > 0) {
        std::string& before = lines_[at - 1].end;
        // Without this the new text would run on from an unfinished last line. If "x=1" has no end
        // and the line above it ends in "\r\n", both "x=1" and the new line get "\r\n".
        if (before.empty()) before = at > 1 ? lines_[at - 2].end : newline_;
        line.end = before;
    }
    // Classified like a line from the file, so a lookup finds the new entry at once.
    classify(line);
    // Moves the lines behind it, so indexes and references taken before this call no longer hold.
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
}

void IniFile::appendLine(std::string text) {
    insertLine(lines_.size(), std::move(text));
}

void IniFile::writeString(std::string_view section, std::string_view key, std::string_view value) {
    const std::string_view stored = trim(value);
    if (const int at = findEntry(section, key); at >= 0) {
        Line& line = lines_[static_cast<std::size_t>(at)];
        // Compared without outer blanks, as values are stored, so writing an unchanged value
        // leaves its line exactly as it was.
        if (line.value == stored) return;  // the line stays as it was written
        // The key as written and the blanks after "=" stay.
        std::size_t start = line.text.find('=') + 1;
        while (start < line.text.size() && isBlank(line.text[start])) ++start;
        // With "Gain = 10" and the new value "12", start is 7, the text becomes "Gain = 12" and
        // the spacing survives. Whatever followed the old value on the line goes with it.
        line.text = line.text.substr(0, start) + std::string(value);
        line.value = stored;
        return;
    }
    const std::string entry = std::string(key) + '=' + std::string(value);
    // At the end of the first section of the name, before the blank lines
    // that part it from the next.
    const std::vector<int> heading = headingOf();
    int sectionHeading = -1;
    for (std::size_t i = 0; i < lines_.size() && sectionHeading < 0; ++i) {
        if (lines_[i].kind == LineKind::Heading && !lines_[i].name.empty() &&
            sameName(lines_[i].name, section))
            sectionHeading = static_cast<int>(i);
    }
    if (sectionHeading >= 0) {
        // Starts at the heading, so a section without content gets the entry right below it. With
        // "[A]", "x=1", a blank line and "[B]", after ends at 1 and the entry goes in at 2.
        // Comment lines count as content.
        std::size_t after = static_cast<std::size_t>(sectionHeading);
        for (std::size_t i = after + 1; i < lines_.size() && heading[i] == sectionHeading; ++i)
            if (!trim(lines_[i].text).empty()) after = i;
        insertLine(after + 1, entry);
        return;
    }
    // A new section at the end, after a blank line.
    if (!lines_.empty() && !trim(lines_.back().text).empty()) appendLine("");
    // In an empty file the heading becomes the first line. It has to go in before the entry, which
    // belongs to the heading above it.
    appendLine('[' + std::string(section) + ']');
    appendLine(entry);
}

void IniFile::writeInteger(std::string_view section, std::string_view key, int value) {
    writeString(section, key, std::to_string(value));
}

void IniFile::writeBool(std::string_view section, std::string_view key, bool value) {
    // Written as digits because readBool reads the value as an integer.
    writeString(section, key, value ? "1" : "0");
}

std::string IniFile::text() const {
    std::string out;
    // Each line brings its own end, so mixed line ends and a missing last one come back unchanged.
    for (const Line& line : lines_) out += line.text + line.end;
    switch (encoding_) {
        case Encoding::Utf8:
            return out;
        case Encoding::Utf8Bom:
            return std::string(kUtf8Bom) + out;
        case Encoding::Utf16Le:
            return std::string(kUtf16LeBom) + utf16FromUtf8(out, false);
        case Encoding::Utf16Be:
            return std::string(kUtf16BeBom) + utf16FromUtf8(out, true);
    }
    return out;
}

IniSaveResult IniFile::save(const std::string& path) const {
    // After a failed read the lines hold nothing of what the file contains, so writing them would
    // replace it with little or nothing. A missing file leaves readProblem_ empty and passes.
    if (!readProblem_.empty())
        return {false, "the file could not be read and is left as it is (" + readProblem_ + ")"};
    const FileOutcome written = writeFileAtomically(path, text(), ReplaceRule::ReplaceLinkTarget);
    if (written.failed()) return {false, written.message};
    return {true, ""};
}

}  // namespace vesto
