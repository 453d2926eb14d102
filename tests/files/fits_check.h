#pragma once
// Checks of written FITS files by two independent readers: fitsverify and
// astropy (Debian's, under /usr/bin/python3). Both must be installed; a
// missing tool is a failed check, never a skipped one.
#include <cstdint>
#include <string>
#include <vector>

namespace vesto::test {

struct VerifyReport {
    bool ran = false;  // fitsverify ran and printed its summary
    int warnings = 0;
    int errors = 0;
    std::string output;
};

VerifyReport runFitsverify(const std::string& path);

struct AstropyCard {
    std::string keyword;  // as astropy names it: "CAMERA", "PRESION TIME"
    std::string type;     // Python type of the value: bool, int, float, str
    std::string value;    // str() of the value
    std::string comment;
};

struct AstropyFile {
    std::string error;  // empty when astropy read the file without any warning
    int width = 0, height = 0;
    std::string dtype;
    int hduCount = 0;
    std::vector<AstropyCard> cards;  // in file order
    std::vector<std::uint16_t> samples;

    // The cards of that keyword (commentary keywords may repeat).
    std::vector<AstropyCard> find(const std::string& keyword) const;
    // The one card of that keyword; a test failure when there is not exactly one.
    AstropyCard only(const std::string& keyword) const;
};

// One run of astropy for all the files.
std::vector<AstropyFile> readWithAstropy(const std::vector<std::string>& paths);
AstropyFile readWithAstropy(const std::string& path);

// The samples of a frame region as the file should hold them.
std::vector<std::uint16_t> regionSamples(const std::uint8_t* frame, int frameWidth, int x, int y,
                                         int width, int height);

}  // namespace vesto::test
