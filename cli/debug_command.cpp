// vesto-cli debug: a second level of commands that show the program's
// internal records and tables, one sub-command per table.
#include <array>

#include "cli/commands.h"

namespace vesto::cli {
namespace {

// Builds a constant table that ties each sub-command's name to its argument synopsis, a one-line
// summary, the function that runs it and its option help. The function debugCommands() gives
// callers a read-only view of that table. Nothing here parses arguments: each run function checks
// its own, so an option, range or default changed there has to be changed in these strings as
// well. For example, the defaults 1000, 50, 120 and 300 quoted for regblock are assigned at the
// start of runDebugRegblock. In the help text a tab parts an option from its description and a
// newline ends the entry.
constexpr std::array kDebugCommands{
    CliCommand{"regblock",
               "--model NAME --mode preview|livepreview|capture|focus|livefocus [--bin N] "
               "[--exposure MS] [--unit ms|s] [--gain G] [--offset O] [--focus-y Y] "
               "[--high-speed] [--slowest] [--clamp] [--finetone N] [--heating 0|1|2] [--dark] "
               "[--code-flag 0|1] [--trim MS]",
               "print the 44-byte register record an exposure routine sends", &runDebugRegblock,
               "--model NAME\tthe camera model: its name, its Camera-menu caption or its scan tag\n"
               "--mode MODE\tthe exposure routine: preview, livepreview, capture, focus or "
               "livefocus\n"
               "--bin N\tbinning 1 to 4 (default 1)\n"
               "--exposure MS\tthe exposure bar's position (default 1000)\n"
               "--unit ms|s\tthe Capture bar's unit (default ms)\n"
               "--gain G\tthe gain bar's position (default 50)\n"
               "--offset O\tthe offset bar's position (default 120)\n"
               "--focus-y Y\tthe focus strip's centre row (default 300)\n"
               "--high-speed\tHigh Speed Readout ticked\n"
               "--slowest\tthe slowest read-out of the advanced settings\n"
               "--clamp\tthe signal clamp of the advanced settings\n"
               "--finetone N\tthe fine-tone phase of the advanced settings (default 0)\n"
               "--heating 0|1|2\tthe shutter motor heating (default 0)\n"
               "--dark\ta dark frame\n"
               "--code-flag 0|1\tthe camera's code flag (default 0)\n"
               "--trim MS\tthe model's exposure trim, 0 to 255 (default 0)"},
    CliCommand{"lut", "--white W --black B [--values v1,v2,...]",
               "print stretch table entries as value=entry", &runDebugLut,
               "--white W\tthe white level, 0 to 65535\n"
               "--black B\tthe black level, below the white level\n"
               "--values v1,v2,...\tthe entries to print (default: both ends, the levels and the "
               "quarters between)"},
    CliCommand{"decode", "--op NAME [--width W --height H] [--lead N] IN OUT",
               "decode a raw frame file with one decoder, write the 16-bit frame", &runDebugDecode,
               "--op NAME\tthe decoder or resampling operation, e.g. ConvertNVX53DataBIN11 or "
               "ZoomOut2X\n"
               "--width W\tthe frame width, for the decoders that take a size\n"
               "--height H\tthe frame height, for those and the resampling operations\n"
               "--lead N\tthe samples before the frame, for the decoders that skip them\n"
               "IN\tthe raw file, as the camera sends it\n"
               "OUT\tthe decoded frame: 16-bit samples, low byte first, row after row"},
};

}  // namespace

// The element count of the view comes from the array, whose own size is deduced from its
// initialiser, so a new entry needs no count changed.
std::span<const CliCommand> debugCommands() {
    // The span owns nothing; it stays valid because the array has static storage.
    return kDebugCommands;
}

}  // namespace vesto::cli
