/*
 * Builds the ordered list of header keys for one frame, with a note for whatever was skipped or
 * changed. buildFitsHeader passes one FitsHeader through four stages: the user's table rows, the
 * fixed keywords, the derived ones, then the camera's own. The order matters, because the derived
 * stage gives way to names the user rows set and the camera stage gives way to what is already in
 * the list. User rows go through RowReader, which checks them against a table of keyword rules.
 * The parsers and the date check near the end serve more than one stage, so a change in what they
 * accept shifts several kinds of key at once.
 */
#include "files/fits_keywords.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <opencv2/imgproc.hpp>

#include "app/app_state.h"
#include "display/capture_render.h"
#include "platform/text_format.h"

namespace vesto {
namespace {

// A FITS card is 80 characters long; valueColumn and cutToCard share this space between name and
// value.
constexpr std::size_t kCardWidth = 80;

// Returns a view into the caller's text, so that text must outlive the result. Only blanks and
// tabs go, line breaks stay; a text of blanks alone gives an empty view.
std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// Changes ASCII letters only, whatever the locale. The rule table and the lists of names are
// compared in upper case, so a name has to pass through here before it is looked up.
std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// A plain range test takes any char value; std::isdigit would be undefined for the negative ones
// that bytes above 0x7f can become.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A header holds printable ASCII only. Each character outside it (a whole
// UTF-8 sequence, or a byte that belongs to none) becomes one '?'.
std::string headerText(std::string_view text, bool& changed) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        // Where char is signed, bytes above 0x7f would be negative and fail the range tests below;
        // the cast prevents that.
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x20 && byte <= 0x7e) {
            out += static_cast<char>(byte);
            ++i;
            continue;
        }
        // The flag is set but never cleared, so a caller can pass one flag through several calls
        // and learn whether any of them replaced something.
        changed = true;
        out += '?';
        // The lead byte tells how long the sequence should be. Bytes that cannot start one (0x80
        // to 0xc1, 0xf5 and up) and control characters keep length 1 and become a '?' by
        // themselves.
        std::size_t length = 1;
        if (byte >= 0xc2 && byte <= 0xdf)
            length = 2;
        else if (byte >= 0xe0 && byte <= 0xef)
            length = 3;
        else if (byte >= 0xf0 && byte <= 0xf4)
            length = 4;
        // Counts only continuation bytes that are really there, so a broken sequence does not
        // swallow the text after it: the bytes 0xe2 0x82 'A' give "?A", while the complete pair
        // 0xc3 0xa9 gives a single "?".
        std::size_t taken = 1;
        while (taken < length && i + taken < text.size() &&
               (static_cast<unsigned char>(text[i + taken]) & 0xc0) == 0x80)
            ++taken;
        i += taken;
    }
    return out;
}

// Keywords of eight characters or fewer without blanks are standard cards
// ("NAME    = "); cfitsio writes any other as "HIERARCH NAME = ".
std::size_t valueColumn(std::string_view name) {
    // A short name with a blank in it still needs the long form, hence the second test.
    const bool standard = name.size() <= 8 && name.find(' ') == std::string_view::npos;
    // Standard form: eight columns of name and "= " make 10. Long form: "HIERARCH " is 9 and " = "
    // is 3, so "Presion Time" with 12 characters puts its value after 9 + 12 + 3 = 24 columns.
    return standard ? 10 : 9 + name.size() + 3;
}

// Cuts a string value so that its quoted form (quotes doubled) fits the card.
bool cutToCard(std::string& text, std::string_view name) {
    // The 2 stands for the enclosing quotes. A standard name leaves 80 - 10 - 2 = 68 characters,
    // "Presion Time" leaves 80 - 24 - 2 = 54. The arithmetic is unsigned, so the name must not
    // exceed 66 characters or the result would wrap around.
    const std::size_t room = kCardWidth - valueColumn(name) - 2;
    std::size_t used = 0, keep = 0;
    for (; keep < text.size(); ++keep) {
        // A quote inside the value is written twice and so costs two columns. It is kept or
        // dropped whole: of a value made of quotes alone, 34 fit into 68 columns.
        const std::size_t width = text[keep] == '\'' ? 2 : 1;
        if (used + width > room) break;
        used += width;
    }
    // False means that the text is untouched; callers use the result to decide on a note. The
    // card's comment is not counted in the room.
    if (keep == text.size()) return false;
    text.resize(keep);
    return true;
}

// What the FITS standard (and fitsverify) demands of some keywords in a
// primary image.
enum class Rule {
    Refused,     // describes the file's structure or belongs to other HDU types
    Number,      // integer or floating-point value
    Integer,     // integer value
    String,      // string value
    Date,        // string holding an ISO date
    Commentary,  // text-only card
};

// Decides how the rest of a keyword after the table's name is read; see isIndex and matches.
enum class Match {
    Exact,    // the name itself
    Indexed,  // the name, digits, an optional letter: CRPIX1, CRVAL2A, NAXIS3
    Matrix,   // the name, digits, "_", digits, an optional letter: PC1_2
};

// One line of the rule table. The name must be in upper case, and for Indexed and Matrix it is
// only the prefix. A keyword that exists both bare and numbered needs two entries, as NAXIS has,
// because Indexed asks for at least one digit.
struct KeywordRule {
    std::string_view name;
    Match match;
    Rule rule;
};

// clang-format off
constexpr std::array kKeywordRules = std::to_array<KeywordRule>({
    {"SIMPLE", Match::Exact, Rule::Refused},
    {"BITPIX", Match::Exact, Rule::Refused},
    {"NAXIS", Match::Exact, Rule::Refused},
    {"NAXIS", Match::Indexed, Rule::Refused},
    {"EXTEND", Match::Exact, Rule::Refused},
    {"BZERO", Match::Exact, Rule::Refused},
    {"BSCALE", Match::Exact, Rule::Refused},
    {"BLANK", Match::Exact, Rule::Refused},
    {"END", Match::Exact, Rule::Refused},
    {"CONTINUE", Match::Exact, Rule::Refused},
    {"XTENSION", Match::Exact, Rule::Refused},
    {"PCOUNT", Match::Exact, Rule::Refused},
    {"GCOUNT", Match::Exact, Rule::Refused},
    {"GROUPS", Match::Exact, Rule::Refused},
    {"INHERIT", Match::Exact, Rule::Refused},
    {"CHECKSUM", Match::Exact, Rule::Refused},
    {"DATASUM", Match::Exact, Rule::Refused},
    {"PTYPE", Match::Indexed, Rule::Refused},
    {"PSCAL", Match::Indexed, Rule::Refused},
    {"PZERO", Match::Indexed, Rule::Refused},
    {"TFIELDS", Match::Exact, Rule::Refused},
    {"THEAP", Match::Exact, Rule::Refused},
    {"TTYPE", Match::Indexed, Rule::Refused},
    {"TFORM", Match::Indexed, Rule::Refused},
    {"TBCOL", Match::Indexed, Rule::Refused},
    {"TSCAL", Match::Indexed, Rule::Refused},
    {"TZERO", Match::Indexed, Rule::Refused},
    {"TNULL", Match::Indexed, Rule::Refused},
    {"TDIM", Match::Indexed, Rule::Refused},
    {"TDISP", Match::Indexed, Rule::Refused},
    {"TUNIT", Match::Indexed, Rule::Refused},
    {"TCTYP", Match::Indexed, Rule::Refused},
    {"TCUNI", Match::Indexed, Rule::Refused},
    {"TCRPX", Match::Indexed, Rule::Refused},
    {"TCRVL", Match::Indexed, Rule::Refused},
    {"TCDLT", Match::Indexed, Rule::Refused},
    {"TCROT", Match::Indexed, Rule::Refused},
    {"TLMIN", Match::Indexed, Rule::Refused},
    {"TLMAX", Match::Indexed, Rule::Refused},
    {"TDMIN", Match::Indexed, Rule::Refused},
    {"TDMAX", Match::Indexed, Rule::Refused},
    {"ZIMAGE", Match::Exact, Rule::Refused},
    {"ZBITPIX", Match::Exact, Rule::Refused},
    {"ZCMPTYPE", Match::Exact, Rule::Refused},
    {"ZNAXIS", Match::Exact, Rule::Refused},
    {"ZNAXIS", Match::Indexed, Rule::Refused},
    {"EQUINOX", Match::Exact, Rule::Number},
    {"EPOCH", Match::Exact, Rule::Number},
    {"DATAMIN", Match::Exact, Rule::Number},
    {"DATAMAX", Match::Exact, Rule::Number},
    {"MJD-OBS", Match::Exact, Rule::Number},
    {"MJD-AVG", Match::Exact, Rule::Number},
    {"MJD-BEG", Match::Exact, Rule::Number},
    {"MJD-END", Match::Exact, Rule::Number},
    {"MJDREF", Match::Exact, Rule::Number},
    {"LONPOLE", Match::Exact, Rule::Number},
    {"LATPOLE", Match::Exact, Rule::Number},
    {"RESTFRQ", Match::Exact, Rule::Number},
    {"RESTFREQ", Match::Exact, Rule::Number},
    {"RESTWAV", Match::Exact, Rule::Number},
    {"OBSGEO-X", Match::Exact, Rule::Number},
    {"OBSGEO-Y", Match::Exact, Rule::Number},
    {"OBSGEO-Z", Match::Exact, Rule::Number},
    {"TSTART", Match::Exact, Rule::Number},
    {"TSTOP", Match::Exact, Rule::Number},
    {"TELAPSE", Match::Exact, Rule::Number},
    {"XPOSURE", Match::Exact, Rule::Number},
    {"EXPTIME", Match::Exact, Rule::Number},
    {"CCD-TEMP", Match::Exact, Rule::Number},
    {"SET-TEMP", Match::Exact, Rule::Number},
    {"COOLPWR", Match::Exact, Rule::Number},
    {"CRPIX", Match::Indexed, Rule::Number},
    {"CRVAL", Match::Indexed, Rule::Number},
    {"CDELT", Match::Indexed, Rule::Number},
    {"CROTA", Match::Indexed, Rule::Number},
    {"CRDER", Match::Indexed, Rule::Number},
    {"CSYER", Match::Indexed, Rule::Number},
    {"PC", Match::Matrix, Rule::Number},
    {"CD", Match::Matrix, Rule::Number},
    {"PV", Match::Matrix, Rule::Number},
    {"EXTVER", Match::Exact, Rule::Integer},
    {"EXTLEVEL", Match::Exact, Rule::Integer},
    {"WCSAXES", Match::Exact, Rule::Integer},
    {"XBINNING", Match::Exact, Rule::Integer},
    {"YBINNING", Match::Exact, Rule::Integer},
    {"XBAYROFF", Match::Exact, Rule::Integer},
    {"YBAYROFF", Match::Exact, Rule::Integer},
    {"AUTHOR", Match::Exact, Rule::String},
    {"BUNIT", Match::Exact, Rule::String},
    {"EXTNAME", Match::Exact, Rule::String},
    {"INSTRUME", Match::Exact, Rule::String},
    {"OBJECT", Match::Exact, Rule::String},
    {"OBSERVER", Match::Exact, Rule::String},
    {"ORIGIN", Match::Exact, Rule::String},
    {"REFERENC", Match::Exact, Rule::String},
    {"TELESCOP", Match::Exact, Rule::String},
    {"RADESYS", Match::Exact, Rule::String},
    {"RADECSYS", Match::Exact, Rule::String},
    {"SPECSYS", Match::Exact, Rule::String},
    {"SSYSOBS", Match::Exact, Rule::String},
    {"SSYSSRC", Match::Exact, Rule::String},
    {"TIMESYS", Match::Exact, Rule::String},
    {"WCSNAME", Match::Exact, Rule::String},
    {"CTYPE", Match::Indexed, Rule::String},
    {"CUNIT", Match::Indexed, Rule::String},
    {"CNAME", Match::Indexed, Rule::String},
    {"IMAGETYP", Match::Exact, Rule::String},
    {"BAYERPAT", Match::Exact, Rule::String},
    {"ROWORDER", Match::Exact, Rule::String},
    {"SWCREATE", Match::Exact, Rule::String},
    {"DATE", Match::Exact, Rule::Date},
    {"DATE-OBS", Match::Exact, Rule::Date},
    {"DATE-END", Match::Exact, Rule::Date},
    {"DATE-AVG", Match::Exact, Rule::Date},
    {"DATE-BEG", Match::Exact, Rule::Date},
    {"DATEREF", Match::Exact, Rule::Date},
    {"HISTORY", Match::Exact, Rule::Commentary},
    {"COMMENT", Match::Exact, Rule::Commentary},
});
// clang-format on

// Digits then an optional letter, the rest of an indexed name.
bool isIndex(std::string_view rest) {
    std::size_t digits = 0;
    while (digits < rest.size() && isDigit(rest[digits])) ++digits;
    // Without a digit the name is a different keyword: "CRPIX" and "CRPIXA" do not match an
    // indexed CRPIX.
    if (digits == 0) return false;
    rest.remove_prefix(digits);
    // Only upper-case letters count, which is why callers hand in names already passed through
    // upper.
    return rest.empty() || (rest.size() == 1 && rest[0] >= 'A' && rest[0] <= 'Z');
}

// Expects the name in upper case. With the PC matrix rule, "PC1_2" leaves "1_2": the bar is at 1,
// "1" is all digits and "2" passes isIndex. "CDELT1" also starts with "CD", but its rest "ELT1"
// has no bar, so it is not taken for a matrix element.
bool matches(const KeywordRule& rule, std::string_view name) {
    if (rule.match == Match::Exact) return name == rule.name;
    if (!name.starts_with(rule.name)) return false;
    const std::string_view rest = name.substr(rule.name.size());
    if (rule.match == Match::Indexed) return isIndex(rest);
    const std::size_t bar = rest.find('_');
    // A bar at 0 means that the first index is missing, as in "PC_2".
    if (bar == std::string_view::npos || bar == 0) return false;
    for (std::size_t i = 0; i < bar; ++i)
        if (!isDigit(rest[i])) return false;
    return isIndex(rest.substr(bar + 1));
}

// The first matching entry decides, so an entry that overlaps another must stand before it to win.
// No result means that the table demands nothing of this name, and any of the four data types will
// do.
std::optional<Rule> ruleFor(std::string_view upperName) {
    for (const KeywordRule& rule : kKeywordRules)
        if (matches(rule, upperName)) return rule.rule;
    return std::nullopt;
}

// Letters, digits, "-" and "_", with single blanks between words (those
// become HIERARCH cards).
bool isKeywordName(std::string_view name) {
    // These tests come first because the loop only detects doubled blanks, not one at either end;
    // the emptiness test also has to precede front() and back().
    if (name.empty() || name.front() == ' ' || name.back() == ' ') return false;
    // Any character but a blank would do as the start value; it keeps the first character from
    // looking like a second blank.
    char previous = 'A';
    for (const char c : name) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!letter && !isDigit(c) && c != '-' && c != '_' && c != ' ') return false;
        if (c == ' ' && previous == ' ') return false;
        previous = c;
    }
    return true;
}

// For the wording of notes only: quotes inside the text are not doubled, so this is not the form a
// card needs.
std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// FITS allows one of the two forms of the coordinate matrix, not both.
struct MatrixForm {
    // Each flag goes up once a key of that form has been accepted. One object is shared by the
    // readers of all rows, so the first form accepted rules out the other for the rest of the
    // table.
    bool pc = false;
    bool cd = false;
};

// Turns one user row into a key, or into a note saying why not. It holds references to the row,
// the matrix state and the notes, which must therefore outlive it; make a new reader for each row.
class RowReader {
public:
    RowReader(std::size_t rowNumber, const UserKeyword& row, MatrixForm& matrix,
              std::vector<std::string>& notes)
        : row_(row), matrix_(matrix), notes_(notes) {
        // Required by headerText but not looked at: a replaced character in the label alone is no
        // reason for a note.
        bool changed = false;
        label_ =
            "Row " + std::to_string(rowNumber) + " " + headerText(trimmed(row.keyword), changed);
    }

    // The key this row gives, or nothing when the row is skipped.
    std::optional<FitsKey> read() {
        if (row_.value.empty()) return std::nullopt;  // left blank: not written
        // Case and surrounding blanks do not matter here, so " tint " counts as TINT.
        const std::string type = upper(trimmed(row_.dataType));
        if (type != "TSTRING" && type != "TINT" && type != "TDOUBLE" && type != "TLOGICAL")
            return skip("data type " + quoted(row_.dataType) +
                        " is not TSTRING, TINT, TDOUBLE or TLOGICAL");

        std::string name(trimmed(row_.keyword));
        if (name.size() > kKeywordLimit) {
            name.resize(kKeywordLimit);
            // The cut can fall right after a blank between words, and isKeywordName would refuse a
            // name ending in one. The trimmed view points into name itself, so it is copied into a
            // new string before the assignment.
            name = std::string(trimmed(name));
            note("keyword cut to " + std::to_string(kKeywordLimit) + " characters");
        }
        // Runs on the shortened name, so forbidden characters beyond the limit do not cost the
        // user the row.
        if (!isKeywordName(name))
            return skip("a keyword holds only letters, digits, \"-\", \"_\" and single blanks");
        const std::string upperName = upper(name);
        if (upperName == "HIERARCH" || upperName.starts_with("HIERARCH "))
            return skip("HIERARCH is added by the writer");
        const std::optional<Rule> rule = ruleFor(upperName);
        // An empty optional compares unequal to every Rule, so names without an entry pass this
        // test and the similar ones below.
        if (rule == Rule::Refused) return skip("the file's structure sets this keyword");
        // ruleFor reports just Number for both matrix forms, so they are told apart here by
        // matching each one again.
        const bool pc = matches({"PC", Match::Matrix, Rule::Number}, upperName);
        const bool cd = matches({"CD", Match::Matrix, Rule::Number}, upperName);
        if ((pc && matrix_.cd) || (cd && matrix_.pc))
            return skip("PCi_j and CDi_j keywords do not go together");

        FitsKey key;
        key.name = name;
        // One flag covers description and value, so a row gets a single note however many
        // characters were replaced.
        bool changed = false;
        key.comment = headerText(row_.description, changed);
        // The description is shortened without a note, unlike the keyword and the value.
        if (key.comment.size() > kCommentLimit) key.comment.resize(kCommentLimit);

        // Checked before the data type, so a HISTORY or COMMENT row is accepted with any of the
        // four types. Its value becomes the text of the card and its description is dropped.
        if (rule == Rule::Commentary) {
            key.type = upperName == "HISTORY" ? FitsKeyType::History : FitsKeyType::Comment;
            key.text = headerText(row_.value, changed);
            key.comment.clear();
        } else if (type == "TSTRING") {
            if (rule == Rule::Number || rule == Rule::Integer)
                return skip("this keyword takes a number, not TSTRING");
            key.type = FitsKeyType::String;
            key.text = headerText(row_.value, changed);
            if (rule == Rule::Date) {
                // isIsoDate accepts no surrounding blanks, and the trimmed form is also what gets
                // written.
                key.text = std::string(trimmed(key.text));
                if (!isIsoDate(key.text))
                    return skip(quoted(row_.value) + " is not a date YYYY-MM-DD[Thh:mm:ss]");
            }
            // Comes after the date check, so that the date is judged on the complete text and not
            // on a shortened one.
            if (cutToCard(key.text, name))
                note("value cut to " + std::to_string(key.text.size()) + " characters");
        } else if (rule == Rule::String || rule == Rule::Date) {
            // The type is not TSTRING here, and keywords bound to a text or a date take nothing
            // else.
            return skip(rule == Rule::Date ? "this keyword takes a date text"
                                           : "this keyword takes a text, not " + type);
        } else if (type == "TINT") {
            // A keyword with the Number rule may arrive here too: EXPTIME given as TINT 30 becomes
            // an integer key, which the rule allows.
            const auto value = parseInteger(row_.value);
            if (!value) return skip(quoted(row_.value) + " is not a whole number");
            key.type = FitsKeyType::Integer;
            key.integer = *value;
        } else if (type == "TDOUBLE") {
            // Refused by type and not by value, so XBINNING as TDOUBLE is skipped even when the
            // value is "2.0".
            if (rule == Rule::Integer) return skip("this keyword takes a whole number");
            const auto value = parseDouble(row_.value);
            if (!value) return skip(quoted(row_.value) + " is not a number");
            key.type = FitsKeyType::Double;
            key.number = *value;
        } else {
            // Only Number and Integer can still be set at this point, and neither takes a logical
            // value. TLOGICAL thus works just for names without an entry in the rule table.
            if (rule) return skip("this keyword does not take T or F");
            const auto value = parseLogical(row_.value);
            if (!value) return skip(quoted(row_.value) + " is not T/F, true/false, yes/no or 1/0");
            key.type = FitsKeyType::Logical;
            key.logical = *value;
        }
        // Stands after the last refusal, so a skipped row is not reported for replaced characters
        // as well.
        if (changed) note("characters a FITS header cannot hold became \"?\"");
        // Recorded only now that the row is accepted. If PC1_1 is skipped because its value is
        // "abc", a later CD1_1 can still be written.
        matrix_.pc = matrix_.pc || pc;
        matrix_.cd = matrix_.cd || cd;
        return key;
    }

private:
    // Returning nullopt lets read() record the reason and leave in one statement.
    std::nullopt_t skip(const std::string& why) {
        notes_.push_back("Warn:" + label_ + " skipped, " + why);
        return std::nullopt;
    }
    // For changes that do not stop the row; reading goes on afterwards.
    void note(const std::string& what) { notes_.push_back("Warn:" + label_ + " " + what); }

    const UserKeyword& row_;
    MatrixForm& matrix_;
    std::vector<std::string>& notes_;
    std::string label_;
};

// For values from the program or the camera: replaced characters and cuts go unreported here. Name
// and comment are taken over as given.
FitsKey stringKey(std::string name, std::string_view value, std::string comment) {
    bool changed = false;
    FitsKey key;
    key.name = std::move(name);
    key.type = FitsKeyType::String;
    key.text = headerText(value, changed);
    // Uses key.name because the parameter has been moved from by now.
    cutToCard(key.text, key.name);
    key.comment = std::move(comment);
    return key;
}

FitsKey integerKey(std::string name, std::int64_t value, std::string comment) {
    FitsKey key;
    key.name = std::move(name);
    key.type = FitsKeyType::Integer;
    key.integer = value;
    key.comment = std::move(comment);
    return key;
}

FitsKey doubleKey(std::string name, double value, std::string comment) {
    FitsKey key;
    key.name = std::move(name);
    key.type = FitsKeyType::Double;
    key.number = value;
    key.comment = std::move(comment);
    return key;
}

// Temperatures and the drive to two decimals: the sensor resolves about
// 0.04 degrees, so further digits would be noise.
double hundredths(double value) {
    // std::round takes halves away from zero, also below it: -10.037 becomes -1003.7, then -1004,
    // then -10.04.
    return std::round(value * 100.0) / 100.0;
}

// The eight keywords of every file, in this order, names and comments as the
// format of these files has them.
void addFixedKeys(const FrameValues& frame, FitsHeader& header) {
    // These keys go in without a look at the names the user rows set; only addProcessingKeys makes
    // that check.
    header.keys.push_back(integerKey("EXPOSURE", frame.FrameExposure, "Total Exposure Time[ms]"));
    // Gain and offset are written as string cards although they are numbers; a reader of these
    // files finds them in quotes.
    header.keys.push_back(stringKey("GAIN", std::to_string(frame.FrameGain), "Analog Gain"));
    header.keys.push_back(stringKey("OFFSET", std::to_string(frame.FrameOffset), "Analog Offset"));
    header.keys.push_back(stringKey("TIME", frame.FrameTime, "Begin captuer time"));
    // DATE is reserved for ISO dates; anything else would make the file invalid.
    if (isIsoDate(frame.FrameDate))
        header.keys.push_back(stringKey("DATE", frame.FrameDate, "Capture Date"));
    else
        header.notes.push_back("Warn:DATE not written, " + quoted(frame.FrameDate) +
                               " is not a date YYYY-MM-DD");
    header.keys.push_back(stringKey("Camera", frame.FrameModel, "Camera model"));
    // "Temperature" has more than eight characters and "Presion Time" also has a blank, so both
    // take the HIERARCH form, and cutToCard allows them less room.
    header.keys.push_back(stringKey("Temperature", formatTenths(frame.FrameTemperature),
                                    "Begin capture temperature"));
    header.keys.push_back(
        stringKey("Presion Time", frame.FrameTimestamp, "Begin capture Presion Time"));
}

// The text goes in unfiltered, so callers must pass printable ASCII.
FitsKey commentKey(std::string text) {
    FitsKey key;
    key.name = "COMMENT";
    key.type = FitsKeyType::Comment;
    key.text = std::move(text);
    return key;
}

// Adds the keywords worked out from the frame, each only if no user row supplied it. They are
// collected in a list of their own first, so that one loop can apply this rule to all of them.
void addProcessingKeys(const FrameValues& frame, const FrameDescription& description,
                       const std::vector<std::string>& userNames, FitsHeader& header) {
    // userNames holds upper-case names, so the name asked for must be in upper case too.
    const auto given = [&](std::string_view name) {
        return std::find(userNames.begin(), userNames.end(), name) != userNames.end();
    };
    std::vector<FitsKey> keys;
    // Dividing by 1000.0 keeps the fraction: 1500 ms gives 1.5.
    keys.push_back(doubleKey("EXPTIME", frame.integrationMs() / 1000.0, "Exposure time [s]"));
    // A start time of 0 or less counts as unknown; written out, 0 would read as
    // 1970-01-01T00:00:00.000.
    if (frame.FrameStartUtcMs > 0)
        keys.push_back(stringKey("DATE-OBS", isoUtcMilliseconds(frame.FrameStartUtcMs),
                                 "Start of exposure, UTC"));
    // The sensor as read for this camera (0.0 included); without a reading,
    // the value the Temperature card shows, if it shows one.
    std::optional<double> temperature = frame.FrameCcdTemperature;
    if (!temperature && !formatTenths(frame.FrameTemperature).empty())
        temperature = frame.FrameTemperature;
    if (temperature)
        keys.push_back(
            doubleKey("CCD-TEMP", hundredths(*temperature), "CCD temperature at start [C]"));
    if (frame.FrameSetTemperature)
        keys.push_back(doubleKey("SET-TEMP", hundredths(*frame.FrameSetTemperature),
                                 "Cooler target temperature [C]"));
    if (frame.FrameCoolerPower)
        keys.push_back(
            doubleKey("COOLPWR", hundredths(*frame.FrameCoolerPower), "Cooler drive at start [%]"));
    // With a factor outside 1 to 4 both cards are left out, so a header does not state a binning
    // that was never set.
    if (description.binning >= 1 && description.binning <= 4) {
        keys.push_back(integerKey("XBINNING", description.binning, "Binning factor along x"));
        keys.push_back(integerKey("YBINNING", description.binning, "Binning factor along y"));
    }
    keys.push_back(stringKey("IMAGETYP", description.darkFrame ? "Dark Frame" : "Light Frame",
                             "Type of image"));
    if (!frame.FrameModel.empty())
        keys.push_back(stringKey("INSTRUME", frame.FrameModel, "Camera model"));
    keys.push_back(stringKey("SWCREATE", kTitleText, "Program that wrote the file"));
    keys.push_back(stringKey("ROWORDER", "TOP-DOWN", "First row written is the top row"));
    // A user row replaces ours only if it was accepted. An EXPTIME row with the value "abc" was
    // skipped and is not in userNames, so the computed EXPTIME is written.
    for (FitsKey& key : keys)
        if (!given(upper(key.name))) header.keys.push_back(std::move(key));
    // Bypasses the list above on purpose of its rule: COMMENT may occur many times, and a user's
    // own COMMENT row would otherwise suppress this one.
    if (frame.FrameStoppedMs)
        header.keys.push_back(commentKey("Exposure ended by STOP after " +
                                         secondsText(*frame.FrameStoppedMs) + " s of the " +
                                         secondsText(frame.FrameAskedMs) + " s asked"));

    // The three Bayer keywords go together or not at all.
    if (description.bayer && !given("BAYERPAT") && !given("XBAYROFF") && !given("YBAYROFF")) {
        const BayerLayout& bayer = *description.bayer;
        header.keys.push_back(
            stringKey("BAYERPAT", bayer.pattern, "Colour filter pattern of the sensor"));
        header.keys.push_back(
            integerKey("XBAYROFF", bayer.xOffset, "Bayer pattern x offset of first column"));
        header.keys.push_back(
            integerKey("YBAYROFF", bayer.yOffset, "Bayer pattern y offset of first row"));
    }
}

// The camera's own keywords that the header lacks: a keyword of a name it
// already has is ours and stays; a commentary card it already holds (or one
// the camera repeated) is written once.
void addDeviceKeys(const FrameValues& frame, FitsHeader& header) {
    // Expects the name in upper case. It searches the list as it stands at the call, so keys added
    // earlier in the loop below count too, and the first of two equal camera keywords wins.
    const auto present = [&](const std::string& name, FitsKeyType type, const std::string& text) {
        for (const FitsKey& key : header.keys) {
            const bool commentary =
                key.type == FitsKeyType::Comment || key.type == FitsKeyType::History;
            // Commentary cards may share a name, so they are equal only if type and text agree.
            // Other keys are compared by name alone, whatever their values.
            if (commentary ? key.type == type && key.text == text : upper(key.name) == name)
                return true;
        }
        return false;
    };
    for (const DeviceKeyword& d : frame.FrameDeviceKeywords) {
        // Stays empty when the value does not parse as its kind says; the keyword is then dropped
        // without a note.
        std::optional<FitsKey> key;
        using Kind = DeviceKeyword::Kind;
        switch (d.kind) {
            case Kind::Text:
                key = stringKey(d.name, d.value, d.comment);
                break;
            case Kind::Integer:
                if (const std::optional<std::int64_t> v = parseInteger(d.value))
                    key = integerKey(d.name, *v, d.comment);
                break;
            case Kind::Real:
                if (const std::optional<double> v = parseDouble(d.value))
                    key = doubleKey(d.name, *v, d.comment);
                break;
            case Kind::Logical:
                if (const std::optional<bool> v = parseLogical(d.value)) {
                    key = FitsKey{.name = d.name, .type = FitsKeyType::Logical};
                    key->logical = *v;
                    key->comment = d.comment;
                }
                break;
            case Kind::Comment:
            case Kind::History:
                key = FitsKey{
                    .name = d.name,
                    .type = d.kind == Kind::Comment ? FitsKeyType::Comment : FitsKeyType::History,
                    .text = d.value};
                break;
        }
        if (key && !present(upper(key->name), key->type, key->text))
            header.keys.push_back(std::move(*key));
    }
}

}  // namespace

// Any mode other than "Capture" and "Focus" gets the values of the preview frame. The result is
// returned by value, separate from the frame held in App.
FrameValues frameHeaderFromApp() {
    if (App.ModeName == "Capture") return App.CaptureFrame.Values;
    if (App.ModeName == "Focus") return App.FocusFrame.Values;
    return App.PreviewFrame.Values;
}

// Does not touch the Bayer layout; addProcessingKeys writes the three Bayer cards only if a caller
// has set one.
FrameDescription describeFrame(const FrameValues& frame) {
    FrameDescription description;
    description.binning = frame.FrameBin;
    description.darkFrame = frame.FrameDark;
    return description;
}

// Works in whole numbers, so no rounding creeps in: 2000 gives "2", 1500 gives "1.5" and 50 gives
// "0.05".
std::string secondsText(std::uint32_t ms) {
    std::string text = std::to_string(ms / 1000);
    // A remainder of 0 must not get inside: the loop that strips zeros relies on a non-zero digit
    // to stop it before the point.
    if (const std::uint32_t rest = ms % 1000; rest != 0) {
        char fraction[8];
        // The three padded digits keep the place value: 50 has to become ".050", not ".50". With
        // the closing zero this takes 5 of the 8 bytes.
        std::snprintf(fraction, sizeof fraction, ".%03u", static_cast<unsigned>(rest));
        std::string digits = fraction;
        while (digits.back() == '0') digits.pop_back();
        text += digits;
    }
    return text;
}

// The result names the 2x2 tile by rows from the top left: "GRBG" is G R above B G.
std::string bayerPatternForModel(std::string_view modelName) {
    // OpenCV names a Bayer code by the second row's second and third samples,
    // so its "BG" pattern has red at the top-left sample.
    switch (bayerCodeForModel(modelName)) {
        case cv::COLOR_BayerBG2BGR:
            return "RGGB";
        case cv::COLOR_BayerGB2BGR:
            return "GRBG";
        case cv::COLOR_BayerRG2BGR:
            return "BGGR";
        case cv::COLOR_BayerGR2BGR:
            return "GBRG";
        // A model without one of these four codes gets an empty pattern.
        default:
            return "";
    }
}

// The pattern repeats every two samples, so only the parity of the position matters: x = 100, y =
// 51 gives offsets 0 and 1. The bit test also yields 1 for an odd negative value, where % would
// give -1.
BayerLayout bayerLayout(std::string_view modelName, int x, int y) {
    return BayerLayout{bayerPatternForModel(modelName), x & 1, y & 1};
}

// The stages must stay in this order, since the later ones check what the earlier ones put in.
// Notes gather in the same header as the keys.
FitsHeader buildFitsHeader(const FrameValues& frame, const FrameDescription& description,
                           const std::vector<UserKeyword>& userRows) {
    FitsHeader header;
    // Upper-case names of accepted rows only; addProcessingKeys leaves these names to the user.
    std::vector<std::string> userNames;
    MatrixForm matrix;
    for (std::size_t i = 0; i < userRows.size(); ++i) {
        // A keyword of blanks is not empty: it does not end the table, but the reader will not
        // accept it as a name.
        if (userRows[i].keyword.empty()) break;  // the table ends at the first empty keyword
        // Counting from 1 makes the number in a note agree with the grid, whose row 0 holds the
        // titles, as long as the list leaves out no earlier row.
        RowReader reader(i + 1, userRows[i], matrix, header.notes);
        if (std::optional<FitsKey> key = reader.read()) {
            // The name has to be copied before the key is moved into the header.
            userNames.push_back(upper(key->name));
            header.keys.push_back(std::move(*key));
        }
    }
    addFixedKeys(frame, header);
    addProcessingKeys(frame, description, userNames, header);
    addDeviceKeys(frame, header);
    return header;
}

// Case and surrounding blanks do not matter. Any other word, and an empty text, gives no result
// rather than false.
std::optional<bool> parseLogical(std::string_view text) {
    const std::string word = upper(trimmed(text));
    if (word == "T" || word == "TRUE" || word == "YES" || word == "1") return true;
    if (word == "F" || word == "FALSE" || word == "NO" || word == "0") return false;
    return std::nullopt;
}

std::optional<std::int64_t> parseInteger(std::string_view text) {
    text = trimmed(text);
    // std::from_chars does not take a leading plus sign, so it is removed first.
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        // Without this test "+-5" would lose its plus and be read as -5.
        if (text.starts_with('+') || text.starts_with('-')) return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up, so "12abc" and "3.0" are refused. Empty texts and numbers
    // beyond 64 bits fail through ec.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Same handling of signs as parseInteger. std::from_chars ignores the locale, so the decimal sign
// is always a point and "1,5" is refused.
std::optional<double> parseDouble(std::string_view text) {
    text = trimmed(text);
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('+') || text.starts_with('-')) return std::nullopt;
    }
    double value = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // std::from_chars also reads "inf" and "nan", which a FITS number cannot express; isfinite
    // turns them away.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Takes milliseconds since 1970-01-01 UTC. The result has the form isIsoDate accepts, for example
// 1500 gives 1970-01-01T00:00:01.500.
std::string isoUtcMilliseconds(std::int64_t ms) {
    using namespace std::chrono;
    const sys_time<milliseconds> time{milliseconds(ms)};
    // floor rounds towards the past, so the time of day stays positive before 1970 as well: -1
    // gives 1969-12-31T23:59:59.999.
    const sys_days day = floor<days>(time);
    const year_month_day date(day);
    const hh_mm_ss clock(time - day);
    char text[32];
    std::snprintf(
        text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03d", static_cast<int>(date.year()),
        static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
        static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
        static_cast<int>(clock.seconds().count()), static_cast<int>(clock.subseconds().count()));
    return text;
}

// Accepts a date, a date with time, or that with a fraction of a second; blanks and a time zone
// suffix are refused. Each field is checked against its own range, without regard to the length of
// the month.
bool isIsoDate(std::string_view text) {
    // Reads a field of fixed width. The length is tested first, so it can be asked about positions
    // beyond the end.
    const auto number = [&](std::size_t at, std::size_t digits, int low, int high) {
        if (at + digits > text.size()) return false;
        int value = 0;
        for (std::size_t i = at; i < at + digits; ++i) {
            if (!isDigit(text[i])) return false;
            value = value * 10 + (text[i] - '0');
        }
        return value >= low && value <= high;
    };
    // The size test must come first, as text[4] and text[7] are read without one of their own.
    if (text.size() < 10 || !number(0, 4, 0, 9999) || text[4] != '-' || !number(5, 2, 1, 12) ||
        text[7] != '-' || !number(8, 2, 1, 31))
        return false;
    if (text.size() == 10) return true;
    // Seconds go up to 60 to admit a leap second.
    if (text.size() < 19 || text[10] != 'T' || !number(11, 2, 0, 23) || text[13] != ':' ||
        !number(14, 2, 0, 59) || text[16] != ':' || !number(17, 2, 0, 60))
        return false;
    if (text.size() == 19) return true;
    // A point needs at least one digit after it, so a text of exactly 20 characters is refused.
    // The number of digits that may follow is not limited.
    if (text[19] != '.' || text.size() == 20) return false;
    for (std::size_t i = 20; i < text.size(); ++i)
        if (!isDigit(text[i])) return false;
    return true;
}

}  // namespace vesto
