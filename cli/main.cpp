// vesto-cli: the program's logic without windows, one command per call.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "acquisition/register_tables.h"
#include "app/model_names.h"
#include "app/model_table.h"
#include "cli/commands.h"

#ifndef VESTO_VERSION
// A definition passed to the compiler wins over this fallback, which only has to exist so that a
// plain build compiles. The value becomes a field of the constexpr kProgram, so a build that sets
// it must pass a quoted string literal, quotes included, just as it is written here.
#define VESTO_VERSION "unknown"
#endif

namespace vesto::cli {
namespace {

// The commands: name, usage, summary, what runs, and the options' help.
// A command made of sub-commands gives their table instead (see debug).
constexpr std::array kCommands{
    CliCommand{"scan", "[--indi HOST:PORT]",
               "list the cameras that answer, with tag, device name and firmware", &runScan,
               "--indi HOST:PORT\tlist the cameras and filter wheels of that INDI server instead"},
    CliCommand{"capture",
               "--model NAME [--bin N] [--exposure 2s|500ms] [--gain G] [--offset O] "
               "[--high-speed] [--dark] [--trim] [--count N] [-o FILE.fit] | --indi HOST:PORT "
               "--device NAME [--bin N] [--exposure 2s|500ms] [--dark] [--count N] [-o FILE.fit]",
               "take Capture frames of a camera and write them as FITS files", &runCapture,
               "--model NAME\tthe model: its name, Camera-menu caption or scan tag\n"
               "--bin N\tbinning N x N, 1 to 4 as the model offers (default 1)\n"
               "--exposure TIME\tseconds (2s) or milliseconds (500ms or 500), up to 3600 "
               "(default 1s)\n"
               "--gain G\tgain 0 to 63 (default 0)\n"
               "--offset O\toffset 0 to 255 (default 130)\n"
               "--high-speed\tthe camera's high-speed read-out\n"
               "--dark\ta dark frame (IMAGETYP \"Dark Frame\")\n"
               "--trim\twrite only the image area, without the overscan\n"
               "--count N\ttake N frames, written as FILE-001.fit, FILE-002.fit, ... (default 1)\n"
               "-o FILE.fit\twrite each frame as FITS; an existing file is never overwritten\n"
               "--indi HOST:PORT\tan INDI server's camera instead of a model (default port 7624)\n"
               "--device NAME\tthe INDI camera, as scan --indi lists it"},
    CliCommand{"preview",
               "--model NAME [--exposure 500ms] [--gain G] [--offset O] [--dark] [--count N] "
               "[-o FILE.fit] | --indi HOST:PORT --device NAME [--exposure 500ms] [--dark] "
               "[--count N] [-o FILE.fit]",
               "take Preview frames (binned, whole field)", &runPreview,
               "--model NAME\tthe model: its name, Camera-menu caption or scan tag\n"
               "--exposure TIME\t1 ms to 10 s, as 500ms, 500 or 2s (default 100ms)\n"
               "--gain G\tgain 0 to 63 (default 0)\n"
               "--offset O\toffset 0 to 255 (default 130)\n"
               "--dark\ta dark frame (IMAGETYP \"Dark Frame\")\n"
               "--count N\ttake N frames, written as FILE-001.fit, FILE-002.fit, ... (default 1)\n"
               "-o FILE.fit\twrite each frame as FITS; an existing file is never overwritten\n"
               "--indi HOST:PORT\tan INDI server's camera instead of a model: a 2x2 binned full "
               "frame where it offers 2x2\n"
               "--device NAME\tthe INDI camera, as scan --indi lists it"},
    CliCommand{"focus",
               "--model NAME [--exposure 100ms] [--gain G] [--offset O] [--dark] [--center X,Y] "
               "[--count N] [-o FILE.fit] [--live N] | --indi HOST:PORT --device NAME "
               "[--exposure 100ms] [--dark] [--center X,Y] [--count N] [-o FILE.fit]",
               "take Focus strips, or run Live Focus and measure the star at the focus centre",
               &runFocus,
               "--model NAME\tthe model: its name, Camera-menu caption or scan tag\n"
               "--exposure TIME\t1 to 3600 ms, as 100ms, 100 or 1s (default 100ms)\n"
               "--gain G\tgain 0 to 63 (default 0)\n"
               "--offset O\toffset 0 to 255 (default 130)\n"
               "--dark\ta dark frame (IMAGETYP \"Dark Frame\")\n"
               "--center X,Y\tthe focus area's centre in Preview pixels, which places the strip "
               "(default 300,300)\n"
               "--count N\ttake N strips, written as FILE-001.fit, FILE-002.fit, ... (default 1)\n"
               "-o FILE.fit\twrite each strip as FITS; an existing file is never overwritten\n"
               "--live N\trun Live Focus for N frames and print, for each, one line of the star "
               "nearest the focus centre: x, y, fwhm and hfd (frame pixels), peak and background "
               "(counts); writes no files\n"
               "--indi HOST:PORT\tan INDI server's camera instead of a model: a strip of 200 rows "
               "at 1x1 around the focus centre\n"
               "--device NAME\tthe INDI camera, as scan --indi lists it"},
    CliCommand{"cooler",
               "--model NAME (--target T | --manual PWM | --off) [--protect] [--wait "
               "[--tolerance 0.5] [--timeout 15m]] | --model NAME --status | --indi HOST:PORT "
               "--device NAME (--target T | --manual PWM | --off | --status) [--wait "
               "[--tolerance 0.5] [--timeout 15m]]",
               "switch the cooler off, drive it or regulate it to a target temperature", &runCooler,
               "--model NAME\tthe model: its name, Camera-menu caption or scan tag\n"
               "--target T\tregulate to T degrees Celsius, whole degrees -50 to 30\n"
               "--manual PWM\tdrive the cooler by hand, 0 to 255\n"
               "--off\tswitch the cooler off (drive 0)\n"
               "--protect\tkeep the drive at 180 (70 %) at most, as TEC protection does\n"
               "--wait\tkeep regulating, one line a second, until the temperature settles\n"
               "--tolerance DEG\thow near the target counts as settled (default 0.5)\n"
               "--timeout TIME\tgive up after 15m, 90s, 1h ... (default 15m), exit 1\n"
               "--status\tonly read: temperature, target and drive\n"
               "--indi HOST:PORT\tan INDI server's camera instead of a model; it regulates "
               "itself to the target, and takes --manual only where it accepts a power level\n"
               "--device NAME\tthe INDI camera, as scan --indi lists it"},
    CliCommand{
        "plan",
        "FILE.PLN --model NAME --folder DIR --name NAME [--loop N] [--dark] "
        "[--high-speed] [--resume] | FILE.PLN --indi HOST:PORT --device NAME [--wheel NAME] "
        "--folder DIR --name NAME [--loop N] [--dark] [--resume]",
        "run a capture plan from a planner table, each frame saved as FITS", &runPlan,
        "FILE.PLN\tthe planner table (Save Table in the planner window)\n"
        "--model NAME\tthe camera model, as in the Camera menu (vesto-cli scan)\n"
        "--folder DIR\twhere the frames, Script.ini and the plan's journal go\n"
        "--name NAME\tthe frames' names begin with it: NAME-line-exposure-frame-Cfilter.fit\n"
        "--loop N\trun the table N times, 2 to 50 (colour wheel loop capture)\n"
        "--dark\tdark frames: the shutter stays closed\n"
        "--high-speed\tthe camera's high-speed read-out\n"
        "--resume\tcarry on the plan that was interrupted in DIR, from the next frame\n"
        "--indi HOST:PORT\tan INDI server's camera instead of a model\n"
        "--device NAME\tthe INDI camera, as scan --indi lists it\n"
        "--wheel NAME\tthe INDI filter wheel that turns to each line's filter (slot 1 for C1)"},
    CliCommand{"debug", "<command> [arguments]",
               "show internal records and tables (regblock, lut, decode)", nullptr, "",
               &debugCommands},
    CliCommand{"stats", "FILE.fit [--rect x,y,w,h]",
               "mean, standard deviation, minimum and maximum of a FITS image or rectangle",
               &runStats,
               "FILE.fit\tthe FITS image\n"
               "--rect x,y,w,h\tonly this rectangle of it (default the whole image)"},
    CliCommand{
        "render", "FILE.fit (--method NAME | --black B --white W) [--overscan-level L] -o OUT",
        "write the stretched grey picture as the Capture view shows it (.png or .jpg)", &runRender,
        "FILE.fit\tthe FITS image\n"
        "--method NAME\tan automatic stretch method by its text or number, e.g. \"MAX Range\" "
        "or 4\n"
        "--black B\tthe black level, with --white instead of a method\n"
        "--white W\tthe white level\n"
        "--overscan-level L\tthe overscan level the OverScan methods start from (default 0)\n"
        "-o OUT\tthe picture, .png or .jpg"},
    CliCommand{"focus-measure", "FILE.fit --star X,Y",
               "focus figures of the star nearest a point of a FITS image", &runFocusMeasure,
               "FILE.fit\tthe FITS image\n"
               "--star X,Y\ta frame pixel near the star; the nearest star within 25 pixels is "
               "measured and printed as one line: x, y, fwhm (as the focus assistant measures "
               "it) and hfd in frame pixels, peak and background in counts"},
};

// Values the shell completes beyond those the usage texts list.
std::vector<std::string> valueWords(std::string_view option) {
    // The list owns its strings because the words come from different places: table text, freshly
    // built names and literals. An option that neither branch matches, such as --gain, gets an
    // empty list, which simply means there is nothing to add for it.
    std::vector<std::string> words;
    // The comparison is exact and includes the two dashes, so the caller has to pass the option as
    // the user types it. The names are read from kModelTable and not listed here, so a model added
    // to that table is completed without a change in this function.
    if (option == "--model") {
        // Every name but the bracketed tags, which the shell would take for patterns.
        for (const ModelEntry& model : kModelTable) {
            // The model's own name goes in ahead of its other names, and the models follow in
            // table order. Nothing here sorts the words or drops repeats, so a name that two rows
            // share would be offered twice.
            words.emplace_back(model.modelName);
            // The strings are moved out of the list that otherModelNames returns, and the
            // range-for keeps that list alive until the loop ends. This is right only while the
            // function builds a new list for each call. If it were changed to return a reference
            // to a shared list, the first completion would leave that list's strings emptied.
            for (std::string& other : otherModelNames(model)) words.push_back(std::move(other));
        }
    } else if (option == "--op") {
        // The loop counts through the enumerators by number, from 0 up to and including
        // ConvertNVX59DataFocus, so that if this one had the value 5, six names would be added. It
        // relies on DecodeOp running from 0 without gaps and on this enumerator being the last. An
        // operation added after it is not completed until the bound is moved, and a gap would pass
        // decodeOpName a number without an enumerator.
        for (int i = 0; i <= static_cast<int>(DecodeOp::ConvertNVX59DataFocus); ++i)
            words.emplace_back(decodeOpName(static_cast<DecodeOp>(i)));
        // These two words are written out as text and do not come from decodeOpName. If the
        // spelling that --op accepts for them changes, it has to be changed here by hand as well,
        // while the names from the loop follow their enumerators.
        words.emplace_back("ZoomOut2X");
        words.emplace_back("ZoomIn2X");
    }
    return words;
}

// Everything runCommandLine knows about this program is in this one constant. The initialisers are
// matched by position, and several neighbours are plain strings, so two of them swapped would
// still compile and only show up as wrong help text. kCommands deduces its own length, so a new
// command needs just its entry there and no count to update. What the constant refers to must have
// static storage, as the namespace-scope table and function here do.
constexpr CliProgram kProgram{
    "vesto-cli",
    VESTO_VERSION,
    "<command> [arguments]",
    "the capture program's logic without windows, one command per call",
    kCommands,
    "The cameras are the simulated ones; VESTO_SIM_CAMERAS chooses which are plugged in.",
    &valueWords,
};

}  // namespace
}  // namespace vesto::cli

// The commands receive an argv of their own, in which element 0 is the command and the arguments
// start at 1. So "vesto-cli scan" reaches runScan with argc 1, and "vesto-cli scan --indi
// HOST:PORT" reaches it with argc 3 and "--indi" in argv[1]. The argument loop of runPlan starts
// at 1 for the same reason. A change to how arguments are passed on would break these counts.
int main(int argc, char** argv) {
    // The command's return value becomes the exit status unchanged, which is how a script tells
    // kExitUsage, kExitFailed and kExitInterrupted apart. POSIX hands the waiting process only the
    // low eight bits, so a new exit code has to stay within 0 to 255. kProgram can be named from
    // here although it sits in an unnamed namespace, because that namespace's members are visible
    // in the rest of the same source file.
    return vesto::runCommandLine(vesto::cli::kProgram, argc, argv);
}
