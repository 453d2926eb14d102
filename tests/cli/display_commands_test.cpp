// vesto-cli debug lut, stats, render and focus-measure, run as a user would,
// on FITS files the tests write themselves.
#include <fitsio.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <opencv2/imgcodecs.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/cli_run.h"

namespace {

using vesto::test::CliRun;
using vesto::test::runCli;

// The arguments travel as one string, so a name with a blank in it needs its own single quotes, as
// in --method 'Noise Floor'.
CliRun cli(const std::string& args) {
    return runCli("", args);
}

// Counts newlines, not pieces of text: a last line without its newline is not counted, so an error
// message must end its line to count as one.
int lineCount(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// An unsigned 16-bit FITS image, rows in frame order (top row first).
void writeFits(const std::string& path, int width, int height,
               const std::vector<std::uint16_t>& samples) {
    // fits_create_file refuses a name that already exists, and several tests write the same names
    // again.
    std::filesystem::remove(path);
    // One status runs through all the calls: cfitsio functions do nothing once it holds an error,
    // so the first failure is kept until the single check at the end.
    int status = 0;
    fitsfile* f = nullptr;
    fits_create_file(&f, path.c_str(), &status);
    long axes[2] = {width, height};
    // USHORT_IMG stores signed 16-bit samples with BZERO 32768, and TUSHORT below tells cfitsio
    // that the memory holds unsigned values, so it takes the offset off while writing. The axes go
    // width first, the one that varies fastest, and the first element is number 1.
    fits_create_img(f, USHORT_IMG, 2, axes, &status);
    fits_write_img(f, TUSHORT, 1, static_cast<LONGLONG>(samples.size()),
                   const_cast<std::uint16_t*>(samples.data()), &status);
    fits_close_file(f, &status);
    // A failed ASSERT leaves only this function; the test that called it runs on and then fails at
    // its own checks too.
    ASSERT_EQ(status, 0) << path;
}

// 4 x 3: 100 200 300 400 / 1000 2000 3000 4000 / 65535 0 50000 60000.
const std::vector<std::uint16_t> kSmall = {100,  200,  300,   400, 1000,  2000,
                                           3000, 4000, 65535, 0,   50000, 60000};

TEST(VestoCliDebugLut, PrintsTheEntriesAsked) {
    const CliRun run =
        cli("debug lut --white 1100 --black 1000 --values 0,1000,1001,1050,1099,1100,26600,40000");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // Entries are 256 (v - black) / (white - black), cut down to a whole number and held within 0
    // to 255: 1001 gives 2.56, so 2; 1099 gives 253.44, so 253; 1100 gives 256, held at 255.
    EXPECT_EQ(run.out, "0=0\n1000=0\n1001=2\n1050=128\n1099=253\n1100=255\n26600=255\n40000=255\n");
}

TEST(VestoCliDebugLut, DefaultSpreadAroundTheLevels) {
    const CliRun run = cli("debug lut --white 65535 --black 0");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Without --values the entries are the two levels, their inner neighbours, the quarter points
    // between them, and the ends of the 16-bit range with the neighbour above white. Values that
    // coincide are printed once, and 65536 does not appear. 16383 gives 63.998, cut to 63, not
    // rounded to 64.
    EXPECT_EQ(run.out, "0=0\n1=0\n16383=63\n32767=127\n49151=191\n65534=255\n65535=255\n");
    const CliRun mid = cli("debug lut --white 3000 --black 1000");
    EXPECT_EQ(mid.out,
              "0=0\n1000=0\n1001=0\n1500=64\n2000=128\n2500=192\n2999=255\n3000=255\n3001=255\n"
              "65535=255\n");
}

TEST(VestoCliDebugLut, WrongUse) {
    // In turn: a level missing, levels that are equal, a level above 65535, a level that is no
    // number, and an empty place in the list of values.
    for (const char* args : {"debug lut --white 100", "debug lut --white 100 --black 100",
                             "debug lut --white 70000 --black 0", "debug lut --white x --black 0",
                             "debug lut --white 100 --black 0 --values 1,,2"}) {
        const CliRun run = cli(args);
        EXPECT_EQ(run.exitCode, 2) << args;
        EXPECT_EQ(run.out, "") << args;
        EXPECT_EQ(lineCount(run.err), 1) << args << ": " << run.err;
    }
}

TEST(VestoCliStats, WholeImageAndRectangle) {
    writeFits("small.fit", 4, 3, kSmall);
    CliRun run = cli("stats small.fit");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Sum 186535 over 12 samples.
    EXPECT_NE(run.out.find("size=4x3\nrect=0,0,4,3\nmean=15544.583\n"), std::string::npos)
        << run.out;
    // The standard deviation of the whole image is not pinned here, which is why the output is
    // searched in two pieces; the rectangle below checks all its lines.
    EXPECT_NE(run.out.find("min=0\nmax=65535\n"), std::string::npos) << run.out;

    // (1,0) 2 x 2: 200 300 / 2000 3000 -> mean 1375, deviations 1175, 1075, 625
    // and 1625: population variance 1391875, standard deviation 1179.777.
    run = cli("stats small.fit --rect 1,0,2,2");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              "size=4x3\nrect=1,0,2,2\nmean=1375.000\nstddev=1179.777\nmin=200\nmax=3000\n");

    // Reaching outside: measured over the part inside, (2,1) 2 x 2.
    run = cli("stats small.fit --rect 2,1,10,10");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The rectangle printed is the part measured, not the one asked for. The samples are 3000,
    // 4000, 50000 and 60000, with sum 117000 and mean 29250.
    EXPECT_NE(run.out.find("rect=2,1,2,2\nmean=29250.000\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("min=3000\nmax=60000\n"), std::string::npos) << run.out;
}

TEST(VestoCliStats, ValuesBeyondTheSignedRangeSurviveTheOffset) {
    // Unsigned 16-bit FITS stores BZERO 32768; cfitsio undoes it on reading.
    writeFits("offset.fit", 2, 1, {32767, 32769});
    const CliRun run = cli("stats offset.fit");
    EXPECT_NE(run.out.find("mean=32768.000\nstddev=1.000\nmin=32767\nmax=32769\n"),
              std::string::npos)
        << run.out;
}

TEST(VestoCliStats, FilesAndRectanglesThatFail) {
    writeFits("small.fit", 4, 3, kSmall);
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the command runs. It begins like a FITS header without being one.
    std::ofstream("text.fit") << "SIMPLE? no, just a text file\n";
    // A rectangle must keep at least one pixel inside the image: 4,0 starts one column past the
    // last, and -5,-5,2,2 ends before the first. Reaching out partly is accepted, as the test
    // above shows.
    for (const char* args :
         {"stats missing.fit", "stats text.fit", "stats", "stats small.fit --rect 1,2,3",
          "stats small.fit --rect 4,0,2,2", "stats small.fit --rect 0,0,0,2",
          "stats small.fit --rect a,b,c,d", "stats small.fit --rect -5,-5,2,2"}) {
        const CliRun run = cli(args);
        EXPECT_EQ(run.exitCode, 2) << args;
        EXPECT_EQ(run.out, "") << args;
        EXPECT_EQ(lineCount(run.err), 1) << args << ": " << run.err;
    }
}

// A FITS file written card by card: a primary header of the cards given
// (key, value) and dataBlocks blocks of zero bytes after it.
void writeCards(const std::string& path,
                const std::vector<std::pair<std::string, std::string>>& cards, int dataBlocks) {
    std::string bytes;
    for (const auto& [key, value] : cards) {
        std::string c = key;
        // A card is 80 characters: the key filled up to 8, then "= ", then the value set to the
        // right so that it ends in column 30.
        c.resize(8, ' ');
        c += "= ";
        // The min keeps the unsigned subtraction from wrapping when a value is longer than 20
        // characters; such a value simply runs on to the right.
        c += std::string(20 - std::min<std::size_t>(20, value.size()), ' ') + value;
        c.resize(80, ' ');
        bytes += c;
    }
    bytes += std::string("END").append(77, ' ');
    // A FITS header fills whole blocks of 2880 bytes, 36 cards of 80. This makes exactly one
    // block, so more than 35 cards before END would be cut off.
    bytes.resize(2880, ' ');
    bytes.append(static_cast<std::size_t>(dataBlocks) * 2880, '\0');
    std::ofstream(path, std::ios::binary) << bytes;
}

// A header of 16-bit samples with the axes given.
void writeClaim(const std::string& path, const std::string& naxis1, const std::string& naxis2,
                int dataBlocks) {
    // The axes are written as text and never compared with dataBlocks, so a header can claim sizes
    // that fit no integer type here. The scaling is that of unsigned 16-bit samples, which leaves
    // the size as the only ground for refusal.
    writeCards(path,
               {{"SIMPLE", "T"},
                {"BITPIX", "16"},
                {"NAXIS", "2"},
                {"NAXIS1", naxis1},
                {"NAXIS2", naxis2},
                {"BZERO", "32768"},
                {"BSCALE", "1"}},
               dataBlocks);
}

// An image of any other kind is refused in the words of its own header:
// its BITPIX and, when it has one, its scaling.
TEST(VestoCliStats, OtherSampleTypesAreNamedByTheirHeader) {
    struct Case {
        const char* bitpix;
        const char* bzero;  // nullptr: no card
        const char* bscale;
        const char* says;  // nullptr: read
    } cases[] = {
        {"16", "32768", "1", nullptr},
        {"16", nullptr, nullptr, nullptr},
        {"-32", nullptr, nullptr, "BITPIX -32"},
        {"16", "0", "2", "BITPIX 16 with BZERO 0 and BSCALE 2"},
        {"16", "1.5", nullptr, "BITPIX 16 with BZERO 1.5 and BSCALE 1"},
        {"8", nullptr, nullptr, "BITPIX 8"},
        {"8", "-128", "1", "BITPIX 8 with BZERO -128 and BSCALE 1"},
        {"32", "2147483648", nullptr, "BITPIX 32 with BZERO 2147483648 and BSCALE 1"},
        {"-64", "0", "0.5", "BITPIX -64 with BZERO 0 and BSCALE 0.5"},
    };
    for (const Case& c : cases) {
        // 3 x 5 samples take at most 120 bytes, even at 64 bits each, so the one data block always
        // holds them and no case can fail on its size.
        std::vector<std::pair<std::string, std::string>> cards{{"SIMPLE", "T"},
                                                               {"BITPIX", c.bitpix},
                                                               {"NAXIS", "2"},
                                                               {"NAXIS1", "3"},
                                                               {"NAXIS2", "5"}};
        // A card left out is a case of its own: with neither card the message names BITPIX alone,
        // with only BZERO it adds the default BSCALE 1.
        if (c.bzero) cards.emplace_back("BZERO", c.bzero);
        if (c.bscale) cards.emplace_back("BSCALE", c.bscale);
        writeCards("typed.fit", cards, 1);
        const CliRun run = cli("stats typed.fit");
        const std::string what = std::string("BITPIX ") + c.bitpix;
        if (c.says == nullptr) {
            EXPECT_EQ(run.exitCode, 0) << what << ": " << run.err;
            EXPECT_NE(run.out.find("size=3x5\n"), std::string::npos) << what;
            continue;
        }
        EXPECT_EQ(run.exitCode, 2) << what;
        EXPECT_EQ(run.out, "") << what;
        EXPECT_EQ(run.err, std::string("vesto-cli stats: typed.fit: the image is ") + c.says +
                               ", not 16-bit samples (BITPIX 16, BZERO 0 or 32768, BSCALE 1)\n");
    }
}

// Every size the header claims is checked against the file before anything
// is allocated: refused in one line with exit code 2, never an abort, never
// gigabytes, never a wrapped-around size.
TEST(VestoCliStats, HeadersThatClaimMoreThanTheFileHolds) {
    // The limit is 16384 x 16384 = 268435456 samples, so that size passes it and is stopped by the
    // comparison with the file. 4294967299 is 2^32 + 3: cut to 32 bits it would be 3, and 3 x 5 is
    // accepted. 9223372036854775807 x 3 overflows 64 bits. 40 x 40 needs 3200 bytes, less than the
    // 5760 of the file but more than the 2880 after the header.
    struct Case {
        const char* naxis1;
        const char* naxis2;
        int dataBlocks;
        int exitCode;
        const char* says;
    } cases[] = {
        {"1000000", "1000000", 1, 2, "more than the 268435456 of any frame"},
        {"2147483648", "1", 1, 2, "more than the 268435456 of any frame"},
        {"65535", "65535", 1, 2, "more than the 268435456 of any frame"},
        {"4294967299", "5", 1, 2, "more than the 268435456 of any frame"},
        {"9223372036854775807", "3", 1, 2, "more than the 268435456 of any frame"},
        {"16384", "16384", 1, 2, "(536870912 bytes), the file holds 5760 bytes in all"},
        {"40", "40", 1, 2, "(3200 bytes), the file holds 5760 bytes in all"},
        {"40", "36", 1, 0, "size=40x36"},  // exactly one block of samples
        {"3", "5", 0, 2, "(30 bytes), the file holds 2880 bytes in all"},
        {"3", "5", 1, 0, "size=3x5"},
    };
    for (const Case& c : cases) {
        writeClaim("claim.fit", c.naxis1, c.naxis2, c.dataBlocks);
        // Both commands must refuse the same headers with the same words, so each case runs
        // through both.
        for (const char* command :
             {"stats claim.fit", "render claim.fit --method 0 -o claim.png"}) {
            const CliRun run = cli(command);
            const std::string what = std::string(command) + " of " + c.naxis1 + " x " + c.naxis2;
            EXPECT_EQ(run.exitCode, c.exitCode) << what << ": " << run.err;
            if (c.exitCode == 0) {
                // Only stats prints the size. For render, which prints levels, the exit code is
                // all that is checked on success.
                if (std::string(command).starts_with("stats")) {
                    EXPECT_NE(run.out.find(c.says), std::string::npos) << what << ": " << run.out;
                }
                continue;
            }
            EXPECT_EQ(run.out, "") << what;
            EXPECT_EQ(lineCount(run.err), 1) << what << ": " << run.err;
            EXPECT_NE(run.err.find(c.says), std::string::npos) << what << ": " << run.err;
        }
    }
}

TEST(VestoCliRender, ExplicitLevelsGiveTheCapturePicture) {
    writeFits("small.fit", 4, 3, kSmall);
    // A picture left by an earlier run would otherwise be read back and hide a render that wrote
    // nothing.
    std::filesystem::remove("small.png");
    const CliRun run = cli("render small.fit --black 1000 --white 3000 -o small.png");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "black=1000\nwhite=3000\n");
    // Read unchanged, because the default mode of imread turns any picture into 8-bit BGR and the
    // type check below would then prove nothing.
    const cv::Mat picture = cv::imread("small.png", cv::IMREAD_UNCHANGED);
    // Size and type are settled before the loop, since at<cv::Vec3b> relies on both and does not
    // check them in a release build.
    ASSERT_EQ(picture.size(), cv::Size(4, 3));
    ASSERT_EQ(picture.type(), CV_8UC3);
    // min(255, 256 (v - 1000) / 2000) above the black level, top row first.
    const std::uint8_t grey[12] = {0, 0, 0, 0, 0, 128, 255, 255, 255, 0, 255, 255};
    // i runs along the rows, four pixels each: i = 6 is row 1, column 2, the sample 3000, whose
    // 256 is held at 255.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(picture.at<cv::Vec3b>(i / 4, i % 4), cv::Vec3b::all(grey[i])) << i;
}

TEST(VestoCliRender, MethodsFromTheHistogramAndTheOverscanLevel) {
    // All 0x1234: peak bin 0x12, "Noise Floor" gives 4352 ... 4864.
    writeFits("flat.fit", 8, 8, std::vector<std::uint16_t>(64, 0x1234));
    CliRun run = cli("render flat.fit --method 'Noise Floor' -o flat.jpg");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // A bin is 256 counts wide, so 0x1234 falls into bin 18. Black is the start of the bin before,
    // 17 x 256 = 4352, and white that of the bin after, 19 x 256 = 4864.
    EXPECT_EQ(run.out, "peak=18\nblack=4352\nwhite=4864\n");
    // JPEG is lossy, so only the size is compared, not the pixels.
    EXPECT_EQ(cv::imread("flat.jpg").size(), cv::Size(8, 8));

    // The name is given in lower case here and in mixed case below: the case of a method name does
    // not matter.
    run = cli("render flat.fit --method 'overscan x64' --overscan-level 1000 -o flat.png");
    EXPECT_EQ(run.out, "peak=18\nblack=1000\nwhite=2028\n");
    // A method can also be chosen by its number. From black 60000 the white level would pass the
    // end of the range, so it stops at 65535.
    run = cli("render flat.fit --method 10 --overscan-level 60000 -o flat.png");
    EXPECT_EQ(run.out, "peak=18\nblack=60000\nwhite=65535\n");
    // Level 65535 gives black = white; the bars push black one below.
    run = cli("render flat.fit --method 'OverScan X256' --overscan-level 65535 -o flat.png");
    EXPECT_EQ(run.out, "peak=18\nblack=65534\nwhite=65535\n");
    // Without a measured level the overscan methods start from 0.
    run = cli("render flat.fit --method 'OverScan X8' -o flat.png");
    EXPECT_EQ(run.out, "peak=18\nblack=0\nwhite=8192\n");
}

TEST(VestoCliRender, WrongUse) {
    writeFits("small.fit", 4, 3, kSmall);
    std::ofstream("text.fit") << "not FITS\n";
    // Levels come either from a method or from both --black and --white, so neither, only one, or
    // a mixture is wrong use, as are equal levels, an unknown picture type and a missing -o.
    for (const char* args : {"render missing.fit --black 0 --white 100 -o x.png",
                             "render text.fit --black 0 --white 100 -o x.png",
                             "render small.fit -o x.png", "render small.fit --black 0 -o x.png",
                             "render small.fit --method 'Noise Floor' --black 0 --white 9 -o x.png",
                             "render small.fit --method Nothing -o x.png",
                             "render small.fit --black 500 --white 500 -o x.png",
                             "render small.fit --black 0 --white 100 -o x.tif",
                             "render small.fit --black 0 --white 100"}) {
        const CliRun run = cli(args);
        EXPECT_EQ(run.exitCode, 2) << args;
        EXPECT_EQ(run.out, "") << args;
        EXPECT_EQ(lineCount(run.err), 1) << args << ": " << run.err;
    }
    // Holds for the whole list: no refused run may leave a picture, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists("x.png"));
}

// A picture that cannot be written leaves no levels on the output, which
// would read as a success, and no file behind.
TEST(VestoCliRender, LevelsOnlyForAPictureWritten) {
    writeFits("small.fit", 4, 3, kSmall);
    // A folder whose name ends in .png gets past the check of the picture type and fails only when
    // the file is to be written.
    std::filesystem::create_directories("render-folder.png");
    const struct {
        const char* args;
        const char* says;
    } cases[] = {
        {"render small.fit --method 0 -o gone/x.png",
         "vesto-cli render: cannot write gone/x.png: No such file or directory\n"},
        {"render small.fit --black 10 --white 100 -o gone/x.jpg",
         "vesto-cli render: cannot write gone/x.jpg: No such file or directory\n"},
        {"render small.fit --method 'MAX Range' -o render-folder.png",
         "vesto-cli render: cannot write render-folder.png: Is a directory\n"},
    };
    for (const auto& c : cases) {
        const CliRun run = cli(c.args);
        // Exit code 1, not the 2 of wrong use: the command line is right and the writing failed.
        EXPECT_EQ(run.exitCode, 1) << c.args;
        EXPECT_EQ(run.out, "") << c.args;
        EXPECT_EQ(run.err, c.says) << c.args;
    }
    // The missing folder must not be created on the way, and nothing, such as a half-written file,
    // may stay inside the folder that is there.
    EXPECT_FALSE(std::filesystem::exists("gone"));
    EXPECT_TRUE(std::filesystem::is_empty("render-folder.png"));
}

// A 300 x 200 sky at 1000 counts with one Gaussian star of FWHM 5 pixels
// (HFD 5) centred on (120.4, 80.7), each pixel holding the light falling on it.
std::vector<std::uint16_t> starField() {
    // For a Gaussian the FWHM is 2 sqrt(2 ln 2) sigma, so 5 pixels give a sigma of about 2.12.
    // Half of its light falls within that same diameter, which is why the HFD is 5 as well.
    const double sigma = 5.0 / (2 * std::sqrt(2 * std::log(2.0)));
    const double flux = 300'000;
    std::vector<std::uint16_t> s(300 * 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) {
            // The light of a pixel is averaged over 8 x 8 points. Whole coordinates are pixel
            // centres, so pixel x covers x - 0.5 to x + 0.5 and its points lie from x - 0.4375 to
            // x + 0.4375.
            double light = 0;
            for (int j = 0; j < 8; ++j)
                for (int i = 0; i < 8; ++i) {
                    const double dx = x - 0.5 + (i + 0.5) / 8 - 120.4;
                    const double dy = y - 0.5 + (j + 0.5) / 8 - 80.7;
                    light += std::exp(-(dx * dx + dy * dy) / (2 * sigma * sigma));
                }
            // Dividing by 64 gives the mean over the points, and 2 pi sigma^2 is the volume under
            // the Gaussian, so the star adds about 300000 counts in all. Its top is some 10590
            // above the sky, far from the 16-bit limit.
            const double v = 1000 + flux * light / 64 / (2 * std::numbers::pi * sigma * sigma);
            s[static_cast<std::size_t>(y) * 300 + x] = static_cast<std::uint16_t>(std::lround(v));
        }
    return s;
}

TEST(VestoCliFocusMeasure, FiguresOfTheStarNearThePoint) {
    writeFits("star.fit", 300, 200, starField());
    // The point is deliberately off the star, by about 11 pixels, so the command has to find the
    // star and not just measure where it is told.
    const CliRun run = cli("focus-measure star.fit --star 130,75");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    double x = 0, y = 0, fwhm = 0, hfd = 0, background = 0;
    unsigned peak = 0;
    // sscanf returns the number of fields it filled, so 6 means that all names and their order
    // matched. It would not notice further lines, which the line count below rules out.
    ASSERT_EQ(std::sscanf(run.out.c_str(), "x=%lf y=%lf fwhm=%lf hfd=%lf peak=%u background=%lf",
                          &x, &y, &fwhm, &hfd, &peak, &background),
              6)
        << run.out;
    EXPECT_EQ(lineCount(run.out), 1);
    EXPECT_NEAR(x, 120.4, 0.1);
    EXPECT_NEAR(y, 80.7, 0.1);
    EXPECT_NEAR(hfd, 5.0, 0.1);
    // The assistant's width counts the edge pixels of the magnified view.
    EXPECT_GE(fwhm, 4.8);
    EXPECT_LE(fwhm, 5.6);
    EXPECT_NEAR(background, 1000, 0.5);
    // The peak is in raw counts with the sky still in it, hence the 1000. The pixel mean lowers
    // the 10590 of the profile a little, but it stays above 10000.
    EXPECT_GT(peak, 1000u + 10'000u);
}

TEST(VestoCliFocusMeasure, WrongUseAndNoStar) {
    writeFits("star.fit", 300, 200, starField());
    // About 147 pixels from the star, yet inside the image: the command line is right and there is
    // nothing to measure, so the exit code is 1.
    const CliRun far = cli("focus-measure star.fit --star 250,150");
    EXPECT_EQ(far.exitCode, 1);
    EXPECT_EQ(far.out, "");
    EXPECT_EQ(far.err, "vesto-cli focus-measure: no star within 25 pixels of 250,150\n");
    // A point outside the 300 x 200 image also ends with 1, not as wrong use; only the single line
    // is required, not its words.
    const CliRun outside = cli("focus-measure star.fit --star 900,900");
    EXPECT_EQ(outside.exitCode, 1);
    EXPECT_EQ(lineCount(outside.err), 1);
    // Here the command line or the file is at fault, a missing file included, and the exit code is
    // 2.
    for (const char* args : {"focus-measure star.fit", "focus-measure star.fit --star 12",
                             "focus-measure star.fit --star a,b", "focus-measure --star 10,10",
                             "focus-measure missing.fit --star 10,10"}) {
        const CliRun run = cli(args);
        EXPECT_EQ(run.exitCode, 2) << args;
        EXPECT_EQ(lineCount(run.err), 1) << args << ": " << run.err;
        EXPECT_EQ(run.out, "") << args;
    }
}

}  // namespace
