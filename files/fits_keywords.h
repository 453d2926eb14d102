#pragma once
// The header of a saved frame, worked out before any file is opened: the
// user's rows of the FIT header table checked and cut to what a FITS card can
// hold, the eight keywords every file carries, and the standard keywords that
// processing programs read. The writers only hand the result to cfitsio.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vesto {

// One row of the FIT header table, its four cells as the user typed them.
struct UserKeyword {
    std::string keyword;
    std::string value;
    std::string dataType;  // "TSTRING", "TINT", "TDOUBLE" or "TLOGICAL"
    std::string description;

    bool operator==(const UserKeyword&) const = default;
};

enum class FitsKeyType { String, Integer, Double, Logical, History, Comment };

// One keyword as handed to cfitsio. History and Comment are commentary cards
// that carry text only.
struct FitsKey {
    std::string name;  // as written; cfitsio stores it upper-case
    FitsKeyType type = FitsKeyType::String;
    std::string text;  // String, History, Comment
    std::int64_t integer = 0;
    double number = 0.0;
    bool logical = false;
    std::string comment;
};

// The header values of the frame, as the exposure routines record them.
struct FrameHeader {
    std::string modelName;
    std::uint32_t exposureMs = 0;
    int gain = 0;
    int offset = 0;
    std::string date;             // "YYYY-MM-DD"
    std::string time;             // "hh:mm:ss"
    std::string temperature;      // "##.#"
    std::string timestamp;        // "h-m-s-ms"
    std::int64_t startUtcMs = 0;  // 0: unknown
    // The cooler at the start: the sensor's temperature (CCD-TEMP; without
    // it the "##.#" text is read), and the target and drive in percent
    // while the cooler regulates (SET-TEMP, COOLPWR).
    std::optional<double> ccdTemperature;
    std::optional<double> setTemperature;
    std::optional<double> coolerPowerPercent;
};

// The frame now held, from the application state.
FrameHeader frameHeaderFromApp();

// The colour filter pattern as the file's own samples meet it: BAYERPAT is
// the pattern at the frame's top-left sample, the offsets say where the
// written rectangle starts within it.
struct BayerLayout {
    std::string pattern;  // "RGGB", "GRBG", "GBRG" or "BGGR"
    int xOffset = 0;
    int yOffset = 0;
};

// The pattern the display's demosaic code assumes for this model.
std::string bayerPatternForModel(std::string_view modelName);
// The layout of a rectangle starting at (x, y) of the model's frame.
BayerLayout bayerLayout(std::string_view modelName, int x, int y);

// What the processing keywords say besides the header values.
struct FrameDescription {
    int binning = 0;  // XBINNING and YBINNING when 1-4
    bool darkFrame = false;
    std::optional<BayerLayout> bayer;  // colour frame at 1x1
};

struct FitsHeader {
    std::vector<FitsKey> keys;       // in the order they are written
    std::vector<std::string> notes;  // rows skipped or changed, for status panel 6
};

// The user rows up to the first empty keyword, then the eight fixed keywords,
// then the processing keywords the user rows do not already give.
FitsHeader buildFitsHeader(const FrameHeader& frame, const FrameDescription& description,
                           const std::vector<UserKeyword>& userRows);

// Value texts of user rows. Blanks around the text are ignored.
std::optional<bool> parseLogical(std::string_view text);  // T/F, true/false, yes/no, 1/0
std::optional<std::int64_t> parseInteger(std::string_view text);
std::optional<double> parseDouble(std::string_view text);  // finite numbers only

// "2026-12-16T21:30:05.123" for milliseconds since 1970-01-01 00:00 UTC.
std::string isoUtcMilliseconds(std::int64_t ms);
// "YYYY-MM-DD" or "YYYY-MM-DDThh:mm:ss[.s...]", the forms FITS dates take.
bool isIsoDate(std::string_view text);

inline constexpr std::size_t kKeywordLimit = 39;  // longest keyword the table may give
inline constexpr std::size_t kCommentLimit = 72;  // longest comment cfitsio takes

}  // namespace vesto
