// vesto-cli debug decode: one decoder (or resampling operation) on a raw
// file, the decoded frame written to another file (16-bit samples, low byte
// first, row after row).
//
// The file is decoded in a buffer as large as the operation needs; bytes past
// the file's end are zero, the buffer's "earlier contents". The focus-strip
// decoders always read their whole work area, so for them a file shorter
// than that is normal; every other operation needs the whole raw frame.
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "acquisition/channel_decoder.h"
#include "acquisition/decoders.h"
#include "acquisition/register_tables.h"
#include "cli/commands.h"

namespace vesto::cli {
namespace {

// Runs one named decoding or zoom step on a file's bytes and writes the resulting frame. Control
// goes from argument parsing to a name lookup, then to a check of which sizes that operation
// takes, a plan that gives the frame size and byte counts, and only then to the input file. One
// buffer serves as input, work area and output, so it must be enlarged to the planned size before
// the step runs. Problems leave through fail(), which prints one line and gives the usage exit
// code, for file errors too.
constexpr const char* kWho = "vesto-cli debug decode";

int fail(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", kWho, message.c_str());
    return kExitUsage;
}

// Accepts decimal digits that fill the whole text: "12x" fails because parsing stops before the
// end, and an overflowing number fails through the error code. A minus sign does parse, hence the
// separate test for negative values.
std::optional<int> parseCount(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc{} || ptr != end || value < 0) return std::nullopt;
    return value;
}

// The operation a name stands for: a decoder or one of the two zooms.
struct Operation {
    // findOperation sets exactly one of the two members, and later code picks the zoom or decoder
    // path by testing which.
    std::optional<DecodeOp> decode;
    std::optional<ZoomOp> zoom;
};

std::optional<Operation> findOperation(std::string_view name) {
    if (name == "ZoomOut2X") return Operation{{}, ZoomOp::ZoomOut2X};
    if (name == "ZoomIn2X") return Operation{{}, ZoomOp::ZoomIn2X};
    // The search covers the enumerators from 0 up to this bound, so a decoder numbered after it
    // would not be found by name.
    for (int i = 0; i <= static_cast<int>(DecodeOp::ConvertNVX59DataFocus); ++i) {
        const auto op = static_cast<DecodeOp>(i);
        if (decodeOpName(op) == name) return Operation{op, {}};
    }
    return std::nullopt;
}

bool readFile(const char* path, std::vector<std::uint8_t>& bytes) {
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return false;
    std::uint8_t chunk[65536];
    std::size_t n = 0;
    // fread returns 0 both at the end of the file and on an error; the ferror test below tells
    // them apart and must come before the close.
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    const bool ok = std::ferror(f) == 0;
    std::fclose(f);
    return ok;
}

bool writeFile(const char* path, const std::uint8_t* bytes, std::size_t count) {
    std::FILE* f = std::fopen(path, "wb");
    if (f == nullptr) return false;
    const bool written = std::fwrite(bytes, 1, count, f) == count;
    // fclose stands first so that the file is closed even after a short write. It also flushes
    // buffered data, so its failure means the file may be incomplete.
    return std::fclose(f) == 0 && written;
}

}  // namespace

int runDebugDecode(int argc, char** argv) {
    std::string name;
    std::optional<int> width, height, lead;
    std::vector<const char*> files;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--op" || arg == "--width" || arg == "--height" || arg == "--lead") {
            if (i + 1 >= argc) return fail(std::string(arg) + " needs a value");
            // The next argument is taken as the value whatever it looks like, and a repeated
            // option overrides the earlier one.
            const char* value = argv[++i];
            if (arg == "--op") {
                name = value;
                continue;
            }
            const std::optional<int> count = parseCount(value);
            if (!count)
                return fail(std::string(arg) + " needs a whole number of 0 or more, not \"" +
                            value + "\"");
            (arg == "--width" ? width : arg == "--height" ? height : lead) = count;
        } else if (arg.starts_with("--")) {
            return fail("unknown option " + std::string(arg));
        } else {
            // Only a leading "--" marks an option, so an argument such as "-x" counts as a file
            // name. Order matters: the first is read, the second written.
            files.push_back(argv[i]);
        }
    }
    if (name.empty()) return fail("--op NAME is required");
    if (files.size() != 2) return fail("give the raw file IN and the frame file OUT");
    const std::optional<Operation> op = findOperation(name);
    if (!op) return fail("unknown operation \"" + name + "\"");

    // Which arguments the operation takes.
    bool takesSize = false, takesLead = false, takesHeight = false;
    if (op->zoom) {
        takesHeight = true;
    } else {
        const DecodeArgs args = decodeArgs(*op->decode);
        takesSize = args == DecodeArgs::Size || args == DecodeArgs::SizeAndLead;
        takesLead = args == DecodeArgs::Lead || args == DecodeArgs::SizeAndLead;
    }
    // Missing sizes and surplus ones are both refused, so a size the operation would ignore is not
    // accepted silently. A missing lead is no error.
    if (takesSize && (!width || !height)) return fail(name + " needs --width and --height");
    if (takesHeight && !height) return fail(name + " needs --height");
    if (!takesSize && width) return fail(name + " takes no --width");
    if (!takesSize && !takesHeight && height) return fail(name + " takes no --height");
    if (!takesLead && lead) return fail(name + " takes no --lead");

    // After the checks above, a zero here stands for an argument the operation does not take, or
    // for a lead left out.
    const DecodeParams params{width.value_or(0), height.value_or(0), lead.value_or(0)};
    const DecodeResult plan =
        op->zoom ? planZoom(*op->zoom, params.height) : planDecode(*op->decode, params);
    // The plan is checked before the input is opened, so a refused size is reported without
    // reading anything.
    if (plan.status != DecodeStatus::Ok) return fail(plan.message);
    // An empty frame has nothing to decode or write.
    if (plan.frame.width == 0 || plan.frame.height == 0)
        return fail(name + " makes a frame of " + std::to_string(plan.frame.width) + " x " +
                    std::to_string(plan.frame.height) + " samples; there is nothing to decode");

    std::vector<std::uint8_t> buffer;
    if (!readFile(files[0], buffer))
        return fail(std::string("cannot read ") + files[0] + ": " + std::strerror(errno));
    const ChannelLayout* layout = op->decode ? channelLayout(*op->decode) : nullptr;
    const bool strip = layout != nullptr && layout->stage == ChannelStage::PairSplitOnly;
    if (buffer.size() < plan.inputBytes && !strip)
        return fail(std::string(files[0]) + " holds " + std::to_string(buffer.size()) + " bytes; " +
                    name + " reads " + std::to_string(plan.inputBytes));
    // The length test above uses inputBytes, the raw data; requiredBytes is what the buffer must
    // hold while the step runs. A longer file keeps its extra bytes.
    if (buffer.size() < plan.requiredBytes) buffer.resize(plan.requiredBytes, 0);

    const DecodeResult done = op->zoom ? zoomFrame(*op->zoom, buffer, params.height)
                                       : decodeFrame(*op->decode, buffer, params);
    if (done.status != DecodeStatus::Ok) return fail(done.message);
    // Two bytes per sample, widened before multiplying so that the product is not computed in int:
    // 100 x 50 samples give 10000 bytes.
    const std::size_t frameBytes = 2 * static_cast<std::size_t>(done.frame.width) *
                                   static_cast<std::size_t>(done.frame.height);
    // The frame lies at the start of the buffer, so whatever follows frameBytes is left out of the
    // file.
    if (!writeFile(files[1], buffer.data(), frameBytes))
        return fail(std::string("cannot write ") + files[1] + ": " + std::strerror(errno));
    std::printf("%s: %d x %d frame, %zu bytes written to %s\n", name.c_str(), done.frame.width,
                done.frame.height, frameBytes, files[1]);
    return kExitOk;
}

}  // namespace vesto::cli
