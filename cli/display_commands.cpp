// vesto-cli commands on the display logic: the stretch table (debug lut), the
// statistics of a saved frame (stats), its stretched picture (render) and
// the focus figures of a star in it (focus-measure).
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <opencv2/imgcodecs.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.h"
#include "display/auto_stretch.h"
#include "display/capture_render.h"
#include "display/focus_measure.h"
#include "display/histogram.h"
#include "display/statistics.h"
#include "display/stretch.h"
#include "files/fits_reader.h"
#include "platform/atomic_file.h"

namespace vesto::cli {
namespace {

// A whole decimal number within [low, high], nothing else.
std::optional<long> parseNumber(std::string_view text, long low, long high) {
    // from_chars takes no leading blanks or plus sign and reports overflow, and an empty text is
    // an error, so those inputs all yield no value.
    long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

// Comma-separated whole numbers within [low, high].
std::optional<std::vector<long>> parseList(std::string_view text, long low, long high) {
    std::vector<long> values;
    while (true) {
        const std::size_t comma = text.find(',');
        // Without a comma the length is npos, which takes the rest of the text. For "0,100" the
        // first pass reads "0", drops two characters and leaves "100". An empty piece, as in
        // "1,,2" or after a trailing comma, makes the whole list fail.
        const auto value = parseNumber(text.substr(0, comma), low, high);
        if (!value) return std::nullopt;
        values.push_back(*value);
        if (comma == std::string_view::npos) return values;
        text.remove_prefix(comma + 1);
    }
}

int usageError(const char* command, const std::string& message) {
    std::fprintf(stderr, "vesto-cli %s: %s\n", command, message.c_str());
    return kExitUsage;
}

// The options of one command: "--name value" pairs and one positional file.
struct Options {
    std::string file;
    // Pairs in the order typed, repeats included. Keys keep their dashes, so lookups must use
    // "--black" and not "black".
    std::vector<std::pair<std::string, std::string>> named;
    // Empty when parsing succeeded. Commands must test it before using the rest, because parsing
    // stops at the first problem and leaves the other members partly filled.
    std::string error;

    // Returns the first match, so the first of repeated options counts. The pointer refers into
    // the vector and is valid only while this object lives and its list is unchanged; null means
    // the option was not given.
    const std::string* find(std::string_view name) const {
        for (const auto& [key, value] : named)
            if (key == name) return &value;
        return nullptr;
    }
};

Options parseOptions(int argc, char** argv, std::initializer_list<std::string_view> names,
                     bool wantsFile) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Known names are tested before the file name, so "-o" is recognised although other
        // arguments starting with a dash are refused. The value is taken unread, which lets a
        // rectangle start with a minus sign.
        if (std::find(names.begin(), names.end(), arg) != names.end()) {
            if (i + 1 >= argc) {
                o.error = std::string(arg) + " needs a value";
                return o;
            }
            o.named.emplace_back(std::string(arg), argv[++i]);
        } else if (wantsFile && o.file.empty() && !arg.starts_with("-")) {
            // Only the first plain argument becomes the file; a second one falls through to the
            // error, as does any when the command wants no file.
            o.file = arg;
        } else {
            o.error = "unexpected argument \"" + std::string(arg) + "\"";
            return o;
        }
    }
    return o;
}

// The FITS frame, or a one-line error on stderr.
std::optional<FitsImage> loadFrame(const char* command, const std::string& path) {
    if (path.empty()) {
        std::fprintf(stderr, "vesto-cli %s: no FITS file given\n", command);
        return std::nullopt;
    }
    // The reader's own message is passed on, so callers that get no image return an exit code
    // without printing again.
    FitsReadResult read = readFitsImage(path);
    if (read.status != FitsReadStatus::Read) {
        std::fprintf(stderr, "vesto-cli %s: %s\n", command, read.message.c_str());
        return std::nullopt;
    }
    // The explicit move is needed because a member of a local variable is not moved automatically
    // on return.
    return std::move(read.image);
}

// The samples the reader gave, with their byte count: the display routines
// refuse a size that would run past them.
SampleBytes samplesOf(const FitsImage& image) {
    // Each sample takes two bytes, so 100 samples give a byte count of 200. The pointer refers to
    // the image's own storage, so the image must outlive its use.
    return {reinterpret_cast<const std::uint8_t*>(image.samples.data()), image.samples.size() * 2};
}

// Gives kExitFailed, while a file that could not be loaded ends with kExitUsage in the commands
// that call loadFrame.
int frameRefused(const char* command, const FitsImage& image) {
    std::fprintf(stderr, "vesto-cli %s: %s\n", command,
                 frameTooLargeText(image.width, image.height, samplesOf(image).size()).c_str());
    return kExitFailed;
}

bool endsWithNoCase(std::string_view text, std::string_view suffix) {
    // Must come first: a text shorter than the suffix would put the start of the comparison before
    // the text's beginning.
    if (text.size() < suffix.size()) return false;
    return std::equal(suffix.begin(), suffix.end(), text.end() - suffix.size(),
                      [](char a, char b) { return std::tolower(a) == std::tolower(b); });
}

// A method by its list text (any case) or its index.
int methodIndex(std::string_view name) {
    // A number from 0 to 10 is taken as the index straight away; any other text, including "11",
    // is compared with the list texts.
    if (const auto index = parseNumber(name, 0, 10)) return static_cast<int>(*index);
    for (std::size_t i = 0; i < kAutoStretchMethods.size(); ++i) {
        const std::string_view item = kAutoStretchMethods[i].item;
        // The lengths are compared first because std::equal reads as many characters from the name
        // as the item has.
        if (item.size() == name.size() &&
            std::equal(item.begin(), item.end(), name.begin(),
                       [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
            return static_cast<int>(i);
    }
    // Callers test for a negative result to report an unknown method.
    return -1;
}

std::string methodNames() {
    std::string names;
    // The first name gets only an opening quote, later ones a comma and a quote, so two items come
    // out as "A", "B".
    for (const AutoStretchMethod& m : kAutoStretchMethods)
        names += (names.empty() ? "\"" : ", \"") + std::string(m.item) + "\"";
    return names;
}

}  // namespace

int runDebugLut(int argc, char** argv) {
    const Options o = parseOptions(argc, argv, {"--white", "--black", "--values"}, false);
    if (!o.error.empty()) return usageError("debug lut", o.error);
    const std::string* whiteText = o.find("--white");
    const std::string* blackText = o.find("--black");
    if (whiteText == nullptr || blackText == nullptr)
        return usageError("debug lut", "--white and --black are required");
    const auto white = parseNumber(*whiteText, 0, 65535);
    const auto black = parseNumber(*blackText, 0, 65535);
    if (!white || !black) return usageError("debug lut", "levels are whole numbers 0-65535");
    // Equal levels are refused as well, so the span computed below is at least 1.
    if (*black >= *white)
        return usageError("debug lut",
                          "the black level must be below the white level "
                          "(the table would be left unchanged)");
    std::vector<long> values;
    if (const std::string* list = o.find("--values")) {
        const auto parsed = parseList(*list, 0, 65535);
        if (!parsed)
            return usageError("debug lut", "--values takes numbers 0-65535 like 0,100,200");
        // A typed list is printed in its own order with duplicates kept; only the default list is
        // sorted.
        values = *parsed;
    } else {
        // Both ends, the levels and their neighbours, and the quarters between.
        const long b = *black, w = *white, span = w - b;
        // With black 1000 and white 5000 the span is 4000, so the quarter points are 2000, 3000
        // and 4000, beside 0, 1000, 1001, 4999, 5000 and 65535.
        values = {0, b, b + 1, b + span / 4, b + span / 2, b + 3 * span / 4, w - 1, w, 65535};
        // At white 65535 the neighbour above would be 65536, outside the range of 16-bit samples
        // and of the table indexes used here.
        if (w < 65535) values.push_back(w + 1);
        // Sorting has to come first because std::unique drops only adjacent repeats. Close levels
        // repeat a lot: black 0 and white 1 leave just 0, 1, 2 and 65535.
        std::sort(values.begin(), values.end());
        values.erase(std::unique(values.begin(), values.end()), values.end());
    }
    StretchTable lut{};
    buildStretchLut(lut, static_cast<std::uint16_t>(*white), static_cast<std::uint16_t>(*black));
    // Each value lies within 0 to 65535 on both paths, by the list's bounds or by construction, so
    // it can index the table directly.
    for (long v : values) std::printf("%ld=%d\n", v, lut[static_cast<std::size_t>(v)]);
    return kExitOk;
}

int runStats(int argc, char** argv) {
    const Options o = parseOptions(argc, argv, {"--rect"}, true);
    if (!o.error.empty()) return usageError("stats", o.error);
    const auto image = loadFrame("stats", o.file);
    if (!image) return kExitUsage;
    // Without --rect the whole image is measured.
    cv::Rect rect(0, 0, image->width, image->height);
    if (const std::string* text = o.find("--rect")) {
        // A negative corner is allowed. The bounds keep the casts to int exact and the sum of
        // corner and size far from overflow.
        const auto r = parseList(*text, -1'000'000, 1'000'000);
        // The count is tested before the elements are indexed; a list of three numbers stops here.
        if (!r || r->size() != 4 || (*r)[2] <= 0 || (*r)[3] <= 0)
            return usageError("stats", "--rect takes x,y,w,h with a positive width and height");
        rect = cv::Rect(static_cast<int>((*r)[0]), static_cast<int>((*r)[1]),
                        static_cast<int>((*r)[2]), static_cast<int>((*r)[3]));
    }
    const RegionStats s = RegionStatistics(samplesOf(*image), image->width, image->height, rect);
    // The fit is checked before the rectangle, so a frame whose size exceeds its samples is not
    // reported as a rectangle outside the image.
    if (s.fit != FrameFit::Fits) return frameRefused("stats", *image);
    if (s.measured.empty())
        return usageError("stats", "the rectangle lies outside the " +
                                       std::to_string(image->width) + " x " +
                                       std::to_string(image->height) + " image");
    std::printf("size=%dx%d\n", image->width, image->height);
    // This is the rectangle the statistics were taken over, as returned, not the one typed.
    std::printf("rect=%d,%d,%d,%d\n", s.measured.x, s.measured.y, s.measured.width,
                s.measured.height);
    std::printf("mean=%.3f\nstddev=%.3f\nmin=%.0f\nmax=%.0f\n", static_cast<double>(s.mean),
                static_cast<double>(s.stdDev), s.min, s.max);
    return kExitOk;
}

int runRender(int argc, char** argv) {
    const Options o = parseOptions(
        argc, argv, {"--method", "--black", "--white", "--overscan-level", "-o"}, true);
    if (!o.error.empty()) return usageError("render", o.error);
    const std::string* method = o.find("--method");
    const std::string* blackText = o.find("--black");
    const std::string* whiteText = o.find("--white");
    const std::string* output = o.find("-o");
    // The first comparison refuses both ways at once and neither way; the second part refuses half
    // a pair. With only --black, the first test is false and the missing --white triggers the
    // second.
    if ((method != nullptr) == (blackText != nullptr || whiteText != nullptr) ||
        (method == nullptr && (blackText == nullptr || whiteText == nullptr)))
        return usageError("render", "give either --method NAME or both --black B and --white W");
    if (output == nullptr) return usageError("render", "-o OUT.png or -o OUT.jpg is required");
    // The ending also selects the encoder below, so a new format needs a change in both places.
    if (!endsWithNoCase(*output, ".png") && !endsWithNoCase(*output, ".jpg") &&
        !endsWithNoCase(*output, ".jpeg"))
        return usageError("render", "the picture is written as .png or .jpg");
    long overscanLevel = 0;  // the program's level before any exposure measured one
    if (const std::string* text = o.find("--overscan-level")) {
        // The value is checked whenever it is given but enters the levels only on the --method
        // path.
        const auto level = parseNumber(*text, 0, 65535);
        if (!level) return usageError("render", "--overscan-level takes 0-65535");
        overscanLevel = *level;
    }
    int index = -1;
    if (method != nullptr) {
        index = methodIndex(*method);
        if (index < 0)
            return usageError("render",
                              "unknown method \"" + *method + "\"; one of " + methodNames());
    }
    LevelPair levels;
    if (method == nullptr) {
        // Each level has its own bar range, and black must be strictly below white for the
        // stretch.
        const auto black = parseNumber(*blackText, kBlackBarMin, kBlackBarMax);
        const auto white = parseNumber(*whiteText, kWhiteBarMin, kWhiteBarMax);
        if (!black || !white || *black >= *white)
            return usageError("render",
                              "levels need 0 <= black < white <= 65535 (black at most 65534)");
        // The pair is initialised with white first, then black; the same order holds for the two
        // settle calls and the table builder.
        levels = {static_cast<std::uint16_t>(*white), static_cast<std::uint16_t>(*black)};
    }

    // Loaded only after every option has passed, so a usage error costs no file reading.
    const auto image = loadFrame("render", o.file);
    if (!image) return kExitUsage;
    std::optional<int> peak;
    if (method != nullptr) {
        HistogramBins bins{};
        // The counts are added up in bins that start at zero; the peak bin found in them is what
        // the chosen method works from, together with the overscan level.
        if (countHistogram(samplesOf(*image), image->width, image->height, bins) != FrameFit::Fits)
            return frameRefused("render", *image);
        const AutoStretchLevels l =
            autoStretchLevels(index, findPeakBin(bins), static_cast<std::uint16_t>(overscanLevel));
        // As the window does: the bars take the levels (clamped to their
        // ranges), then the black and the white level are applied in turn.
        levels = settleAfterBlackMove(l.white, l.black);
        // Works on the result of the black step, not on the automatic levels, so the two calls
        // cannot be swapped or fed from the same pair.
        levels = settleAfterWhiteMove(levels.white, levels.black);
        // Set only on this path; an empty peak later suppresses the peak line for levels given by
        // hand.
        peak = l.peakBin;
    }
    StretchTable lut{};
    // This is the same builder debug lut uses, so passing the printed black and white levels to
    // that command shows the entries applied to this picture.
    buildStretchLut(lut, levels.white, levels.black);
    cv::Mat picture, thumb;
    if (renderCaptureFrame(samplesOf(*image), image->width, image->height, lut,
                           CaptureRenderOptions{}, picture, thumb)
            .fit != FrameFit::Fits)
        return frameRefused("render", *image);
    // Encoded in memory and written whole; the levels are printed only for a
    // picture that is there.
    std::vector<std::uint8_t> bytes;
    // OpenCV picks the encoder from the extension passed, so anything not ending in .png is
    // written as JPEG, including .jpeg.
    if (!cv::imencode(endsWithNoCase(*output, ".png") ? ".png" : ".jpg", picture, bytes)) {
        std::fprintf(stderr, "vesto-cli render: cannot encode the picture for %s\n",
                     output->c_str());
        return kExitFailed;
    }
    const FileOutcome written = writeFileAtomically(
        *output, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
        ReplaceRule::Replace);
    // A failed write ends the command before anything is printed on stdout.
    if (written.failed()) {
        std::fprintf(stderr, "vesto-cli render: cannot write %s\n", written.message.c_str());
        return kExitFailed;
    }
    if (peak) std::printf("peak=%d\n", *peak);
    std::printf("black=%d\nwhite=%d\n", levels.black, levels.white);
    return kExitOk;
}

int runFocusMeasure(int argc, char** argv) {
    const Options o = parseOptions(argc, argv, {"--star"}, true);
    if (!o.error.empty()) return usageError("focus-measure", o.error);
    const std::string* starText = o.find("--star");
    if (starText == nullptr) return usageError("focus-measure", "--star X,Y is required");
    // Any point within these bounds is accepted here, even one outside the frame; it is handed to
    // the measurement as it is.
    const auto point = parseList(*starText, -1'000'000, 1'000'000);
    if (!point || point->size() != 2)
        return usageError("focus-measure", "--star takes the frame pixel X,Y near the star");
    const auto image = loadFrame("focus-measure", o.file);
    if (!image) return kExitUsage;

    // The length is in bytes, two per sample, although width and height are passed in pixels.
    const std::span<const std::uint8_t> frame(image->frame(), image->samples.size() * 2);
    const cv::Point near(static_cast<int>((*point)[0]), static_cast<int>((*point)[1]));
    // The search radius is a fixed constant, and the frame is measured as one without a colour
    // filter pattern.
    const FocusStarReport report = measureFocusStar(frame, image->width, image->height, near,
                                                    kFocusMeasureRadius, /*bayer=*/false);
    // Without a measured star the reason goes to stderr and the exit code is kExitFailed, since
    // the arguments themselves were well formed.
    if (report.status != StarMeasureStatus::Measured) {
        std::fprintf(stderr, "vesto-cli focus-measure: %s\n", report.message.c_str());
        return kExitFailed;
    }
    std::printf("%s\n", focusStarLine(report).c_str());
    return kExitOk;
}

}  // namespace vesto::cli
