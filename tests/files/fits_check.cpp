/*
 * Runs fitsverify and a Python script using astropy as child processes and turns their printed
 * text into structures that tests can compare. Paths are quoted for the shell, the output is
 * collected in one string, and its lines are picked apart by fixed markers and tabs. Pixel samples
 * go another way: the script writes them to a file beside each image, which is read back and then
 * removed. A tool that is not there counts as a test failure, not as a skipped check.
 */
#include "tests/files/fits_check.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace vesto::test {
namespace {

constexpr const char* kPython = "/usr/bin/python3";

// Reads every file named on the command line (path, then where to put its
// samples) and prints its size and cards; any astropy warning is an error.
constexpr const char* kAstropyScript = R"PY(
import sys, warnings
warnings.simplefilter('error')
from astropy.io import fits
import numpy as np
args = sys.argv[1:]
for i in range(0, len(args), 2):
    path, out = args[i], args[i + 1]
    print('FILE\t' + path)
    try:
        with fits.open(path) as h:
            h.verify('exception')
            hdu = h[0]
            data = hdu.data
            print('SIZE\t%d\t%d\t%s\t%d' % (data.shape[1], data.shape[0], data.dtype.name, len(h)))
            for card in hdu.header.cards:
                print('CARD\t%s\t%s\t%s\t%s' % (card.keyword, type(card.value).__name__,
                                                card.value, card.comment))
            np.asarray(data, dtype='<u2').tofile(out)
    except Exception as e:
        print('ERROR\t%s: %s' % (type(e).__name__, str(e).replace('\n', ' ')))
)PY";

// Within single quotes the shell leaves every character alone except the quote itself. That one is
// written by closing, adding an escaped quote and opening again: it's becomes 'it'\''s'. The whole
// Python script passes through here as well.
std::string shellQuoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

// Error output is merged in, so complaints of the tool appear in failure messages. The exit status
// is not looked at: callers judge by the text, which is empty when the shell could not be started.
std::string run(const std::string& command) {
    std::string output;
    std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return output;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    ::pclose(pipe);
    return output;
}

std::vector<std::string> split(const std::string& line, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(line);
    while (std::getline(in, part, separator)) parts.push_back(part);
    // getline gives no empty last part, so it is added here. A card without a comment ends in a
    // tab and would otherwise have four fields, too few to be accepted by readWithAstropy.
    if (!line.empty() && line.back() == separator) parts.emplace_back();
    return parts;
}

// The whole output must be exactly "ok", so an import that fails or prints a warning counts as not
// installed.
bool astropyInstalled() {
    return run(std::string(kPython) + " -c 'import astropy.io.fits, numpy; print(\"ok\")'") ==
           "ok\n";
}

}  // namespace

VerifyReport runFitsverify(const std::string& path) {
    VerifyReport report;
    report.output = run("fitsverify -e " + shellQuoted(path));
    const std::size_t at = report.output.find("**** Verification found ");
    if (at != std::string::npos) {
        // The report counts as run only when both numbers were read; a summary line that is absent
        // or worded differently is a failure, not zero errors.
        report.ran = std::sscanf(report.output.c_str() + at,
                                 "**** Verification found %d warning(s) and %d error(s)",
                                 &report.warnings, &report.errors) == 2;
    }
    if (!report.ran)
        ADD_FAILURE() << "fitsverify did not run on " << path
                      << " (is the fitsverify package installed?):\n"
                      << report.output;
    return report;
}

std::vector<AstropyCard> AstropyFile::find(const std::string& keyword) const {
    std::vector<AstropyCard> found;
    for (const AstropyCard& card : cards)
        if (card.keyword == keyword) found.push_back(card);
    return found;
}

// For keywords that must occur exactly once. Otherwise the test is marked failed and gets an empty
// card, so it can go on to its other checks.
AstropyCard AstropyFile::only(const std::string& keyword) const {
    const std::vector<AstropyCard> found = find(keyword);
    if (found.size() != 1) {
        ADD_FAILURE() << keyword << " appears " << found.size() << " times";
        return {};
    }
    return found.front();
}

// One Python process reads all the files, which saves importing astropy for each. The result has
// one entry per path, in the same order, even when something fails.
std::vector<AstropyFile> readWithAstropy(const std::vector<std::string>& paths) {
    std::vector<AstropyFile> files(paths.size());
    if (!astropyInstalled()) {
        ADD_FAILURE() << kPython << " cannot import astropy (is python3-astropy installed?)";
        for (AstropyFile& file : files) file.error = "astropy missing";
        return files;
    }
    std::string command = std::string(kPython) + " -c " + shellQuoted(kAstropyScript);
    std::vector<std::string> rawPaths;
    for (const std::string& path : paths) {
        rawPaths.push_back(path + ".samples");
        command += " " + shellQuoted(path) + " " + shellQuoted(rawPaths.back());
    }
    const std::string output = run(command);
    // Every FILE line moves on to the next entry. Text printed before the first one, such as a
    // message from Python itself, belongs to no file and is passed over.
    int index = -1;
    for (const std::string& line : split(output, '\n')) {
        const std::vector<std::string> f = split(line, '\t');
        if (f.empty()) continue;
        if (f[0] == "FILE") {
            ++index;
        } else if (index < 0 || index >= static_cast<int>(files.size())) {
            continue;
        } else if (f[0] == "SIZE" && f.size() == 5) {
            files[index].width = std::stoi(f[1]);
            files[index].height = std::stoi(f[2]);
            files[index].dtype = f[3];
            files[index].hduCount = std::stoi(f[4]);
        } else if (f[0] == "CARD" && f.size() >= 5) {
            files[index].cards.push_back({f[1], f[2], f[3], f[4]});
        } else if (f[0] == "ERROR") {
            files[index].error = line;
        }
    }
    // Fewer FILE lines than paths means that the script stopped early, so the remaining entries
    // are unfilled.
    if (index + 1 != static_cast<int>(files.size()))
        ADD_FAILURE() << "astropy did not report every file:\n" << output;
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::ifstream in(rawPaths[i], std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        // Two bytes make a sample, the low byte first as the script writes them: 34 and 12 in hex
        // give 1234. If the script wrote no samples for a file, the list is empty.
        files[i].samples.resize(bytes.size() / 2);
        for (std::size_t k = 0; k < files[i].samples.size(); ++k)
            files[i].samples[k] =
                static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[2 * k]) |
                                           static_cast<unsigned char>(bytes[2 * k + 1]) << 8);
        // With the error code a failed removal does not throw.
        std::error_code ec;
        std::filesystem::remove(rawPaths[i], ec);
    }
    return files;
}

AstropyFile readWithAstropy(const std::string& path) {
    return readWithAstropy(std::vector<std::string>{path}).front();
}

// Copies a rectangle out of a 16-bit frame, row by row, into the same form as
// AstropyFile::samples. frameWidth counts samples, and rows follow each other without padding:
// with a width of 100, column 3 of row 2 starts at byte (2 * 100 + 3) * 2 = 406. The rectangle
// must lie inside the frame.
std::vector<std::uint16_t> regionSamples(const std::uint8_t* frame, int frameWidth, int x, int y,
                                         int width, int height) {
    std::vector<std::uint16_t> samples;
    samples.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int row = y; row < y + height; ++row) {
        for (int column = x; column < x + width; ++column) {
            const std::size_t at =
                (static_cast<std::size_t>(row) * static_cast<std::size_t>(frameWidth) +
                 static_cast<std::size_t>(column)) *
                2;
            samples.push_back(static_cast<std::uint16_t>(frame[at] | frame[at + 1] << 8));
        }
    }
    return samples;
}

}  // namespace vesto::test
